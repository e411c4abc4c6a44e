#include "ui/view.h"

namespace App::Views {

bool IsParked(const platform::RectTransform& rect) {
  return rect.WorldPosition().x >= PARKED_X / 2;
}

void MoveToWorldX(platform::RectTransform& rect, float x) {
  // What the anchors and pivot add to the corner, in world units: the corner's world x at local
  // x 0, less the world x of the parent's own corner (where local positions count from).
  const platform::Vector3 local = rect.LocalPosition();
  rect.SetLocalPosition(platform::Vector3{0, local.y, local.z});
  const float anchored = rect.WorldPosition().x;
  rect.SetLocalPosition(local);
  const platform::Object* parent = rect.GetObject().Parent();
  const float origin = parent ? parent->Rect().WorldRect().x : 0.0f;

  platform::Vector3 position = rect.WorldPosition();
  position.x = x + (anchored - origin);
  rect.SetWorldPosition(position);
}

Section& Section::Show() {
  GetObject().SetActive(true);
  return *this;
}

Section& Section::Hide() {
  GetObject().SetActive(false);
  return *this;
}

void View::Start() {
  canvas = &Group();
  rectTransform = &Rectangle();
}

platform::CanvasGroup& View::Group() {
  if (!canvas) {
    canvas = GetObject().GetCanvasGroup();
    if (!canvas) canvas = &GetObject().AddComponent<platform::CanvasGroup>();
  }
  return *canvas;
}

platform::RectTransform& View::Rectangle() {
  if (!rectTransform) rectTransform = &Rect();
  return *rectTransform;
}

Section* View::FindSection(std::string_view key) const {
  const auto found = Sections.find(key);
  return found == Sections.end() ? nullptr : found->second.Get();
}

// A screen asking for a section it does not have shows nothing new; nothing else happens.
View& View::Show(std::string_view key) {
  if (Section* section = FindSection(key)) section->Show();
  return *this;
}

View& View::Hide(std::string_view key) {
  if (Section* section = FindSection(key)) section->Hide();
  return *this;
}

View& View::Show() {
  Group().alpha = 1;
  Unpark(Rectangle());
  return *this;
}

View& View::Hide() {
  Group().alpha = 0;
  Park(Rectangle());
  return *this;
}

View& View::Enable() {
  Group().interactable = true;
  Unpark(Rectangle());
  return *this;
}

View& View::Disable() {
  Group().interactable = false;
  Park(Rectangle());
  return *this;
}

}  // namespace App::Views
