// screens/common/screen_main.h - what every screen's controller shares: it opens by clearing the
// overlay and leaves by covering it, then moving on once the cover has faded in.
//
// A controller derives from ScreenMain<Base>, with the component it also is as Base (a plain
// component, a view, a toolkit component). At its start it calls ClearOverlay(); a tap that leaves
// the screen calls Leave(&Controller::Method), which covers the screen at once and runs Method
// (which raises the navigation event that the scene flow answers) LEAVE_DELAY later. Once a screen
// is leaving, a second Leave() does nothing: a second tap during the fade asks for one scene and
// saves once.
//
// Main thread only.
#pragma once

#include "platform/animator.h"
#include "platform/component.h"

namespace kolumo_scenes {

// The seconds the overlay takes to clear when a screen opens and to cover it when it is left.
inline constexpr float OVERLAY_CLEAR_SECONDS = 0.3f;
inline constexpr float OVERLAY_COVER_SECONDS = 0.2f;

}  // namespace kolumo_scenes

namespace Engine::Scene {

template <class Base = platform::Component>
class ScreenMain : public Base {
 public:
  // Seconds between a tap and the navigation event: the overlay's cover.
  static constexpr float LEAVE_DELAY = kolumo_scenes::OVERLAY_COVER_SECONDS;

  // The screen's overlay, set by the scene builder; a screen without one opens and leaves bare.
  platform::Animator* sceneOverlay = nullptr;

  // Whether the screen is on its way out.
  bool IsLeaving() const { return leaving_; }

 protected:
  void ClearOverlay() {
    if (sceneOverlay) sceneOverlay->SetTrigger("Empty");
  }

  // Covers the screen and runs `then` once the cover is in; false, doing nothing, when the screen
  // is already leaving.
  template <class T>
  bool Leave(void (T::*then)()) {
    if (leaving_) return false;
    leaving_ = true;
    this->Invoke(then, LEAVE_DELAY);
    if (sceneOverlay) sceneOverlay->SetTrigger("Fill");
    return true;
  }

 private:
  bool leaving_ = false;
};

// A controller that is a plain component.
using Main = ScreenMain<platform::Component>;

}  // namespace Engine::Scene
