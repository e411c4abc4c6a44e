// platform/drawn_frame.h - a frame's picture in window pixels, and whether it differs from the
// picture shown last.
//
// The draw list (draw.h) is in canvas units and floats; what reaches the screen is whole pixels
// and 8-bit channels. PixelFrame turns the list into what a backend draws: each rectangle with
// its edges rounded to pixels, each color with its group alpha multiplied in as bytes, each text
// at the whole font size it is rendered at, and items outside the window or fully transparent
// left out. DrawnFrame compares that with the frame presented last, so a rectangle that moved
// less than a pixel, or an alpha that changed by less than a step of 255, draws the same pixels
// and is no change: a clock's bar that grows by a fraction of a pixel a frame costs no present.
// A turn counts once some corner moves by half a pixel.
//
// The same PixelFrame feeds the drawing, so what is compared is exactly what is drawn. Neither
// class includes SDL. Main thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/math.h"

namespace platform {

class Canvas;
class Runtime;

struct PixelBox {
  int x = 0, y = 0, w = 0, h = 0;  // window pixels, y down
  friend bool operator==(const PixelBox&, const PixelBox&) = default;
};

// 8-bit channels, alpha not premultiplied.
struct PixelColor {
  std::uint8_t r = 255, g = 255, b = 255, a = 255;
  friend bool operator==(const PixelColor&, const PixelColor&) = default;
};

enum class PixelShape : std::uint8_t {
  None,  // no image is drawn
  Rect,
  RoundedRect,
  RoundedFrame,  // the edge of a rounded rectangle, `thickness_x4` quarter pixels wide
  Circle,
  Icon,
  // Patterns inside a rounded rectangle's outline (ui.h's SpriteShape has what they show).
  Checker,
  SaturationValue,
  HueBar,
  AlphaRamp,
};

enum class PixelFace : std::uint8_t {
  Regular,
  Bold,
};

enum class PixelAlign : std::uint8_t {
  Start,  // left or top
  Center,
  End,  // right or bottom
};

// One drawn element. The strings point into the scene's elements and are valid while the scene
// is unchanged: for the frame being drawn.
struct PixelItem {
  PixelBox box;
  double angle = 0;         // degrees clockwise on the screen, about the box's center
  float half_diagonal = 0;  // pixels, for telling a visible turn from an invisible one

  PixelShape shape = PixelShape::None;
  int radius_x4 = 0;     // rounded shapes: the corner radius in quarter pixels, at most half a side
  int thickness_x4 = 0;  // RoundedFrame: its width in quarter pixels
  PixelColor image_color;  // for the checker and the hue bar only its alpha counts (and is kept)
  const std::string* icon = nullptr;  // Icon: the glyph's name

  const std::string* text = nullptr;  // nullptr: no text is drawn
  PixelFace face = PixelFace::Regular;
  int pixel_size = 0;  // the font size the text is rendered at
  int wrap_width = 0;  // pixels; 0 keeps it on one line
  PixelAlign horizontal = PixelAlign::Center;
  PixelAlign vertical = PixelAlign::Center;
  PixelColor text_color;
};

// How tall a line of each face is per unit of font size: a text whose line is L pixels tall is
// rendered at the font size L / ratio, rounded. The backend knows its fonts; without them a
// line is as tall as its size.
struct TextMetrics {
  float regular = 1;
  float bold = 1;
  int PixelSize(PixelFace face, float line_height) const;
};

class PixelFrame {
 public:
  // Reads the runtime's draw list into pixels. Allocates only when the list grows.
  void Resolve(const Runtime& runtime, Color background, const TextMetrics& metrics = {});

  const std::vector<PixelItem>& Items() const { return items_; }
  PixelColor Background() const { return background_; }
  int Width() const { return width_; }
  int Height() const { return height_; }

 private:
  std::vector<PixelItem> items_;
  PixelColor background_;
  int width_ = 0, height_ = 0;
};

class DrawnFrame {
 public:
  // True when `frame` would draw other pixels than the frame kept (always the first time and
  // after Invalidate); it is then kept in its place. A frame that is the same is not kept, so
  // that slow drifts add up until they show. Allocates only when a text grows or the list does.
  bool Changed(const PixelFrame& frame);
  // The same for the runtime's scene as it is now, with the default text metrics.
  bool Changed(const Runtime& runtime, Color background);
  // The next Changed() reports a change: the window was exposed or resized, the renderer lost
  // its textures, a screenshot drew over the frame.
  void Invalidate() { valid_ = false; }
  std::size_t Items() const { return count_; }

 private:
  struct Kept {
    PixelItem item;  // without its string pointers: the strings are kept here
    bool has_text = false;
    std::string icon;
    std::string text;
  };
  static bool Same(const Kept& kept, const PixelItem& now);
  static void Keep(Kept& kept, const PixelItem& now);

  PixelFrame scratch_;  // for Changed(runtime, background)
  std::vector<Kept> kept_;
  std::size_t count_ = 0;
  PixelColor background_;
  int width_ = 0, height_ = 0;
  bool valid_ = false;
};

// Window pixels of a canvas rectangle, edges rounded, so neighbouring cells tile without gaps.
PixelBox ToPixels(const Canvas& canvas, const Rect& rect);
// A color with its alpha multiplied by `alpha`, as bytes.
PixelColor ToPixelColor(const Color& color, float alpha);

}  // namespace platform
