#include "platform/sdl/shape_cache.h"

#include <gtest/gtest.h>

namespace platform::sdl {
namespace {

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

TEST(ShapeCoverage, EmptyBoxHasNoPixels) {
  EXPECT_TRUE(ShapeCoverage(Shape::Circle, 0, 10, 0).empty());
  EXPECT_TRUE(ShapeCoverage(Shape::RoundedRect, -3, 10, 2).empty());
}

}  // namespace
}  // namespace platform::sdl
