// theme/colored_component.h - the component that paints an element with a theme color.
//
// How a screen uses it: put it on the object of an Image and/or a Text, set `image`/`text` to
// them and name theme keys (App::Defines `_COLOR_KEY` constants) in `imageColorKey` /
// `textColorKey`; `imageColor`/`textColor` are the colors shown while a key names no registered
// color. KColor::AddTo(object, imageKey, textKey) does all of that in one call. The component
// paints when it starts and again on the frame after any change of the theme.
//
// A theme change reaches the screen through one process-wide counter, not a list of listeners:
// whoever changes registry colors while screens are shown increases `refreshedGlobalIndex` (the
// registry's Save() does); every instance compares it with the value it last painted for once
// per frame and repaints when they differ - once, however many increases happened meanwhile.
//
// Themed colors and animations: a themed element is animated by its group's alpha, its scale or
// its position, never by an ImageColor, TextColor or ImageAlpha track - such a track would
// overwrite the theme's color, and a later repaint would undo the track. KColor warns in the log
// when it starts on an element that an animator above it colors.
//
// Main thread only.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/math.h"
#include "platform/object.h"
#include "platform/ui.h"
#include "ui/k_component.h"

namespace App::Components {

class KColor : public KComponent {
 public:
  platform::Color textColor{0, 0, 0, 1};
  std::optional<std::string> textColorKey;
  platform::Color imageColor;
  std::optional<std::string> imageColorKey;
  platform::Image* image = nullptr;
  platform::Text* text = nullptr;

  // The theme's change counter, shared by every instance.
  static inline int32_t refreshedGlobalIndex = 0;
  // The counter as at program load (tests; main thread).
  static void Reset() { refreshedGlobalIndex = 0; }

  // Adds a KColor to `object` for its Image and Text (either may be absent), keeping their
  // current colors as the colors shown for unregistered keys.
  static KColor& AddTo(platform::Object& object, std::optional<std::string> imageKey,
                       std::optional<std::string> textKey = std::nullopt);

  // Takes the registry's colors for the keys it has, then paints the elements.
  void Refresh();
  void SetImageColorKey(std::optional<std::string> key);
  void SetTextColorKey(std::optional<std::string> key);

  // The counter value this instance last painted for; -1 until its first frame.
  int32_t RefreshInstanceIndex() const { return refreshInstanceIndex; }
  // How many times Refresh() has run, for tests and benchmarks.
  std::uint64_t Repaints() const { return repaints_; }

  void Start() override;
  void Update() override;
  void OnValidate() override;

 private:
  void WarnIfAnimatedColor() const;

  int32_t refreshInstanceIndex = -1;
  std::uint64_t repaints_ = 0;
};

}  // namespace App::Components
