/*
 * Checks the pixels computed for shapes, without a window or renderer. ShapeCoverage gives one
 * byte per pixel saying how much of it the shape covers, and ShapePixels gives packed 32-bit
 * colors. Both results are row by row, so the tests index them with the box's width and compare
 * single pixels, sums or neighbours with values worked out from the geometry. Bounds leave room
 * for rounding where a value is sampled from a gradient or a curved edge, while solid areas are
 * compared exactly.
 */
#include "platform/sdl/shape_cache.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace platform::sdl {
namespace {

// Rows follow each other without padding, so only the width is needed: in a box 40 wide, pixel
// (20, 20) is entry 820. The caller keeps x below w, as a larger x would read from a later row.
int At(const std::vector<std::uint8_t>& c, int w, int x, int y) {
  return c[y * w + x];
}

TEST(ShapeCoverage, CircleIsSolidInsideClearOutsideAndSmoothOnItsEdge) {
  const int d = 40;
  const auto c = ShapeCoverage(Shape::Circle, d, d, 0);
  EXPECT_EQ(At(c, d, 20, 20), 255);  // centre
  EXPECT_EQ(At(c, d, 0, 0), 0);      // corner of the box
  EXPECT_EQ(At(c, d, 39, 39), 0);
  // The edge pixels at the middle of each side are partly covered, not a hard step.
  int partial = 0;
  // Row 6 has its centre 13.5 pixels above the middle of a disc of radius 20, so the outline
  // crosses it about 14.8 pixels to either side, near x = 5.2 and x = 34.8. That gives at least
  // one partly covered pixel on each side.
  for (int x = 0; x < d; ++x) {
    const int v = At(c, d, x, 6);
    if (v > 0 && v < 255) ++partial;
  }
  EXPECT_GE(partial, 2);
  // Symmetric in both axes.
  for (int y = 0; y < d; ++y)
    for (int x = 0; x < d; ++x) {
      ASSERT_EQ(At(c, d, x, y), At(c, d, d - 1 - x, y));
      ASSERT_EQ(At(c, d, x, y), At(c, d, x, d - 1 - y));
    }
}

TEST(ShapeCoverage, CoveredAreaMatchesTheShapesArea) {
  struct Case {
    Shape shape;
    int w, h;
    float radius;
    double area;
  };
  const double pi = 3.14159265358979;
  // A rounded corner of radius r loses (1 - pi/4) * r * r, so four lose (4 - pi) * r * r. With r =
  // 10 that takes about 86 from 5000. The radius of 100 can be at most half the 30-pixel side,
  // which makes the shape a disc of radius 15.
  const Case cases[] = {
      {Shape::Circle, 64, 64, 0, pi * 32 * 32},
      {Shape::Circle, 80, 40, 0, pi * 40 * 20},  // an ellipse in a wide box
      {Shape::RoundedRect, 100, 50, 10, 100.0 * 50 - (4 - pi) * 100},
      {Shape::RoundedRect, 30, 30, 100, pi * 15 * 15},  // radius clamped: a circle
      {Shape::Rect, 17, 9, 0, 17.0 * 9},
  };
  for (const auto& k : cases) {
    const auto c = ShapeCoverage(k.shape, k.w, k.h, k.radius);
    double sum = 0;
    for (auto v : c)
      sum += v / 255.0;
    // Each byte divided by 255 is the covered fraction of one pixel, so the sum is an area in
    // pixels. One percent allows for rounding at the edge: about 32 pixels for the 64-pixel
    // circle.
    EXPECT_NEAR(sum, k.area, k.area * 0.01) << k.w << "x" << k.h;
  }
}

TEST(ShapeCoverage, RoundedRectKeepsStraightEdgesFullAndCutsItsCorners) {
  const auto c = ShapeCoverage(Shape::RoundedRect, 50, 30, 8);
  EXPECT_EQ(At(c, 50, 25, 0), 255);  // middle of the top edge
  EXPECT_EQ(At(c, 50, 0, 15), 255);  // middle of the left edge
  EXPECT_EQ(At(c, 50, 0, 0), 0);     // the corner is cut away
  EXPECT_EQ(At(c, 50, 49, 29), 0);
}

TEST(ShapeCoverage, AFrameCoversOnlyItsEdge) {
  // The last argument is the edge's width, 4 here. Row 1 and column 1 lie within it, while row 6
  // is already past it and must be clear.
  const auto c = ShapeCoverage(Shape::RoundedFrame, 60, 40, 10, 4);
  EXPECT_EQ(At(c, 60, 30, 1), 255) << "on the top edge";
  EXPECT_EQ(At(c, 60, 1, 20), 255) << "on the left edge";
  EXPECT_EQ(At(c, 60, 30, 20), 0) << "the middle is open";
  EXPECT_EQ(At(c, 60, 30, 6), 0) << "inside the edge's width";
  EXPECT_EQ(At(c, 60, 0, 0), 0) << "the corner is cut away";
}

// 0xAARRGGBB channels.
int Alpha(std::uint32_t p) {
  return static_cast<int>(p >> 24);
}
int Red(std::uint32_t p) {
  // The shift binds tighter than the mask, so the channel is moved down first: 0xFF0A141E gives
  // 0x0A, which is 10.
  return static_cast<int>(p >> 16 & 0xFF);
}
int Green(std::uint32_t p) {
  return static_cast<int>(p >> 8 & 0xFF);
}
int Blue(std::uint32_t p) {
  return static_cast<int>(p & 0xFF);
}

TEST(ShapePixels, TheSaturationValueFieldRunsFromWhiteToTheHueAndDownToBlack) {
  const int w = 100, h = 80;
  const auto p = ShapePixels(Shape::SaturationValue, w, h, 0, 0, {0, 0, 255, 255});  // blue
  const auto at = [&](int x, int y) { return p[static_cast<std::size_t>(y) * w + x]; };
  EXPECT_GE(Red(at(0, 0)), 250) << "top left: white";
  EXPECT_GE(Blue(at(0, 0)), 250);
  // Going from white to blue lowers red and green while blue stays full, so red shows the
  // saturation across the top row.
  EXPECT_LE(Red(at(w - 1, 0)), 4) << "top right: the hue itself";
  EXPECT_GE(Blue(at(w - 1, 0)), 250);
  EXPECT_LE(Blue(at(w / 2, h - 1)), 5) << "the bottom: black";
  EXPECT_EQ(Alpha(at(w / 2, h / 2)), 255);
  // Smooth: no step between neighbours is larger than a few levels.
  for (int x = 1; x < w; ++x)
    ASSERT_LE(std::abs(Red(at(x, 10)) - Red(at(x - 1, 10))), 4) << x;
  // In one column blue falls from 255 to about 0 over 80 rows, roughly 3.2 levels a row, so a
  // limit of 5 leaves room for rounding.
  for (int y = 1; y < h; ++y)
    ASSERT_LE(std::abs(Blue(at(50, y)) - Blue(at(50, y - 1))), 5) << y;
}

TEST(ShapePixels, TheHueBarGoesRoundTheHuesAndTheRampFadesInTheColor) {
  const int w = 120, h = 10;
  // The color passed in is a grey without a hue, so the strong colors expected below can come only
  // from the position along the bar.
  const auto hue = ShapePixels(Shape::HueBar, w, h, 0, 0, {9, 9, 9, 255});
  EXPECT_GE(Red(hue[0]), 250);
  // The 120 columns span the whole hue circle: column 40 is at 120 degrees, column 80 at 240, and
  // the last column is nearly back at red.
  EXPECT_GE(Green(hue[w / 3]), 250) << "green a third along";
  EXPECT_LE(Red(hue[w / 3]), 10);
  EXPECT_GE(Blue(hue[2 * w / 3]), 250) << "blue two thirds along";
  EXPECT_GE(Red(hue[w - 1]), 250) << "red again at the end";

  const auto ramp = ShapePixels(Shape::AlphaRamp, w, h, 0, 0, {255, 128, 0, 255});
  EXPECT_LE(Alpha(ramp[0]), 3) << "clear at the left";
  EXPECT_GE(Alpha(ramp[w - 1]), 252) << "opaque at the right";
  // Only alpha changes along the ramp; halfway across, red and green are still exactly those of
  // the color passed in.
  EXPECT_EQ(Red(ramp[w / 2]), 255);
  EXPECT_EQ(Green(ramp[w / 2]), 128);
  for (int x = 1; x < w; ++x)
    ASSERT_GE(Alpha(ramp[x]), Alpha(ramp[x - 1]));
}

TEST(ShapePixels, TheCheckerboardHasTwoGreysAndTakesTheOutlineOfADisc) {
  const int d = 36;
  // A corner radius of half the side, 18, turns the square outline into a disc.
  const auto p = ShapePixels(Shape::Checker, d, d, d / 2.0f, 0, {255, 0, 0, 255});
  const int square = CheckerSquare(d, d);
  const auto at = [&](int x, int y) { return p[static_cast<std::size_t>(y) * d + x]; };
  // Moving right by exactly one square's side lands in the adjoining square, wherever the pattern
  // starts.
  const std::uint32_t a = at(d / 2, d / 2), b = at(d / 2 + square, d / 2);
  EXPECT_EQ(Red(a), Green(a)) << "grey, whatever the image's color";
  EXPECT_NE(Red(a), Red(b)) << "neighbouring squares differ";
  EXPECT_EQ(Alpha(a), 255);
  EXPECT_EQ(Alpha(at(0, 0)), 0) << "outside the disc";

  const auto faded = ShapePixels(Shape::Checker, d, d, 0, 0, {255, 255, 255, 128});
  // The index is 36 * 36 / 2 + 18 = 666, which is row 18, column 18: the centre pixel.
  EXPECT_EQ(Alpha(faded[static_cast<std::size_t>(d) * d / 2 + d / 2]), 128) << "alpha fades it";
}

TEST(ShapePixels, APlainShapeKeepsItsColorAndCoverage) {
  const auto c = ShapeCoverage(Shape::Circle, 30, 30, 0);
  const auto p = ShapePixels(Shape::Circle, 30, 30, 0, 0, {10, 20, 30, 255});
  for (std::size_t i = 0; i < c.size(); ++i) {
    // With an opaque color, alpha equals the coverage. Red is 10 even where the coverage is 0, so
    // the color is not multiplied by alpha.
    ASSERT_EQ(Alpha(p[i]), c[i]);
    ASSERT_EQ(Red(p[i]), 10);
  }
}

TEST(ShapeCoverage, EmptyBoxHasNoPixels) {
  // A zero or negative side gives an empty vector, so callers must not index the result of such a
  // box.
  EXPECT_TRUE(ShapeCoverage(Shape::Circle, 0, 10, 0).empty());
  EXPECT_TRUE(ShapeCoverage(Shape::RoundedRect, -3, 10, 2).empty());
}

}  // namespace
}  // namespace platform::sdl
