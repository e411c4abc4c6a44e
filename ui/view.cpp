#include "ui/view.h"

#include <stdexcept>

namespace App::Views {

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

void View::MoveToWorldX(float x) {
  platform::RectTransform& rect = Rectangle();
  platform::Vector3 position = rect.WorldPosition();
  position.x = x;
  rect.SetWorldPosition(position);
}

Section& View::FindSection(std::string_view key) const {
  const auto found = Sections.find(key);
  if (found == Sections.end() || !found->second)
    throw std::out_of_range("Does not have this section!");
  return *found->second;
}

View& View::Show(std::string_view key) {
  try {
    FindSection(key).Show();
  } catch (const std::out_of_range&) {
    // A screen asking for a section it does not have shows nothing new; nothing else happens.
  }
  return *this;
}

View& View::Hide(std::string_view key) {
  try {
    FindSection(key).Hide();
  } catch (const std::out_of_range&) {
  }
  return *this;
}

View& View::Show() {
  Group().alpha = 1;
  MoveToWorldX(0);
  return *this;
}

View& View::Hide() {
  Group().alpha = 0;
  MoveToWorldX(PARKED_X);
  return *this;
}

View& View::Enable() {
  Group().interactable = true;
  MoveToWorldX(0);
  return *this;
}

View& View::Disable() {
  Group().interactable = false;
  MoveToWorldX(PARKED_X);
  return *this;
}

}  // namespace App::Views
