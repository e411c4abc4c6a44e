#include "platform/sdl/shape_cache.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/color_picker.h"
#include "platform/sdl/frame_lru.h"

namespace platform::sdl {

namespace {

// Signed distance from (px, py) to a box of half size (hx, hy) centred on the origin whose corners
// are rounded with radius r; negative inside.
float RoundedBoxDistance(float px, float py, float hx, float hy, float r) {
  const float qx = std::fabs(px) - (hx - r);
  const float qy = std::fabs(py) - (hy - r);
  const float outside = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f));
  const float inside = std::min(std::max(qx, qy), 0.0f);
  return outside + inside - r;
}

// Approximate signed distance to an ellipse with semi-axes (a, b): the implicit function divided
// by its gradient's length, which is exact enough within the one pixel where coverage changes.
float EllipseDistance(float px, float py, float a, float b) {
  const float f = (px * px) / (a * a) + (py * py) / (b * b) - 1.0f;
  const float gx = 2.0f * px / (a * a);
  const float gy = 2.0f * py / (b * b);
  const float g = std::hypot(gx, gy);
  if (g < 1e-6f) return -std::min(a, b);
  return f / g;
}

}  // namespace

std::vector<std::uint8_t> ShapeCoverage(Shape shape, int w, int h, float radius, float thickness) {
  std::vector<std::uint8_t> coverage(static_cast<std::size_t>(std::max(w, 0)) * std::max(h, 0));
  const float hx = w * 0.5f;
  const float hy = h * 0.5f;
  const float r = std::clamp(radius, 0.0f, std::min(hx, hy));
  const float t = std::max(thickness, 0.0f);
  // Away from the corners a rounded rectangle covers its pixels whole: only the corners' squares
  // need the distance (a pattern as large as a color field is mostly such pixels).
  const bool filledBox = shape != Shape::Circle && shape != Shape::RoundedFrame;
  const int corner = static_cast<int>(std::ceil(r)) + 1;
  for (int y = 0; y < h; ++y) {
    const bool cornerRow = y < corner || y >= h - corner;
    for (int x = 0; x < w; ++x) {
      if (filledBox && !(cornerRow && (x < corner || x >= w - corner))) {
        coverage[static_cast<std::size_t>(y) * w + x] = 255;
        continue;
      }
      const float px = x + 0.5f - hx;
      const float py = y + 0.5f - hy;
      float d = -1.0f;
      float inner = 0.0f;  // coverage of a frame's hole
      switch (shape) {
        case Shape::Rect:
          d = -1.0f;
          break;
        case Shape::Circle:
          d = (w == h) ? std::hypot(px, py) - hx : EllipseDistance(px, py, hx, hy);
          break;
        case Shape::RoundedFrame:
          d = RoundedBoxDistance(px, py, hx, hy, r);
          inner = std::clamp(0.5f - (d + t), 0.0f, 1.0f);
          break;
        case Shape::RoundedRect:
        case Shape::Checker:
        case Shape::SaturationValue:
        case Shape::HueBar:
        case Shape::AlphaRamp:
          d = RoundedBoxDistance(px, py, hx, hy, r);
          break;
      }
      // A pixel is covered by the part of its unit square inside the edge: 0.5 - d, clamped.
      const float c = std::clamp(0.5f - d, 0.0f, 1.0f) - inner;
      coverage[static_cast<std::size_t>(y) * w + x] =
          static_cast<std::uint8_t>(std::max(c, 0.0f) * 255.0f + 0.5f);
    }
  }
  return coverage;
}

int CheckerSquare(int w, int h) {
  return std::clamp(std::min(w, h) / 3, 4, 12);
}

namespace {

std::uint32_t Argb(float r, float g, float b, float a) {
  const auto channel = [](float v) {
    return static_cast<std::uint32_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
  };
  return channel(a) << 24 | channel(r) << 16 | channel(g) << 8 | channel(b);
}

}  // namespace

std::vector<std::uint32_t> ShapePixels(Shape shape, int w, int h, float radius, float thickness,
                                       Rgba color) {
  const auto coverage = ShapeCoverage(shape, w, h, radius, thickness);
  std::vector<std::uint32_t> pixels(coverage.size());
  const float r = color.r / 255.0f, g = color.g / 255.0f, b = color.b / 255.0f;
  const float a = color.a / 255.0f;
  const int square = CheckerSquare(w, h);
  const std::uint32_t rgb = static_cast<std::uint32_t>(color.r) << 16 |
                            static_cast<std::uint32_t>(color.g) << 8 | color.b;
  // The field's top row, white to the hue, once for all its rows.
  std::vector<float> top;
  if (shape == Shape::SaturationValue) {
    top.resize(static_cast<std::size_t>(std::max(w, 0)) * 3);
    for (int x = 0; x < w; ++x) {
      const float fx = (x + 0.5f) / static_cast<float>(w);
      top[static_cast<std::size_t>(x) * 3] = 1 - fx + fx * r;
      top[static_cast<std::size_t>(x) * 3 + 1] = 1 - fx + fx * g;
      top[static_cast<std::size_t>(x) * 3 + 2] = 1 - fx + fx * b;
    }
  }
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const std::size_t i = static_cast<std::size_t>(y) * w + x;
      const float cover = coverage[i] / 255.0f * a;
      const float fx = (x + 0.5f) / static_cast<float>(w);
      const float fy = (y + 0.5f) / static_cast<float>(h);
      switch (shape) {
        case Shape::Checker: {
          const bool light = ((x / square) + (y / square)) % 2 == 0;
          const float grey = light ? 0.8f : 0.53f;
          pixels[i] = Argb(grey, grey, grey, cover);
          break;
        }
        case Shape::SaturationValue: {
          // White mixed with the hue by saturation, then darkened by value.
          const float value = 1 - fy;
          const std::size_t c = static_cast<std::size_t>(x) * 3;
          pixels[i] = Argb(value * top[c], value * top[c + 1], value * top[c + 2], cover);
          break;
        }
        case Shape::HueBar: {
          const Color hue = HsvaToColor({fx, 1, 1, 1});
          pixels[i] = Argb(hue.r, hue.g, hue.b, cover);
          break;
        }
        case Shape::AlphaRamp:
          pixels[i] = Argb(r, g, b, cover * fx);
          break;
        default:  // a plain shape in its color
          pixels[i] = ((coverage[i] * color.a + 127u) / 255u) << 24 | rgb;
          break;
      }
    }
  }
  return pixels;
}

ShapeCache::~ShapeCache() {
  for (auto& [key, entry] : textures_)
    SDL_DestroyTexture(entry.texture);
}

SDL_Texture* ShapeCache::Texture(const Key& key) {
  auto it = textures_.find(key);
  if (it != textures_.end()) {
    it->second.last_used = frame_;
    return it->second.texture;
  }
  const Rgba color{static_cast<std::uint8_t>(key.rgba >> 24),
                   static_cast<std::uint8_t>(key.rgba >> 16),
                   static_cast<std::uint8_t>(key.rgba >> 8), static_cast<std::uint8_t>(key.rgba)};
  const std::vector<std::uint32_t> pixels =
      ShapePixels(key.shape, key.w, key.h, key.radius_x4 / 4.0f, key.thickness_x4 / 4.0f, color);
  SDL_Texture* texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888,
                                           SDL_TEXTUREACCESS_STATIC, key.w, key.h);
  if (!texture) {
    std::fprintf(stderr, "kolumo: cannot create a %dx%d shape texture: %s\n", key.w, key.h,
                 SDL_GetError());
    return nullptr;
  }
  SDL_UpdateTexture(texture, nullptr, pixels.data(), key.w * 4);
  SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
  textures_.emplace(key, Entry{texture, frame_});
  bytes_ += pixels.size() * 4;
  ++renders_;
  return texture;
}

void ShapeCache::Draw(Shape shape, const SDL_Rect& box, float radius, Rgba color, double angle,
                      float thickness) {
  if (box.w <= 0 || box.h <= 0 || color.a == 0) return;
  if (shape == Shape::RoundedRect && radius < 0.25f) shape = Shape::Rect;
  // A turned rectangle is no longer a pixel-aligned fill; it goes through a texture like the rest.
  if (shape == Shape::Rect && angle == 0) {
    SDL_SetRenderDrawBlendMode(renderer_,
                               color.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(renderer_, color.r, color.g, color.b, color.a);
    SDL_RenderFillRect(renderer_, &box);
    return;
  }
  const bool rounded = shape != Shape::Rect && shape != Shape::Circle;
  const int radius_x4 =
      rounded
          ? static_cast<int>(std::lround(std::min(radius, std::min(box.w, box.h) * 0.5f) * 4.0f))
          : 0;
  const int thickness_x4 = shape == Shape::RoundedFrame
                               ? static_cast<int>(std::lround(std::max(thickness, 0.0f) * 4.0f))
                               : 0;
  // The patterns that ignore the color keep one texture for every color of the same alpha.
  const bool colorless = shape == Shape::Checker || shape == Shape::HueBar;
  const std::uint32_t rgba = (colorless ? 0u
                                        : static_cast<std::uint32_t>(color.r) << 24 |
                                              static_cast<std::uint32_t>(color.g) << 16 |
                                              static_cast<std::uint32_t>(color.b) << 8) |
                             color.a;
  SDL_Texture* texture = Texture(Key{shape, box.w, box.h, radius_x4, thickness_x4, rgba});
  if (!texture) return;
  if (angle == 0)
    SDL_RenderCopy(renderer_, texture, nullptr, &box);
  else
    SDL_RenderCopyEx(renderer_, texture, nullptr, &box, angle, nullptr, SDL_FLIP_NONE);
}

void ShapeCache::EndFrame(int keep_frames, std::size_t budget_bytes) {
  const std::uint64_t keep = bytes_ > budget_bytes ? 0 : static_cast<std::uint64_t>(keep_frames);
  DropUnused(textures_, frame_, keep, [&](const auto& item) {
    bytes_ -= static_cast<std::size_t>(item.first.w) * item.first.h * 4;
    SDL_DestroyTexture(item.second.texture);
  });
  ++frame_;
}

}  // namespace platform::sdl
