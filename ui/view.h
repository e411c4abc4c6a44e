// ui/view.h - screen layers that show and hide, and their named sections.
//
// How a screen uses it: put a View (or a subclass) on the object of a whole screen layer; the
// view uses the CanvasGroup on that object (adding one when there is none). Register the layer's
// switchable parts, each an object with a Section, in `Sections` by name (a checked handle: a
// section destroyed before the view turns to nothing and is skipped); then
//   view.Show().Enable();            // visible and tappable at x 0
//   view.Hide("Advanced");           // deactivates that section's object
// A hidden or disabled view is not deactivated: it is parked at world x 10000 (transparent when
// hidden, not interactable when disabled), so its components keep running. World x counts from
// where the view's anchors put it (MoveToWorldX below), so a centred layer comes back centred.
// Show/Hide and Enable/Disable are independent pairs, except that each moves the rectangle. Every
// operation returns the view for chaining.
//
// Main thread only.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "platform/object.h"
#include "platform/ui.h"
#include "ui/checked.h"
#include "ui/k_component.h"

namespace App::Views {

// Moves `rect` so that its world x is `x`, measured from where its anchors and pivot put it: for
// a rectangle with the default anchors and pivot that is the world x of its top-left corner,
// and a dialog centred by its anchors is shown centred at x 0 and parked 10000 to the right of
// that. y and z stay.
void MoveToWorldX(platform::RectTransform& rect, float x);

// Hidden views and dialogs are not deactivated, so their components keep running: they wait
// parked at this world x, far right of any screen.
inline constexpr float PARKED_X = 10000;
// Moves `rect` to where it waits while hidden, or back to where it shows.
inline void Park(platform::RectTransform& rect) {
  MoveToWorldX(rect, PARKED_X);
}
inline void Unpark(platform::RectTransform& rect) {
  MoveToWorldX(rect, 0);
}
// Whether `rect` waits parked (anchors may add up to half a screen to its world x).
bool IsParked(const platform::RectTransform& rect);

// A part of a view that is switched by activating its object.
class Section : public KComponent {
 public:
  Section& Show();  // activates the section's object
  Section& Hide();  // deactivates it
};

class View : public KComponent {
 public:
  static constexpr float PARKED_X = App::Views::PARKED_X;

  // The view's named sections; the view never adds to it itself.
  std::map<std::string, Checked<Section>, std::less<>> Sections;
  // The group on the view's own object, and the view's own rectangle (set at Start, or by the
  // first operation that needs them).
  platform::CanvasGroup* canvas = nullptr;
  platform::RectTransform* rectTransform = nullptr;

  void Start() override;

  // Shows or hides the section registered under `key`. A key that is not registered (or
  // registered as none) changes nothing; the view still returns itself.
  View& Show(std::string_view key);
  View& Hide(std::string_view key);

  View& Show();     // alpha 1, world x 0
  View& Hide();     // alpha 0, world x 10000
  View& Enable();   // interactable, world x 0
  View& Disable();  // not interactable, world x 10000

  // For subclasses that fill themselves in; the base does nothing.
  virtual void Load() {}

 protected:
  platform::CanvasGroup& Group();
  platform::RectTransform& Rectangle();
  // The section under `key`, or nullptr when none is registered there (or it is gone).
  Section* FindSection(std::string_view key) const;
};

}  // namespace App::Views
