#include "ui/layout_helpers.h"

namespace Engine {

void RectHeightFromChildrenHeight::Refresh() {
  // Sum and maximum of the children's heights; -1 marks "no maximum yet".
  float sum = 0;
  float maximum = -1;
  for (int i = 0; i < GetChildrenCount(); ++i) {
    const float h = GetChild(i).Rect().Height();
    sum += h;
    if (maximum == -1 || maximum < h) maximum = h;
  }
  // No children have no tallest one: their block is 0 high, as their sum is.
  if (maximum == -1) maximum = 0;

  // The chosen value.
  float value = 0;
  if (byMaxChildHeight) {
    value = maximum;
  } else if (bySumChildHeight) {
    value = sum;
  } else {
    return;
  }

  // Apply it, keeping the width.
  platform::RectTransform& target = rectTransform ? *rectTransform : Rect();
  target.SetSize(target.Width(), value);
  height = value;
}

void RectHeightFromChildrenHeight::Update() {
  if (autoRefresh) Refresh();
}

void RectWidthFromRectHeight::Update() {
  platform::RectTransform& target = rectTransform ? *rectTransform : Rect();
  const float h = target.Height();
  target.SetSize(h, h);
}

}  // namespace Engine

namespace Engine::UI {

void VerticalCenterElement::Refresh() {
  if (!parent || !child) return;
  const float parentY = parent->WorldPosition().y;
  const float parentHeight = parent->Height();
  const float childHeight = child->Height();
  child->SetWorldPosition({0, parentY - (parentHeight - childHeight) * 0.5f, 0});
}

void VerticalCenterElement::Update() {
  Refresh();
}

}  // namespace Engine::UI
