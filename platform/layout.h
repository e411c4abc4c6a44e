// platform/layout.h - vertical and horizontal layout groups.
//
// A layout group places the active children of its object (those that do not ignore layout) in
// creation order: a vertical group from the top down (row 0 at the top), a horizontal group from
// the left (column 0 at the left), inside the padding, `spacing` apart.
//
// Sizes, along the group's axis (height for vertical, width for horizontal):
//   - control + force expand: the children share the free length equally;
//   - force expand alone: each child keeps its size inside an equal share, aligned in it;
//   - otherwise each child keeps its size, and the block of children is aligned by
//     `childAlignment`.
// Across the axis: control sets each child to the full inner length; otherwise a child keeps its
// size and is aligned by `childAlignment`.
//
// The runtime lays out the whole tree when something changed (sizes, children, activity) before
// any position or size is read and before drawing. Changing these fields after the first layout
// needs Runtime::MarkLayoutDirty().
#pragma once

#include "platform/component.h"
#include "platform/ui.h"

namespace platform {

class LayoutGroup : public Component {
 public:
  LayoutGroup() : Component(Part::Layout) {}
  RectOffset padding;
  float spacing = 0;
  TextAnchor childAlignment = TextAnchor::UpperLeft;
  bool childControlWidth = false;
  bool childControlHeight = false;
  bool childForceExpandWidth = false;
  bool childForceExpandHeight = false;

  virtual bool Vertical() const = 0;
};

class VerticalLayoutGroup final : public LayoutGroup {
 public:
  bool Vertical() const override { return true; }
};

class HorizontalLayoutGroup final : public LayoutGroup {
 public:
  bool Vertical() const override { return false; }
};

}  // namespace platform
