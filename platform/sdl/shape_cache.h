// platform/sdl/shape_cache.h - antialiased shapes drawn from cached coverage textures.
//
// SDL's software renderer draws geometry at about 1.3 us a triangle and without antialiasing,
// while a blit of a pre-rendered texture is cheap. So each rounded rectangle and circle (an
// ellipse when its box is not square) is rendered once per pixel size and color into a texture
// whose alpha is the shape's coverage times the color's alpha, and drawn from there. The color
// is baked in rather than applied with SDL_SetTextureColorMod/AlphaMod: the software renderer
// blits a modulated texture through its generic path, 3.4 times slower than the plain alpha
// blend (1,575 cells of 34 pixels: 9.5 ms against 2.8 ms a frame). A fading element therefore
// makes a texture per step of its fade, which is small and short-lived. Plain rectangles need no
// texture: they are pixel-aligned fills.
//
// Patterns (a checkerboard, the color picker's gradients) are textures of their own colors, with
// a shape's coverage for their outline. A gradient for a color (the field of one hue) is made
// once per size and color and then only blitted, so a drag along a gradient costs one texture
// per new color, not per frame.
//
// Textures not drawn for a while are freed by EndFrame(), and all but the current frame's when
// they pass a memory budget, so resizing the window or a long fade does not pile them up.
// Main thread only, like the renderer it belongs to.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace platform::sdl {

enum class Shape : std::uint8_t {
  Rect,
  RoundedRect,
  Circle,
  RoundedFrame,     // the edge of a rounded rectangle, `thickness` pixels wide
  Checker,          // a light and dark grey checkerboard inside a rounded rectangle
  SaturationValue,  // white to the color left to right, to black top to bottom
  HueBar,           // the hues left to right
  AlphaRamp,        // the color from clear at the left to opaque at the right
};

struct Rgba {
  std::uint8_t r = 255, g = 255, b = 255, a = 255;
};

// Coverage (0..255) of `shape` in a w x h pixel box, rows top to bottom. `radius` is the corner
// radius in pixels for rounded rectangles, frames and patterns, clamped to half the shorter side;
// `thickness` the width of a frame. Exposed for tests.
std::vector<std::uint8_t> ShapeCoverage(Shape shape, int w, int h, float radius,
                                        float thickness = 0);

// The pixels of `shape` tinted by `color` (0xAARRGGBB, alpha not premultiplied): a plain shape
// in its color, a pattern in its own colors, each faded by the color's alpha and cut to its
// outline. Exposed for tests.
std::vector<std::uint32_t> ShapePixels(Shape shape, int w, int h, float radius, float thickness,
                                       Rgba color);

// The side of a checkerboard's squares in a w x h box: about a third of the shorter side, at
// least 4 pixels.
int CheckerSquare(int w, int h);

class ShapeCache {
 public:
  explicit ShapeCache(SDL_Renderer* renderer) : renderer_(renderer) {}
  ~ShapeCache();
  ShapeCache(const ShapeCache&) = delete;
  ShapeCache& operator=(const ShapeCache&) = delete;

  // Draws `shape` filling `box` (pixels) tinted by `color`, turned `angle` degrees clockwise on
  // the screen about the box's center. An empty box or alpha 0 draws nothing.
  void Draw(Shape shape, const SDL_Rect& box, float radius, Rgba color, double angle = 0,
            float thickness = 0);

  // Frees textures that were not drawn in the last `keep_frames` frames, and every texture not
  // drawn in this frame while the cache holds more than `budget_bytes`.
  void EndFrame(int keep_frames = 120, std::size_t budget_bytes = 64u << 20);

  std::size_t CachedTextures() const { return textures_.size(); }
  std::size_t CachedBytes() const { return bytes_; }
  std::size_t Renders() const { return renders_; }  // textures made so far, for tests

 private:
  struct Key {
    Shape shape;
    int w, h, radius_x4;  // radius in quarter pixels, so near-equal radii share a texture
    int thickness_x4;
    std::uint32_t rgba;
    bool operator==(const Key&) const = default;
  };
  struct KeyHash {
    std::size_t operator()(const Key& k) const {
      std::size_t h = static_cast<std::size_t>(k.shape);
      h = h * 1000003u ^ static_cast<std::size_t>(k.w);
      h = h * 1000003u ^ static_cast<std::size_t>(k.h);
      h = h * 1000003u ^ static_cast<std::size_t>(k.radius_x4);
      h = h * 1000003u ^ static_cast<std::size_t>(k.thickness_x4);
      return h * 1000003u ^ static_cast<std::size_t>(k.rgba);
    }
  };
  struct Entry {
    SDL_Texture* texture = nullptr;
    std::uint64_t last_used = 0;
  };

  SDL_Texture* Texture(const Key& key);

  SDL_Renderer* renderer_;
  std::unordered_map<Key, Entry, KeyHash> textures_;
  std::uint64_t frame_ = 0;
  std::size_t bytes_ = 0;
  std::size_t renders_ = 0;
};

}  // namespace platform::sdl
