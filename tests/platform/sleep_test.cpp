// When the loop steps frames and when it sleeps, played through the headless driver's Play(),
// which follows the backend's rule: a frame at the next refresh while the runtime needs one,
// otherwise none until the next delayed call or wake request.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>

#include "platform/animator.h"
#include "platform/headless_driver.h"
#include "platform/runtime.h"
#include "platform/ui.h"

namespace {

using platform::Component;
using platform::HeadlessDriver;
using platform::Object;

// Counts its Update() calls and runs `onUpdate` in each; follows changes when told to.
class Counter : public Component {
 public:
  explicit Counter(bool follows) {
    if (follows) FollowChanges();
  }
  void Update() override {
    ++updates;
    if (onUpdate) onUpdate(*this);
  }
  int updates = 0;
  std::function<void(Counter&)> onUpdate;
};

std::shared_ptr<const platform::AnimatorController> Fade(float seconds) {
  platform::AnimatorController c;
  platform::AnimationState fade{"Fade", {}, false, {}};
  fade.tracks.push_back(
      {"", platform::AnimatedProperty::GroupAlpha, {1}, {0.2f}, false, 0, seconds});
  c.states = {fade};
  return platform::MakeController(std::move(c));
}

class Sleep : public ::testing::Test {
 protected:
  // A panel of the reference window with an image and a text.
  Object& Panel(const std::string& name) {
    Object& panel = driver.GetRuntime().CreateRoot(name);
    panel.Rect().SetSize(400, 100);
    panel.AddComponent<platform::Image>();
    panel.AddComponent<platform::Text>().text = name;
    return panel;
  }
  HeadlessDriver driver;
};

TEST_F(Sleep, AStillScreenStepsNoUpdate) {
  // A screen of components that follow changes, which settles after its opening fade.
  Object& screen = Panel("Screen");
  screen.AddComponent<platform::CanvasGroup>();
  screen.AddComponent<platform::Animator>().controller = Fade(0.25f);
  Counter& label = screen.AddComponent<Counter>(true);
  driver.Step();
  driver.Play(1);  // the fade, and the frames that settle it
  const int settled = label.updates;
  ASSERT_GT(settled, 10) << "the fade's frames ran the hooks";

  const HeadlessDriver::Played still = driver.Play(60);
  EXPECT_EQ(still.frames, 0);
  EXPECT_EQ(still.changed, 0);
  EXPECT_EQ(label.updates, settled) << "a minute of a still screen runs no Update";
  EXPECT_FALSE(driver.GetRuntime().KeepsStepping());
}

TEST_F(Sleep, WhatKeepsTheFramesComing) {
  struct Case {
    const char* what;
    std::function<void(Object&)> add;
    int fewest;  // frames in one second
  };
  const Case cases[] = {
      {"an Update of its own", [](Object& o) { o.AddComponent<Counter>(false); }, 59},
      {"a tween",
       [](Object& o) {
         o.AddComponent<platform::CanvasGroup>();
         o.AddComponent<platform::Animator>().controller = Fade(5);
       },
       59},
      {"a component that asks for every frame",
       [](Object& o) {
         o.AddComponent<Counter>(true).onUpdate = [](Counter& self) { self.WakeIn(0); };
       },
       59},
  };
  for (const Case& c : cases) {
    HeadlessDriver fresh;
    Object& root = fresh.GetRuntime().CreateRoot("Root");
    root.Rect().SetSize(400, 100);
    root.AddComponent<platform::Image>();
    c.add(root);
    fresh.Step();
    EXPECT_GE(fresh.Play(1).frames, c.fewest) << c.what;
  }
  // A component with its own Update stops costing frames once it is disabled.
  Object& root = Panel("Root");
  Counter& restless = root.AddComponent<Counter>(false);
  driver.Step();
  restless.enabled = false;
  driver.Step();
  EXPECT_EQ(driver.Play(5).frames, 1) << "the frame after the change, then sleep";
}

TEST_F(Sleep, ASubPixelChangePresentsNothing) {
  // A bar that grows by a fiftieth of a pixel every frame, 60 frames a second: in a second it
  // grows 1.2 pixels, which shows once or twice, not 60 times.
  Object& bar = Panel("Bar");
  bar.GetText()->text.clear();
  Counter& grow = bar.AddComponent<Counter>(true);
  grow.onUpdate = [](Counter& self) {
    const platform::Vector2 size = self.Rect().Size();
    self.Rect().SetSize(size.x + 0.02f, size.y);
    self.WakeIn(0);
  };
  driver.Step();
  const HeadlessDriver::Played second = driver.Play(1);
  EXPECT_GE(second.frames, 59);
  EXPECT_GE(second.changed, 1);
  EXPECT_LE(second.changed, 2);
}

TEST_F(Sleep, AWakeRequestBringsOneFrameAtItsTimeAndLapsesAfterIt) {
  // A clock that shows whole seconds and asks for the frame of the next one.
  Object& clock = Panel("Clock");
  Counter& seconds = clock.AddComponent<Counter>(true);
  seconds.onUpdate = [](Counter& self) {
    const double t = self.GetRuntime().Time();
    self.GetObject().GetText()->text = std::to_string(static_cast<int>(t));
    self.WakeIn(std::floor(t) + 1 - t);
  };
  driver.Step();
  driver.Play(0.5f);  // settle
  const HeadlessDriver::Played ten = driver.Play(10);
  EXPECT_EQ(ten.changed, 10) << "every second shows";
  EXPECT_LE(ten.frames, 20) << "its own frame and the one after it, each second";
  EXPECT_EQ(driver.TextOf("Clock"), "10");

  // Destroyed, its request goes with it.
  clock.Destroy();
  driver.Step();
  EXPECT_FALSE(driver.GetRuntime().NextWake().has_value());
}

TEST_F(Sleep, AWakeRequestReplacesTheEarlierOneOfItsComponent) {
  Object& root = Panel("Root");
  Counter& c = root.AddComponent<Counter>(true);
  driver.Step();
  driver.Play(0.1f);  // settled
  c.onUpdate = [](Counter& self) {
    self.WakeIn(5);
    self.WakeIn(2);
    self.onUpdate = nullptr;
  };
  driver.Step();
  const auto start = driver.Clock().MonotonicNow();
  ASSERT_TRUE(driver.GetRuntime().NextWake().has_value());
  EXPECT_EQ(*driver.GetRuntime().NextWake() - start, std::chrono::seconds(2));
  const int before = c.updates;
  EXPECT_EQ(driver.Play(3).frames, 3) << "the frame after the step, the one asked for, one more";
  EXPECT_EQ(c.updates, before + 3);
  EXPECT_FALSE(driver.GetRuntime().NextWake().has_value());
}

TEST_F(Sleep, AFrameThatWorkedIsFollowedByOneMore) {
  // Input, a delayed call, a new component, a scene: the next frame's hooks may answer them.
  Object& button = Panel("Button");
  button.AddComponent<Counter>(true);
  driver.Step();
  driver.Play(1);
  platform::Runtime& runtime = driver.GetRuntime();
  ASSERT_FALSE(runtime.NeedsNextFrame(false));

  runtime.Key({"Return"});
  driver.Step();
  EXPECT_TRUE(runtime.LastFrameWorked()) << "a key";
  driver.Step();
  EXPECT_FALSE(runtime.LastFrameWorked()) << "the quiet frame after it";

  button.AddComponent<Counter>(true);
  driver.Step();
  EXPECT_TRUE(runtime.LastFrameWorked()) << "a start";
  driver.Step();
  EXPECT_FALSE(runtime.NeedsNextFrame(false));
  EXPECT_TRUE(runtime.NeedsNextFrame(true)) << "a changed picture asks for one more look";

  struct Caller : Component {
    void Start() override { Invoke(&Caller::Ring, 1.0f); }
    void Ring() { rang = true; }
    bool rang = false;
  };
  Caller& caller = button.AddComponent<Caller>();
  driver.Step();
  driver.Play(2);
  EXPECT_TRUE(caller.rang) << "the sleeping loop woke for the call";

  driver.Register("Next", [](platform::Scene& scene) { scene.CreateObject("Next"); });
  runtime.LoadScene("Next");
  EXPECT_TRUE(runtime.KeepsStepping()) << "a load waits";
  driver.Step();
  EXPECT_TRUE(runtime.LastFrameWorked()) << "a scene built";
}

TEST_F(Sleep, AFrameHookRunsOncePerFrameBeforeTheUpdatesAndNeverKeepsTheFramesComing) {
  Object& root = Panel("Root");
  std::string order;
  root.AddComponent<Counter>(true).onUpdate = [&](Counter&) { order += "u"; };
  int key = 0;
  platform::Runtime& runtime = driver.GetRuntime();
  runtime.AddFrameHook(&key, [&] { order += "h"; });
  runtime.AddFrameHook(&key, [&] { order += "x"; });  // the same key: ignored
  EXPECT_TRUE(runtime.HasFrameHook(&key));
  driver.Step();
  driver.Step();
  EXPECT_EQ(order, "huhu");
  order.clear();
  driver.Play(10);
  EXPECT_EQ(order, "hu") << "the frame after the last step, then sleep";
}

}  // namespace
