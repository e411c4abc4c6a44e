#include "platform/runtime.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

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
  void Fire() { journal_->lines.push_back(name_ + ".Fire"); }

  std::function<void(Probe&)> onStart;
  std::function<void(Probe&)> onUpdate;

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

TEST(Runtime, ComponentsOfAnInactiveObjectStartWhenItBecomesActive) {
  Journal journal;
  HeadlessDriver driver;
  Object* hidden = nullptr;
  driver.Register("Scene", [&](platform::Scene& scene) {
    hidden = &scene.CreateObject("Hidden");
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
    scene.GetRuntime().KeepAcrossScenes(kept);
  });
  driver.Register("Second", [&](platform::Scene& scene) {
    scene.CreateObject("SecondRoot").AddComponent<Probe>(journal, "Second");
  });
  driver.Load("First");
  journal.lines.clear();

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
    scene.CreateObject("Later").AddComponent<Probe>(journal, "Later");
  });
  driver.Register("Second", [&](platform::Scene& scene) { scene.CreateObject("SecondRoot"); });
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

TEST(Runtime, LoadingAnUnknownSceneLogsLoudlyAndKeepsTheCurrentScene) {
  HeadlessDriver driver;
  driver.Register("Menu", [](platform::Scene& scene) { scene.CreateObject("MenuRoot"); });
  driver.Load("Menu");

  EXPECT_FALSE(driver.GetRuntime().LoadScene("Nowhere"));
  driver.Step();

  EXPECT_EQ(driver.GetRuntime().ActiveSceneName(), "Menu");
  EXPECT_NE(driver.Find("MenuRoot"), nullptr);
  const auto lines = driver.Log().Lines();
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
    bad.onUpdate = [](Probe&) { throw std::runtime_error("broken"); };
    scene.CreateObject("Good").AddComponent<Probe>(journal, "Good");
  });
  driver.Load("Scene");
  journal.lines.clear();
  driver.Step();
  EXPECT_EQ(journal.lines, (std::vector<std::string>{"Bad.Update", "Good.Update"}));
  EXPECT_TRUE(driver.Log().Contains("broken"));
}

TEST(Runtime, TimeAndDeltaFollowTheClockAndABackwardsClockGivesAZeroFrame) {
  HeadlessDriver driver;
  driver.Step();
  EXPECT_EQ(driver.GetRuntime().DeltaTime(), 0.0f);
  driver.Step(0.25f);
  EXPECT_FLOAT_EQ(driver.GetRuntime().DeltaTime(), 0.25f);
  EXPECT_DOUBLE_EQ(driver.GetRuntime().Time(), 0.25);
  driver.GetRuntime().Step(driver.Clock().MonotonicNow() - std::chrono::seconds(1));
  EXPECT_EQ(driver.GetRuntime().DeltaTime(), 0.0f);
  EXPECT_DOUBLE_EQ(driver.GetRuntime().Time(), 0.25);
}

}  // namespace
