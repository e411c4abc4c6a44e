#include "screens/common/widgets.h"

#include <algorithm>
#include <array>
#include <optional>
#include <utility>
#include <vector>

#include "screens/common/click.h"
#include "theme/colored_component.h"

namespace kolumo_scenes {

namespace {

using platform::Object;

std::shared_ptr<const platform::AnimatorController> OverlayController() {
  static const auto controller = [] {
    platform::AnimatorController c;
    platform::Track covered{"", platform::AnimatedProperty::GroupAlpha, {1}, {1}};
    platform::Track clear{"", platform::AnimatedProperty::GroupAlpha, {}, {0}};
    clear.fromCurrent = true;
    clear.duration = OVERLAY_CLEAR_SECONDS;
    clear.ease = platform::Ease::OutQuad;
    platform::Track cover{"", platform::AnimatedProperty::GroupAlpha, {}, {1}};
    cover.fromCurrent = true;
    cover.duration = OVERLAY_COVER_SECONDS;
    cover.ease = platform::Ease::InQuad;
    c.states = {{"Covered", {covered}, false, {}},
                {"Clear", {clear}, false, {}},
                {"Cover", {cover}, false, {}}};
    c.transitions = {{"", "Clear", "Empty"}, {"", "Cover", "Fill"}};
    c.defaultState = "Covered";
    return platform::MakeController(std::move(c));
  }();
  return controller;
}

std::shared_ptr<const platform::AnimatorController> PressController() {
  static const auto controller = [] {
    platform::AnimatorController c;
    platform::Track down{"", platform::AnimatedProperty::Scale, {}, {0.93f, 0.93f}};
    down.fromCurrent = true;
    down.duration = 0.06f;
    down.ease = platform::Ease::OutQuad;
    platform::Track up{"", platform::AnimatedProperty::Scale, {}, {1, 1}};
    up.fromCurrent = true;
    up.duration = 0.18f;
    up.ease = platform::Ease::OutBack;
    c.states = {
        {"Idle", {}, false, {}}, {"Held", {down}, false, {}}, {"Released", {up}, false, {}}};
    c.transitions = {{"", "Held", "Down"}, {"", "Released", "Up"}};
    c.defaultState = "Idle";
    return platform::MakeController(std::move(c));
  }();
  return controller;
}

// Sinks its object while a finger holds it and lets it spring back when the finger lifts; the
// tap itself goes on to the other components of the object (the Click that raises the event).
class PressPulse final : public platform::Component {
 public:
  platform::Animator* animator = nullptr;
  void OnPointerDown(const platform::PointerData&) override { Trigger("Down", "Up"); }
  void OnPointerUp(const platform::PointerData&) override { Trigger("Up", "Down"); }

 private:
  void Trigger(const char* set, const char* clear) {
    if (!animator) return;
    animator->ResetTrigger(clear);
    animator->SetTrigger(set);
  }
};

}  // namespace

App::Components::KColor& Themed(Object& object, std::string_view imageKey,
                                std::string_view textKey) {
  std::optional<std::string> image, text;
  if (!imageKey.empty()) image = std::string(imageKey);
  if (!textKey.empty()) text = std::string(textKey);
  return App::Components::KColor::AddTo(object, std::move(image), std::move(text));
}

Object& Box(Object& parent, std::string name, float width, float height) {
  Object& box = parent.CreateChild(std::move(name));
  box.Rect().SetSize(width, height);
  return box;
}

platform::Text& Label(Object& object, std::string text, float size, std::string_view key, bool bold,
                      platform::TextAnchor alignment) {
  auto& label = object.AddComponent<platform::Text>();
  label.text = std::move(text);
  label.fontSize = size;
  label.bold = bold;
  label.alignment = alignment;
  Themed(object, {}, key);
  return label;
}

Screen MakeScreen(platform::Scene& scene, std::string name, float spacing, bool allowTwoColumns) {
  Screen screen;
  Object& root = scene.CreateObject(std::move(name));
  root.Rect().SetStretch(true);
  auto& background = root.AddComponent<platform::Image>();
  background.raycastTarget = false;
  Themed(root, App::Defines::MAIN_BG_COLOR_KEY);

  // Pinned to the middle of the window at any shape: the canvas always holds the page.
  Object& page = Box(root, "Page", PAGE_WIDTH, PAGE_HEIGHT);
  page.Rect().SetAnchor({0.5f, 0.5f});
  page.Rect().SetPivot({0.5f, 0.5f});
  auto& flow = page.AddComponent<PageFlow>();
  flow.spacing = spacing;
  flow.allowTwoColumns = allowTwoColumns;
  screen.root = &root;
  screen.page = &page;
  return screen;
}

void PageFlow::Update() {
  if (GetRuntime().GetCanvas().Size() != arrangedFor_) Arrange();
}

void PageFlow::Arrange() {
  const platform::Vector2 canvas = GetRuntime().GetCanvas().Size();
  arrangedFor_ = canvas;
  Object& page = GetObject();
  std::vector<Object*> children;
  for (std::size_t i = 0; i < page.ChildCount(); ++i)
    if (page.Child(i).ActiveSelf()) children.push_back(&page.Child(i));
  if (children.empty()) return;
  Object* header = children.front()->Name() == "Header" ? children.front() : nullptr;
  const std::size_t first = header ? 1 : 0;
  auto height = [](const Object* o) { return o->Rect().RequestedSize().y; };

  // One column: every child under the last.
  float one_height = 0;
  for (const Object* o : children)
    one_height += height(o);
  one_height += spacing * static_cast<float>(children.size() - 1);
  const float one_width = PAGE_WIDTH;

  // Two columns: the body's children split where the left column reaches half the height.
  float body = 0;
  for (std::size_t i = first; i < children.size(); ++i)
    body += height(children[i]) + spacing;
  std::size_t split = first;
  float left = 0;
  while (split < children.size() && left + height(children[split]) * 0.5f < body * 0.5f)
    left += height(children[split++]) + spacing;
  float right = body - left;
  const float top = header ? height(header) + spacing : 0;
  const float two_height = top + std::max(left, right) - spacing;
  const float two_width = 2 * PAGE_WIDTH + columnGap;

  const float room_x = canvas.x * (1 - 2 * margin), room_y = canvas.y * (1 - 2 * margin);
  const float one_scale = std::min(room_x / one_width, room_y / one_height);
  const float two_scale = std::min(room_x / two_width, room_y / two_height);
  twoColumns_ =
      allowTwoColumns && split > first && split < children.size() && two_scale > one_scale * 1.1f;

  auto place = [](Object* o, float x, float y, float width) {
    o->Rect().SetLocalPosition(x + (width - o->Rect().RequestedSize().x) * 0.5f, -y);
  };
  if (!twoColumns_) {
    if (header) header->Rect().SetSize(PAGE_WIDTH, height(header));
    float y = 0;
    for (Object* o : children) {
      place(o, 0, y, one_width);
      y += height(o) + spacing;
    }
    Rect().SetSize(one_width, one_height);
    Rect().SetLocalScale({one_scale, one_scale, 1});
    return;
  }
  if (header) {
    header->Rect().SetSize(two_width, height(header));
    place(header, 0, 0, two_width);
  }
  float y = top;
  for (std::size_t i = first; i < split; ++i) {
    place(children[i], 0, y, PAGE_WIDTH);
    y += height(children[i]) + spacing;
  }
  y = top;
  for (std::size_t i = split; i < children.size(); ++i) {
    place(children[i], PAGE_WIDTH + columnGap, y, PAGE_WIDTH);
    y += height(children[i]) + spacing;
  }
  Rect().SetSize(two_width, two_height);
  Rect().SetLocalScale({two_scale, two_scale, 1});
}

Object& Header(Object& page, std::string title, App::Events backEvent) {
  Object& header = Box(page, "Header", PAGE_WIDTH, HEADER_HEIGHT);
  Object& text = header.CreateChild("Title");
  text.Rect().SetStretch(true);
  Label(text, std::move(title), TITLE_SIZE * 0.8f, App::Defines::MAIN_FG_COLOR_KEY, true);

  Object& back =
      Button(header, "Back", "", 120, 120, ButtonStyle::Common, backEvent, "chevron-left");
  back.Rect().SetLocalPosition(0, -(HEADER_HEIGHT - 120 - SHADOW_DROP) * 0.5f);
  return header;
}

Object& Button(Object& parent, std::string name, std::string text, float width, float height,
               ButtonStyle style, App::Events event, std::string icon) {
  const bool special = style == ButtonStyle::Special;
  Object& button = Box(parent, std::move(name), width, height + SHADOW_DROP);

  Object& shadow = Box(button, "Shadow", width, height);
  shadow.Rect().SetLocalPosition(0, -SHADOW_DROP);
  auto& shadow_image = shadow.AddComponent<platform::Image>();
  shadow_image.sprite = platform::Sprite::Rounded(CORNER);
  shadow_image.raycastTarget = false;
  Themed(shadow, special ? App::Defines::BUTTON_SPECIAL_SHADOW_BG_COLOR_KEY
                         : App::Defines::BUTTON_SHADOW_BG_COLOR_KEY);

  Object& face = Box(button, "Face", width, height);
  face.AddComponent<platform::Image>().sprite = platform::Sprite::Rounded(CORNER);
  Themed(face,
         special ? App::Defines::BUTTON_SPECIAL_BG_COLOR_KEY : App::Defines::BUTTON_BG_COLOR_KEY);
  const std::string_view fg =
      special ? App::Defines::BUTTON_SPECIAL_FG_COLOR_KEY : App::Defines::BUTTON_FG_COLOR_KEY;

  auto& row = face.AddComponent<platform::HorizontalLayoutGroup>();
  row.childAlignment = platform::TextAnchor::MiddleCenter;
  row.spacing = 24;
  if (!icon.empty()) {
    const float side = text.empty() ? height * 0.45f : height * 0.4f;
    Object& glyph = Box(face, "Icon", side, side);
    auto& image = glyph.AddComponent<platform::Image>();
    image.sprite = platform::Sprite::Icon(icon);
    image.raycastTarget = false;
    Themed(glyph, fg);
  }
  if (!text.empty()) {
    const float size = std::min(BUTTON_TEXT_SIZE, height * 0.38f);
    // Beside an icon the label is as wide as its text, so icon and text sit centred together.
    const float room = width - 2 * CORNER - (icon.empty() ? 0 : height * 0.6f);
    const float text_width =
        icon.empty() ? room : std::min(room, static_cast<float>(text.size()) * size * 0.64f);
    Object& label = Box(face, "Label", text_width, height);
    Label(label, std::move(text), size, fg, true,
          icon.empty() ? platform::TextAnchor::MiddleCenter : platform::TextAnchor::MiddleLeft);
  }

  if (event != App::Events::None) button.AddComponent<App::Components::Click>().event1 = event;
  PressResponse(button);
  return button;
}

void PressResponse(Object& object) {
  auto& animator = object.AddComponent<platform::Animator>();
  animator.controller = PressController();
  object.AddComponent<PressPulse>().animator = &animator;
}

platform::Animator& Overlay(Object& root) {
  Object& overlay = root.CreateChild("Overlay");
  overlay.Rect().SetIgnoreLayout(true);
  overlay.Rect().SetStretch(true);
  auto& image = overlay.AddComponent<platform::Image>();
  image.raycastTarget = false;
  Themed(overlay, App::Defines::MAIN_BG_COLOR_KEY);
  auto& group = overlay.AddComponent<platform::CanvasGroup>();
  group.blocksRaycasts = false;
  auto& animator = overlay.AddComponent<platform::Animator>();
  animator.controller = OverlayController();
  return animator;
}

Object& PieceMark(Object& parent, int count, float size) {
  Object& mark = Box(parent, "Mark", count * size * 1.25f, size);
  auto& row = mark.AddComponent<platform::HorizontalLayoutGroup>();
  row.childAlignment = platform::TextAnchor::MiddleCenter;
  row.spacing = size * 0.25f;
  for (int i = 0; i < count; ++i) {
    Object& disc = Box(mark, "Disc " + std::to_string(i), size, size);
    auto& image = disc.AddComponent<platform::Image>();
    image.sprite = platform::Sprite::Circle();
    image.raycastTarget = false;
    Themed(disc,
           i % 2 == 0 ? App::Defines::FIRST_STONE_COLOR_KEY : App::Defines::SECOND_STONE_COLOR_KEY);
  }
  return mark;
}

}  // namespace kolumo_scenes
