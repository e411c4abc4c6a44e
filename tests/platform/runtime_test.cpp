/*
 * Drives the runtime frame by frame through a headless driver with a fake clock and compares what
 * the components heard with exact lists of lines. Scene tests register builder functions, Load
 * puts a scene up with its components started, and a later Step runs due calls and updates,
 * delivers queued pointer events and ends with any scene change asked for. The hit-test and
 * pointer tests skip scenes and put roots directly on the runtime, then step once so that their
 * handlers are started before input arrives. Order matters throughout, since most checks compare
 * whole lists.
 */
#include "platform/runtime.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/main.h"
#include "platform/headless_driver.h"
#include "platform/ui.h"

namespace {

using platform::Component;
using platform::HeadlessDriver;
using platform::Object;

// Writes every callback it gets into a shared journal.
struct Journal {
  std::vector<std::string> lines;
};

// Each callback writes its line before it calls its hook, so a hook that throws still leaves proof
// that the callback was reached. Hooks are optional: an empty one is skipped.
class Probe : public Component {
 public:
  Probe(Journal& journal, std::string name) : journal_(&journal), name_(std::move(name)) {}
  void Start() override {
    journal_->lines.push_back(name_ + ".Start");
    if (onStart) onStart(*this);
  }
  void Update() override {
    journal_->lines.push_back(name_ + ".Update");
    if (onUpdate) onUpdate(*this);
  }
  void OnDestroy() override { journal_->lines.push_back(name_ + ".OnDestroy"); }
  void OnStopping() override {
    journal_->lines.push_back(name_ + ".OnStopping");
    if (onStopping) onStopping(*this);
  }
  // Not a callback of the runtime: it is the target the tests hand to Invoke, so a delayed call
  // shows up in the same journal and can be placed among the updates.
  void Fire() { journal_->lines.push_back(name_ + ".Fire"); }

  std::function<void(Probe&)> onStart;
  std::function<void(Probe&)> onUpdate;
  std::function<void(Probe&)> onStopping;

 private:
  Journal* journal_;
  std::string name_;
};

TEST(Runtime, AComponentCreatedDuringTheStartPassStartsInThatPassBeforeAnyUpdate) {
  Journal journal;
  HeadlessDriver driver;
  driver.Register("Scene", [&](platform::Scene& scene) {
    Object& root = scene.CreateObject("Root");
    Probe& a = root.AddComponent<Probe>(journal, "A");
    // Runs in the middle of the start pass, when B is already waiting. Child therefore starts
    // after B, yet still ahead of the first update.
    a.onStart = [&journal](Probe& self) {
      self.GetObject().CreateChild("Child").AddComponent<Probe>(journal, "Child");
    };
    root.AddComponent<Probe>(journal, "B");
  });
  ASSERT_TRUE(driver.Load("Scene"));
  driver.Step();

  EXPECT_EQ(journal.lines, (std::vector<std::string>{"A.Start", "B.Start", "Child.Start",
                                                     "A.Update", "B.Update", "Child.Update"}));
}

TEST(Runtime, AComponentCreatedDuringUpdateStartsNextFrameBeforeItsFirstUpdate) {
  Journal journal;
  HeadlessDriver driver;
  bool made = false;
  driver.Register("Scene", [&](platform::Scene& scene) {
    Probe& a = scene.CreateObject("Root").AddComponent<Probe>(journal, "A");
    a.onUpdate = [&](Probe& self) {
      // Without this guard A would add another component in its second frame as well.
      if (made) return;
      made = true;
      self.GetObject().AddComponent<Probe>(journal, "Late");
    };
  });
  driver.Load("Scene");
  driver.Step();  // A updates and makes Late
  driver.Step();  // Late starts, then both update

  EXPECT_EQ(journal.lines, (std::vector<std::string>{"A.Start", "A.Update", "Late.Start",
                                                     "A.Update", "Late.Update"}));
}

// A stop notice reaches every started component that is still there, in creation order, on an
// inactive object or a disabled component too (the moment to keep what is unsaved is not theirs
// to miss), and may come more than once.
TEST(Runtime, AStopNoticeReachesEveryStartedComponentInCreationOrder) {
  Journal journal;
  HeadlessDriver driver;
  Object* gone = nullptr;
  Object* hidden = nullptr;
  driver.Register("Scene", [&](platform::Scene& scene) {
    Object& root = scene.CreateObject("Root");
    root.AddComponent<Probe>(journal, "A");
    gone = &root.CreateChild("Gone");
    gone->AddComponent<Probe>(journal, "Gone");
    // Disabled while the scene is still being built, and the notice is expected to reach it all
    // the same.
    root.AddComponent<Probe>(journal, "Off").enabled = false;
    hidden = &root.CreateChild("Hidden");
    hidden->AddComponent<Probe>(journal, "Hidden");
  });
  ASSERT_TRUE(driver.Load("Scene"));
  driver.Step();
  // Done after the step on purpose: Hidden has to start while it is active, because a component
  // that never started would get no notice.
  hidden->SetActive(false);
  gone->Destroy();
  Object& late = driver.GetRuntime().Find("Root")->CreateChild("Late");
  late.AddComponent<Probe>(journal, "Late");  // not started yet
  journal.lines.clear();

  // No frame runs between the two calls, so Late is still waiting to start and is missing from
  // both rounds. The second round repeats the first in full.
  driver.GetRuntime().NotifyStopping();
  driver.GetRuntime().NotifyStopping();
  EXPECT_EQ(journal.lines,
            (std::vector<std::string>{"A.OnStopping", "Off.OnStopping", "Hidden.OnStopping",
                                      "A.OnStopping", "Off.OnStopping", "Hidden.OnStopping"}));
}

TEST(Runtime, ComponentsOfAnInactiveObjectStartWhenItBecomesActive) {
  Journal journal;
  HeadlessDriver driver;
  Object* hidden = nullptr;
  driver.Register("Scene", [&](platform::Scene& scene) {
    hidden = &scene.CreateObject("Hidden");
    // Switched off before Inner is added, so Inner is under an inactive parent from the beginning
    // and is passed over by the start pass of the load as well as by the frame after it.
    hidden->SetActive(false);
    hidden->CreateChild("Inner").AddComponent<Probe>(journal, "Inner");
  });
  driver.Load("Scene");
  driver.Step();
  EXPECT_TRUE(journal.lines.empty());

  hidden->SetActive(true);
  driver.Step();
  EXPECT_EQ(journal.lines, (std::vector<std::string>{"Inner.Start", "Inner.Update"}));
}

TEST(Runtime, ReplacingASceneDestroysTheOldObjectsWithTheirCallbacksAndKeepsKeptRoots) {
  Journal journal;
  HeadlessDriver driver;
  driver.Register("First", [&](platform::Scene& scene) {
    Object& root = scene.CreateObject("FirstRoot");
    root.AddComponent<Probe>(journal, "Parent");
    root.CreateChild("Child").AddComponent<Probe>(journal, "Child");
    Object& kept = scene.CreateObject("Kept");
    kept.AddComponent<Probe>(journal, "Kept");
    // Marks the root as one that outlives its scene. It goes on updating in the last frame of
    // First, gets no OnDestroy and can still be found once Second is up.
    scene.GetRuntime().KeepAcrossScenes(kept);
  });
  driver.Register("Second", [&](platform::Scene& scene) {
    scene.CreateObject("SecondRoot").AddComponent<Probe>(journal, "Second");
  });
  driver.Load("First");
  journal.lines.clear();

  // Only asks for the change. The Step runs the updates of First, then destroys it, children
  // before parents, then builds Second and starts its components. Second has no update line
  // because its first update belongs to the next frame.
  driver.GetRuntime().LoadScene("Second");
  driver.Step();

  EXPECT_EQ(journal.lines,
            (std::vector<std::string>{"Parent.Update", "Child.Update", "Kept.Update",
                                      "Child.OnDestroy", "Parent.OnDestroy", "Second.Start"}));
  EXPECT_EQ(driver.Find("FirstRoot"), nullptr);
  EXPECT_NE(driver.Find("Kept"), nullptr);
  EXPECT_NE(driver.Find("SecondRoot"), nullptr);
  EXPECT_EQ(driver.GetRuntime().ActiveSceneName(), "Second");
}

TEST(Runtime, ASceneLoadAskedForInAHandlerCompletesAtTheEndOfTheFrame) {
  Journal journal;
  HeadlessDriver driver;
  std::vector<std::string> seenDuringFrame;
  driver.Register("First", [&](platform::Scene& scene) {
    Probe& asker = scene.CreateObject("Asker").AddComponent<Probe>(journal, "Asker");
    asker.onUpdate = [&](Probe& self) {
      self.GetRuntime().LoadScene("Second");
      seenDuringFrame.push_back(self.GetRuntime().ActiveSceneName());
    };
    // Made after Asker, so its update comes after the request and shows that the frame is not cut
    // short.
    scene.CreateObject("Later").AddComponent<Probe>(journal, "Later");
  });
  driver.Register("Second", [&](platform::Scene& scene) { scene.CreateObject("SecondRoot"); });
  // seenDuringFrame is not cleared after this load as the journal is, so the single entry expected
  // below also shows that Load ran no update of Asker.
  driver.Load("First");
  journal.lines.clear();

  driver.Step();

  // The rest of the frame still ran on the old scene; the new one is there when Step returns.
  EXPECT_EQ(seenDuringFrame, (std::vector<std::string>{"First"}));
  // Roots go last to first, as everything is destroyed in the reverse order of its making.
  EXPECT_EQ(journal.lines, (std::vector<std::string>{"Asker.Update", "Later.Update",
                                                     "Later.OnDestroy", "Asker.OnDestroy"}));
  EXPECT_EQ(driver.GetRuntime().ActiveSceneName(), "Second");
  EXPECT_NE(driver.Find("SecondRoot"), nullptr);
}

// A builder that throws anything at all leaves the part of the scene it built, and the frame goes
// on.
TEST(Runtime, ASceneBuilderThatThrowsIsLoggedAndTheFrameGoesOn) {
  HeadlessDriver driver;
  driver.Register("Broken", [](platform::Scene& scene) {
    scene.CreateObject("Built");
    // An int does not derive from std::exception, so there is no what() to log and the message has
    // to settle for a fixed wording.
    throw 42;
  });
  driver.Load("Broken");
  driver.Step();
  EXPECT_NE(driver.Find("Built"), nullptr);
  EXPECT_TRUE(driver.Log().Contains("Building scene \"Broken\" threw a non-standard exception."));
}

TEST(Runtime, LoadingAnUnknownSceneLogsLoudlyAndKeepsTheCurrentScene) {
  HeadlessDriver driver;
  driver.Register("Menu", [](platform::Scene& scene) { scene.CreateObject("MenuRoot"); });
  driver.Load("Menu");

  // An unknown name is refused at once with false. Nothing is left pending, so the Step that
  // follows has no scene change to carry out and adds no second log line.
  EXPECT_FALSE(driver.GetRuntime().LoadScene("Nowhere"));
  driver.Step();

  EXPECT_EQ(driver.GetRuntime().ActiveSceneName(), "Menu");
  EXPECT_NE(driver.Find("MenuRoot"), nullptr);
  const auto lines = driver.Log().Lines();
  // Fatal on failure, because the checks below index the first line. Exactly one line also means
  // that the failed request is reported once, naming both the scene asked for and the one that
  // stays.
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].level, platform::LogLevel::Error);
  EXPECT_NE(lines[0].text.find("\"Nowhere\""), std::string::npos);
  EXPECT_NE(lines[0].text.find("\"Menu\""), std::string::npos);
}

TEST(Runtime, DelayedCallsRunAtTheFirstFrameThatReachesTheirTime) {
  Journal journal;
  HeadlessDriver driver;
  Probe* probe = nullptr;
  driver.Register("Scene", [&](platform::Scene& scene) {
    probe = &scene.CreateObject("Root").AddComponent<Probe>(journal, "P");
  });
  driver.Load("Scene");
  journal.lines.clear();

  // The delay counts from the time of the last frame. After steps of 0.1 and 0.09 the clock stands
  // at 0.19, short of 0.2, so nothing has fired; the step of 0.01 reaches it.
  probe->Invoke(&Probe::Fire, 0.2f);
  probe->Invoke(&Probe::Fire, 0.2f);  // two calls within the delay run twice
  driver.Step(0.1f);
  driver.Step(0.09f);
  EXPECT_EQ(std::count(journal.lines.begin(), journal.lines.end(), "P.Fire"), 0);
  EXPECT_TRUE(probe->IsInvoking());

  driver.Step(0.01f);  // 0.2 s after the frame that asked
  EXPECT_EQ(std::count(journal.lines.begin(), journal.lines.end(), "P.Fire"), 2);
  // Delayed calls run before the updates of their frame.
  EXPECT_EQ(journal.lines[2], "P.Fire");
  EXPECT_EQ(journal.lines[4], "P.Update");
  EXPECT_FALSE(probe->IsInvoking());
}

TEST(Runtime, ADelayedCallOfADestroyedComponentNeverRuns) {
  Journal journal;
  HeadlessDriver driver;
  Probe* probe = nullptr;
  driver.Register("Scene", [&](platform::Scene& scene) {
    probe = &scene.CreateObject("Root").AddComponent<Probe>(journal, "P");
  });
  driver.Register("Other", [](platform::Scene&) {});
  driver.Load("Scene");
  probe->Invoke(&Probe::Fire, 0.1f);
  // Destroys the component while its call is still waiting, so probe must not be used from here
  // on. The run of 0.5 s goes well past the 0.1 s at which the call was due, and the call must be
  // dropped rather than left in the queue.
  driver.Load("Other");
  driver.Run(0.5f);
  EXPECT_EQ(std::count(journal.lines.begin(), journal.lines.end(), "P.Fire"), 0);
  EXPECT_EQ(driver.GetRuntime().PendingCalls(), 0u);
}

TEST(Runtime, ACallbackThatThrowsIsLoggedAndTheFrameGoesOn) {
  Journal journal;
  HeadlessDriver driver;
  driver.Register("Scene", [&](platform::Scene& scene) {
    Probe& bad = scene.CreateObject("Bad").AddComponent<Probe>(journal, "Bad");
    // Bad was created first and updates first, so Good's line proves that the exception stopped
    // neither the pass nor the frame.
    bad.onUpdate = [](Probe&) { throw std::runtime_error("broken"); };
    scene.CreateObject("Good").AddComponent<Probe>(journal, "Good");
  });
  driver.Load("Scene");
  journal.lines.clear();
  driver.Step();
  EXPECT_EQ(journal.lines, (std::vector<std::string>{"Bad.Update", "Good.Update"}));
  // The type is named as written in the code, not as the compiler mangles it.
  EXPECT_TRUE(
      driver.Log().Contains("Update of a (anonymous namespace)::Probe on \"Bad\" threw: broken"));
}

// The program is told to stop: every component that started and is still there hears it, in
// creation order, whether or not it is enabled; one that throws does not keep it from the rest.
TEST(Runtime, BeingToldToStopReachesEveryStartedComponentOnce) {
  Journal journal;
  HeadlessDriver driver;
  Object* gone = nullptr;
  driver.Register("Scene", [&](platform::Scene& scene) {
    Object& root = scene.CreateObject("Root");
    // A is the first to be told, so its exception would silence all the others if it got out of
    // the loop over the components.
    root.AddComponent<Probe>(journal, "A").onStopping = [](Probe&) {
      throw std::runtime_error("disk gone");
    };
    root.AddComponent<Probe>(journal, "Disabled").enabled = false;
    Object& hidden = root.CreateChild("Hidden");
    // Set before the component is added, so it never starts and is not told.
    hidden.SetActive(false);
    hidden.AddComponent<Probe>(journal, "NeverStarted");
    gone = &root.CreateChild("Gone");
    gone->AddComponent<Probe>(journal, "Gone");
    root.AddComponent<Probe>(journal, "B");
  });
  ASSERT_TRUE(driver.Load("Scene"));
  driver.Step();
  // The next Step frees the object, and the clear after it drops the OnDestroy and update lines,
  // leaving the journal to the stop notice alone.
  gone->Destroy();
  driver.Step();
  journal.lines.clear();

  driver.GetRuntime().NotifyStopping();
  EXPECT_EQ(journal.lines,
            (std::vector<std::string>{"A.OnStopping", "Disabled.OnStopping", "B.OnStopping"}));
  EXPECT_TRUE(
      driver.Log().Contains("OnStopping of a (anonymous namespace)::Probe on \"Root\" "
                            "threw: disk gone"));
  EXPECT_FALSE(driver.GetRuntime().QuitRequested()) << "telling is not quitting";
}

TEST(Runtime, TimeAndDeltaFollowTheClockAndABackwardsClockGivesAZeroFrame) {
  HeadlessDriver driver;
  driver.Step();
  // The first frame has no earlier one to measure from, so its delta is zero.
  EXPECT_EQ(driver.GetRuntime().DeltaTime(), 0.0f);
  driver.Step(0.25f);
  EXPECT_FLOAT_EQ(driver.GetRuntime().DeltaTime(), 0.25f);
  EXPECT_DOUBLE_EQ(driver.GetRuntime().Time(), 0.25);
  // Hands the runtime a moment one second before the clock's present reading. A negative
  // difference becomes a delta of zero, and Time stays at 0.25 instead of running back.
  driver.GetRuntime().Step(driver.Clock().MonotonicNow() - std::chrono::seconds(1));
  EXPECT_EQ(driver.GetRuntime().DeltaTime(), 0.0f);
  EXPECT_DOUBLE_EQ(driver.GetRuntime().Time(), 0.25);
}

// Run as the very first call passes the whole time, as after a first Step.
TEST(Runtime, RunFromTheFirstFramePassesExactlyItsSeconds) {
  HeadlessDriver driver;
  driver.Run(1.0f);
  EXPECT_DOUBLE_EQ(driver.GetRuntime().Time(), 1.0);
}

// A fake clock made and dropped inside a driver's life gives the driver's clock back.
TEST(Runtime, NestedFakeClocksRestoreTheClockTheyReplaced) {
  HeadlessDriver driver;
  { platform::ScopedFakeClock inner; }
  // Compares addresses, so another clock that happens to show the same time would not pass.
  EXPECT_EQ(&platform::Clock::Current(), &driver.Clock());
}

}  // namespace

namespace {

// ---- Hit-testing and taps -----------------------------------------------------------------

class Tappable : public platform::Component {
 public:
  explicit Tappable(std::vector<std::string>& log) : log_(&log) {}
  // Names two objects: the one whose component handles the click, and after "via" the one that was
  // hit. They differ when the click has climbed, as in "Button via Icon".
  void OnPointerClick(const platform::PointerData& data) override {
    log_->push_back(GetObject().Name() + (data.hit ? " via " + data.hit->Name() : ""));
  }

 private:
  std::vector<std::string>* log_;
};

class HitTest : public ::testing::Test {
 protected:
  // A full-screen element at (0, 0) with the given name, under `parent` or as a root.
  Object& Panel(Object* parent, const char* name, bool image = true) {
    Object& o = parent ? parent->CreateChild(name) : runtime.CreateRoot(name);
    o.Rect().SetSize(400, 400);
    if (image) o.AddComponent<platform::Image>();
    o.AddComponent<Tappable>(taps);
    return o;
  }
  // Declared before driver and therefore destroyed after it, because the Tappable components
  // inside the driver's runtime keep a pointer to this vector.
  std::vector<std::string> taps;
  HeadlessDriver driver;
  platform::Runtime& runtime = driver.GetRuntime();
  // Canvas y grows upward and elements extend down from their top-left corner, so a point inside a
  // panel at (0, 0) has a negative y.
  const platform::Vector2 inside{100, -100};
};

TEST_F(HitTest, TheLastDrawnElementIsOnTop) {
  // Later roots are drawn over earlier ones, and a child over its parent. With Above hidden, Child
  // is the topmost at the same point; x = 500 lies to the right of all three, which end at 400.
  Object& below = Panel(nullptr, "Below");
  Panel(&below, "Child");
  Panel(nullptr, "Above");
  EXPECT_EQ(runtime.HitTest(inside)->Name(), "Above");
  runtime.Find("Above")->SetActive(false);
  EXPECT_EQ(runtime.HitTest(inside)->Name(), "Child");
  EXPECT_EQ(runtime.HitTest({500, -100}), nullptr);
}

TEST_F(HitTest, GroupsThatDoNotBlockOrAreNotInteractableLetTapsThroughAtAnyDepth) {
  struct Case {
    bool interactable;
    bool blocks;
    const char* expected;
  };
  // All four settings of the two flags. The button is hit only when both are true; otherwise the
  // test falls through to Below, even though the group sits two levels above the button.
  for (const Case& c : {Case{true, true, "Button"}, Case{true, false, "Below"},
                        Case{false, true, "Below"}, Case{false, false, "Below"}}) {
    // A new driver for each case, so roots left by the case before cannot be hit.
    HeadlessDriver local;
    std::vector<std::string> log;
    platform::Runtime& rt = local.GetRuntime();
    Object& below = rt.CreateRoot("Below");
    below.Rect().SetSize(400, 400);
    below.AddComponent<platform::Image>();
    Object& overlay = rt.CreateRoot("Overlay");
    auto& group = overlay.AddComponent<platform::CanvasGroup>();
    group.interactable = c.interactable;
    group.blocksRaycasts = c.blocks;
    Object& inner = overlay.CreateChild("Inner");
    inner.AddComponent<platform::CanvasGroup>();  // an inner group cannot undo the outer one
    Object& button = inner.CreateChild("Button");
    button.Rect().SetSize(400, 400);
    button.AddComponent<platform::Image>();
    EXPECT_EQ(rt.HitTest(inside)->Name(), c.expected)
        << "interactable " << c.interactable << ", blocks " << c.blocks;
  }
}

TEST_F(HitTest, ATapClimbsFromALabelOrIconToTheNearestHandler) {
  Object& button = Panel(nullptr, "Button");
  Object& icon = button.CreateChild("Icon");
  icon.Rect().SetSize(50, 50);
  icon.AddComponent<platform::Image>();  // a tap target without a handler
  Object& label = button.CreateChild("Label");
  label.Rect().SetSize(400, 400);
  label.AddComponent<platform::Text>();  // labels are not tap targets
  driver.Step();                         // taps reach started components only

  // Falls within the 50x50 icon, which has an image but no handler, so Button gets the click. The
  // second point lies outside the icon but under the label; the label is passed over and Button's
  // own image is hit.
  runtime.Tap({10, -10});
  runtime.Tap({200, -200});
  driver.Step();
  EXPECT_EQ(taps, (std::vector<std::string>{"Button via Icon", "Button via Button"}));
}

TEST_F(HitTest, AColliderMakesATapTargetWithoutAnImageAndAlphaPlaysNoPart) {
  Object& slot = Panel(nullptr, "Slot", false);
  auto& box = slot.AddComponent<platform::BoxCollider2D>();
  // Centered at (50, -50), the box covers x from 0 to 100. The point at x = 150 misses it although
  // it is inside the slot's 400-wide rectangle, so the rectangle alone makes no target.
  box.size = {100, 100};
  box.offset = {50, -50};
  EXPECT_EQ(runtime.HitTest({50, -50}), &slot);
  EXPECT_EQ(runtime.HitTest({150, -50}), nullptr);

  Object& clear = Panel(nullptr, "Clear");
  // A group at zero alpha is invisible, but its other settings are untouched, so it still takes
  // the hit from the slot below.
  clear.AddComponent<platform::CanvasGroup>().alpha = 0;
  EXPECT_EQ(runtime.HitTest({50, -50}), &clear);
}

TEST_F(HitTest, ATapOnADestroyedOrDisabledHandlerReachesNothing) {
  Object& button = Panel(nullptr, "Button");
  driver.Step();
  button.GetComponent<Tappable>()->enabled = false;
  runtime.Tap(inside);
  driver.Step();
  EXPECT_TRUE(taps.empty());

  button.GetComponent<Tappable>()->enabled = true;
  // The tap waits for the next frame, and the button is gone before that frame looks for a
  // handler.
  runtime.Tap(inside);
  button.Destroy();
  driver.Step();
  EXPECT_TRUE(taps.empty());
}

TEST_F(HitTest, KeysReachStartedComponents) {
  struct Keys : platform::Component {
    std::vector<std::string> seen;
    void OnKey(const platform::KeyEvent& key) override {
      seen.push_back(key.name + (key.down ? " down" : " up"));
    }
  };
  Keys& keys = runtime.CreateRoot("Keys").AddComponent<Keys>();
  driver.Step();
  // Sends both the press and the release, and both have reached the component when the call
  // returns.
  driver.PressKey("Escape");
  EXPECT_EQ(keys.seen, (std::vector<std::string>{"Escape down", "Escape up"}));

  struct Shortcut : platform::Component {
    int undos = 0;
    void OnKey(const platform::KeyEvent& key) override {
      // Asks for the exact combination, and for the press alone so that the release does not count
      // a second time. Of the three presses below, Z, Control+Z and Control+Shift+Z, only the
      // second adds one.
      if (key.down && key.name == "Z" && key.control && !key.shift && !key.alt) ++undos;
    }
  };
  Shortcut& shortcut = runtime.CreateRoot("Shortcut").AddComponent<Shortcut>();
  driver.Step();
  platform::KeyEvent z{"Z"};
  driver.PressKey(z);
  z.control = true;
  driver.PressKey(z);
  z.shift = true;
  driver.PressKey(z);
  EXPECT_EQ(shortcut.undos, 1);
}

TEST_F(HitTest, WindowPixelsBecomeCanvasPointsThroughTheScaler) {
  // At this width one window pixel stands for two canvas points, and y changes sign because window
  // pixels count downward.
  driver.Screen().Resize({540, 960});
  Panel(nullptr, "Button");
  driver.Step();
  runtime.TapPixel({100, 100});  // canvas (200, -200)
  runtime.TapPixel({300, 100});  // canvas (600, -200): beside the button
  driver.Step();
  EXPECT_EQ(taps, (std::vector<std::string>{"Button via Button"}));
}

// ---- Presses, drags and releases ------------------------------------------------------------

// Writes "<object> down|drag|up|click x,y" for every pointer callback, with the drag's delta.
class Dragged : public platform::Component {
 public:
  explicit Dragged(std::vector<std::string>& log) : log_(&log) {}
  void OnPointerDown(const platform::PointerData& d) override { Write("down", d); }
  void OnDrag(const platform::PointerData& d) override {
    Write("drag", d);
    // Comes after the line is written. Destroying the object from inside its own drag callback is
    // what the test of an ended press needs.
    if (destroyOnDrag) GetObject().Destroy();
  }
  void OnPointerUp(const platform::PointerData& d) override { Write("up", d); }
  void OnPointerClick(const platform::PointerData& d) override { Write("click", d); }
  bool destroyOnDrag = false;

 private:
  // The cast cuts off fractions, so 116.67 is written as 116. The delta is added only when it is
  // not zero, which keeps plain presses and releases short. The hit is the element the press
  // landed on, even while the pointer is over another one.
  void Write(const char* what, const platform::PointerData& d) {
    auto n = [](float v) { return std::to_string(static_cast<int>(v)); };
    std::string line = GetObject().Name() + " " + what + " " + n(d.position.x) + "," +
                       n(d.position.y) + " from " + n(d.pressPosition.x) + "," +
                       n(d.pressPosition.y) + " hit " + d.hit->Name();
    if (d.delta.x != 0 || d.delta.y != 0) line += " by " + n(d.delta.x) + "," + n(d.delta.y);
    log_->push_back(line);
  }
  std::vector<std::string>* log_;
};

class Pointer : public HitTest {
 protected:
  // Two 100x100 squares side by side; each gets a Dragged.
  void SetUp() override {
    for (const char* name : {"Left", "Right"}) {
      Object& o = runtime.CreateRoot(name);
      o.Rect().SetSize(100, 100);
      // Puts Right's left edge on Left's right edge: Left covers x from 0 to 100, Right from 100
      // to 200.
      if (name[0] == 'R') o.Rect().SetLocalPosition(100, 0);
      o.AddComponent<platform::Image>();
      o.AddComponent<Dragged>(log);
    }
    driver.Step();
  }
  std::vector<std::string> log;
};

TEST_F(Pointer, APressDragsWhereverTheFingerGoesAndATapNeedsTheReleaseOnThePressedElement) {
  // Pressed on Left, dragged across Right and back: every movement goes to Left, and the
  // release back on Left makes it a tap.
  runtime.PointerDown({50, -50});
  runtime.PointerMove({150, -50});
  driver.Step();
  // The delta is measured from the previous position, not from the press: 60 - 150 = -90 and -40 -
  // (-50) = 10. The release that follows is at the same point and so has no delta.
  runtime.PointerMove({60, -40});
  runtime.PointerUp({60, -40});
  driver.Step();
  EXPECT_EQ(log, (std::vector<std::string>{
                     "Left down 50,-50 from 50,-50 hit Left",
                     "Left drag 150,-50 from 50,-50 hit Left by 100,0",
                     "Left drag 60,-40 from 50,-50 hit Left by -90,10",
                     "Left up 60,-40 from 50,-50 hit Left",
                     "Left click 60,-40 from 50,-50 hit Left",
                 }));
  EXPECT_FALSE(runtime.IsPressed());

  // Released on Right: a release but no tap, and Right hears nothing.
  log.clear();
  runtime.PointerDown({50, -50});
  // No move came before this release, so the release itself carries the 100 points and there is no
  // drag line.
  runtime.PointerUp({150, -50});
  driver.Step();
  EXPECT_EQ(log, (std::vector<std::string>{"Left down 50,-50 from 50,-50 hit Left",
                                           "Left up 150,-50 from 50,-50 hit Left by 100,0"}));
}

TEST_F(Pointer, APressOnNothingIsIgnoredWithItsMovementsAndItsRelease) {
  runtime.PointerMove({50, -50});  // no press yet
  runtime.PointerUp({50, -50});
  // Misses both squares, so no press begins. Moving onto Left afterwards must not turn it into
  // one.
  runtime.PointerDown({500, -500});
  runtime.PointerMove({50, -50});
  runtime.PointerUp({50, -50});
  driver.Step();
  EXPECT_TRUE(log.empty());
  EXPECT_FALSE(runtime.IsPressed());
}

TEST_F(Pointer, EachPointerIsItsOwnPressAndATapIsAPressAndARelease) {
  // The last argument tells pointers apart. Each keeps its own pressed element and press position,
  // so the release of finger 1 over Right does not disturb the press finger 2 has there.
  runtime.PointerDown({50, -50}, 1);
  runtime.PointerDown({150, -50}, 2);
  runtime.PointerUp({150, -50}, 1);  // finger 1 lifts over Right: no tap
  runtime.PointerUp({150, -50}, 2);  // finger 2 lifts where it pressed: a tap
  runtime.Tap({10, -10}, 3);
  driver.Step();
  EXPECT_EQ(log, (std::vector<std::string>{
                     "Left down 50,-50 from 50,-50 hit Left",
                     "Right down 150,-50 from 150,-50 hit Right",
                     "Left up 150,-50 from 50,-50 hit Left by 100,0",
                     "Right up 150,-50 from 150,-50 hit Right",
                     "Right click 150,-50 from 150,-50 hit Right",
                     "Left down 10,-10 from 10,-10 hit Left",
                     "Left up 10,-10 from 10,-10 hit Left",
                     "Left click 10,-10 from 10,-10 hit Left",
                 }));
}

TEST_F(Pointer, DestroyingThePressedElementEndsThePressWithNoMoreCalls) {
  runtime.Find("Left")->GetComponent<Dragged>()->destroyOnDrag = true;
  runtime.PointerDown({50, -50});
  runtime.PointerMove({60, -50});
  // Already queued when the first drag destroys Left. It must be dropped, and the press must end
  // without waiting for a release.
  runtime.PointerMove({70, -50});
  driver.Step();
  EXPECT_FALSE(runtime.IsPressed());
  runtime.PointerUp({70, -50});
  driver.Step();  // frees Left; the release must not reach it
  EXPECT_EQ(log, (std::vector<std::string>{"Left down 50,-50 from 50,-50 hit Left",
                                           "Left drag 60,-50 from 50,-50 hit Left by 10,0"}));

  // A press held across a scene load ends with the scene.
  log.clear();
  runtime.RegisterScene("Next", [](platform::Scene&) {});
  runtime.PointerDown({150, -50});
  driver.Step();
  // Makes sure the press is really held, or the check after the load would prove nothing.
  ASSERT_TRUE(runtime.IsPressed());
  driver.Load("Next");
  EXPECT_FALSE(runtime.IsPressed());
}

TEST_F(Pointer, EachCallbackClimbsToTheNearestObjectThatHandlesIt) {
  // A handle inside a slider: the slider takes the press and drags, the handle only taps.
  struct Slider : platform::Component {
    std::vector<std::string>* log;
    void OnPointerDown(const platform::PointerData& d) override {
      log->push_back("slider down via " + d.hit->Name());
    }
    void OnDrag(const platform::PointerData& d) override {
      log->push_back("slider drag, pressed " + d.pointerPress->Name());
    }
  };
  Object& slider = runtime.CreateRoot("Slider");
  slider.Rect().SetLocalPosition(0, -200);
  slider.Rect().SetSize(300, 100);
  // The pointer has no value until this line sets it, so it has to be set before any event can
  // reach the slider.
  slider.AddComponent<Slider>().log = &log;
  Object& knob = slider.CreateChild("Knob");
  knob.Rect().SetSize(50, 50);
  knob.AddComponent<platform::Image>();
  knob.AddComponent<Tappable>(taps);
  driver.Step();
  // Lies on the knob, which spans (0, -200) to (50, -250). The knob handles clicks only, so the
  // press and the drag climb to the slider, which becomes the pressed object. The release is still
  // on the knob, so the click goes there.
  runtime.PointerDown({10, -210});
  runtime.PointerMove({20, -210});
  runtime.PointerUp({20, -210});
  driver.Step();
  EXPECT_EQ(log, (std::vector<std::string>{"slider down via Knob", "slider drag, pressed Slider"}));
  EXPECT_EQ(taps, (std::vector<std::string>{"Knob via Knob"}));
}

TEST_F(Pointer, TheDriverDragsFromAnObjectOrAPointInFramesOfASixtieth) {
  // The press lands at Left's center, (50, -50). Three frames of a sixtieth fill 0.05 s, and the
  // 200 points are split into steps of 66.67, written as 66. The release is beyond both squares,
  // so no click follows.
  ASSERT_TRUE(driver.Drag("Left", {250, -50}, 0.05f));  // three movements
  EXPECT_EQ(log, (std::vector<std::string>{
                     "Left down 50,-50 from 50,-50 hit Left",
                     "Left drag 116,-50 from 50,-50 hit Left by 66,0",
                     "Left drag 183,-50 from 50,-50 hit Left by 66,0",
                     "Left drag 250,-50 from 50,-50 hit Left by 66,0",
                     "Left up 250,-50 from 50,-50 hit Left",
                 }));
  log.clear();
  // Four lines: down, one drag, up and click. The click comes because y = -60 is still on Right.
  driver.Drag({150, -50}, {150, -60}, 0);  // one movement at least
  EXPECT_EQ(log.size(), 4u);
  EXPECT_EQ(log.back(), "Right click 150,-60 from 150,-50 hit Right");

  // A drag by path follows the tap rule: it must start on the object.
  Object& cover = runtime.CreateRoot("Cover");
  // Same place and size as Left but made later, so it lies on top of it. The drag is refused
  // before any event is sent, and the error names what is in the way.
  cover.Rect().SetSize(100, 100);
  cover.AddComponent<platform::Image>();
  log.clear();
  EXPECT_FALSE(driver.Drag("Left", {250, -50}));
  EXPECT_NE(driver.LastError().find("Cover"), std::string::npos) << driver.LastError();
  EXPECT_TRUE(log.empty());
}

}  // namespace

namespace {

TEST(Runtime, ACallScheduledByADelayedCallWaitsForALaterFrameEvenWithNoDelay) {
  HeadlessDriver driver;
  struct Chain : Component {
    int runs = 0;
    void Again() {
      ++runs;
      // Schedules itself again from within a delayed call. If a call with no delay could run in
      // the same frame, this would never come to an end; instead each Step adds exactly one run.
      Invoke(&Chain::Again, 0);
    }
  };
  Chain& chain = driver.GetRuntime().CreateRoot("Chain").AddComponent<Chain>();
  driver.Step();
  chain.Invoke(&Chain::Again, 0);
  driver.Step();
  EXPECT_EQ(chain.runs, 1);
  driver.Step();
  EXPECT_EQ(chain.runs, 2);
}

// The bus calls every handler it had when a raise began, so a component that an earlier
// handler of the same raise destroyed is still on that list. Its memory is still there, and the
// bus sees that it is gone and skips it.
class Subscriber : public Component {
 public:
  Object* victim = nullptr;
  bool calledAfterDestroy = false;
  int calls = 0;
  // Start and OnDestroy each build a handler from the same method and the same object, so the
  // subscription is found again without keeping a token.
  void Start() override { App::Main::Subscribe(App::Handler::Of<&Subscriber::OnEvent>(this)); }
  void OnDestroy() override {
    App::Main::Unsubscribe(App::Handler::Of<&Subscriber::OnEvent>(this));
  }
  void OnEvent(App::Events, const App::Payload&) {
    // Counts before anything else, so a count of zero shows that the bus did not call this
    // component at all.
    ++calls;
    if (IsDestroyed()) calledAfterDestroy = true;
    if (victim) victim->Destroy();
  }
};

TEST(Runtime, ADestroyedObjectStaysInMemoryUntilTheEndOfTheFrame) {
  HeadlessDriver driver;
  Subscriber& killer = driver.GetRuntime().CreateRoot("Killer").AddComponent<Subscriber>();
  Subscriber& victim = driver.GetRuntime().CreateRoot("Victim").AddComponent<Subscriber>();
  // Killer was created first and so starts and subscribes first. The raise reaches it while the
  // victim is still on the list, and the victim is destroyed before its turn.
  killer.victim = &victim.GetObject();
  driver.Step();

  App::Main::Handle(App::Events::Undo);

  // Reading the victim after its destruction is allowed here only because no frame has ended
  // since. Find already treats it as gone.
  EXPECT_FALSE(victim.calledAfterDestroy);
  EXPECT_EQ(victim.calls, 0);
  EXPECT_EQ(driver.Find("Victim"), nullptr);
  // Cleared before the Step that frees the victim; otherwise the last raise would call Destroy
  // through a dangling pointer.
  killer.victim = nullptr;
  driver.Step();  // frees the victim
  App::Main::Handle(App::Events::Undo);
}

}  // namespace

namespace {

TEST(Runtime, NineFramesOfASixtiethMakeTheDelayOfAModalTransition) {
  HeadlessDriver driver;
  struct Modal : Component {
    bool parked = false;
    void Off() { parked = true; }
  };
  Modal& modal = driver.GetRuntime().CreateRoot("Modal").AddComponent<Modal>();
  driver.Step();
  // 0.15 s is 9/60. Eight frames reach about 0.133 s and the ninth lands on the due time. Both
  // numbers are rounded as floats, so a small error in adding up time could push the call to a
  // tenth frame.
  modal.Invoke(&Modal::Off, 0.15f);
  for (int i = 0; i < 8; ++i)
    driver.Step(1.0f / 60);
  EXPECT_FALSE(modal.parked);
  driver.Step(1.0f / 60);
  EXPECT_TRUE(modal.parked);
}

TEST(Runtime, ACancelledQuitRequestIsNoLongerPending) {
  // Needs no driver: the request is a state of the runtime that can be set, read and taken back
  // without stepping a frame.
  platform::Runtime runtime;
  runtime.RequestQuit();
  EXPECT_TRUE(runtime.QuitRequested());
  runtime.CancelQuit();
  EXPECT_FALSE(runtime.QuitRequested());
}

}  // namespace
