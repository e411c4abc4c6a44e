/*
 * Walks the scene from each root and hands a callback one DrawItem per object that has something
 * to draw. VisitDrawn() first brings the layout up to date, then Visit() passes the transform,
 * alpha and rotation down as arguments, so siblings do not affect each other.
 */
#include "platform/draw.h"

#include <cmath>

#include "platform/object.h"
#include "platform/runtime.h"
#include "platform/transform.h"
#include "platform/ui.h"

namespace platform {

namespace {

using detail::Affine;

void Visit(const Object& o, const Affine& parent, Vector2 parentSize, float alpha, float rotation,
           DrawFunction draw, void* context) {
  if (!o.ActiveSelf()) return;
  if (const CanvasGroup* g = o.GetCanvasGroup(); g && g->enabled) alpha *= g->alpha;
  // Alphas multiply on the way down, so nothing below could become visible again.
  if (alpha <= 0) return;
  const RectTransform& r = o.Rect();
  const Vector2 size = r.Size();
  const Affine t = detail::ContentTransform(parent, r, size, parentSize);
  rotation += r.EulerAngles().z;

  const Image* image = o.GetImage();
  const Text* text = o.GetText();
  if (image && !image->enabled) image = nullptr;
  if (text && !text->enabled) text = nullptr;
  if (image || text) {
    DrawItem item;
    item.object = &o;
    item.rect = t.Box({0, 0}, size);
    item.alpha = alpha;
    item.rotation = rotation;
    item.scale = std::fabs(t.scale.y);
    item.image = image;
    item.text = text;
    draw(item, context);
  }
  // Children are visited even when this object has no image or text of its own.
  for (std::size_t i = 0; i < o.ChildCount(); ++i)
    Visit(o.Child(i), t, size, alpha, rotation, draw, context);
}

}  // namespace

void VisitDrawn(const Runtime& runtime, DrawFunction draw, void* context) {
  const_cast<Runtime&>(runtime).EnsureLayout();
  const Vector2 canvas = runtime.GetCanvas().Size();
  for (std::size_t i = 0; i < runtime.RootCount(); ++i)
    Visit(runtime.Root(i), Affine{}, canvas, 1, 0, draw, context);
}

}  // namespace platform
