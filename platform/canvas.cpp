/*
 * Derives one uniform scale from the window's pixel size and the reference resolution, then uses
 * it for the canvas size and for converting points both ways. The scale is worked out anew on each
 * call.
 */
#include "platform/canvas.h"

#include <algorithm>
#include <cmath>

namespace platform {

float Canvas::ScaleFactor() const {
  // Sizes below 1 count as 1, which avoids dividing by 0. A 1920 x 1080 window on the default
  // reference gives 1.78 and 0.5625; Expand takes 0.5625.
  const float rw = std::max(1.0f, referenceResolution.x);
  const float rh = std::max(1.0f, referenceResolution.y);
  const float sw = std::max(1.0f, pixelSize_.x) / rw;
  const float sh = std::max(1.0f, pixelSize_.y) / rh;
  switch (screenMatchMode) {
    case ScreenMatchMode::Expand:
      return std::min(sw, sh);
    case ScreenMatchMode::Shrink:
      return std::max(sw, sh);
    case ScreenMatchMode::MatchWidthOrHeight: {
      // A blend in log space, so that halfway between two scales is their geometric mean.
      const float m = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
      return std::exp2(std::log2(sw) * (1 - m) + std::log2(sh) * m);
    }
  }
  return std::min(sw, sh);
}

Vector2 Canvas::Size() const {
  const float scale = ScaleFactor();
  return {std::max(1.0f, pixelSize_.x) / scale, std::max(1.0f, pixelSize_.y) / scale};
}

Vector2 Canvas::PixelToCanvas(Vector2 pixel) const {
  const float scale = ScaleFactor();
  return {pixel.x / scale, -pixel.y / scale};
}

Vector2 Canvas::CanvasToPixel(Vector2 point) const {
  const float scale = ScaleFactor();
  return {point.x * scale, -point.y * scale};
}

}  // namespace platform
