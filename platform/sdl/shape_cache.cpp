#include "platform/sdl/shape_cache.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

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

std::vector<std::uint8_t> ShapeCoverage(Shape shape, int w, int h, float radius) {
  std::vector<std::uint8_t> coverage(static_cast<std::size_t>(std::max(w, 0)) * std::max(h, 0));
  const float hx = w * 0.5f;
  const float hy = h * 0.5f;
  const float r = std::clamp(radius, 0.0f, std::min(hx, hy));
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const float px = x + 0.5f - hx;
      const float py = y + 0.5f - hy;
      float d = -1.0f;
      switch (shape) {
        case Shape::Rect:
          d = -1.0f;
          break;
        case Shape::RoundedRect:
          d = RoundedBoxDistance(px, py, hx, hy, r);
          break;
        case Shape::Circle:
          d = (w == h) ? std::hypot(px, py) - hx : EllipseDistance(px, py, hx, hy);
          break;
      }
      // A pixel is covered by the part of its unit square inside the edge: 0.5 - d, clamped.
      const float c = std::clamp(0.5f - d, 0.0f, 1.0f);
      coverage[static_cast<std::size_t>(y) * w + x] = static_cast<std::uint8_t>(c * 255.0f + 0.5f);
    }
  }
  return coverage;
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
  const auto coverage = ShapeCoverage(key.shape, key.w, key.h, key.radius_x4 / 4.0f);
  const std::uint32_t rgb = key.rgba >> 8;
  const std::uint32_t alpha = key.rgba & 0xFFu;
  std::vector<std::uint32_t> pixels(coverage.size());
  for (std::size_t i = 0; i < coverage.size(); ++i)
    pixels[i] = ((coverage[i] * alpha + 127) / 255) << 24 | rgb;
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

bool ShapeCache::KeyOf(Shape shape, const SDL_Rect& box, float radius, Rgba color, double angle,
                       Key& key) {
  if (box.w <= 0 || box.h <= 0 || color.a == 0) return false;
  if (shape == Shape::RoundedRect && radius < 0.25f) shape = Shape::Rect;
  // A turned rectangle is no longer a pixel-aligned fill; it goes through a texture like the rest.
  if (shape == Shape::Rect && angle == 0) return false;
  const int radius_x4 =
      shape == Shape::RoundedRect
          ? static_cast<int>(std::lround(std::min(radius, std::min(box.w, box.h) * 0.5f) * 4.0f))
          : 0;
  const std::uint32_t rgba = static_cast<std::uint32_t>(color.r) << 24 |
                             static_cast<std::uint32_t>(color.g) << 16 |
                             static_cast<std::uint32_t>(color.b) << 8 | color.a;
  key = Key{shape, box.w, box.h, radius_x4, rgba};
  return true;
}

void ShapeCache::Prepare(Shape shape, const SDL_Rect& box, float radius, Rgba color, double angle) {
  Key key{};
  if (KeyOf(shape, box, radius, color, angle, key)) Texture(key);
}

void ShapeCache::Draw(Shape shape, const SDL_Rect& box, float radius, Rgba color, double angle) {
  if (box.w <= 0 || box.h <= 0 || color.a == 0) return;
  Key key{};
  if (!KeyOf(shape, box, radius, color, angle, key)) {
    // A plain rectangle: a pixel-aligned fill, no texture.
    SDL_SetRenderDrawBlendMode(renderer_,
                               color.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(renderer_, color.r, color.g, color.b, color.a);
    SDL_RenderFillRect(renderer_, &box);
    return;
  }
  SDL_Texture* texture = Texture(key);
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
