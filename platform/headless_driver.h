// platform/headless_driver.h - runs scenes without a window, for tests.
//
// The driver owns a Runtime and installs test doubles for the services while it lives: a fake
// clock (frames move it by hand), a fake screen (the reference size unless told otherwise), a
// recording log, a recording browser and a recording advertising SDK. Taps go through the same
// hit-testing as a finger, and tapping a path follows the one rule the script runner follows too
// (Runtime::TapPointOf): it fails when the object is missing, inactive, outside the window, or
// when a tap at its center would land on anything but the object or one of its descendants (an
// element over it, or the button under a label that lets taps through: tap the button). Events
// raised on the game's bus are captured with the game's own recorder
// (tests/common/event_recorder.h) next to the driver.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/clock.h"
#include "platform/drawn_frame.h"
#include "platform/runtime.h"
#include "platform/services.h"

namespace platform {

class HeadlessDriver {
 public:
  static constexpr float FRAME = 1.0f / 60.0f;

  explicit HeadlessDriver(PixelSize screen = {1080, 1920});
  ~HeadlessDriver();
  HeadlessDriver(const HeadlessDriver&) = delete;
  HeadlessDriver& operator=(const HeadlessDriver&) = delete;

  Runtime& GetRuntime() { return *runtime_; }
  FakeClock& Clock() { return clock_; }
  FakeScreen& Screen() { return screen_; }
  RecordingLog& Log() { return log_; }
  RecordingBrowser& Browser() { return browser_; }
  RecordingAds& Ads() { return ads_; }

  void Register(std::string name, SceneBuilder builder);
  // Asks for the scene and runs one frame, after which it is built and started. False (with the
  // runtime's error in the log) when there is no such scene.
  bool Load(std::string_view name);

  // Moves the clock by `seconds` (in whole microseconds, as delayed calls count), then runs one
  // frame. The first frame runs at the clock's start.
  void Step(float seconds = FRAME);
  // Runs frames of `frame` seconds until `seconds` have passed (at least one frame).
  void Run(float seconds, float frame = FRAME);

  // What Play() did: the frames it stepped, and those whose picture changed (the backend's
  // presents).
  struct Played {
    int frames = 0;
    int changed = 0;
  };
  // Plays `seconds` as the backend's loop does while no input comes: a frame every 1/60 s while
  // the runtime needs one (Runtime::NeedsNextFrame, with the picture compared in pixels as the
  // backend compares it, platform/drawn_frame.h), and otherwise the clock moved on to the next
  // delayed call or wake request, or to the end, with no frame in between. Frames stepped by
  // Step() or Run() before count as having changed the picture: the loop looks once more.
  Played Play(float seconds);

  // Taps the center of the object at `path` (from the scene roots) and runs one frame. On
  // failure returns false and LastError() says what was wrong; nothing is tapped then.
  bool Tap(std::string_view path);
  // Taps a canvas point and runs one frame.
  void TapAt(Vector2 canvasPoint);
  // Drags a finger from the tap point of the object at `path` (checked as Tap checks it) or from
  // a canvas point to the canvas point `to`, over `seconds`: a press and a frame, one movement
  // and a frame per 1/60 s (at least one, evenly spaced, the last at `to`), then a release and a
  // frame. On failure returns false with LastError() and nothing is pressed.
  bool Drag(std::string_view path, Vector2 to, float seconds = 0.25f);
  void Drag(Vector2 from, Vector2 to, float seconds = 0.25f);
  // Presses and releases a key (with the modifiers the event carries) and runs one frame.
  void PressKey(std::string name);
  void PressKey(KeyEvent key);
  const std::string& LastError() const { return error_; }

  // Lookups by path; Get throws std::runtime_error with a sentence when the path leads nowhere.
  Object* Find(std::string_view path) const;
  Object& Get(std::string_view path) const;
  std::string TextOf(std::string_view path) const;  // the Text element's string
  float AlphaOf(std::string_view path) const;       // group alphas multiplied from the root down
  Vector3 WorldPositionOf(std::string_view path) const;
  platform::Rect RectOf(std::string_view path) const;  // the drawn rectangle on the canvas
  std::string AnimatorStateOf(std::string_view path) const;
  // Whether a tap at the object's center would reach it or a descendant (Runtime::TapPointOf).
  bool IsTappable(std::string_view path, std::string* why = nullptr) const;
  // The scene tree as the script step `dump` writes it (tree_dump.h), for the fake screen.
  std::string Dump() const;

 private:
  FakeClock clock_;
  FakeScreen screen_;
  RecordingLog log_;
  RecordingBrowser browser_;
  RecordingAds ads_;
  platform::Clock* previousClock_;
  ScopedService<platform::Screen> screenGuard_;
  ScopedService<DebugLog> logGuard_;
  ScopedService<platform::Browser> browserGuard_;
  ScopedService<AdsSdk> adsGuard_;
  void StepMicroseconds(std::int64_t length);

  std::unique_ptr<Runtime> runtime_;
  DrawnFrame drawn_;            // Play()'s picture
  bool playedLast_ = false;     // the last frame was Play()'s
  bool playedChanged_ = false;  // and its picture changed
  bool stepped_ = false;
  std::string error_;
};

}  // namespace platform
