// ui/scroll_view.h - a screen whose content scrolls when it is taller than its window.
//
// How a screen uses it: put a ScrollView on the screen's root, which is an ancestor of everything
// a finger can press (so a drag that starts anywhere reaches it), and give it the content's group.
// Whatever places the content tells it the viewport and the content's height (SetExtent) and
// moves the content up by Offset(). Then:
//   - a drag moves the content with the finger once it has gone `slopPixels` from where it was
//     pressed; from then until the finger lifts the content takes no taps, so lifting over a
//     button ends the scroll and presses nothing;
//   - a tap that does not move presses as always;
//   - Reveal() scrolls the least distance that brings a rectangle into view (keyboard focus).
// A drag handled lower down (the color picker's field) never reaches the view. Changes() counts
// every change of the offset, so the code that places the content knows when to place it again.
//
// Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/component.h"
#include "platform/math.h"
#include "platform/object.h"
#include "platform/ui.h"

namespace App::Views {

class ScrollView : public platform::Component {
 public:
  // How far a press must move, in window pixels, before it scrolls.
  float slopPixels = 10;
  // The content's group: not interactable while a drag scrolls. Set by the screen.
  platform::CanvasGroup* content = nullptr;

  // The viewport's top edge (canvas y, up) and height, and the content's height (canvas units).
  // The offset is kept within the new range.
  void SetExtent(float viewportTop, float viewportHeight, float contentHeight);
  // How far the content is moved up, from 0 to MaxOffset(), in canvas units.
  float Offset() const { return offset_; }
  float MaxOffset() const;
  bool Scrolls() const { return MaxOffset() > 0; }
  void ScrollTo(float offset);
  // Scrolls so that `rect` (canvas units, as drawn now) lies inside the viewport, with `margin`
  // canvas units to spare where there is room; a rectangle taller than the viewport shows its top.
  void Reveal(const platform::Rect& rect, float margin = 0);
  std::uint64_t Changes() const { return changes_; }
  bool IsDragging() const { return dragging_; }
  // Parts of the content that stand still while it scrolls (a header, a footer): nothing in them
  // needs revealing. Set by whatever places the content.
  void SetPinned(std::vector<const platform::Object*> pinned) { pinned_ = std::move(pinned); }
  bool IsPinned(const platform::Object& object) const;

  void OnDrag(const platform::PointerData& data) override;
  void Update() override;

 private:
  void EndDrag();

  float viewportTop_ = 0;
  float viewportHeight_ = 0;
  float contentHeight_ = 0;
  float offset_ = 0;
  std::uint64_t changes_ = 0;
  bool dragging_ = false;  // the press under way has passed the slop and scrolls
  bool pressed_ = false;   // a press has reached the view and is not over yet
  int pointer_ = 0;
  platform::Vector2 pressAt_;
  std::vector<const platform::Object*> pinned_;
};

}  // namespace App::Views
