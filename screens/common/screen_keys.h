// screens/common/screen_keys.h - the keys of a screen without a board: Escape goes back, Return
// presses the screen's main button.
//
// A key raises the event the matching control raises, with an empty tap record as the control's
// payload would carry, so a key and a tap can never behave differently. Each screen's builder puts
// one on its root and says what its keys raise; the component goes with the scene.
#pragma once

#include <functional>

#include "core/main.h"
#include "platform/component.h"

namespace kolumo_scenes {

// Raises `e` as its control's tap would.
void RaiseAsTap(App::Events e);

class ScreenKeys : public platform::Component {
 public:
  std::function<void()> back;   // Escape; nothing when empty
  std::function<void()> enter;  // Return and the keypad's Enter; nothing when empty

  void OnKey(const platform::KeyEvent& key) override;
};

}  // namespace kolumo_scenes
