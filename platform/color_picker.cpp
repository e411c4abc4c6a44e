/*
 * Keeps one color in two forms, color_ as red, green, blue and alpha and hsva_ as hue, saturation,
 * value and alpha, and runs the controls that edit it. Presses, drags and arrow steps arrive
 * through PickArea, become a new Hsva in PickAt() or StepPart() and end in SetHsva(); SetColor()
 * comes in from the other form. Both setters go through Changed() when the color differs. Build()
 * makes the children once, and Arrange() must run before Paint(), because Paint() places the
 * markers from the sizes that Arrange() requested.
 */
#include "platform/color_picker.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/object.h"
#include "platform/runtime.h"
#include "platform/selectable.h"
#include "platform/services.h"
#include "platform/ui.h"

namespace platform {

// The circle of hues has six sectors; in each, one channel holds v, one holds p, the lowest, and
// the third ramps between them, t rising or q falling. For h = 0.25, s = 1, v = 1 the sector is
// 1.5, so i = 1, f = 0.5 and q = 0.5, which gives {0.5, 1, 0}.
Color HsvaToColor(const Hsva& c) {
  const float h = c.h - std::floor(c.h);  // hue wraps around
  const float s = std::clamp(c.s, 0.0f, 1.0f);
  const float v = std::clamp(c.v, 0.0f, 1.0f);
  const float a = std::clamp(c.a, 0.0f, 1.0f);
  const float sector = h * 6;
  // A tiny negative hue such as -1e-9 rounds to exactly 1 when wrapped, which makes sector 6; the
  // remainder brings it back to case 0, red, where the default case would give magenta.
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

// The value is the largest channel, and the hue comes from which channel leads and how the other
// two differ. For {0.5, 1, 0} green leads, so h = 2 + (0 - 0.5) / 1 = 1.5, and a sixth of that is
// 0.25.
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
  // Both early returns guard the divisions: from here on max and d are above 0.
  out.s = d / max;
  float h;
  if (max == c.r)
    h = (c.g - c.b) / d;
  else if (max == c.g)
    h = 2 + (c.b - c.r) / d;
  else
    h = 4 + (c.r - c.g) / d;
  h /= 6;
  // Negative when red leads and blue exceeds green: {1, 0, 0.5} gives -0.5 / 6, about -0.083,
  // which becomes 0.917.
  if (h < 0) h += 1;
  out.h = h;
  return out;
}

namespace {

// Forwards presses, drags and taps on one part of the picker. A drag stays with the part it
// began on, clamped to it, so a finger sliding off the field still moves its marker. With the
// keyboard focus, arrows step the part's values; a key press alone picks nothing.
class PickArea final : public Selectable {
 public:
  PickArea(ColorPicker& picker, ColorPicker::Part part) : picker_(&picker), part_(part) {}
  void OnPointerDown(const PointerData& data) override { picker_->PickAt(part_, data.position); }
  void OnDrag(const PointerData& data) override { picker_->PickAt(part_, data.position); }
  void OnPointerClick(const PointerData& data) override { picker_->PickAt(part_, data.position); }
  void Press() override {}
  // The result of StepPart() is passed on, so up or down on a bar is reported as not taken.
  bool Step(int dx, int dy) override { return picker_->StepPart(part_, dx, dy); }
  bool TakesSteps() const override { return true; }

 private:
  ColorPicker* picker_;
  ColorPicker::Part part_;
};

Object& MakeSwatch(Object& parent, const char* name, Sprite sprite = Sprite::Rectangle()) {
  Object& o = parent.CreateChild(name);
  Image& image = o.AddComponent<Image>();
  image.raycastTarget = false;
  image.sprite = std::move(sprite);
  return o;
}

// The parts' corners: a little rounded, whatever the picker's size.
constexpr float CORNER_SHARE = 0.18f;  // of a bar's height

}  // namespace

void ColorPicker::SetColor(const Color& color) {
  if (color == color_) return;
  color_ = color;
  // The current hsva_ serves as `keep`: with hue 0.6 showing, setting a mid grey changes s to 0
  // and v to 0.5 but leaves the field on hue 0.6.
  hsva_ = ColorToHsva(color, hsva_);
  Changed();
}

void ColorPicker::SetHsva(const Hsva& hsva) {
  Hsva clamped{hsva.h - std::floor(hsva.h), std::clamp(hsva.s, 0.0f, 1.0f),
               std::clamp(hsva.v, 0.0f, 1.0f), std::clamp(hsva.a, 0.0f, 1.0f)};
  const Color color = HsvaToColor(clamped);
  // Stored before the color is compared, since many Hsva share one color: at v = 0 all hues and
  // saturations are black, and deriving them from color_ would lose what was picked.
  hsva_ = clamped;
  if (color == color_) {
    Paint();  // the markers may move (hue of a grey) though the color stays
    return;
  }
  color_ = color;
  Changed();
}

int ColorPicker::AddListener(Listener listener) {
  // Ids count up from 1 and are not given out again, so removing an id twice leaves the other
  // listeners alone.
  listeners_.push_back({nextId_, std::move(listener)});
  return nextId_++;
}

void ColorPicker::RemoveListener(int id) {
  std::erase_if(listeners_, [id](const Entry& e) { return e.id == id; });
}

void ColorPicker::Changed() {
  Paint();
  // The loop needs copies: a listener may add or remove entries, which would upset iteration over
  // listeners_, or set another color, which would alter color_ while the rest are still being told
  // of this one.
  const std::vector<Entry> listeners = listeners_;
  const Color color = color_;
  for (const Entry& e : listeners)
    if (e.listener) e.listener(color);
}

void ColorPicker::PickAt(Part part, Vector2 point) {
  Object* area = part == Part::Field ? field_ : part == Part::Hue ? hue_ : alpha_;
  // The parts are null until Build() has made them, so an earlier pick does nothing.
  if (!area) return;
  const platform::Rect r = area->Rect().WorldRect();
  const float fx = r.width > 0 ? std::clamp((point.x - r.x) / r.width, 0.0f, 1.0f) : 0.0f;
  // The y axis points up and r.y is the top edge, so fy grows downwards. With the top at -50,
  // height 100 and a point at -80, fy is 0.3 and the field picks v = 0.7.
  const float fy = r.height > 0 ? std::clamp((r.y - point.y) / r.height, 0.0f, 1.0f) : 0.0f;
  Hsva next = hsva_;
  switch (part) {
    case Part::Field:
      next.s = fx;
      next.v = 1 - fy;
      break;
    case Part::Hue:
      // SetHsva() would wrap a hue of 1 to 0 and send the marker from the right end of the bar to
      // the left.
      next.h = std::min(fx, 0.999999f);
      break;
    case Part::Alpha:
      next.a = fx;
      break;
  }
  SetHsva(next);
}

// True means that the part has this direction, not that the color moved: a step right at s = 1 is
// clamped back to 1 and still returns true.
bool ColorPicker::StepPart(Part part, int dx, int dy) {
  Hsva next = hsva_;
  switch (part) {
    case Part::Field:
      if (dx == 0 && dy == 0) return false;
      next.s = std::clamp(next.s + STEP * static_cast<float>(dx), 0.0f, 1.0f);
      next.v = std::clamp(next.v + STEP * static_cast<float>(dy), 0.0f, 1.0f);
      break;
    case Part::Hue:
      if (dx == 0) return false;
      next.h = next.h + HUE_STEP * static_cast<float>(dx);  // round the circle of hues
      // One step left from 0 gives -1/36, whose floor is -1, so the hue becomes 35/36.
      next.h -= std::floor(next.h);
      break;
    case Part::Alpha:
      if (dx == 0) return false;
      next.a = std::clamp(next.a + STEP * static_cast<float>(dx), 0.0f, 1.0f);
      break;
  }
  SetHsva(next);
  return true;
}

void ColorPicker::Build() {
  if (built_ || !HasObject()) return;
  // Makes a second call do nothing, so Start() after an explicit Build() adds no second set of
  // children.
  built_ = true;
  Object& self = GetObject();
  auto area = [&](const char* name, Part part, Sprite sprite) -> Object& {
    Object& o = self.CreateChild(name);
    o.Rect().SetIgnoreLayout(true);
    o.AddComponent<Image>().sprite = std::move(sprite);
    o.AddComponent<PickArea>(*this, part);
    return o;
  };
  field_ = &area("Field", Part::Field, Sprite::Pattern(SpriteShape::SaturationValue));
  hue_ = &area("Hue", Part::Hue, Sprite::Pattern(SpriteShape::HueBar));
  alpha_ = &area("Alpha", Part::Alpha, Sprite::Pattern(SpriteShape::Checker));
  ramp_ = &MakeSwatch(*alpha_, "Ramp", Sprite::Pattern(SpriteShape::AlphaRamp));
  preview_ = &MakeSwatch(self, "Preview", Sprite::Pattern(SpriteShape::Checker));
  preview_->Rect().SetIgnoreLayout(true);
  previewColor_ = &MakeSwatch(*preview_, "Color", Sprite::Rounded(0));
  fieldMarker_ = &MakeSwatch(*field_, "Marker", Sprite::Frame(0, 0));
  hueMarker_ = &MakeSwatch(*hue_, "Marker", Sprite::Frame(0, 0));
  alphaMarker_ = &MakeSwatch(*alpha_, "Marker", Sprite::Frame(0, 0));
  Arrange();
  Paint();
}

void ColorPicker::Start() {
  Build();
}

float ColorPicker::PixelsPerUnit() const {
  const Vector2 size = Rect().Size();
  if (size.x <= 0) return 1;
  // A picker 200 units wide that measures 300 on the canvas, with a canvas scale of 2, has 3
  // pixels per unit.
  return Rect().WorldRect().width / size.x * GetRuntime().GetCanvas().ScaleFactor();
}

void ColorPicker::Update() {
  // Arrange() records both values compared here, so the work is done once per change. Paint()
  // follows because the marker positions depend on the new sizes.
  if (built_ && (Rect().Size() != arrangedFor_ || PixelsPerUnit() != arrangedScale_)) {
    Arrange();
    Paint();
  }
}

void ColorPicker::Arrange() {
  const Vector2 size = Rect().Size();
  arrangedFor_ = size;
  arrangedScale_ = PixelsPerUnit();
  const float w = size.x, h = size.y;
  const float gap = h * 0.04f;
  const float least = barPixels * Screen::Current().PixelsPerPoint();
  // At one pixel per unit and per point, height 400 gives max(40, 44) = 44, while height 120 gives
  // 44 cut to the cap of 30.
  const float bar = std::min(std::max(h * 0.1f, least / arrangedScale_), h * 0.25f);
  const float corner = bar * CORNER_SHARE;
  // With each bar at most a quarter of h, two bars and two gaps take no more than 0.58 of it, so
  // the field keeps at least 0.42.
  const float fieldH = std::max(0.0f, h - 2 * bar - 2 * gap);
  const float previewW = std::min(bar * 1.5f, w * 0.25f);
  auto place = [](Object& o, float x, float y, float width, float height) {
    o.Rect().SetLocalPosition(x, y);
    o.Rect().SetSize(std::max(0.0f, width), std::max(0.0f, height));
  };
  place(*field_, 0, 0, w, fieldH);
  place(*hue_, 0, -(fieldH + gap), w, bar);
  place(*alpha_, 0, -(fieldH + gap + bar + gap), w - previewW - gap, bar);
  place(*ramp_, 0, 0, w - previewW - gap, bar);
  place(*preview_, w - previewW, -(fieldH + gap + bar + gap), previewW, bar);
  place(*previewColor_, 0, 0, previewW, bar);
  for (Object* part : {field_, hue_, alpha_, ramp_, preview_, previewColor_})
    part->GetImage()->sprite.cornerRadius = corner;

  // A ring on the field; an upright bar, a little wider than its edge, on each bar.
  const float ring = std::max(bar * 0.55f, 10.0f);
  fieldMarker_->Rect().SetSize(ring, ring);
  fieldMarker_->GetImage()->sprite = Sprite::Frame(ring / 2, std::max(ring * 0.16f, 2.0f));
  const float thumb = std::max(bar * 0.3f, 6.0f);
  for (Object* marker : {hueMarker_, alphaMarker_}) {
    marker->Rect().SetSize(thumb, bar + 2 * gap * 0.5f);
    marker->GetImage()->sprite = Sprite::Frame(thumb * 0.4f, std::max(thumb * 0.22f, 2.0f));
  }
}

void ColorPicker::Paint() {
  // A color set before Build() is only stored; Build() paints it at its end.
  if (!built_) return;
  field_->GetImage()->color = HsvaToColor({hsva_.h, 1, 1, 1});
  hue_->GetImage()->color = {1, 1, 1, 1};
  alpha_->GetImage()->color = {1, 1, 1, 1};
  // Alpha stays 1 here whatever the picked alpha is, so the ramp shows the whole range.
  ramp_->GetImage()->color = {color_.r, color_.g, color_.b, 1};
  preview_->GetImage()->color = {1, 1, 1, 1};
  previewColor_->GetImage()->color = color_;

  const Vector2 field = field_->Rect().RequestedSize();
  const Vector2 fm = fieldMarker_->Rect().RequestedSize();
  // Centers the ring on the picked point: s = 0.25 and v = 0.75 on a 200 by 100 field with a ring
  // of 20 put its corner at (40, -15) and its center at (50, -25).
  fieldMarker_->Rect().SetLocalPosition(hsva_.s * field.x - fm.x * 0.5f,
                                        -(1 - hsva_.v) * field.y + fm.y * 0.5f);
  // A dark ring on light colors and a light one on dark colors.
  const float mark = hsva_.v > 0.6f && hsva_.s < 0.5f ? 0.1f : 0.95f;
  fieldMarker_->GetImage()->color = {mark, mark, mark, 1};
  const auto thumb = [](Object& marker, const Object& bar, float at) {
    const Vector2 size = bar.Rect().RequestedSize();
    const Vector2 m = marker.Rect().RequestedSize();
    marker.Rect().SetLocalPosition(at * size.x - m.x * 0.5f, (m.y - size.y) * 0.5f);
  };
  thumb(*hueMarker_, *hue_, hsva_.h);
  hueMarker_->GetImage()->color = {1, 1, 1, 1};
  thumb(*alphaMarker_, *alpha_, hsva_.a);
  alphaMarker_->GetImage()->color = {0.1f, 0.1f, 0.1f, 1};
}

}  // namespace platform
