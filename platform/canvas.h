// platform/canvas.h - the reference canvas and how it is scaled to the window.
//
// The scenes are laid out on a reference canvas (1080 x 1920 units by default, a portrait
// phone). The canvas is scaled uniformly to the window: with Expand (the default) the whole
// reference canvas fits, and the canvas grows in the other direction to fill the window, so a
// landscape window gets a wider canvas, never a cropped one. Canvas units have y up with the
// origin at the window's top-left corner; window pixels have y down.
#pragma once

#include "platform/math.h"

namespace platform {

class Canvas {
 public:
  enum class ScreenMatchMode {
    MatchWidthOrHeight,  // blend of width and height matching by `matchWidthOrHeight`
    Expand,              // the reference canvas fits inside the window
    Shrink,              // the window fits inside the reference canvas
  };

  Vector2 referenceResolution{1080, 1920};
  ScreenMatchMode screenMatchMode = ScreenMatchMode::Expand;
  float matchWidthOrHeight = 0;  // 0 matches width, 1 height (MatchWidthOrHeight only)

  // The window's drawable size in pixels; the runtime keeps it current from the Screen service.
  Vector2 PixelSize() const { return pixelSize_; }
  void SetPixelSize(Vector2 pixels) { pixelSize_ = pixels; }

  // Pixels per canvas unit.
  float ScaleFactor() const;
  // The canvas size in canvas units for the current window.
  Vector2 Size() const;

  // Window pixel (y down, from the top-left) to canvas point (y up), and back.
  Vector2 PixelToCanvas(Vector2 pixel) const;
  Vector2 CanvasToPixel(Vector2 point) const;

 private:
  Vector2 pixelSize_{1080, 1920};
};

}  // namespace platform
