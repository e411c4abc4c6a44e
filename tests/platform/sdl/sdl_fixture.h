// tests/platform/sdl/sdl_fixture.h - an offscreen SDL window with the software renderer.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "platform/sdl/assets.h"
#include "platform/sdl/window.h"

namespace platform::sdl {

// GoogleTest builds a new fixture for each test, so each one starts with its own window_. Anything
// a test body creates on the window's renderer is destroyed before the window, because the fixture
// outlives the body's locals.
class OffscreenWindow : public ::testing::Test {
 protected:
  static constexpr int WIDTH = 200;
  static constexpr int HEIGHT = 300;

  void SetUp() override {
    WindowOptions options;
    options.width = WIDTH;
    options.height = HEIGHT;
    options.offscreen = true;
    std::string error;
    // A failed ASSERT_TRUE returns from SetUp, and GoogleTest then skips the test body, so tests
    // can rely on an open window and a found assets_ folder.
    ASSERT_TRUE(window_.Open(options, error)) << error;
    ASSERT_TRUE(FindAssets(assets_, error)) << error;
  }

  RgbImage Pixels() {
    RgbImage image;
    std::string error;
    // ASSERT_ macros need a void function, so a failed read is recorded here and the test goes on
    // with the image as it stands.
    EXPECT_TRUE(window_.ReadPixels(image, error)) << error;
    return image;
  }

  void Clear() {
    SDL_SetRenderDrawBlendMode(window_.renderer(), SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(window_.renderer(), 0, 0, 0, 255);
    SDL_RenderClear(window_.renderer());
  }

  // Pixels inside `box` brighter than `threshold` in the given channel (0 r, 1 g, 2 b).
  static int Lit(const RgbImage& image, const SDL_Rect& box, int channel, int threshold = 128) {
    int count = 0;
    // The box is clipped to the image, so an overhanging box counts only its visible part and one
    // wholly outside gives 0.
    for (int y = std::max(box.y, 0); y < std::min(box.y + box.h, image.height); ++y)
      for (int x = std::max(box.x, 0); x < std::min(box.x + box.w, image.width); ++x) {
        const auto p = image.At(x, y);
        const int v = channel == 0 ? p.r : channel == 1 ? p.g : p.b;
        // The comparison is strict: with the default threshold a value of 128 is not lit, 129 is.
        if (v > threshold) ++count;
      }
    return count;
  }

  Window window_;
  std::string assets_;
};

}  // namespace platform::sdl
