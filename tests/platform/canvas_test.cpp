/*
 * Checks how a canvas derives its scale factor and size from the window's pixel size, and how
 * points convert between pixels and canvas units.
 */
#include "platform/canvas.h"

#include <gtest/gtest.h>

namespace {

TEST(Canvas, ExpandFitsTheWholeReferenceCanvasInTheWindow) {
  struct Case {
    platform::Vector2 window;
    float scale;
    platform::Vector2 size;
  };
  // The smaller of the width and height ratios wins: 1080x1080 against 1080x1920 gives min(1,
  // 0.5625), and 1080 / 0.5625 makes the canvas 1920 units each way.
  for (const Case& c :
       {Case{{1080, 1920}, 1, {1080, 1920}}, Case{{540, 960}, 0.5f, {1080, 1920}},
        Case{{1080, 1080}, 0.5625f, {1920, 1920}}, Case{{2160, 1920}, 1, {2160, 1920}}}) {
    platform::Canvas canvas;
    canvas.SetPixelSize(c.window);
    EXPECT_FLOAT_EQ(canvas.ScaleFactor(), c.scale) << c.window.x << "x" << c.window.y;
    EXPECT_FLOAT_EQ(canvas.Size().x, c.size.x);
    EXPECT_FLOAT_EQ(canvas.Size().y, c.size.y);
  }
}

TEST(Canvas, PixelsHaveYDownAndCanvasPointsYUp) {
  platform::Canvas canvas;
  canvas.SetPixelSize({540, 960});
  // At scale 0.5 each pixel is two units, and y changes sign.
  EXPECT_EQ(canvas.PixelToCanvas({100, 50}), (platform::Vector2{200, -100}));
  EXPECT_EQ(canvas.CanvasToPixel({200, -100}), (platform::Vector2{100, 50}));
}

TEST(Canvas, MatchingBlendsWidthAndHeightScales) {
  platform::Canvas canvas;
  canvas.screenMatchMode = platform::Canvas::ScreenMatchMode::MatchWidthOrHeight;
  canvas.SetPixelSize({2160, 1920});  // width scale 2, height scale 1
  canvas.matchWidthOrHeight = 0;
  EXPECT_FLOAT_EQ(canvas.ScaleFactor(), 2);
  canvas.matchWidthOrHeight = 1;
  EXPECT_FLOAT_EQ(canvas.ScaleFactor(), 1);
  // The blend is geometric, sqrt(2 * 1), not the average 1.5.
  canvas.matchWidthOrHeight = 0.5f;
  EXPECT_NEAR(canvas.ScaleFactor(), 1.41421356f, 1e-5);
}

}  // namespace
