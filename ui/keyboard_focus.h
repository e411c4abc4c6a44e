// ui/keyboard_focus.h - keyboard focus across the controls of a screen, with a visible ring.
//
// How a screen uses it: put one KeyboardFocus on the screen's root and give it `makeRing`, which
// dresses a new object as the ring (the screen's look: a frame in a theme color). The screen's
// keys then call Next() for Tab and Shift+Tab, Move() for the arrows and PressFocused() for
// Return and Space. The ring is a child of the focused control, a little larger than it, so it
// moves, scrolls and shrinks under a finger with it; it appears at the first key that moves the
// focus.
//
// Where the focus may stop (Stops()): every enabled platform::Selectable on an active object
// whose groups up the tree are interactable, catch taps and are not transparent (a disabled row,
// a parked dialog, a view that is hidden: none of their controls), and, while a dialog
// (a Modal that is shown) is open, only the controls inside the last one opened. They come in
// tree order, which is reading order: Tab goes through them one by one and wraps around; an arrow
// first lets a control that holds a value step it (the color picker's field), and otherwise goes
// to the nearest control in that direction. Moving the focus scrolls the screen's ScrollView, if
// it has one, to show the control.
//
// Main thread only.
#pragma once

#include <functional>
#include <vector>

#include "platform/component.h"
#include "platform/selectable.h"
#include "platform/ui.h"
#include "ui/checked.h"

namespace App::Views {

class KeyboardFocus : public platform::Component {
 public:
  // Dresses the ring: gives the new object its image. The focus places and sizes it.
  std::function<void(platform::Object& ring)> makeRing;
  // Canvas units, in the control's own units, between the control and its ring.
  float ringGap = 14;

  // The controls the focus may stop at now, in tree order.
  std::vector<platform::Selectable*> Stops() const;
  // The focused control, or nullptr (none yet, or it went).
  platform::Selectable* Focused() const { return focused_.Get(); }
  // Focuses `control` (nullptr clears), shows the ring on it and scrolls it into view.
  void Focus(platform::Selectable* control);
  // Tab (+1) and Shift+Tab (-1): the next stop in tree order, round the end. False when the
  // screen has no stop.
  bool Next(int direction);
  // An arrow (dx, dy as Selectable::Step takes them): the focused control's own step, or the
  // nearest stop that way. With nothing focused, the first stop. False when nothing moved.
  bool Move(int dx, int dy);
  // Presses the focused control, as a tap would; false when nothing has the focus (or what had
  // it is no longer a stop).
  bool PressFocused();

  void OnDestroy() override;

 private:
  bool IsStop(const platform::Selectable& control) const;
  bool IsStop(const platform::Selectable& control, const platform::Object* dialog) const;
  void PlaceRing();

  Checked<platform::Selectable> focused_;
  Checked<platform::Image> ring_;
};

}  // namespace App::Views
