/*
 * Paints a frame of pixel items with SDL, sending shapes to shapes_ and icons and text to text_.
 * Resolve() turns the runtime's scene into a PixelFrame, Prepare() can ready its textures ahead of
 * time, Draw() clears the target and paints, and EndFrame() closes the frame for both helpers.
 * Prepare() and Draw() pick shapes and styles the same way and must stay in step, or what was
 * prepared will not be what is drawn.
 */
#include "platform/sdl/scene_renderer.h"

#include <algorithm>
#include <cmath>

#include "platform/canvas.h"
#include "platform/draw.h"
#include "platform/ui.h"

namespace platform::sdl {

namespace {

// Any value other than Start and End is centered.
Align ToAlign(PixelAlign a) {
  return a == PixelAlign::Start ? Align::Start : a == PixelAlign::End ? Align::End : Align::Center;
}

SDL_Rect ToSdl(const PixelBox& b) {
  return {b.x, b.y, b.w, b.h};
}

TextStyle StyleOf(const PixelItem& item) {
  TextStyle style;
  style.face = item.face == PixelFace::Bold ? Face::Bold : Face::Regular;
  style.pixel_size = item.pixel_size;
  style.wrap_width = item.wrap_width;
  style.horizontal = ToAlign(item.horizontal);
  style.vertical = ToAlign(item.vertical);
  return style;
}

// The cache's shape for a frame's item; Rect for none that needs the cache.
Shape ShapeOf(PixelShape shape) {
  switch (shape) {
    case PixelShape::RoundedRect:
      return Shape::RoundedRect;
    case PixelShape::RoundedFrame:
      return Shape::RoundedFrame;
    case PixelShape::Circle:
      return Shape::Circle;
    case PixelShape::Checker:
      return Shape::Checker;
    case PixelShape::SaturationValue:
      return Shape::SaturationValue;
    case PixelShape::HueBar:
      return Shape::HueBar;
    case PixelShape::AlphaRamp:
      return Shape::AlphaRamp;
    // None and Icon would land here too, but Prepare() and Draw() handle both before calling this.
    default:
      return Shape::Rect;
  }
}

}  // namespace

SDL_Rect PixelRect(const Canvas& canvas, const platform::Rect& rect) {
  return ToSdl(ToPixels(canvas, rect));
}

Rgba ToRgba(const Color& color, float alpha) {
  return ToPixelColor(color, alpha);
}

SceneRenderer::SceneRenderer(SDL_Renderer* renderer, const std::string& assets_folder)
    : renderer_(renderer), shapes_(renderer), text_(renderer, assets_folder) {}

// The line ratios come from the same text_ that later draws, so the layout and the glyphs rest on
// the same fonts.
void SceneRenderer::Resolve(const Runtime& runtime, Color background, PixelFrame& frame) {
  frame.Resolve(runtime, background,
                TextMetrics{text_.LineRatio(Face::Regular), text_.LineRatio(Face::Bold)});
}

// Resolves into the scratch_ member, so each call replaces the frame of the one before.
DrawStats SceneRenderer::Draw(const Runtime& runtime, Color background) {
  Resolve(runtime, background, scratch_);
  return Draw(scratch_);
}

// Runs a plain fill, a cached shape and a glyph once, so that their first-use work happens here.
// It clears the target to black, so a picture drawn but not yet presented would be lost.
void SceneRenderer::WarmUp() {
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  // Black at alpha 1 over black: nothing shows.
  const Rgba clear{0, 0, 0, 1};
  shapes_.Draw(Shape::Rect, {0, 0, 4, 4}, 0, clear);
  shapes_.Draw(Shape::Circle, {0, 0, 4, 4}, 0, clear);
  TextStyle style;
  style.pixel_size = 8;
  text_.Draw(".", style, {0, 0, 8, 8}, clear);
}

// Returns false once `until` has passed with items left. The time is checked only between items,
// so one slow item can overrun it, and an empty frame returns true even when late. Another call
// starts again from the first item.
bool SceneRenderer::Prepare(const PixelFrame& frame, std::chrono::steady_clock::time_point until) {
  for (const PixelItem& item : frame.Items()) {
    if (std::chrono::steady_clock::now() > until) return false;
    const SDL_Rect box = ToSdl(item.box);
    switch (item.shape) {
      case PixelShape::None:
        break;
      case PixelShape::Icon:
        text_.PrepareIcon(*item.icon, box, item.image_color);
        break;
      default:  // a plain fill needs no texture unless turned; Prepare knows
        // Radius and thickness are held in quarter pixels: a radius_x4 of 10 is 2.5 pixels.
        shapes_.Prepare(ShapeOf(item.shape), box, static_cast<float>(item.radius_x4) / 4.0f,
                        item.image_color, item.angle, static_cast<float>(item.thickness_x4) / 4.0f);
        break;
    }
    // Separate from the switch because an item may have both a shape and a text, or a text alone
    // with shape None.
    if (item.text) text_.Prepare(*item.text, StyleOf(item), item.text_color);
  }
  return true;
}

DrawStats SceneRenderer::Draw(const PixelFrame& frame) {
  const Rgba clear = frame.Background();
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
  // The background's own alpha is ignored, so the cleared target is opaque.
  SDL_SetRenderDrawColor(renderer_, clear.r, clear.g, clear.b, 255);
  SDL_RenderClear(renderer_);
  DrawStats stats;
  // Items are painted in list order, so later ones cover earlier ones.
  for (const PixelItem& item : frame.Items()) {
    const SDL_Rect box = ToSdl(item.box);
    switch (item.shape) {
      case PixelShape::None:
        break;
      case PixelShape::Icon:
        ++stats.images;
        text_.DrawIcon(*item.icon, box, item.image_color, item.angle);
        break;
      default:
        ++stats.images;
        shapes_.Draw(ShapeOf(item.shape), box, static_cast<float>(item.radius_x4) / 4.0f,
                     item.image_color, item.angle, static_cast<float>(item.thickness_x4) / 4.0f);
        break;
    }
    // Comes after the item's shape so that the text lies on top. A rounded box with a label adds
    // one to images and one to texts.
    if (item.text) {
      ++stats.texts;
      text_.Draw(*item.text, StyleOf(item), box, item.text_color, item.angle);
    }
  }
  return stats;
}

// Draw() does not call this; the caller must end each frame itself.
void SceneRenderer::EndFrame() {
  shapes_.EndFrame();
  text_.EndFrame();
}

}  // namespace platform::sdl
