#include "platform/sdl/frame_loop.h"

#include <gtest/gtest.h>

#include <functional>

#include "platform/headless_driver.h"
#include "platform/ui.h"

namespace platform::sdl {
namespace {

using namespace std::chrono_literals;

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
      {"an icon", [&] { driver.Get("Root/Icon").GetImage()->sprite = Sprite::Icon("cog"); }},
      {"a position", [&] { panel->Rect().SetLocalPosition(10, -20); }},
      {"a size", [&] { panel->Rect().SetSize(420, 200); }},
      {"a group's alpha", [&] { panel->AddComponent<CanvasGroup>().alpha = 0.5f; }},
      {"an object switched off", [&] { driver.Get("Root/Panel/Label").SetActive(false); }},
      {"an object switched on", [&] { driver.Get("Root/Panel/Label").SetActive(true); }},
      {"an element disabled", [&] { image->enabled = false; }},
      {"a new object", [&] { panel->CreateChild("Badge").AddComponent<Image>(); }},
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

// ---- FramePacer ---------------------------------------------------------------------------

using Time = FramePacer::TimePoint;
constexpr auto PERIOD = 16ms;

TEST(FramePacer, WhileThingsMoveFramesComeOnASteadyBeatThatLateFramesDoNotShift) {
  FramePacer pacer(PERIOD);
  const Time t0{};
  auto wait = pacer.After({t0, true, false, std::nullopt});
  EXPECT_FALSE(wait.now);
  EXPECT_FALSE(wait.for_events);
  EXPECT_EQ(wait.until, t0 + PERIOD);
  // A frame that starts 5 ms late is still followed on the beat.
  wait = pacer.After({t0 + PERIOD + 5ms, true, false, std::nullopt});
  EXPECT_EQ(wait.until, t0 + 2 * PERIOD);
  // One far behind (a stall) starts a new beat instead of rushing to catch up.
  wait = pacer.After({t0 + 20 * PERIOD, true, false, std::nullopt});
  EXPECT_EQ(wait.until, t0 + 21 * PERIOD);
}

TEST(FramePacer, APresentThatWaitedForTheDisplayNeedsNoMoreWaiting) {
  FramePacer pacer(PERIOD);
  EXPECT_TRUE(pacer.After({Time{}, true, true, std::nullopt}).now);
  // The software renderer says it waits for vsync and returns at once: that is no wait.
  EXPECT_FALSE(pacer.Blocked(100us));
  EXPECT_TRUE(pacer.Blocked(12ms));
}

TEST(FramePacer, WhenNothingMovesItSleepsUntilInputOrTheNextCallButNeverRunsTwiceARefresh) {
  FramePacer pacer(PERIOD);
  const Time t0 = Time{} + 1s;
  auto wait = pacer.After({t0, false, false, std::nullopt});
  EXPECT_FALSE(wait.now);
  EXPECT_TRUE(wait.for_events);
  EXPECT_EQ(wait.until, Time::max());  // only input wakes it
  EXPECT_EQ(wait.not_before, t0 + PERIOD);

  wait = pacer.After({t0 + 1s, false, false, t0 + 1s + 200ms});
  EXPECT_TRUE(wait.for_events);
  EXPECT_EQ(wait.until, t0 + 1s + 200ms);  // the delayed call
  // A call already due runs at the next refresh, not in a busy loop.
  wait = pacer.After({t0 + 2s, false, false, t0});
  EXPECT_EQ(wait.until, t0 + 2s + PERIOD);
  // The first moving frame after a sleep starts its beat from itself.
  wait = pacer.After({t0 + 5s, true, false, std::nullopt});
  EXPECT_EQ(wait.until, t0 + 5s + PERIOD);
}

TEST(FramePacer, RefreshPeriodsComeFromTheDisplayOrSixtyHertz) {
  EXPECT_EQ(RefreshPeriod(60), std::chrono::nanoseconds(16'666'666));
  EXPECT_EQ(RefreshPeriod(144), std::chrono::nanoseconds(6'944'444));
  EXPECT_EQ(RefreshPeriod(0), RefreshPeriod(60));     // unknown
  EXPECT_EQ(RefreshPeriod(5000), RefreshPeriod(60));  // not believable
}

}  // namespace
}  // namespace platform::sdl
