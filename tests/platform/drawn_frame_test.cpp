// What a frame draws, in pixels, against the frame shown last.
#include "platform/drawn_frame.h"

#include <gtest/gtest.h>

#include <functional>

#include "platform/headless_driver.h"
#include "platform/ui.h"

namespace platform {
namespace {

// A scene of a panel with a label and an icon, drawn once before every case.
class DrawnFrameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Object& root = driver.GetRuntime().CreateRoot("Root");
    root.Rect().SetSize(1080, 1920);
    panel = &root.CreateChild("Panel");
    panel->Rect().SetSize(400, 200);
    image = &panel->AddComponent<Image>();
    Object& label = panel->CreateChild("Label");
    label.Rect().SetSize(400, 100);
    text = &label.AddComponent<Text>();
    text->text = "Taps: 0";
    Object& icon = root.CreateChild("Icon");
    icon.Rect().SetSize(80, 80);
    icon.AddComponent<Image>().sprite = Sprite::Icon("undo");
    driver.Step();
    ASSERT_TRUE(drawn.Changed(driver.GetRuntime(), {0, 0, 0, 1}));  // the first look
    ASSERT_EQ(drawn.Items(), 3u);
  }

  bool ChangedAfter(const std::function<void()>& change) {
    change();
    driver.Step();
    return drawn.Changed(driver.GetRuntime(), {0, 0, 0, 1});
  }

  HeadlessDriver driver;
  DrawnFrame drawn;
  Object* panel = nullptr;
  Image* image = nullptr;
  Text* text = nullptr;
};

TEST_F(DrawnFrameTest, AStillSceneIsUnchangedFrameAfterFrame) {
  for (int i = 0; i < 3; ++i)
    EXPECT_FALSE(ChangedAfter([] {}));
  // Setting a value to what it already is changes nothing on screen either.
  EXPECT_FALSE(ChangedAfter([&] { text->text = "Taps: 0"; }));
}

TEST_F(DrawnFrameTest, EveryChangeThatReachesTheScreenIsSeen) {
  struct Case {
    const char* what;
    std::function<void()> change;
  };
  const Case cases[] = {
      {"a text", [&] { text->text = "Taps: 1"; }},
      {"a text's color", [&] { text->color.a = 0.5f; }},
      {"a text's size", [&] { text->fontSize += 2; }},
      {"bold", [&] { text->bold = !text->bold; }},
      {"an image's color", [&] { image->color.g = 0.25f; }},
      {"a sprite", [&] { image->sprite = Sprite::Rounded(12); }},
      {"a frame instead of a fill", [&] { image->sprite = Sprite::Frame(12, 4); }},
      {"a frame's thickness", [&] { image->sprite = Sprite::Frame(12, 6); }},
      {"a pattern", [&] { image->sprite = Sprite::Pattern(SpriteShape::HueBar, 12); }},
      {"an icon", [&] { driver.Get("Root/Icon").GetImage()->sprite = Sprite::Icon("cog"); }},
      {"a position", [&] { panel->Rect().SetLocalPosition(10, -20); }},
      {"a size", [&] { panel->Rect().SetSize(420, 200); }},
      {"a group's alpha", [&] { panel->AddComponent<CanvasGroup>().alpha = 0.5f; }},
      {"an object switched off", [&] { driver.Get("Root/Panel/Label").SetActive(false); }},
      {"an object switched on", [&] { driver.Get("Root/Panel/Label").SetActive(true); }},
      {"an element disabled", [&] { image->enabled = false; }},
      {"a new object",
       [&] {
         Object& badge = panel->CreateChild("Badge");
         badge.Rect().SetSize(40, 40);
         badge.AddComponent<Image>();
       }},
      {"an object destroyed", [&] { driver.Get("Root/Panel/Badge").Destroy(); }},
      {"the window's size",
       [&] {
         driver.Screen().Resize({720, 1280});
       }},
  };
  for (const auto& c : cases) {
    EXPECT_TRUE(ChangedAfter(c.change)) << c.what;
    EXPECT_FALSE(ChangedAfter([] {})) << "the frame after " << c.what;
  }
  // The background is part of the picture too, and Invalidate() forces one more look.
  EXPECT_TRUE(drawn.Changed(driver.GetRuntime(), {0.1f, 0, 0, 1}));
  EXPECT_FALSE(drawn.Changed(driver.GetRuntime(), {0.1f, 0, 0, 1}));
  drawn.Invalidate();
  EXPECT_TRUE(drawn.Changed(driver.GetRuntime(), {0.1f, 0, 0, 1}));
}

TEST_F(DrawnFrameTest, AFullyTransparentSubtreeThatChangesIsNotAChange) {
  panel->AddComponent<CanvasGroup>().alpha = 0;
  EXPECT_TRUE(ChangedAfter([] {}));  // the panel went away
  EXPECT_FALSE(ChangedAfter([&] { text->text = "unseen"; }));
}

TEST_F(DrawnFrameTest, WhatDrawsTheSamePixelsIsNoChange) {
  // The reference window: one canvas unit is one pixel. Each case follows the ones before it.
  struct Case {
    const char* what;
    std::function<void()> change;
    bool shows;
  };
  const Case cases[] = {
      {"a move of a third of a pixel", [&] { panel->Rect().SetLocalPosition(0.3f, -0.3f); }, false},
      {"a panel grown by a tenth of a pixel", [&] { panel->Rect().SetSize(400.1f, 200); }, false},
      {"an alpha less than a step of 255 away",
       [&] { panel->AddComponent<CanvasGroup>().alpha = 1 - 0.3f / 255; }, false},
      {"a color channel less than a step away", [&] { image->color.g = 1 - 0.4f / 255; }, false},
      {"an item moved out of the window",
       [&] { driver.Get("Root/Icon").Rect().SetLocalPosition(5000, 0); }, true},
      {"an item moving about out there",
       [&] { driver.Get("Root/Icon").Rect().SetLocalPosition(9000, 0); }, false},
      {"a text made invisible by its color", [&] { text->color.a = 0; }, true},
      {"its string changing then", [&] { text->text = "unseen"; }, false},
      {"a hue bar", [&] { image->sprite = Sprite::Pattern(SpriteShape::HueBar, 8); }, true},
      {"the tint of a hue bar, which draws its own colors",
       [&] {
         image->color = {0.2f, 0.9f, 0.4f, 1};
       },
       false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ChangedAfter(c.change), c.shows) << c.what;
}

TEST_F(DrawnFrameTest, SmallStepsAddUpUntilTheyShow) {
  // A panel that grows by a tenth of a pixel a frame shows every ten frames, not never: a frame
  // that is the same is not kept, so the drift counts from the frame shown.
  int changed = 0;
  for (int frame = 1; frame <= 30; ++frame) {
    const float width = 400 + 0.1f * static_cast<float>(frame);
    if (ChangedAfter([&] { panel->Rect().SetSize(width, 200); })) ++changed;
  }
  EXPECT_EQ(changed, 3);
  // A turn shows once a corner moves by half a pixel; the panel's half diagonal is 224 pixels,
  // so that takes 0.13 degrees.
  EXPECT_TRUE(ChangedAfter([&] { panel->Rect().SetEulerAngles({0, 0, 0.2f}); }));
  EXPECT_FALSE(ChangedAfter([&] { panel->Rect().SetEulerAngles({0, 0, 0.3f}); }));
  EXPECT_TRUE(ChangedAfter([&] { panel->Rect().SetEulerAngles({0, 0, 0.4f}); }));
}

TEST(PixelFrame, ItemsAreWhatTheBackendDraws) {
  HeadlessDriver driver({540, 960});  // half the reference canvas: two units a pixel
  Object& root = driver.GetRuntime().CreateRoot("Root");
  root.Rect().SetSize(1080, 1920);
  Object& button = root.CreateChild("Button");
  button.Rect().SetLocalPosition(101, -51);
  button.Rect().SetSize(301, 99);
  Image& face = button.AddComponent<Image>();
  face.sprite = Sprite::Rounded(40);
  face.color = {1, 0, 0, 0.5f};
  button.AddComponent<CanvasGroup>().alpha = 0.5f;
  Text& label = button.AddComponent<Text>();
  label.text = "Play";
  label.fontSize = 40;
  label.bold = true;
  label.alignment = TextAnchor::MiddleLeft;
  Object& parked = root.CreateChild("Parked");
  parked.Rect().SetSize(100, 100);
  parked.Rect().SetLocalPosition(10000, 0);
  parked.AddComponent<Image>();
  driver.Step();

  PixelFrame frame;
  frame.Resolve(driver.GetRuntime(), {0, 0, 0, 1}, TextMetrics{1.2f, 1.25f});
  ASSERT_EQ(frame.Items().size(), 1u) << "the button; the parked one is out of the window";
  const PixelItem& item = frame.Items()[0];
  EXPECT_EQ(item.box, (PixelBox{51, 26, 150, 49}));  // edges rounded, not sizes
  EXPECT_EQ(item.shape, PixelShape::RoundedRect);
  EXPECT_EQ(item.radius_x4, 80);  // 40 units are 20 pixels
  EXPECT_EQ(item.image_color, (PixelColor{255, 0, 0, 64}));
  ASSERT_NE(item.text, nullptr);
  EXPECT_EQ(*item.text, "Play");
  EXPECT_EQ(item.face, PixelFace::Bold);
  EXPECT_EQ(item.pixel_size, 16);  // a 20 pixel line of a face 1.25 times its size
  EXPECT_EQ(item.horizontal, PixelAlign::Start);
  EXPECT_EQ(item.vertical, PixelAlign::Center);
  EXPECT_EQ(item.text_color.a, 128);
}

}  // namespace
}  // namespace platform
