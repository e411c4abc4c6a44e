/*
 * Turns drags and reveal requests into one clamped offset. Both end in ScrollTo, which alone
 * changes the offset and counts the change. OnDrag follows one press at a time, and Update closes
 * it once its pointer is up.
 */
#include "ui/scroll_view.h"

#include <algorithm>
#include <cmath>

#include "platform/runtime.h"

namespace App::Views {

void ScrollView::SetExtent(float viewportTop, float viewportHeight, float contentHeight) {
  viewportTop_ = viewportTop;
  viewportHeight_ = std::max(0.0f, viewportHeight);
  contentHeight_ = std::max(0.0f, contentHeight);
  // Must follow the stored sizes, which the clamp reads: offset 80 with a new maximum of 50
  // becomes 50.
  ScrollTo(offset_);
}

float ScrollView::MaxOffset() const {
  return std::max(0.0f, contentHeight_ - viewportHeight_);
}

void ScrollView::ScrollTo(float offset) {
  const float clamped = std::clamp(offset, 0.0f, MaxOffset());
  if (clamped == offset_) return;
  offset_ = clamped;
  ++changes_;
}

void ScrollView::Reveal(const platform::Rect& rect, float margin) {
  const float top = rect.y, bottom = rect.y - rect.height;
  const float viewBottom = viewportTop_ - viewportHeight_;
  // At most half the spare height, so both edges can keep it: viewport 100, rect 90, margin 10
  // gives 5.
  const float room = std::max(0.0f, std::min(margin, (viewportHeight_ - rect.height) * 0.5f));
  if (top > viewportTop_ - room || rect.height > viewportHeight_)
    ScrollTo(offset_ - (top - (viewportTop_ - room)));
  else if (bottom < viewBottom + room)
    ScrollTo(offset_ + (viewBottom + room - bottom));
}

bool ScrollView::IsPinned(const platform::Object& object) const {
  for (const platform::Object* part : pinned_)
    if (part && object.IsDescendantOf(*part)) return true;
  return false;
}

void ScrollView::OnDrag(const platform::PointerData& data) {
  // Another pointer or press position means a new press, so the previous one is closed first.
  if (!pressed_ || data.pointerId != pointer_ || !(data.pressPosition == pressAt_)) {
    EndDrag();
    pressed_ = true;
    pointer_ = data.pointerId;
    pressAt_ = data.pressPosition;
  }
  if (!dragging_) {
    const float scale = GetRuntime().GetCanvas().ScaleFactor();
    const float moved = std::hypot(data.position.x - pressAt_.x, data.position.y - pressAt_.y);
    // Canvas units become window pixels here: at scale 2, 4 units are 8 pixels, short of the
    // default 10.
    if (!Scrolls() || moved * scale < slopPixels) return;
    dragging_ = true;
    if (content) content->interactable = false;
    // The slop itself scrolls too, so the content stays under the finger.
    ScrollTo(offset_ + (data.position.y - pressAt_.y) - data.delta.y);
  }
  ScrollTo(offset_ + data.delta.y);  // a finger moving up (y up) moves the content up
}

void ScrollView::Update() {
  if (pressed_ && !GetRuntime().IsPressed(pointer_)) EndDrag();
}

void ScrollView::EndDrag() {
  // A press that never became a drag leaves the group's flag untouched.
  if (dragging_ && content) content->interactable = true;
  dragging_ = false;
  pressed_ = false;
}

}  // namespace App::Views
