#include "platform/sdl/scene_renderer.h"

#include <algorithm>
#include <cmath>

#include "platform/canvas.h"
#include "platform/draw.h"
#include "platform/ui.h"

namespace platform::sdl {

namespace {

std::uint8_t Channel(float v) {
  return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

Align Horizontal(TextAnchor anchor) {
  const float f = HorizontalFraction(anchor);
  return f < 0.25f ? Align::Start : f > 0.75f ? Align::End : Align::Center;
}

Align Vertical(TextAnchor anchor) {
  const float f = VerticalFraction(anchor);
  return f < 0.25f ? Align::Start : f > 0.75f ? Align::End : Align::Center;
}

Shape PatternOf(SpriteShape shape) {
  switch (shape) {
    case SpriteShape::Checker:
      return Shape::Checker;
    case SpriteShape::SaturationValue:
      return Shape::SaturationValue;
    case SpriteShape::HueBar:
      return Shape::HueBar;
    default:
      return Shape::AlphaRamp;
  }
}

}  // namespace

SDL_Rect PixelRect(const Canvas& canvas, const platform::Rect& rect) {
  const Vector2 a = canvas.CanvasToPixel({rect.x, rect.y});
  const Vector2 b = canvas.CanvasToPixel({rect.x + rect.width, rect.y - rect.height});
  const int x0 = static_cast<int>(std::lround(std::min(a.x, b.x)));
  const int x1 = static_cast<int>(std::lround(std::max(a.x, b.x)));
  const int y0 = static_cast<int>(std::lround(std::min(a.y, b.y)));
  const int y1 = static_cast<int>(std::lround(std::max(a.y, b.y)));
  return {x0, y0, x1 - x0, y1 - y0};
}

Rgba ToRgba(const Color& color, float alpha) {
  return {Channel(color.r), Channel(color.g), Channel(color.b), Channel(color.a * alpha)};
}

SceneRenderer::SceneRenderer(SDL_Renderer* renderer, const std::string& assets_folder)
    : renderer_(renderer), shapes_(renderer), text_(renderer, assets_folder) {}

DrawStats SceneRenderer::Draw(const Runtime& runtime, Color background) {
  const Rgba clear = ToRgba(background, 1);
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(renderer_, clear.r, clear.g, clear.b, 255);
  SDL_RenderClear(renderer_);

  const Canvas& canvas = runtime.GetCanvas();
  const float scale = canvas.ScaleFactor();
  SDL_Rect screen{0, 0, 0, 0};
  SDL_GetRendererOutputSize(renderer_, &screen.w, &screen.h);
  DrawStats stats;
  ForEachDrawn(runtime, [&](const DrawItem& item) {
    const SDL_Rect box = PixelRect(canvas, item.rect);
    // Off-screen items (parked views sit at x 10000) cost nothing.
    if (box.x >= screen.w || box.y >= screen.h || box.x + box.w <= 0 || box.y + box.h <= 0) {
      // A turned item may still reach into the window; only straight ones are skipped.
      if (item.rotation == 0) return;
    }
    const double angle = -item.rotation;  // counter-clockwise on the canvas, clockwise for SDL
    if (const Image* image = item.image) {
      const Rgba color = ToRgba(image->color, item.alpha);
      if (color.a > 0) {
        ++stats.images;
        switch (image->sprite.shape) {
          case SpriteShape::Rect:
            shapes_.Draw(Shape::Rect, box, 0, color, angle);
            break;
          case SpriteShape::RoundedRect:
            if (image->sprite.thickness > 0)
              shapes_.Draw(Shape::RoundedFrame, box,
                           image->sprite.cornerRadius * scale * item.scale, color, angle,
                           image->sprite.thickness * scale * item.scale);
            else
              shapes_.Draw(Shape::RoundedRect, box, image->sprite.cornerRadius * scale * item.scale,
                           color, angle);
            break;
          case SpriteShape::Checker:
          case SpriteShape::SaturationValue:
          case SpriteShape::HueBar:
          case SpriteShape::AlphaRamp:
            shapes_.Draw(PatternOf(image->sprite.shape), box,
                         image->sprite.cornerRadius * scale * item.scale, color, angle);
            break;
          case SpriteShape::Circle:
            shapes_.Draw(Shape::Circle, box, 0, color, angle);
            break;
          case SpriteShape::Icon:
            text_.DrawIcon(image->sprite.icon, box, color, angle);
            break;
        }
      }
    }
    if (const Text* text = item.text) {
      const Rgba color = ToRgba(text->color, item.alpha);
      if (color.a > 0 && !text->text.empty()) {
        ++stats.texts;
        TextStyle style;
        style.face = text->bold ? Face::Bold : Face::Regular;
        style.pixel_size = text_.SizeForLineHeight(style.face, text->fontSize * scale * item.scale);
        style.wrap_width = text->wrap ? std::max(box.w, 1) : 0;
        style.horizontal = Horizontal(text->alignment);
        style.vertical = Vertical(text->alignment);
        text_.Draw(text->text, style, box, color, angle);
      }
    }
  });
  return stats;
}

void SceneRenderer::EndFrame() {
  shapes_.EndFrame();
  text_.EndFrame();
}

}  // namespace platform::sdl
