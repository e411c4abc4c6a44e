// platform/selectable.h - what makes an object a control.
//
// A control's behaviour stays in its own components (a tap component, a selector, a link); a
// Selectable on the same object only says "this is a control": keyboard focus moves between the
// Selectables of a screen, a key press reaches the same callbacks a tap does, and the dump of the
// tree marks them, so tests can find every control of a screen and check it. A control that holds
// a value of its own (the color picker's field and bars) takes arrow steps while it has the focus.
//
// Main thread only, like every component.
#pragma once

#include "platform/component.h"

namespace platform {

class Selectable : public Component {
 public:
  // Presses the control as a finger tapping it would: OnPointerDown, OnPointerUp, then
  // OnPointerClick of every enabled component on its object, with the pointer at its tap point
  // (Object::TapPoint). A control whose press means nothing (a slider) overrides it.
  virtual void Press();
  // An arrow key while the control has the focus: dx is -1 (left), 0 or 1 (right), dy -1 (down),
  // 0 or 1 (up). A control that moves its own value returns true and keeps the focus; the base
  // returns false and the focus moves on.
  virtual bool Step(int dx, int dy);
  // Whether Step() does something, so that a walk through the controls knows how to work each.
  virtual bool TakesSteps() const { return false; }
};

}  // namespace platform
