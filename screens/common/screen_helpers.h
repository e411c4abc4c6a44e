// screens/common/screen_helpers.h - small components that follow the screen, spin, load a sprite or
// show a debug message.
//
// How a screen uses them:
//   - LandscapeScreen / PortraitScreen on a layer that exists only in one orientation: its
//     `canvasGroup` (the object's own when unset) is shown and catches taps only while the screen
//     is wider than tall (landscape) or taller than wide (portrait). A square screen shows
//     neither. Checked every frame, so turning the device switches at once.
//   - Rotate spins its object about the vertical axis at 100 degrees a second, from the angles
//     it had when it started.
//   - LoadSprite gives the Image on its object the sprite `key` of `atlas` when it starts.
//   - DBG shows DBG::message in the Text on its object, from the frame after any code sets it.
//
// Main thread only.
#pragma once

#include <optional>
#include <string>

#include "platform/component.h"
#include "platform/math.h"
#include "platform/ui.h"

class LandscapeScreen : public platform::Component {
 public:
  platform::CanvasGroup* canvasGroup = nullptr;
  void Update() override;
};

class PortraitScreen : public platform::Component {
 public:
  platform::CanvasGroup* canvasGroup = nullptr;
  void Update() override;
};

class Rotate : public platform::Component {
 public:
  static constexpr float DEGREES_PER_SECOND = 100;

  void Start() override;
  void Update() override;
  platform::Vector3 Angle() const { return angle; }

 private:
  platform::Vector3 angle;
};

class LoadSprite : public platform::Component {
 public:
  const platform::SpriteAtlas* atlas = nullptr;  // the default atlas when unset
  std::string key;

  // A missing sprite or image leaves the image as it is.
  void Start() override;
};

class DBG : public platform::Component {
 public:
  // Shared by every label; none at process start (an empty label).
  static inline std::optional<std::string> message;
  // No message, as at program load (tests; main thread).
  static void Reset() { message.reset(); }

  void Update() override;
};
