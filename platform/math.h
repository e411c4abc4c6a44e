// platform/math.h - the small value types of the platform layer: vectors, colors, rectangles.
#pragma once

namespace platform {

struct Vector2 {
  float x = 0;
  float y = 0;
  friend bool operator==(const Vector2&, const Vector2&) = default;
};

// Step `k` of `n` even steps from `from` to `to`, as a finger moves in a drag; the last step
// lands exactly on `to`, whatever the rounding on the way.
inline Vector2 StepAlong(Vector2 from, Vector2 to, long long k, long long n) {
  if (k >= n) return to;
  const float f = static_cast<float>(k) / static_cast<float>(n);
  return {from.x + (to.x - from.x) * f, from.y + (to.y - from.y) * f};
}

struct Vector3 {
  float x = 0;
  float y = 0;
  float z = 0;
  friend bool operator==(const Vector3&, const Vector3&) = default;
};

// Four single-precision channels from 0 to 1; `a` is opacity.
struct Color {
  float r = 1;
  float g = 1;
  float b = 1;
  float a = 1;
  friend bool operator==(const Color&, const Color&) = default;
};

// A rectangle in canvas units: (x, y) is its top-left corner, y grows upwards, so the rectangle
// covers x .. x + width and y - height .. y.
struct Rect {
  float x = 0;
  float y = 0;
  float width = 0;
  float height = 0;

  float Left() const { return x; }
  float Right() const { return x + width; }
  float Top() const { return y; }
  float Bottom() const { return y - height; }
  Vector2 Center() const { return {x + width * 0.5f, y - height * 0.5f}; }
  // Edges are inside on the top-left and outside on the bottom-right, so that two touching
  // rectangles never both contain a point.
  bool Contains(Vector2 p) const {
    return p.x >= x && p.x < x + width && p.y <= y && p.y > y - height;
  }
  friend bool operator==(const Rect&, const Rect&) = default;
};

// Four edge lengths: a layout group's padding, a rectangle's margins from its anchors.
struct RectOffset {
  float left = 0;
  float right = 0;
  float top = 0;
  float bottom = 0;
  friend bool operator==(const RectOffset&, const RectOffset&) = default;
};

}  // namespace platform
