#include "screens/common/widgets.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <limits>
#include <optional>
#include <utility>
#include <vector>

#include "platform/selectable.h"
#include "platform/services.h"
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
  // The background catches presses anywhere, so that a drag from an empty place scrolls too.
  root.AddComponent<platform::Image>();
  Themed(root, App::Defines::MAIN_BG_COLOR_KEY);
  screen.scroll = &root.AddComponent<App::Views::ScrollView>();
  screen.focus = &root.AddComponent<App::Views::KeyboardFocus>();
  screen.focus->makeRing = FocusRingLook;

  Object& page = Box(root, "Page", PAGE_WIDTH, PAGE_HEIGHT);
  screen.scroll->content = &page.AddComponent<platform::CanvasGroup>();
  auto& flow = page.AddComponent<PageFlow>();
  flow.spacing = spacing;
  flow.allowTwoColumns = allowTwoColumns;
  screen.root = &root;
  screen.page = &page;
  return screen;
}

WindowMetrics MetricsFor(const platform::Canvas& canvas) {
  WindowMetrics m;
  m.window = canvas.PixelSize();
  m.pixelsPerUnit = canvas.ScaleFactor();
  m.density = platform::Screen::Current().PixelsPerPoint();
  // Sized by the window's own units, so that a dense display gets the same sizes for a thumb.
  const float shorter = std::min(m.window.x, m.window.y) / m.density;
  m.margin = std::round(std::clamp(shorter * 0.035f, 12.0f, 32.0f) * m.density);
  m.back = std::round(std::clamp(shorter * 0.11f, 48.0f, 80.0f) * m.density);
  m.headerBottom =
      m.margin + std::round(m.back * (BACK_SIDE + SHADOW_DROP) / BACK_SIDE + m.margin * 0.5f);
  return m;
}

void Stack::FitTo(const PageFit&) {
  Object& self = GetObject();
  const platform::LayoutGroup* layout = self.GetLayoutGroup();
  float height = 0;
  int count = 0;
  for (std::size_t i = 0; i < self.ChildCount(); ++i) {
    const Object& child = self.Child(i);
    if (!child.ActiveSelf() || child.Rect().IgnoresLayout()) continue;
    height += child.Rect().RequestedSize().y;
    ++count;
  }
  const float gap = layout ? layout->spacing : spacing;
  if (count > 1) height += gap * static_cast<float>(count - 1);
  if (layout) height += layout->padding.top + layout->padding.bottom;
  self.Rect().SetSize(self.Rect().RequestedSize().x, height);
}

void PageFlow::Start() {
  Object& page = GetObject();
  for (std::size_t i = 0; i < page.ChildCount(); ++i)
    if (page.Child(i).Name() == "Header") {
      header_ = &page.Child(i);
      break;
    }
  // Drawn last, so that the page passes under them when it scrolls.
  if (footer && footer->Parent() == &page) {
    footerBar_ = &Box(page, "FooterBar", PAGE_WIDTH, 0);
    footerBar_->Rect().SetIgnoreLayout(true);
    footerBar_->AddComponent<platform::Image>();
    Themed(*footerBar_, App::Defines::MAIN_BG_COLOR_KEY);
    footerBar_->SetActive(false);
    footer->SetParent(&page);
    footerSize_ = footer->Rect().RequestedSize();
  } else {
    footer = nullptr;
  }
  if (header_) header_->SetParent(&page);
  for (Object* o = &page; o && !scroll_; o = o->Parent())
    scroll_ = o->GetComponent<App::Views::ScrollView>();
  Arrange();
}

void PageFlow::Update() {
  if (GetRuntime().GetCanvas().PixelSize() != arrangedFor_)
    Arrange();
  else if (scroll_ && scroll_->Changes() != placedFor_)
    Place();
}

void PageFlow::Fit(bool twoColumns, float pixelsPerUnit) {
  PageFit fit;
  fit.width = PAGE_WIDTH;
  // A pixel to spare: boxes are rounded to whole pixels where they are drawn.
  fit.target = (MIN_TARGET_PIXELS * density_ + 1) / pixelsPerUnit;
  fit.twoColumns = twoColumns;
  Object& page = GetObject();
  for (std::size_t i = 0; i < page.ChildCount(); ++i) {
    Object& child = page.Child(i);
    if (&child == header_ || !child.ActiveSelf()) continue;
    std::vector<PageItem*> items;
    child.GetComponents(items);
    for (PageItem* item : items)
      item->FitTo(fit);
  }
  GetRuntime().EnsureLayout();
}

float PageFlow::Lay(bool twoColumns, bool place, bool withFooter) {
  Object& page = GetObject();
  std::vector<Object*> children;
  for (std::size_t i = 0; i < page.ChildCount(); ++i) {
    Object& child = page.Child(i);
    if (&child == header_ || (&child == footer && !withFooter)) continue;
    if (child.ActiveSelf() && !child.Rect().IgnoresLayout()) children.push_back(&child);
  }
  if (children.empty()) return 0;
  auto height = [](const Object* o) { return o->Rect().RequestedSize().y; };
  auto put = [place](Object* o, float x, float y, float width) {
    if (place) o->Rect().SetLocalPosition(x + (width - o->Rect().RequestedSize().x) * 0.5f, -y);
  };
  if (!twoColumns) {
    float y = 0;
    for (Object* o : children) {
      put(o, 0, y, PAGE_WIDTH);
      y += height(o) + spacing;
    }
    return y - spacing;
  }
  // The children split, in their order, where the taller of the two columns is the shortest.
  float body = 0;
  for (const Object* o : children)
    body += height(o) + spacing;
  std::size_t split = 0;
  float left = 0, best = body;
  float running = 0;
  for (std::size_t i = 1; i < children.size(); ++i) {
    running += height(children[i - 1]) + spacing;
    if (const float taller = std::max(running, body - running); taller < best) {
      best = taller;
      split = i;
      left = running;
    }
  }
  if (split == 0) return -1;  // one column holds it all
  float y = 0;
  for (std::size_t i = 0; i < split; ++i) {
    put(children[i], 0, y, PAGE_WIDTH);
    y += height(children[i]) + spacing;
  }
  y = 0;
  for (std::size_t i = split; i < children.size(); ++i) {
    put(children[i], PAGE_WIDTH + columnGap, y, PAGE_WIDTH);
    y += height(children[i]) + spacing;
  }
  return std::max(left, body - left) - spacing;
}

float PageFlow::SmallestControl() const {
  float smallest = std::numeric_limits<float>::max();
  std::function<void(const Object&)> visit = [&](const Object& o) {
    if (&o == header_ || !o.ActiveSelf()) return;
    if (const auto* control = o.GetComponent<platform::Selectable>(); control && control->enabled) {
      const platform::Vector2 size = o.Rect().Size();
      smallest = std::min({smallest, size.x, size.y});
    }
    for (std::size_t i = 0; i < o.ChildCount(); ++i)
      visit(o.Child(i));
  };
  visit(GetObject());
  return smallest;
}

float PageFlow::SmallestText() const {
  float smallest = std::numeric_limits<float>::max();
  std::function<void(const Object&)> visit = [&](const Object& o) {
    if (&o == header_ || !o.ActiveSelf()) return;
    if (const platform::Text* text = o.GetText(); text && !text->text.empty())
      smallest = std::min(smallest, text->fontSize);
    for (std::size_t i = 0; i < o.ChildCount(); ++i)
      visit(o.Child(i));
  };
  visit(GetObject());
  return smallest;
}

PageFlow::Plan PageFlow::PlanFor(bool twoColumns, float roomWidth, float roomHeight) {
  Plan plan;
  plan.twoColumns = twoColumns;
  plan.width = twoColumns ? 2 * PAGE_WIDTH + columnGap : PAGE_WIDTH;
  const float widest = std::min(roomWidth / plan.width, MAX_CONTENT_PIXELS * density_ / PAGE_WIDTH);
  // Shrink to the height, in small steps, while every control stays a thumb's size and every
  // text readable; a page that cannot fit so keeps the window's width and scrolls. Steps, not a
  // jump to the height's share: a row of buttons wraps into one more line as it shrinks.
  for (float p = widest; p > 0; p *= 0.97f) {
    Fit(twoColumns, p);
    const float height = Lay(twoColumns, false);
    if (height < 0) return plan;  // no two columns for this page
    if ((twoColumns && p * PAGE_WIDTH < MIN_COLUMN_PIXELS * density_) ||
        SmallestControl() * p < MIN_TARGET_PIXELS * density_ - 0.01f ||
        SmallestText() * p < MIN_TEXT_PIXELS * density_ - 0.01f)
      break;
    if (height * p <= roomHeight + 0.5f) {
      plan.pixelsPerUnit = p;
      plan.height = height;
      plan.fits = true;
      return plan;
    }
  }
  Fit(twoColumns, widest);
  plan.pixelsPerUnit = widest;
  plan.height = Lay(twoColumns, false);
  return plan;
}

void PageFlow::Arrange() {
  const platform::Canvas& canvas = GetRuntime().GetCanvas();
  arrangedFor_ =
      canvas.PixelSize();  // the window, not the canvas: a phone and its double share a canvas
  const WindowMetrics m = MetricsFor(canvas);
  density_ = m.density;
  areaTop_ = header_ ? m.headerBottom : m.margin;
  areaBottom_ = m.window.y - m.margin;
  const float roomWidth = m.window.x - 2 * m.margin;
  const float roomHeight = std::max(1.0f, areaBottom_ - areaTop_);
  if (footer) footer->Rect().SetSize(footerSize_);  // planned at its own size

  const Plan one = PlanFor(false, roomWidth, roomHeight);
  Plan chosen = one;
  if (allowTwoColumns) {
    const Plan two = PlanFor(true, roomWidth, roomHeight);
    // Two columns when they fit and draw the page larger, or fit where one column must scroll.
    if (two.fits && (!one.fits || two.pixelsPerUnit > one.pixelsPerUnit * 1.1f)) chosen = two;
  }
  Fit(chosen.twoColumns, chosen.pixelsPerUnit);
  twoColumns_ = chosen.twoColumns;
  pixelsPerUnit_ = chosen.pixelsPerUnit;
  // A page that scrolls keeps its footer at the bottom of the window, out of the scroll, and no
  // taller there than a tenth of the window (and never too small for a thumb).
  footerPinned_ = footer && !chosen.fits;
  if (footer) {
    platform::Vector2 size = footerSize_;
    if (footerPinned_)
      size.y = std::clamp(m.window.y * 0.1f / pixelsPerUnit_,
                          (MIN_TARGET_PIXELS * density_ + 2) / pixelsPerUnit_ + SHADOW_DROP,
                          footerSize_.y);
    footer->Rect().SetSize(size);
  }
  height_ = Lay(twoColumns_, true, !footerPinned_);
  if (footerPinned_) areaBottom_ -= footer->Rect().RequestedSize().y * pixelsPerUnit_ + m.margin;
  if (footerBar_) footerBar_->SetActive(footerPinned_);
  if (scroll_) scroll_->SetPinned({header_, footerPinned_ ? footer : nullptr});
  Rect().SetSize(chosen.width, height_);
  if (scroll_) {
    const float k = m.pixelsPerUnit;
    // The page scrolls between the header and the window's lower edge (or the pinned footer),
    // with a margin after its end.
    const float bottom = footerPinned_ ? areaBottom_ + m.margin * 0.5f : m.window.y;
    const float content = chosen.fits ? 0 : height_ * pixelsPerUnit_ + m.margin;
    scroll_->SetExtent(-areaTop_ / k, (bottom - areaTop_) / k, content / k);
  }
  Place();
}

void PageFlow::Place() {
  const platform::Canvas& canvas = GetRuntime().GetCanvas();
  const WindowMetrics m = MetricsFor(canvas);
  const float k = m.pixelsPerUnit;
  const float p = pixelsPerUnit_;
  const platform::Vector2 size = Rect().RequestedSize();
  const bool scrolls = scroll_ && scroll_->Scrolls();
  placedFor_ = scroll_ ? scroll_->Changes() : 0;
  // The page's top-left corner in window pixels: centred across; down, centred in its room
  // when it fits, else from the top of its room, moved up by the scroll.
  const float left = (m.window.x - size.x * p) * 0.5f;
  const float room = areaBottom_ - areaTop_;
  const float top = scrolls ? areaTop_ - scroll_->Offset() * k
                            : areaTop_ + std::max(0.0f, (room - size.y * p) * 0.5f);
  const float s = p / k;  // canvas units per page unit
  Rect().SetLocalScale({s, s, 1});
  // A rectangle scales about its center: the corner that lands at (left, top).
  const platform::Vector2 c{size.x * 0.5f, -size.y * 0.5f};
  Rect().SetLocalPosition(left / k - c.x + s * c.x, -top / k - c.y + s * c.y);
  if (footerPinned_) PlaceFooter(m);
  if (header_) PlaceHeader(m);
}

void PageFlow::PlaceFooter(const WindowMetrics& m) {
  const float k = m.pixelsPerUnit;
  const float s = pixelsPerUnit_ / k;
  // Window pixels to the page's own units, through the page's drawn corner.
  const platform::Vector3 page = Rect().LocalPosition();
  const platform::Vector2 size = Rect().RequestedSize();
  const platform::Vector2 pc{size.x * 0.5f, -size.y * 0.5f};
  const platform::Vector2 corner{page.x + pc.x - s * pc.x, page.y + pc.y - s * pc.y};
  auto local = [&](float x, float y) {
    return platform::Vector2{(x / k - corner.x) / s, (-y / k - corner.y) / s};
  };
  const platform::Vector2 f = footer->Rect().RequestedSize();
  const float top = m.window.y - m.margin - f.y * pixelsPerUnit_;
  const platform::Vector2 at = local(0, top);
  footer->Rect().SetLocalPosition((size.x - f.x) * 0.5f, at.y);
  const float barTop = top - m.margin * 0.5f;
  const platform::Vector2 bar = local(0, barTop);
  footerBar_->Rect().SetLocalPosition(bar.x, bar.y);
  footerBar_->Rect().SetSize(m.window.x / k / s, (m.window.y - barTop) / k / s);
}

void PageFlow::PlaceHeader(const WindowMetrics& m) {
  const float k = m.pixelsPerUnit;
  const float s = pixelsPerUnit_ / k;         // the page's scale
  const float unit = m.back / BACK_SIDE;      // window pixels per header unit
  const float scale = unit / pixelsPerUnit_;  // the header's own scale inside the page
  const platform::Vector2 size{m.window.x / unit, m.headerBottom / unit};
  header_->Rect().SetSize(size.x, size.y);
  header_->Rect().SetLocalScale({scale, scale, 1});
  // The header's corner at the window's top-left corner, whatever the page's place and scale:
  // the page's drawn corner, then the header's place in the page's units.
  const platform::Vector3 page = Rect().LocalPosition();
  const platform::Vector2 pageSize = Rect().RequestedSize();
  const platform::Vector2 pc{pageSize.x * 0.5f, -pageSize.y * 0.5f};
  const platform::Vector2 corner{page.x + pc.x - s * pc.x, page.y + pc.y - s * pc.y};
  const platform::Vector2 hc{size.x * 0.5f, -size.y * 0.5f};
  header_->Rect().SetLocalPosition(-corner.x / s - hc.x + scale * hc.x,
                                   -corner.y / s - hc.y + scale * hc.y);
  const float inset = m.margin / unit;
  if (Object* bar = header_->FindChild("Bar")) bar->Rect().SetSize(size.x, size.y);
  if (Object* back = header_->FindChild("Back")) back->Rect().SetLocalPosition(inset, -inset);
  if (Object* title = header_->FindChild("Title")) {
    title->Rect().SetLocalPosition(0, -inset);
    title->Rect().SetSize(size.x, BACK_SIDE);
  }
}

Object& Header(Object& page, std::string title, App::Events backEvent) {
  Object& header = Box(page, "Header", PAGE_WIDTH, HEADER_HEIGHT);
  header.Rect().SetIgnoreLayout(true);
  // What scrolls under the header is hidden by it; it catches the taps there too.
  Object& bar = Box(header, "Bar", PAGE_WIDTH, HEADER_HEIGHT);
  bar.AddComponent<platform::Image>();
  Themed(bar, App::Defines::MAIN_BG_COLOR_KEY);
  Object& text = Box(header, "Title", PAGE_WIDTH, BACK_SIDE);
  Label(text, std::move(title), TITLE_SIZE * 0.8f, App::Defines::MAIN_FG_COLOR_KEY, true);
  Button(header, "Back", "", BACK_SIDE, BACK_SIDE, ButtonStyle::Common, backEvent, "chevron-left");
  return header;
}

Object& Button(Object& parent, std::string name, std::string text, float width, float height,
               ButtonStyle style, App::Events event, std::string icon) {
  const bool special = style == ButtonStyle::Special;
  Object& button = Box(parent, std::move(name), width, height + SHADOW_DROP);

  // The face and its shadow cover the button, so that resizing the button resizes them.
  Object& shadow = Box(button, "Shadow", width, height);
  shadow.Rect().SetAnchors({0, 0}, {1, 1});
  shadow.Rect().SetMargins({0, 0, SHADOW_DROP, 0});
  auto& shadow_image = shadow.AddComponent<platform::Image>();
  shadow_image.sprite = platform::Sprite::Rounded(CORNER);
  shadow_image.raycastTarget = false;
  Themed(shadow, special ? App::Defines::BUTTON_SPECIAL_SHADOW_BG_COLOR_KEY
                         : App::Defines::BUTTON_SHADOW_BG_COLOR_KEY);

  Object& face = Box(button, "Face", width, height);
  face.Rect().SetAnchors({0, 0}, {1, 1});
  face.Rect().SetMargins({0, 0, 0, SHADOW_DROP});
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
    // As tall as its line, so that a button made shorter (a pinned footer) still holds it.
    Object& label = Box(face, "Label", text_width, std::min(height, size * 1.6f));
    Label(label, std::move(text), size, fg, true,
          icon.empty() ? platform::TextAnchor::MiddleCenter : platform::TextAnchor::MiddleLeft);
  }

  if (event != App::Events::None) button.AddComponent<App::Components::Click>().event1 = event;
  button.AddComponent<platform::Selectable>();
  PressResponse(button);
  return button;
}

void PressResponse(Object& object) {
  auto& animator = object.AddComponent<platform::Animator>();
  animator.controller = PressController();
  object.AddComponent<PressPulse>().animator = &animator;
}

void FocusRingLook(Object& ring) {
  auto& image = ring.AddComponent<platform::Image>();
  image.sprite = platform::Sprite::Frame(CORNER + 14, 8);
  image.raycastTarget = false;
  Themed(ring, App::Defines::MAIN_FG_COLOR_KEY);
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

std::shared_ptr<const platform::AnimatorController> DialogPartLook(bool grows) {
  platform::AnimatorController c;
  platform::Track in{"", platform::AnimatedProperty::GroupAlpha, {}, {1}};
  in.fromCurrent = true;
  in.duration = DIALOG_FADE;
  platform::Track out{"", platform::AnimatedProperty::GroupAlpha, {}, {0}};
  out.fromCurrent = true;
  out.duration = DIALOG_FADE;
  std::vector<platform::Track> show{in};
  if (grows) {
    platform::Track grow{"", platform::AnimatedProperty::Scale, {0.92f, 0.92f}, {1, 1}};
    grow.duration = DIALOG_FADE * 1.4f;
    grow.ease = platform::Ease::OutBack;
    show.push_back(grow);
  }
  c.states = {{"Hidden", {}, false, {}}, {"Shown", show, false, {}}, {"Gone", {out}, false, {}}};
  c.transitions = {{"", "Shown", "Show"}, {"", "Gone", "Hide"}};
  return platform::MakeController(std::move(c));
}

}  // namespace kolumo_scenes
