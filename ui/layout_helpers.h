// ui/layout_helpers.h - components that size or place a rectangle from other rectangles.
//
// How a screen uses them:
//   - RectHeightFromChildrenHeight on a container whose height follows its children (the board's
//     rows): set `rectTransform` (the rectangle to resize; its own when left unset) and one of
//     `byMaxChildHeight` / `bySumChildHeight`; the code that builds the children calls Refresh(),
//     or `autoRefresh` refreshes every frame.
//   - RectWidthFromRectHeight keeps `rectTransform` square, as wide as it is tall, every frame.
//   - VerticalCenterElement keeps `child` vertically centered in `parent` (both rectangles with
//     their pivots on the top edge), every frame.
// Sizes are current sizes, read after layout; the results are requested sizes.
//
// Main thread only.
#pragma once

#include "platform/component.h"
#include "platform/object.h"
#include "ui/k_component.h"

namespace Engine {

class RectHeightFromChildrenHeight : public KComponent {
 public:
  platform::RectTransform* rectTransform = nullptr;
  bool byMaxChildHeight = false;  // wins when both are set
  bool bySumChildHeight = false;
  bool autoRefresh = false;

  // Sets the height of `rectTransform` from the heights of this object's direct children,
  // keeping its width. With neither mode set nothing changes. Without children the height
  // becomes 0 in either mode.
  void Refresh();
  // The height the last Refresh() that changed the size applied.
  float Height() const { return height; }

  void Update() override;

 private:
  float height = 0;
};

class RectWidthFromRectHeight : public KComponent {
 public:
  platform::RectTransform* rectTransform = nullptr;

  void Update() override;
};

}  // namespace Engine

namespace Engine::UI {

class VerticalCenterElement : public platform::Component {
 public:
  platform::RectTransform* parent = nullptr;
  platform::RectTransform* child = nullptr;

  // Puts the child at world (0, Yp - (Hp - Hc) / 2, 0): centered inside the parent's height.
  void Refresh();
  void Update() override;
};

}  // namespace Engine::UI
