// screens/common/widgets.h - the pieces every screen is made of, in one visual language.
//
// Screens are built on a page 1000 units wide (PAGE_WIDTH), which PageFlow scales to the window:
// the page takes the window's width less its margins, up to MAX_CONTENT_PIXELS, in every shape,
// and shrinks to fit the window's height only as far as every control stays a thumb's size
// (MIN_TARGET_PIXELS) and every text readable; past that the page scrolls (a drag scrolls it,
// a tap still presses). A wide window may show the page in two columns. The header (a back
// button and the title) stays at the top of the window, in the same place and size on every
// screen. Colors are theme keys, never values: every element names its key and repaints when
// the theme changes.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "core/defines.h"
#include "platform/platform.h"
#include "screens/common/screen_main.h"
#include "theme/colored_component.h"
#include "ui/keyboard_focus.h"
#include "ui/scroll_view.h"

namespace kolumo_scenes {

// ---- Sizes, named once ------------------------------------------------------------------------
// In window pixels (on a dense display, as many window units: WindowMetrics::density): the
// smallest side of anything a finger taps, the widest a column of content grows, and the smallest
// text.
inline constexpr float MIN_TARGET_PIXELS = 44;
inline constexpr float MAX_CONTENT_PIXELS = 720;
inline constexpr float MIN_TEXT_PIXELS = 12;
// The narrowest column of a page that stands in two.
inline constexpr float MIN_COLUMN_PIXELS = 340;
// In page units.
inline constexpr float PAGE_WIDTH = 1000;
inline constexpr float PAGE_HEIGHT = 1860;
inline constexpr float HEADER_HEIGHT = 150;
inline constexpr float BACK_SIDE = 120;  // the back button, in the header's own units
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

// ---- The window --------------------------------------------------------------------------------
// Where things go in the current window, in window pixels (y down): the margin kept free at the
// window's edges and the header's back button, the same on every screen.
struct WindowMetrics {
  platform::Vector2 window;  // the window's size
  float pixelsPerUnit = 1;   // pixels per canvas unit
  float density = 1;         // pixels per window unit (platform::Screen::PixelsPerPoint)
  float margin = 12;         // free at every edge
  float back = 48;           // the back button's side; it stands `margin` from the top left
  float headerBottom = 0;    // the header's lower edge: where a page under a header begins
};
WindowMetrics MetricsFor(const platform::Canvas& canvas);

// ---- The page ----------------------------------------------------------------------------------
// What a child of a page learns before it is placed: the width of its column and the smallest
// side a control may have there (MIN_TARGET_PIXELS), both in page units, and whether the page
// stands in two columns.
struct PageFit {
  float width = PAGE_WIDTH;
  float target = 0;
  bool twoColumns = false;
};

// A child of a page that sizes itself to the page (a row of choices that wraps into lines, a
// stack of buttons): PageFlow calls FitTo() before it places the children, and reads the
// requested height afterwards.
class PageItem : public platform::Component {
 public:
  virtual void FitTo(const PageFit& fit) = 0;
};

// A column of children, `spacing` apart, each as tall as it asks and centred; it is as tall as
// they are together. Children may be added before the page is first placed (a button above the
// others).
class Stack final : public PageItem {
 public:
  float spacing = 40;
  void FitTo(const PageFit& fit) override;
};

// Places the children of a screen's page and scales the page to the window (see the top of this
// file). In a wide window the children may stand in two columns, side by side: when that draws
// them larger and none of the two must scroll. The first child named "Header" is not placed with
// the others: it stands at the top of the window over the page (drawn last, so what scrolls
// passes under it). The `footer` (the screen's main button), when the page must scroll, stands
// at the bottom of the window in the same way, so it is always at hand; otherwise it ends the
// page like any other child. Paths do not change with the arrangement.
class PageFlow : public platform::Component {
 public:
  PageFlow() { FollowChanges(); }  // it answers the window's size
  float spacing = 24;
  float columnGap = 80;
  bool allowTwoColumns = true;
  platform::Object* footer = nullptr;  // a child of the page, set by the scene

  bool TwoColumns() const { return twoColumns_; }
  // Window pixels per page unit, as last placed.
  float PixelsPerUnit() const { return pixelsPerUnit_; }
  bool Scrolls() const { return scroll_ && scroll_->Scrolls(); }
  // Whether the footer stands at the bottom of the window now.
  bool FooterPinned() const { return footerPinned_; }
  void Start() override;
  void Update() override;
  // Places the children for the current window now.
  void Arrange();

 private:
  struct Plan {
    bool twoColumns = false;
    float pixelsPerUnit = 0;  // window pixels per page unit
    float width = 0;          // page units
    float height = 0;
    bool fits = false;
  };
  Plan PlanFor(bool twoColumns, float roomWidth, float roomHeight);
  void Fit(bool twoColumns, float pixelsPerUnit);
  // The page's height; places the children when asked. The footer counts unless it is pinned.
  float Lay(bool twoColumns, bool place, bool withFooter = true);
  // The smallest side of a control and the smallest text on the page, in page units.
  float SmallestControl() const;
  float SmallestText() const;
  void Place();
  void PlaceHeader(const WindowMetrics& m);
  void PlaceFooter(const WindowMetrics& m);

  platform::Object* header_ = nullptr;
  platform::Object* footerBar_ = nullptr;  // hides what scrolls under the pinned footer
  bool footerPinned_ = false;
  platform::Vector2 footerSize_;  // as the scene made it
  App::Views::ScrollView* scroll_ = nullptr;
  platform::Vector2 arrangedFor_{-1, -1};
  std::uint64_t placedFor_ = ~std::uint64_t{0};  // the scroll view's changes when last placed
  bool twoColumns_ = false;
  float pixelsPerUnit_ = 1;
  float height_ = 0;   // page units
  float density_ = 1;  // pixels per window unit, as last arranged
  float areaTop_ = 0;  // window pixels: where the page's room begins and ends
  float areaBottom_ = 0;
};

// The root of a screen: stretched over the canvas, painted with the main background, holding a
// page ("<name>/Page") whose children a PageFlow places, a scroll view for the page, and the
// keyboard focus with its ring (the screen's ScreenKeys drive it).
struct Screen {
  platform::Object* root = nullptr;
  platform::Object* page = nullptr;
  App::Views::ScrollView* scroll = nullptr;
  App::Views::KeyboardFocus* focus = nullptr;
};
Screen MakeScreen(platform::Scene& scene, std::string name, float spacing = 24,
                  bool allowTwoColumns = true);

// The screen's header: the back button at the top left (a tap raises `backEvent`) and the title
// centred on the window, level with it. The back button is "<page>/Header/Back"; PageFlow keeps
// the header at the top of the window.
platform::Object& Header(platform::Object& page, std::string title, App::Events backEvent);

// A rounded button with a drop shadow and a press response, raising `event` when tapped.
enum class ButtonStyle {
  Common,   // bg_button / fg_button
  Special,  // bg_button_special / fg_button_special: the screen's main action
};
// The button's object is a control (platform::Selectable): keyboard focus reaches it.
platform::Object& Button(platform::Object& parent, std::string name, std::string text, float width,
                         float height, ButtonStyle style, App::Events event, std::string icon = {});

// Runs `action` when its object is tapped: an action within one screen (open or answer one of its
// dialogs), where a bus event would have nobody else to tell.
class OnTap : public platform::Component {
 public:
  std::function<void()> action;
  void OnPointerClick(const platform::PointerData&) override {
    if (action) action();
  }
};

// The full-screen overlay that clears when the screen opens ("Empty") and covers it when it is
// left ("Fill"). It lets taps through. Created last, so it is drawn above everything.
platform::Animator& Overlay(platform::Object& root);

// Makes the object shrink a little and spring back when tapped: the pressed look of a button.
void PressResponse(platform::Object& object);

// Dresses `ring` as the keyboard focus ring: a frame in the main text color.
void FocusRingLook(platform::Object& ring);

// A short line of small discs in the two piece colors: the game's mark.
platform::Object& PieceMark(platform::Object& parent, int count, float size);

// The animator of a dialog's part: "Show" fades it in over DIALOG_FADE (and, when it `grows`,
// grows it a little into place), "Hide" fades it out.
inline constexpr float DIALOG_FADE = 0.15f;
std::shared_ptr<const platform::AnimatorController> DialogPartLook(bool grows);

}  // namespace kolumo_scenes
