// screens/common/screen_keys.h - the keys of a screen without a board.
//
//   Tab, Shift+Tab     the next or previous control, round the end (a visible ring shows it)
//   arrows             the nearest control that way; a control with a value of its own (the
//                      color picker's field and bars) steps it instead
//   Return, Space      press the control that has the focus; Return without one presses the
//                      screen's main button (`enter`)
//   Escape             back (`back`)
// A key raises the event the matching control raises, with an empty tap record as the control's
// payload would carry, so a key and a tap can never behave differently. Each screen's builder puts
// one on its root, beside the screen's KeyboardFocus (MakeScreen adds that), and says what its
// keys raise; the component goes with the scene.
#pragma once

#include <functional>

#include "core/main.h"
#include "platform/component.h"
#include "ui/keyboard_focus.h"

namespace kolumo_scenes {

// Raises `e` as its control's tap would.
void RaiseAsTap(App::Events e);

class ScreenKeys : public platform::Component {
 public:
  std::function<void()> back;   // Escape; nothing when empty
  std::function<void()> enter;  // Return and the keypad's Enter without a focused control
  // The focus the keys move; the KeyboardFocus on the same object when unset.
  App::Views::KeyboardFocus* focus = nullptr;

  void Start() override;
  void OnKey(const platform::KeyEvent& key) override;
};

}  // namespace kolumo_scenes
