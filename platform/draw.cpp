#include "platform/draw.h"

#include <cmath>

#include "platform/object.h"
#include "platform/runtime.h"
#include "platform/ui.h"

namespace platform {

namespace {

struct Affine {
  Vector2 offset;
  Vector2 scale{1, 1};
  Vector2 Apply(Vector2 p) const { return {offset.x + scale.x * p.x, offset.y + scale.y * p.y}; }
};

void Visit(const Object& o, const Affine& parent, float alpha, float rotation, DrawFunction draw,
           void* context) {
  if (!o.ActiveSelf()) return;
  if (const CanvasGroup* g = o.GetCanvasGroup(); g && g->enabled) alpha *= g->alpha;
  if (alpha <= 0) return;
  const RectTransform& r = o.Rect();
  const Vector2 size = r.Size();
  constexpr float DEG = 3.14159265358979f / 180.0f;
  const Vector3 s3 = r.LocalScale();
  const Vector3 e = r.EulerAngles();
  Vector2 s{s3.x, s3.y};
  if (e.y != 0) s.x *= std::fabs(std::cos(e.y * DEG));
  if (e.x != 0) s.y *= std::fabs(std::cos(e.x * DEG));
  const Vector3 p = r.LocalPosition();
  const Vector2 c{size.x * 0.5f, -size.y * 0.5f};
  const Affine t{parent.Apply({p.x + c.x - s.x * c.x, p.y + c.y - s.y * c.y}),
                 {parent.scale.x * s.x, parent.scale.y * s.y}};
  rotation += e.z;

  const Image* image = o.GetImage();
  const Text* text = o.GetText();
  if (image && !image->enabled) image = nullptr;
  if (text && !text->enabled) text = nullptr;
  if (image || text) {
    DrawItem item;
    item.object = &o;
    item.rect = {t.offset.x, t.offset.y, size.x * t.scale.x, size.y * t.scale.y};
    item.alpha = alpha;
    item.rotation = rotation;
    item.image = image;
    item.text = text;
    draw(item, context);
  }
  for (std::size_t i = 0; i < o.ChildCount(); ++i)
    Visit(o.Child(i), t, alpha, rotation, draw, context);
}

}  // namespace

void VisitDrawn(const Runtime& runtime, DrawFunction draw, void* context) {
  const_cast<Runtime&>(runtime).EnsureLayout();
  for (std::size_t i = 0; i < runtime.RootCount(); ++i)
    Visit(runtime.Root(i), Affine{}, 1, 0, draw, context);
}

}  // namespace platform
