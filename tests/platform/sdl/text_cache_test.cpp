#include "platform/sdl/text_cache.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/services.h"
#include "tests/platform/sdl/sdl_fixture.h"

namespace platform::sdl {
namespace {

using TextCacheTest = OffscreenWindow;

TEST_F(TextCacheTest, ATextIsRenderedAgainOnlyWhenItsTextSizeOrColorChange) {
  TextCache cache(window_.renderer(), assets_);
  const SDL_Rect box{0, 0, WIDTH, 60};
  TextStyle style;
  style.pixel_size = 24;
  const Rgba white{255, 255, 255, 255};

  cache.Draw("05:59", style, box, white);
  cache.Draw("05:59", style, box, white);
  EXPECT_EQ(cache.Renders(), 1u);
  cache.Draw("05:59", style, box, Rgba{255, 0, 0, 255});
  EXPECT_EQ(cache.Renders(), 2u);
  style.pixel_size = 30;
  cache.Draw("05:59", style, box, white);
  EXPECT_EQ(cache.Renders(), 3u);
  cache.Draw("05:58", style, box, white);
  EXPECT_EQ(cache.Renders(), 4u);
  // Going back to a text drawn before finds it still cached.
  style.pixel_size = 24;
  cache.Draw("05:59", style, box, white);
  EXPECT_EQ(cache.Renders(), 4u);
}

TEST_F(TextCacheTest, UnusedTextsAreFreedAfterAWhile) {
  TextCache cache(window_.renderer(), assets_);
  TextStyle style;
  cache.Draw("old", style, {0, 0, 100, 40}, Rgba{});
  for (int frame = 0; frame < 5; ++frame) {
    cache.Draw("new", style, {0, 0, 100, 40}, Rgba{});
    cache.EndFrame(3);
  }
  EXPECT_EQ(cache.CachedTextures(), 1u);  // "new" stays, "old" went
}

// A window dragged through many sizes opens a font per size: those no longer drawn are closed.
TEST_F(TextCacheTest, FontsOfSizesNoLongerDrawnAreClosed) {
  TextCache cache(window_.renderer(), assets_);
  TextStyle style;
  for (int size = 10; size < 60; ++size) {
    style.pixel_size = size;
    cache.Draw("Taps: 1", style, {0, 0, 200, 80}, Rgba{});
    cache.EndFrame(3);
  }
  EXPECT_LE(cache.OpenFonts(), 4u);
  cache.Draw("Taps: 1", style, {0, 0, 200, 80}, Rgba{});  // the cached text needs no font
  style.pixel_size = 12;
  cache.Draw("Taps: 2", style, {0, 0, 200, 80}, Rgba{});  // a closed size opens again
  EXPECT_EQ(cache.Renders(), 51u);
}

TEST_F(TextCacheTest, TextIsDrawnInItsColorAndAligned) {
  TextCache cache(window_.renderer(), assets_);
  Clear();
  TextStyle style;
  style.pixel_size = 40;
  style.horizontal = Align::Start;
  style.vertical = Align::Start;
  cache.Draw("Kolumo", style, {0, 0, WIDTH, 100}, Rgba{255, 0, 0, 255});
  const RgbImage image = Pixels();
  EXPECT_GT(Lit(image, {0, 0, WIDTH / 2, 60}, 0), 100);  // red ink at the top left
  EXPECT_EQ(Lit(image, {0, 0, WIDTH, HEIGHT}, 1), 0);    // and no green or blue anywhere
  EXPECT_EQ(Lit(image, {0, 60, WIDTH, HEIGHT - 60}, 0), 0);
}

TEST_F(TextCacheTest, LineHeightGivesTheFontSizeWhoseLineIsThatTall) {
  TextCache cache(window_.renderer(), assets_);
  for (float line : {12.0f, 40.0f, 96.0f}) {
    const int size = cache.SizeForLineHeight(Face::Regular, line);
    TextStyle style;
    style.pixel_size = size;
    EXPECT_NEAR(cache.Measure("Ag", style).y, line, 2.0f) << line;
  }
}

TEST_F(TextCacheTest, IconsAreLookedUpByNameAndFitTheirBox) {
  TextCache cache(window_.renderer(), assets_);
  EXPECT_EQ(cache.IconCodepoint("undo"), 0xf0e2u);
  EXPECT_EQ(cache.IconCodepoint("fa-cog"), 0xf013u);
  EXPECT_EQ(cache.IconCodepoint("no-such-icon"), 0u);

  Clear();
  const SDL_Rect box{50, 100, 80, 60};
  cache.DrawIcon("cog", box, Rgba{0, 255, 0, 255});
  cache.DrawIcon("no-such-icon", {0, 0, 40, 40}, Rgba{0, 255, 0, 255});
  const RgbImage image = Pixels();
  const int inside = Lit(image, box, 1);
  EXPECT_GT(inside, 60 * 60 / 3);  // a square gear as tall as the box fills a good part of it
  EXPECT_EQ(Lit(image, {0, 0, WIDTH, HEIGHT}, 1), inside);  // nothing outside the box
}

}  // namespace
}  // namespace platform::sdl

namespace platform::sdl {
namespace {

TEST_F(TextCacheTest, AMalformedIconNameLineIsReportedAndSkipped) {
  // An assets folder of its own whose icon list has broken lines among good ones.
  const TemporaryDataFolder folder;
  const std::filesystem::path dir = folder.Path();
  std::filesystem::create_directories(dir / "icons");
  std::ofstream(dir / ICON_NAMES_FILE) << "# names\n"
                                          "undo f0e2\n"
                                          "lonely\n"
                                          "cog f013 extra\n"
                                          "star zz12\n"
                                          "huge 110000\n"
                                          "zero 0\n"
                                          "play\tf04b\r\n";
  RecordingLog log;
  ScopedService<DebugLog> log_guard(log);
  TextCache cache(window_.renderer(), dir.string());
  EXPECT_EQ(cache.IconCodepoint("undo"), 0xf0e2u);
  EXPECT_EQ(cache.IconCodepoint("play"), 0xf04bu);
  for (const char* skipped : {"lonely", "cog", "star", "huge", "zero"})
    EXPECT_EQ(cache.IconCodepoint(skipped), 0u) << skipped;
  for (int line : {3, 4, 5, 6, 7})
    EXPECT_EQ(log.Count(std::string(ICON_NAMES_FILE) + ":" + std::to_string(line) + ": "), 1)
        << "line " << line;
  EXPECT_EQ(log.Count("skipped"), 5);
}

}  // namespace
}  // namespace platform::sdl
