// platform/transform.h - how a rectangle's own space maps to the canvas (internal to platform/).
//
// An object's space has its origin at its top-left corner, x right, y up. Its content transform
// maps that space to the canvas: the parent's transform, then the corner's place in the parent
// (the local position moved by anchors and pivot, RectTransform::CornerIn), then the object's
// scale about its center (a turn about x or y narrows it by the cosine of the angle).
// Positions, rectangles, hit-testing and the draw list all go through this one definition.
#pragma once

#include <cmath>

#include "platform/math.h"
#include "platform/object.h"

namespace platform::detail {

struct Affine {
  Vector2 offset;
  Vector2 scale{1, 1};
  Vector2 Apply(Vector2 p) const { return {offset.x + scale.x * p.x, offset.y + scale.y * p.y}; }
  platform::Rect Box(Vector2 topLeft, Vector2 size) const {
    const Vector2 p = Apply(topLeft);
    return {p.x, p.y, size.x * scale.x, size.y * scale.y};
  }
};

inline Vector2 EffectiveScale(const RectTransform& r) {
  constexpr float DEG = 3.14159265358979f / 180.0f;
  const Vector3 s = r.LocalScale();
  const Vector3 e = r.EulerAngles();
  Vector2 out{s.x, s.y};
  if (e.y != 0) out.x *= std::fabs(std::cos(e.y * DEG));
  if (e.x != 0) out.y *= std::fabs(std::cos(e.x * DEG));
  return out;
}

// The content transform of a rectangle of current size `size`, given its parent's transform and
// current size (the canvas size for a root).
inline Affine ContentTransform(const Affine& parent, const RectTransform& r, Vector2 size,
                               Vector2 parentSize) {
  const Vector2 s = EffectiveScale(r);
  const Vector2 p = r.CornerIn(parentSize);
  const Vector2 c{size.x * 0.5f, -size.y * 0.5f};
  return {parent.Apply({p.x + c.x - s.x * c.x, p.y + c.y - s.y * c.y}),
          {parent.scale.x * s.x, parent.scale.y * s.y}};
}

}  // namespace platform::detail
