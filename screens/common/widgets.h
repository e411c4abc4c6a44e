// screens/common/widgets.h - the pieces every screen is made of, in one visual language.
//
// Screens are laid out on the 1080 x 1920 reference canvas. Every screen is a root stretched
// over the canvas with a centred column of PAGE_WIDTH, so it stays centred and whole in portrait,
// landscape and square windows alike (the canvas always holds the reference rectangle). Colors
// are theme keys, never values: every element names its key and repaints when the theme changes.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "core/defines.h"
#include "platform/platform.h"
#include "screens/common/screen_main.h"
#include "theme/colored_component.h"

namespace kolumo_scenes {

// ---- Sizes, named once ------------------------------------------------------------------------
inline constexpr float PAGE_WIDTH = 1000;
inline constexpr float PAGE_HEIGHT = 1860;
inline constexpr float HEADER_HEIGHT = 150;
inline constexpr float TITLE_SIZE = 84;
inline constexpr float HEADING_SIZE = 40;
inline constexpr float BODY_SIZE = 38;
inline constexpr float BUTTON_TEXT_SIZE = 52;
// The smallest text of the setup and credits pages, which stay near their natural size even in a
// small square window, where a canvas unit is a quarter pixel: there it still reads at 12 px.
inline constexpr float SMALL_TEXT_SIZE = 50;
inline constexpr float CORNER = 36;
inline constexpr float SMALL_CORNER = 22;
inline constexpr float SHADOW_DROP = 10;

// ---- Theme ------------------------------------------------------------------------------------
// Paints the object's image with `imageKey` and its text with `textKey` (either may be empty),
// now and whenever the theme changes.
App::Components::KColor& Themed(platform::Object& object, std::string_view imageKey,
                                std::string_view textKey = {});

// ---- Building blocks --------------------------------------------------------------------------
// A child of `parent` of the given size.
platform::Object& Box(platform::Object& parent, std::string name, float width, float height);

// A text element on `object`, colored by `key`.
platform::Text& Label(platform::Object& object, std::string text, float size, std::string_view key,
                      bool bold = false,
                      platform::TextAnchor alignment = platform::TextAnchor::MiddleCenter);

// Places the children of a screen's page and scales the page to fill the window. In a tall
// window the children stand in one column; in a wide one they may stand in two, side by side,
// with the header (a first child named "Header") across the top: whichever lets the page be
// drawn larger. The page stays centred; paths do not change with the arrangement.
class PageFlow : public platform::Component {
 public:
  float spacing = 24;
  float columnGap = 80;
  bool allowTwoColumns = true;
  // The margin kept free around the page, as a share of the window.
  float margin = 0.03f;

  bool TwoColumns() const { return twoColumns_; }
  void Start() override { Arrange(); }
  void Update() override;
  // Places the children for the current canvas now.
  void Arrange();

 private:
  platform::Vector2 arrangedFor_{-1, -1};
  bool twoColumns_ = false;
};

// The root of a screen: stretched over the canvas, painted with the main background, holding a
// centred page ("<name>/Page") whose children a PageFlow places.
struct Screen {
  platform::Object* root = nullptr;
  platform::Object* page = nullptr;
};
Screen MakeScreen(platform::Scene& scene, std::string name, float spacing = 24,
                  bool allowTwoColumns = true);

// The screen's header: an optional back button at the left (tap raises `backEvent`) and the
// title in the middle. The back button is "<header>/Back".
platform::Object& Header(platform::Object& page, std::string title, App::Events backEvent);

// A rounded button with a drop shadow and a press response, raising `event` when tapped.
enum class ButtonStyle {
  Common,   // bg_button / fg_button
  Special,  // bg_button_special / fg_button_special: the screen's main action
};
platform::Object& Button(platform::Object& parent, std::string name, std::string text, float width,
                         float height, ButtonStyle style, App::Events event, std::string icon = {});

// The full-screen overlay that clears when the screen opens ("Empty") and covers it when it is
// left ("Fill"). It lets taps through. Created last, so it is drawn above everything.
platform::Animator& Overlay(platform::Object& root);

// Makes the object shrink a little and spring back when tapped: the pressed look of a button.
void PressResponse(platform::Object& object);

// A short line of small discs in the two piece colors: the game's mark.
platform::Object& PieceMark(platform::Object& parent, int count, float size);

}  // namespace kolumo_scenes
