/*
 * Turns the drawn scene into pixel-level items and tells whether a frame differs visibly from the
 * last one kept. PixelFrame::Resolve() rounds each DrawItem to whole-pixel boxes, 8-bit colors and
 * quarter-pixel radii; DrawnFrame::Changed() compares that list with its own and takes it over
 * only when they differ. Resolved items point into the live images and texts, so they must be used
 * while those components exist, whereas DrawnFrame holds copies of the icon and the text.
 */
#include "platform/drawn_frame.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/canvas.h"
#include "platform/draw.h"
#include "platform/runtime.h"
#include "platform/ui.h"

namespace platform {

namespace {

std::uint8_t Channel(float v) {
  // Clamping comes first because a value outside 0..255 would not survive the cast to eight bits;
  // 0.5 gives 127.5, rounded to 128.
  return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

// A rounded shape's radius as the backend keys its textures: quarter pixels, at most half the
// shorter side.
int RadiusX4(float radius, const PixelBox& box) {
  // In a 40 by 20 box a radius of 15 is cut to 10 and returned as 40 quarters.
  const float clamped = std::min(std::max(0.0f, radius), std::min(box.w, box.h) * 0.5f);
  return static_cast<int>(std::lround(clamped * 4.0f));
}

PixelAlign Along(float fraction) {
  return fraction < 0.25f   ? PixelAlign::Start
         : fraction > 0.75f ? PixelAlign::End
                            : PixelAlign::Center;
}

}  // namespace

PixelBox ToPixels(const Canvas& canvas, const Rect& rect) {
  const Vector2 a = canvas.CanvasToPixel({rect.x, rect.y});
  const Vector2 b = canvas.CanvasToPixel({rect.x + rect.width, rect.y - rect.height});
  // Edges are rounded, not sizes, so neighbors that share an edge still meet. A span from 10.4 to
  // 20.6 becomes 10 to 21, 11 wide, and one starting at 20.6 starts at 21.
  const int x0 = static_cast<int>(std::lround(std::min(a.x, b.x)));
  const int x1 = static_cast<int>(std::lround(std::max(a.x, b.x)));
  const int y0 = static_cast<int>(std::lround(std::min(a.y, b.y)));
  const int y1 = static_cast<int>(std::lround(std::max(a.y, b.y)));
  return {x0, y0, x1 - x0, y1 - y0};
}

PixelColor ToPixelColor(const Color& color, float alpha) {
  return {Channel(color.r), Channel(color.g), Channel(color.b), Channel(color.a * alpha)};
}

int TextMetrics::PixelSize(PixelFace face, float line_height) const {
  const float ratio = face == PixelFace::Bold ? bold : regular;
  // The ratio is line height per unit of font size: a line of 24 at ratio 1.2 gives 20. A ratio of
  // 0 or less counts as 1, and the result is at least 1.
  return std::max(1, static_cast<int>(std::lround(line_height / (ratio > 0 ? ratio : 1.0f))));
}

// ---- PixelFrame -----------------------------------------------------------------------------

void PixelFrame::Resolve(const Runtime& runtime, Color background, const TextMetrics& metrics) {
  const Canvas& canvas = runtime.GetCanvas();
  const float scale = canvas.ScaleFactor();
  width_ = static_cast<int>(std::lround(canvas.PixelSize().x));
  height_ = static_cast<int>(std::lround(canvas.PixelSize().y));
  background_ = ToPixelColor(background, 1);
  // The window background is opaque whatever alpha was passed, so a change in that alpha alone is
  // no change of the frame.
  background_.a = 255;
  items_.clear();
  ForEachDrawn(runtime, [&](const DrawItem& item) {
    PixelItem p;
    p.box = ToPixels(canvas, item.rect);
    const PixelBox& box = p.box;
    // Off-screen items (parked views sit at x 10000) draw nothing; a turned one may still reach
    // into the window.
    if (item.rotation == 0 &&
        (box.x >= width_ || box.y >= height_ || box.x + box.w <= 0 || box.y + box.h <= 0))
      return;
    p.angle = -item.rotation;  // counter-clockwise on the canvas, clockwise on the screen
    // The distance from the center to a corner, with which Same() turns a change of angle into
    // pixels.
    p.half_diagonal = 0.5f * std::hypot(static_cast<float>(box.w), static_cast<float>(box.h));
    if (const Image* image = item.image) {
      const PixelColor color = ToPixelColor(image->color, item.alpha);
      // A clear or empty image leaves the shape at None, but the item goes on, since its text may
      // still show.
      if (color.a > 0 && (box.w > 0 && box.h > 0)) {
        p.image_color = color;
        switch (image->sprite.shape) {
          case SpriteShape::Rect:
            p.shape = PixelShape::Rect;
            break;
          case SpriteShape::RoundedRect:
            if (image->sprite.thickness > 0) {
              p.shape = PixelShape::RoundedFrame;
              // Sprite lengths are in the object's units and pass through both scales: a radius of
              // 8 with canvas scale 2 and item scale 1.5 is 24 pixels, or 96 quarters if the box
              // has room for it.
              p.radius_x4 = RadiusX4(image->sprite.cornerRadius * scale * item.scale, box);
              p.thickness_x4 = static_cast<int>(
                  std::lround(std::max(0.0f, image->sprite.thickness * scale * item.scale) * 4));
              break;
            }
            // A radius under a quarter pixel draws a plain fill.
            p.shape = image->sprite.cornerRadius * scale * item.scale < 0.25f
                          ? PixelShape::Rect
                          : PixelShape::RoundedRect;
            if (p.shape == PixelShape::RoundedRect)
              p.radius_x4 = RadiusX4(image->sprite.cornerRadius * scale * item.scale, box);
            break;
          case SpriteShape::Circle:
            p.shape = PixelShape::Circle;
            break;
          case SpriteShape::Icon:
            p.shape = PixelShape::Icon;
            p.icon = &image->sprite.icon;
            break;
          case SpriteShape::Checker:
          case SpriteShape::SaturationValue:
          case SpriteShape::HueBar:
          case SpriteShape::AlphaRamp:
            p.shape = image->sprite.shape == SpriteShape::Checker ? PixelShape::Checker
                      : image->sprite.shape == SpriteShape::SaturationValue
                          ? PixelShape::SaturationValue
                      : image->sprite.shape == SpriteShape::HueBar ? PixelShape::HueBar
                                                                   : PixelShape::AlphaRamp;
            p.radius_x4 = RadiusX4(image->sprite.cornerRadius * scale * item.scale, box);
            // The checker and the hue bar draw their own colors: the tint's alpha alone shows.
            if (p.shape == PixelShape::Checker || p.shape == PixelShape::HueBar)
              p.image_color = {0, 0, 0, color.a};
            break;
        }
      }
    }
    if (const Text* text = item.text) {
      const PixelColor color = ToPixelColor(text->color, item.alpha);
      if (color.a > 0 && !text->text.empty()) {
        p.text = &text->text;
        p.text_color = color;
        p.face = text->bold ? PixelFace::Bold : PixelFace::Regular;
        p.pixel_size = metrics.PixelSize(p.face, text->fontSize * scale * item.scale);
        // 0 stands for no wrapping, so a wrapped text in a box without width gets 1 instead.
        p.wrap_width = text->wrap ? std::max(box.w, 1) : 0;
        p.horizontal = Along(HorizontalFraction(text->alignment));
        p.vertical = Along(VerticalFraction(text->alignment));
      }
    }
    if (p.shape == PixelShape::None && !p.text) return;
    items_.push_back(p);
  });
}

// ---- DrawnFrame -----------------------------------------------------------------------------

bool DrawnFrame::Same(const Kept& kept, const PixelItem& now) {
  const PixelItem& k = kept.item;
  // Equal shapes and equal has_text are needed before the later tests, because the kept icon and
  // text can be leftovers from an earlier item that had them.
  if (!(k.box == now.box) || k.shape != now.shape || kept.has_text != (now.text != nullptr))
    return false;
  // A turn shows once it moves a corner by half a pixel.
  if (k.angle != now.angle) {
    // At a half diagonal of 100, a turn of 0.2 degrees moves a corner 0.35 pixels and is passed
    // over, while 0.3 degrees moves it 0.52 and counts. The kept angle stays as it was meanwhile,
    // so a slow turn adds up until it shows.
    const double moved = std::fabs(k.angle - now.angle) * std::numbers::pi / 180.0 *
                         std::max(k.half_diagonal, now.half_diagonal);
    // Starting from or returning to exactly 0 counts however small the turn is.
    if (moved >= 0.5 || (k.angle == 0) != (now.angle == 0)) return false;
  }
  if (now.shape != PixelShape::None) {
    if (!(k.image_color == now.image_color) || k.radius_x4 != now.radius_x4 ||
        k.thickness_x4 != now.thickness_x4)
      return false;
    if (now.shape == PixelShape::Icon && kept.icon != *now.icon) return false;
  }
  if (now.text) {
    if (k.face != now.face || k.pixel_size != now.pixel_size || k.wrap_width != now.wrap_width ||
        k.horizontal != now.horizontal || k.vertical != now.vertical ||
        !(k.text_color == now.text_color) || kept.text != *now.text)
      return false;
  }
  return true;
}

void DrawnFrame::Keep(Kept& kept, const PixelItem& now) {
  kept.item = now;
  // The pointers are cleared because their components may be gone by the next comparison; the
  // copies below stand in for them.
  kept.item.icon = nullptr;
  kept.item.text = nullptr;
  kept.has_text = now.text != nullptr;
  if (now.icon) kept.icon = *now.icon;
  if (now.text) kept.text = *now.text;
}

bool DrawnFrame::Changed(const PixelFrame& frame) {
  // The item count is compared before the loop, which can then index both lists up to count_.
  bool changed = !valid_ || frame.Width() != width_ || frame.Height() != height_ ||
                 !(frame.Background() == background_) || frame.Items().size() != count_;
  if (!changed) {
    for (std::size_t i = 0; i < count_; ++i)
      if (!Same(kept_[i], frame.Items()[i])) {
        changed = true;
        break;
      }
  }
  if (!changed) return false;
  width_ = frame.Width();
  height_ = frame.Height();
  background_ = frame.Background();
  const auto& items = frame.Items();
  // The list only grows; entries past count_ are leftovers that the comparison does not reach.
  if (kept_.size() < items.size()) kept_.resize(items.size());
  for (std::size_t i = 0; i < items.size(); ++i)
    Keep(kept_[i], items[i]);
  count_ = items.size();
  valid_ = true;
  return true;
}

bool DrawnFrame::Changed(const Runtime& runtime, Color background) {
  // Resolve() empties and refills the same scratch frame on each call, and Keep() copies what has
  // to outlast it.
  scratch_.Resolve(runtime, background);
  return Changed(scratch_);
}

}  // namespace platform
