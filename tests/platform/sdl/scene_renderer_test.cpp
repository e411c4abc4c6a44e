#include "platform/sdl/scene_renderer.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/platform.h"
#include "tests/platform/sdl/sdl_fixture.h"

namespace platform::sdl {
namespace {

// A runtime whose reference canvas is the window's size, so that one canvas unit is one pixel.
class SceneRendererTest : public OffscreenWindow {
 protected:
  void SetUp() override {
    OffscreenWindow::SetUp();
    if (HasFatalFailure()) return;
    screen_ = std::make_unique<FakeScreen>(PixelSize{WIDTH, HEIGHT});
    guard_ = std::make_unique<ScopedService<Screen>>(*screen_);
    runtime_ = std::make_unique<Runtime>();
    runtime_->GetCanvas().referenceResolution = {WIDTH, HEIGHT};
    renderer_ = std::make_unique<SceneRenderer>(window_.renderer(), assets_);
  }
  void TearDown() override {
    runtime_.reset();
    renderer_.reset();
    guard_.reset();
  }

  Object& Box(Object& parent, const char* name, float x, float y, float w, float h, Color color,
              Sprite sprite = Sprite::Rectangle()) {
    Object& o = parent.CreateChild(name);
    o.Rect().SetLocalPosition(x, y);
    o.Rect().SetSize(w, h);
    auto& image = o.AddComponent<Image>();
    image.color = color;
    image.sprite = std::move(sprite);
    return o;
  }

  RgbImage Draw() {
    runtime_->Step();
    renderer_->Draw(*runtime_);
    return Pixels();
  }

  std::unique_ptr<FakeScreen> screen_;
  std::unique_ptr<ScopedService<Screen>> guard_;
  std::unique_ptr<Runtime> runtime_;
  std::unique_ptr<SceneRenderer> renderer_;
};

TEST_F(SceneRendererTest, AlphaMultipliesDownTheGroupsAndHiddenSubtreesAreSkipped) {
  Object& root = runtime_->CreateRoot("Root");
  root.Rect().SetStretch(true);
  // White at image alpha 0.5 under a group at 0.5 shows at a quarter over black.
  Object& faded = root.CreateChild("Faded");
  faded.Rect().SetSize(WIDTH, HEIGHT);
  faded.AddComponent<CanvasGroup>().alpha = 0.5f;
  Box(faded, "Quarter", 0, 0, 50, 50, {1, 1, 1, 0.5f});
  // An inactive object and a group at alpha 0 draw nothing at all.
  Box(root, "Inactive", 60, 0, 50, 50, {1, 0, 0, 1}).SetActive(false);
  Object& clear = root.CreateChild("Clear");
  clear.Rect().SetSize(WIDTH, HEIGHT);
  clear.AddComponent<CanvasGroup>().alpha = 0;
  Box(clear, "Invisible", 120, 0, 50, 50, {0, 1, 0, 1});
  // Children are drawn over their parents, later siblings over earlier ones.
  Box(root, "Under", 0, -100, 100, 100, {1, 0, 0, 1});
  Box(root, "Over", 50, -100, 100, 100, {0, 0, 1, 1});

  const RgbImage image = Draw();
  const auto quarter = image.At(25, 25);
  EXPECT_NEAR(quarter.r, 64, 2);
  EXPECT_NEAR(quarter.g, 64, 2);
  EXPECT_EQ(image.At(85, 25).r, 0);
  EXPECT_EQ(image.At(145, 25).g, 0);
  EXPECT_EQ(image.At(25, 150).r, 255);
  EXPECT_EQ(image.At(75, 150).b, 255);
  EXPECT_EQ(image.At(75, 150).r, 0);
}

TEST_F(SceneRendererTest, CirclesHaveSmoothEdgesAndNeighbouringCellsTileWithoutGaps) {
  Object& root = runtime_->CreateRoot("Root");
  root.Rect().SetStretch(true);
  Box(root, "Disc", 0, 0, 100, 100, {1, 1, 1, 1}, Sprite::Circle());
  // Three cells a third of 100 pixels wide each: rounded edges meet exactly.
  for (int i = 0; i < 3; ++i)
    Box(root, "Cell", 100.0f / 3 * i, -150, 100.0f / 3, 20, {0, 1, 0, 1});

  const RgbImage image = Draw();
  EXPECT_EQ(image.At(50, 50).r, 255);  // center
  EXPECT_EQ(image.At(2, 2).r, 0);      // box corner, outside the disc
  int partial = 0;
  for (int x = 0; x < 50; ++x) {
    const int v = image.At(x, 50 - 35).r;
    if (v > 0 && v < 255) ++partial;
  }
  EXPECT_GE(partial, 1) << "the disc's edge is a hard step";
  for (int x = 0; x < 100; ++x)
    EXPECT_EQ(image.At(x, 160).g, 255) << "gap at x " << x;
  EXPECT_EQ(image.At(100, 160).g, 0);
}

TEST_F(SceneRendererTest, TextsFollowTheCanvasScaleAndParkedItemsAreNotDrawn) {
  Object& root = runtime_->CreateRoot("Root");
  root.Rect().SetStretch(true);
  Object& label = root.CreateChild("Label");
  label.Rect().SetSize(100, 60);
  auto& text = label.AddComponent<Text>();
  text.text = "Ko";
  text.fontSize = 30;
  text.color = {1, 1, 1, 1};
  // A view parked far to the right, as hidden views are.
  Box(root, "Parked", 10000, 0, 100, 100, {1, 0, 0, 1});

  const auto stats = renderer_->Draw(*runtime_);
  EXPECT_EQ(stats.texts, 1);
  EXPECT_EQ(stats.images, 0);
  runtime_->Step();
  RgbImage image = Draw();
  const int at_one = Lit(image, {0, 0, WIDTH, HEIGHT}, 0);
  EXPECT_GT(at_one, 100);

  // Twice the window pixels per canvas unit: the same text covers about four times the pixels.
  runtime_->GetCanvas().referenceResolution = {WIDTH / 2.0f, HEIGHT / 2.0f};
  runtime_->MarkLayoutDirty();
  image = Draw();
  const int at_two = Lit(image, {0, 0, WIDTH, HEIGHT}, 0);
  EXPECT_GT(at_two, at_one * 3);
  EXPECT_LT(at_two, at_one * 5);
}

// The color picker's field is one texture per hue: it is made once, blitted on the frames after,
// made again only for a new hue, and the checkerboard under a clear swatch shows through it.
TEST_F(SceneRendererTest, AGradientIsMadeOncePerColorAndAClearColorShowsTheCheckerboard) {
  Object& root = runtime_->CreateRoot("Root");
  root.Rect().SetStretch(true);
  Object& field = Box(root, "Field", 0, 0, 100, 80, {1, 0, 0, 1},
                      Sprite::Pattern(SpriteShape::SaturationValue));
  Box(root, "Checker", 0, -100, 60, 60, {1, 1, 1, 1}, Sprite::Pattern(SpriteShape::Checker));
  Box(root, "Clear", 0, -100, 60, 60, {1, 0, 0, 0});

  RgbImage image = Draw();
  const std::size_t made = renderer_->Shapes().Renders();
  EXPECT_GE(image.At(2, 2).g, 240) << "white at the top left";
  EXPECT_GE(image.At(97, 2).r, 240) << "the hue at the top right";
  EXPECT_LE(image.At(97, 2).g, 15);
  EXPECT_LE(image.At(50, 78).r, 15) << "black at the bottom";
  EXPECT_NE(image.At(5, 105).r, image.At(5 + CheckerSquare(60, 60), 105).r)
      << "the checkerboard shows through a clear color";
  for (int frame = 0; frame < 3; ++frame)
    Draw();
  EXPECT_EQ(renderer_->Shapes().Renders(), made) << "no texture is made again for the same hue";

  field.GetImage()->color = {0, 1, 0, 1};
  image = Draw();
  EXPECT_EQ(renderer_->Shapes().Renders(), made + 1) << "one new texture for a new hue";
  EXPECT_GE(image.At(97, 2).g, 240);
}

TEST_F(SceneRendererTest, ATurnAboutZIsCounterClockwiseOnTheScreen) {
  Object& root = runtime_->CreateRoot("Root");
  root.Rect().SetStretch(true);
  // A bar across the middle of the window, turned 45 degrees: its right end rises.
  Object& bar = Box(root, "Bar", 50, -145, 100, 10, {1, 1, 1, 1});
  bar.Rect().SetEulerAngles({0, 0, 45});
  const RgbImage image = Draw();
  EXPECT_GT(image.At(125, 125).r, 128);  // up and to the right of the center
  EXPECT_GT(image.At(75, 175).r, 128);   // down and to the left
  EXPECT_EQ(image.At(125, 175).r, 0);
  EXPECT_EQ(image.At(140, 150).r, 0);  // where the unturned bar's right end was
}

TEST(PixelRect, RoundsEdgesNotSizes) {
  Canvas canvas;
  canvas.referenceResolution = {300, 300};
  canvas.SetPixelSize({100, 100});  // a third of a pixel per unit
  const SDL_Rect a = PixelRect(canvas, {0, 0, 50, 50});
  const SDL_Rect b = PixelRect(canvas, {50, 0, 50, 50});
  EXPECT_EQ(a.x + a.w, b.x);
  EXPECT_EQ(a.x, 0);
  EXPECT_EQ(b.x + b.w, 33);
  const SDL_Rect below = PixelRect(canvas, {0, -50, 50, 50});
  EXPECT_EQ(a.y + a.h, below.y);
}

TEST(ToRgba, MultipliesAlphaAndClampsChannels) {
  const Rgba c = ToRgba({1.5f, 0.5f, -1, 0.5f}, 0.5f);
  EXPECT_EQ(c.r, 255);
  EXPECT_EQ(c.g, 128);
  EXPECT_EQ(c.b, 0);
  EXPECT_EQ(c.a, 64);
}

}  // namespace
}  // namespace platform::sdl
