#include "platform/color_picker.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/object.h"
#include "platform/ui.h"

namespace platform {

Color HsvaToColor(const Hsva& c) {
  const float h = c.h - std::floor(c.h);  // hue wraps around
  const float s = std::clamp(c.s, 0.0f, 1.0f);
  const float v = std::clamp(c.v, 0.0f, 1.0f);
  const float a = std::clamp(c.a, 0.0f, 1.0f);
  const float sector = h * 6;
  const int i = static_cast<int>(sector) % 6;
  const float f = sector - std::floor(sector);
  const float p = v * (1 - s);
  const float q = v * (1 - s * f);
  const float t = v * (1 - s * (1 - f));
  switch (i) {
    case 0:
      return {v, t, p, a};
    case 1:
      return {q, v, p, a};
    case 2:
      return {p, v, t, a};
    case 3:
      return {p, q, v, a};
    case 4:
      return {t, p, v, a};
    default:
      return {v, p, q, a};
  }
}

Hsva ColorToHsva(const Color& c, const Hsva& keep) {
  const float max = std::max({c.r, c.g, c.b});
  const float min = std::min({c.r, c.g, c.b});
  const float d = max - min;
  Hsva out{keep.h, keep.s, max, c.a};
  if (max <= 0) return out;  // black: hue and saturation as they were
  if (d <= 0) {
    out.s = 0;  // grey: hue as it was
    return out;
  }
  out.s = d / max;
  float h;
  if (max == c.r)
    h = (c.g - c.b) / d;
  else if (max == c.g)
    h = 2 + (c.b - c.r) / d;
  else
    h = 4 + (c.r - c.g) / d;
  h /= 6;
  if (h < 0) h += 1;
  out.h = h;
  return out;
}

namespace {

// Forwards presses, drags and taps on one part of the picker. A drag stays with the part it
// began on, clamped to it, so a finger sliding off the field still moves its marker.
class PickArea final : public Component {
 public:
  PickArea(ColorPicker& picker, ColorPicker::Part part) : picker_(&picker), part_(part) {}
  void OnPointerDown(const PointerData& data) override { picker_->PickAt(part_, data.position); }
  void OnDrag(const PointerData& data) override { picker_->PickAt(part_, data.position); }
  void OnPointerClick(const PointerData& data) override { picker_->PickAt(part_, data.position); }

 private:
  ColorPicker* picker_;
  ColorPicker::Part part_;
};

Object& MakeSwatch(Object& parent, const char* name, bool round = false) {
  Object& o = parent.CreateChild(name);
  Image& image = o.AddComponent<Image>();
  image.raycastTarget = false;
  if (round) image.sprite = Sprite::Circle();
  return o;
}

}  // namespace

void ColorPicker::SetColor(const Color& color) {
  if (color == color_) return;
  color_ = color;
  hsva_ = ColorToHsva(color, hsva_);
  Changed();
}

void ColorPicker::SetHsva(const Hsva& hsva) {
  Hsva clamped{hsva.h - std::floor(hsva.h), std::clamp(hsva.s, 0.0f, 1.0f),
               std::clamp(hsva.v, 0.0f, 1.0f), std::clamp(hsva.a, 0.0f, 1.0f)};
  const Color color = HsvaToColor(clamped);
  hsva_ = clamped;
  if (color == color_) {
    Paint();  // the markers may move (hue of a grey) though the color stays
    return;
  }
  color_ = color;
  Changed();
}

int ColorPicker::AddListener(Listener listener) {
  listeners_.push_back({nextId_, std::move(listener)});
  return nextId_++;
}

void ColorPicker::RemoveListener(int id) {
  std::erase_if(listeners_, [id](const Entry& e) { return e.id == id; });
}

void ColorPicker::Changed() {
  Paint();
  const std::vector<Entry> listeners = listeners_;
  const Color color = color_;
  for (const Entry& e : listeners)
    if (e.listener) e.listener(color);
}

void ColorPicker::PickAt(Part part, Vector2 point) {
  Object* area = part == Part::Field ? field_ : part == Part::Hue ? hue_ : alpha_;
  if (!area) return;
  const platform::Rect r = area->Rect().WorldRect();
  const float fx = r.width > 0 ? std::clamp((point.x - r.x) / r.width, 0.0f, 1.0f) : 0.0f;
  const float fy = r.height > 0 ? std::clamp((r.y - point.y) / r.height, 0.0f, 1.0f) : 0.0f;
  Hsva next = hsva_;
  switch (part) {
    case Part::Field:
      next.s = fx;
      next.v = 1 - fy;
      break;
    case Part::Hue:
      next.h = std::min(fx, 0.999999f);
      break;
    case Part::Alpha:
      next.a = fx;
      break;
  }
  SetHsva(next);
}

void ColorPicker::Build() {
  if (built_ || !HasObject()) return;
  built_ = true;
  Object& self = GetObject();
  auto area = [&](const char* name, Part part) -> Object& {
    Object& o = self.CreateChild(name);
    o.Rect().SetIgnoreLayout(true);
    o.AddComponent<Image>().color = {0, 0, 0, 0};  // catches taps between the swatches
    o.AddComponent<PickArea>(*this, part);
    return o;
  };
  field_ = &area("Field", Part::Field);
  for (int i = 0; i < fieldSteps * fieldSteps; ++i)
    MakeSwatch(*field_, "Swatch");
  hue_ = &area("Hue", Part::Hue);
  for (int i = 0; i < hueSteps; ++i)
    MakeSwatch(*hue_, "Swatch");
  alpha_ = &area("Alpha", Part::Alpha);
  for (int i = 0; i < alphaSteps; ++i)
    MakeSwatch(*alpha_, "Swatch");
  preview_ = &MakeSwatch(self, "Preview");
  preview_->Rect().SetIgnoreLayout(true);
  fieldMarker_ = &MakeSwatch(*field_, "Marker", true);
  hueMarker_ = &MakeSwatch(*hue_, "Marker");
  alphaMarker_ = &MakeSwatch(*alpha_, "Marker");
  Arrange();
  Paint();
}

void ColorPicker::Start() {
  Build();
}

void ColorPicker::Update() {
  if (built_ && Rect().Size() != arrangedFor_) {
    Arrange();
    Paint();
  }
}

void ColorPicker::Arrange() {
  const Vector2 size = Rect().Size();
  arrangedFor_ = size;
  const float w = size.x, h = size.y;
  const float gap = h * 0.04f;
  const float bar = h * 0.1f;
  const float fieldH = std::max(0.0f, h - 2 * bar - 2 * gap);
  field_->Rect().SetLocalPosition(0, 0);
  field_->Rect().SetSize(w, fieldH);
  hue_->Rect().SetLocalPosition(0, -(fieldH + gap));
  hue_->Rect().SetSize(w, bar);
  const float previewW = std::min(bar * 1.5f, w * 0.25f);
  alpha_->Rect().SetLocalPosition(0, -(fieldH + gap + bar + gap));
  alpha_->Rect().SetSize(std::max(0.0f, w - previewW - gap), bar);
  preview_->Rect().SetLocalPosition(w - previewW, -(fieldH + gap + bar + gap));
  preview_->Rect().SetSize(previewW, bar);

  const float cw = w / static_cast<float>(fieldSteps), ch = fieldH / static_cast<float>(fieldSteps);
  for (int j = 0; j < fieldSteps; ++j)
    for (int i = 0; i < fieldSteps; ++i) {
      RectTransform& r = field_->Child(static_cast<std::size_t>(j * fieldSteps + i)).Rect();
      r.SetLocalPosition(i * cw, -j * ch);
      r.SetSize(cw, ch);
    }
  const float hw = w / static_cast<float>(hueSteps);
  for (int i = 0; i < hueSteps; ++i) {
    RectTransform& r = hue_->Child(static_cast<std::size_t>(i)).Rect();
    r.SetLocalPosition(i * hw, 0);
    r.SetSize(hw, bar);
  }
  const float aw = alpha_->Rect().RequestedSize().x / static_cast<float>(alphaSteps);
  for (int i = 0; i < alphaSteps; ++i) {
    RectTransform& r = alpha_->Child(static_cast<std::size_t>(i)).Rect();
    r.SetLocalPosition(i * aw, 0);
    r.SetSize(aw, bar);
  }
  const float marker = std::max(8.0f, bar * 0.4f);
  fieldMarker_->Rect().SetSize(marker, marker);
  hueMarker_->Rect().SetSize(std::max(4.0f, bar * 0.12f), bar);
  alphaMarker_->Rect().SetSize(std::max(4.0f, bar * 0.12f), bar);
}

void ColorPicker::Paint() {
  if (!built_) return;
  const auto steps = [](int n, int i) {
    return (static_cast<float>(i) + 0.5f) / static_cast<float>(n);
  };
  for (int j = 0; j < fieldSteps; ++j)
    for (int i = 0; i < fieldSteps; ++i)
      field_->Child(static_cast<std::size_t>(j * fieldSteps + i)).GetImage()->color =
          HsvaToColor({hsva_.h, steps(fieldSteps, i), 1 - steps(fieldSteps, j), 1});
  for (int i = 0; i < hueSteps; ++i)
    hue_->Child(static_cast<std::size_t>(i)).GetImage()->color =
        HsvaToColor({steps(hueSteps, i), 1, 1, 1});
  for (int i = 0; i < alphaSteps; ++i)
    alpha_->Child(static_cast<std::size_t>(i)).GetImage()->color = {color_.r, color_.g, color_.b,
                                                                    steps(alphaSteps, i)};
  preview_->GetImage()->color = color_;

  const Vector2 field = field_->Rect().RequestedSize();
  const Vector2 fm = fieldMarker_->Rect().RequestedSize();
  fieldMarker_->Rect().SetLocalPosition(hsva_.s * field.x - fm.x * 0.5f,
                                        -(1 - hsva_.v) * field.y + fm.y * 0.5f);
  // A light marker on dark colors and a dark one on light colors.
  const float mark = hsva_.v > 0.6f && hsva_.s < 0.5f ? 0.1f : 0.95f;
  fieldMarker_->GetImage()->color = {mark, mark, mark, 1};
  const Vector2 hue = hue_->Rect().RequestedSize();
  const Vector2 hm = hueMarker_->Rect().RequestedSize();
  hueMarker_->Rect().SetLocalPosition(hsva_.h * hue.x - hm.x * 0.5f, 0);
  hueMarker_->GetImage()->color = {1, 1, 1, 1};
  const Vector2 alpha = alpha_->Rect().RequestedSize();
  const Vector2 am = alphaMarker_->Rect().RequestedSize();
  alphaMarker_->Rect().SetLocalPosition(hsva_.a * alpha.x - am.x * 0.5f, 0);
  alphaMarker_->GetImage()->color = {0.1f, 0.1f, 0.1f, 1};
}

}  // namespace platform
