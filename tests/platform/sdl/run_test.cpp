// The backend's whole run in this process, offscreen, with scenes made for the test: what a
// script's `idle` waits for, and how it fails.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <future>
#include <memory>
#include <string>
#include <thread>

#include "platform/animator.h"
#include "platform/json.h"
#include "platform/sdl/backend.h"
#include "platform/services.h"
#include "platform/thread_pool.h"
#include "platform/ui.h"

namespace platform::sdl {
namespace {

// Posts one background task when it starts; shows "waiting" until the task has finished, then
// "done at T" with the game time T at which it saw that.
class TaskWatcher : public Component {
 public:
  std::function<void()> work;
  void Start() override {
    auto finished = finished_;
    TaskRunner::Background().Post([work = work, finished] {
      work();
      finished->store(true);
    });
  }
  void Update() override {
    Text* text = GetObject().GetText();
    if (finished_->load() && text->text == "waiting")
      text->text = "done at " + std::to_string(GetRuntime().Time());
  }

 private:
  std::shared_ptr<std::atomic<bool>> finished_ = std::make_shared<std::atomic<bool>>(false);
};

// Follows a press on its object: where it went down, how many drag moves came and where the
// last one was, where it went up, in window pixels of the default 540 x 960 window (half the
// canvas).
class DragLog : public Component {
 public:
  void OnPointerDown(const PointerData& data) override {
    down_ = Point(data.position);
    Show();
  }
  void OnDrag(const PointerData& data) override {
    ++moves_;
    last_ = Point(data.position);
    Show();
  }
  void OnPointerUp(const PointerData& data) override {
    up_ = Point(data.position);
    Show();
  }

 private:
  void Show() {
    GetObject().GetText()->text =
        "down" + down_ + " moves=" + std::to_string(moves_) + " last" + last_ + " up" + up_;
  }
  static std::string Point(Vector2 canvas) {
    return "(" + std::to_string(std::lround(canvas.x / 2)) + "," +
           std::to_string(std::lround(-canvas.y / 2)) + ")";
  }
  std::string down_, last_, up_;
  int moves_ = 0;
};

// Starts its object's fade half a second after it starts, noting how long the frame that starts
// it is, then a tenth of a second into the fade ends the run. Nothing moves before the fade: the
// loop sleeps.
class LateFade : public Component {
 public:
  static inline double due = -1;  // game time the fade was due
  static inline float first_frame = -1;
  static inline double frame_before = -1;  // game time of the frame before the fade's first
  void Start() override {
    due = GetRuntime().Time() + 0.5;
    Invoke(&LateFade::Go, 0.5f);
    Invoke(&LateFade::Look, 0.6f);
  }

 private:
  void Go() {
    first_frame = GetRuntime().DeltaTime();  // the fade's first step is this long
    frame_before = GetRuntime().Time() - first_frame;
    GetObject().GetComponent<Animator>()->SetTrigger("Go");
  }
  void Look() { GetRuntime().RequestQuit(); }
};

// Shows the game time in quarter seconds.
class QuarterClock : public Component {
 public:
  void Update() override {
    GetObject().GetText()->text = std::to_string(static_cast<int>(GetRuntime().Time() * 4));
  }
};

// Shows its object's group alpha.
class AlphaLabel : public Component {
 public:
  void Update() override {
    GetObject().GetText()->text = "alpha " + std::to_string(GetObject().GetCanvasGroup()->alpha);
  }
};

std::shared_ptr<const AnimatorController> Fade(bool loop, float seconds = 0.3f) {
  AnimatorController c;
  AnimationState fade{"Fade", {}, loop, {}};
  fade.tracks.push_back({"", AnimatedProperty::GroupAlpha, {1}, {0}, false, 0, seconds});
  c.states = {fade};
  return MakeController(std::move(c));
}

class Run : public ::testing::Test {
 protected:
  std::string Path(const std::string& name) const { return (dir_.Path() / name).string(); }

  // Runs `script` offscreen on a scene that `build` makes; returns the exit status and keeps
  // what was printed.
  int Play(const std::string& script, std::function<void(Scene&)> build,
           FrameStats* stats = nullptr) {
    std::ofstream(Path("script.txt")) << script;
    Options options;
    options.stats = stats;
    options.offscreen = true;
    options.script = Path("script.txt");
    options.data_dir = Path("data");
    AppInfo info;
    info.first_scene = "Test";
    ::testing::internal::CaptureStderr();
    const int status = platform::sdl::Run(options, info, [&](Runtime& runtime) {
      runtime.RegisterScene("Test", [&](Scene& scene) { build(scene); });
    });
    said_ = ::testing::internal::GetCapturedStderr();
    return status;
  }

  // The text of the object at `path` in a dump the script wrote.
  std::string DumpedText(const std::string& file, const std::string& path) {
    std::ifstream in(Path(file));
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const auto tree = ParseOrderedJson(text);
    if (!tree) return "(no dump)";
    for (const auto& object : (*tree)["objects"])
      if (object["path"] == path) return object.value("text", "(no text)");
    return "(no object)";
  }

  TemporaryDataFolder dir_;
  std::string said_;
};

TEST_F(Run, IdleReturnsOnceTheBackgroundTaskHasFinishedAndItsResultIsShown) {
  const auto started = std::chrono::steady_clock::now();
  const int status = Play("idle 20\ndump " + Path("tree.json") + "\n", [](Scene& scene) {
    Object& root = scene.CreateObject("Root");
    root.AddComponent<Text>().text = "waiting";
    root.AddComponent<TaskWatcher>().work = [] {
      std::this_thread::sleep_for(std::chrono::milliseconds(400));
    };
  });
  const double real =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  ASSERT_EQ(status, 0) << said_;
  const std::string text = DumpedText("tree.json", "Root");
  ASSERT_EQ(text.rfind("done at ", 0), 0u) << text;
  // Idle frames run at real speed: the game saw about as much time pass as the task took, not
  // the hours of game time flat-out frames would have made of it.
  const double game = std::stod(text.substr(8));
  EXPECT_GE(real, 0.4);
  EXPECT_GE(game, 0.3);
  EXPECT_LE(game, real + 0.1);
}

TEST_F(Run, IdleWaitsForAnAnimationToEnd) {
  const int status = Play("idle 20\ndump " + Path("tree.json") + "\n", [](Scene& scene) {
    Object& root = scene.CreateObject("Root");
    root.AddComponent<CanvasGroup>();
    root.AddComponent<Animator>().controller = Fade(false);
    root.AddComponent<Text>();
    root.AddComponent<AlphaLabel>();
  });
  ASSERT_EQ(status, 0) << said_;
  // A 0.3 s fade to 0: the dump comes after its end.
  EXPECT_EQ(DumpedText("tree.json", "Root"), "alpha 0.000000");
}

TEST_F(Run, IdleFailsAfterItsTimeNamingWhatIsStillBusy) {
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  const int busy_task = Play("wait 0.1\nidle 0.3\nquit\n", [&](Scene& scene) {
    Object& root = scene.CreateObject("Root");
    root.AddComponent<Text>().text = "waiting";
    root.AddComponent<TaskWatcher>().work = [released] { released.wait(); };
  });
  release.set_value();
  EXPECT_EQ(busy_task, 1);
  EXPECT_NE(said_.find("script.txt:2: idle 0.3: still busy after 0.3 s: 1 background task is "
                       "still running."),
            std::string::npos)
      << said_;

  const int slow = Play("idle 0.3\n", [](Scene& scene) {
    Object& curtain = scene.CreateObject("Curtain");
    curtain.AddComponent<CanvasGroup>();
    curtain.AddComponent<Animator>().controller = Fade(false, 30);
  });
  EXPECT_EQ(slow, 1);
  EXPECT_NE(said_.find("script.txt:1: idle 0.3: still busy after 0.3 s: the animator on "
                       "\"Curtain\" is still playing \"Fade\"."),
            std::string::npos)
      << said_;
}

TEST_F(Run, IdleDoesNotWaitForAnAnimationThatLoopsForEver) {
  // A pulsing highlight never ends; the game is idle all the same.
  const auto started = std::chrono::steady_clock::now();
  EXPECT_EQ(Play("idle 5\n",
                 [](Scene& scene) {
                   Object& pulse = scene.CreateObject("Pulse");
                   pulse.AddComponent<CanvasGroup>();
                   pulse.AddComponent<Animator>().controller = Fade(true);
                 }),
            0)
      << said_;
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(4));
}

TEST_F(Run, AFrameIsPresentedOnlyWhenThePictureChanged) {
  // One second of game time is 60 frames after the first; what differs is how many are drawn.
  struct Case {
    const char* scene;
    void (*build)(Object& root);  // on a root that covers the reference screen
    int fewest, most;             // frames presented
  };
  const Case cases[] = {
      {"still",
       [](Object& root) {
         root.AddComponent<Image>();
         root.AddComponent<Text>().text = "still";
       },
       1, 1},
      // Every frame of the 0.3 s fade (18 frames, give or take the first and last), then
      // nothing: at alpha 0 nothing is drawn, and nothing keeps changing.
      {"fading",
       [](Object& root) {
         root.AddComponent<Image>();
         root.AddComponent<CanvasGroup>();
         root.AddComponent<Animator>().controller = Fade(false);
       },
       17, 21},
      // The scene is built at the end of the first frame and shown in the third, by when its
      // clock shows "0"; then "1" to "4".
      {"clock",
       [](Object& root) {
         root.AddComponent<Text>();
         root.AddComponent<QuarterClock>();
       },
       5, 5},
  };
  for (const Case& c : cases) {
    FrameStats stats;
    ASSERT_EQ(Play(
                  "wait 1\n",
                  [&](Scene& scene) {
                    Object& root = scene.CreateObject("Root");
                    root.Rect().SetSize(1080, 1920);
                    c.build(root);
                  },
                  &stats),
              0)
        << c.scene << ": " << said_;
    EXPECT_EQ(stats.frames, 61) << c.scene;
    EXPECT_GE(stats.presented, c.fewest) << c.scene;
    EXPECT_LE(stats.presented, c.most) << c.scene;
  }
}

TEST_F(Run, ADragPressesMovesAFrameAtATimeAndReleasesAtItsEnd) {
  const int status =
      Play("drag 100 200 300 500 0.5\ndump " + Path("tree.json") + "\n" + "drag 100 200 600 200\n",
           [](Scene& scene) {
             Object& pad = scene.CreateObject("Pad");
             pad.Rect().SetSize(1080, 1920);
             pad.AddComponent<Image>();
             pad.AddComponent<Text>();
             pad.AddComponent<DragLog>();
           });
  // 30 moves for half a second, the last one on the end point; every point in the window.
  EXPECT_EQ(DumpedText("tree.json", "Pad"), "down(100,200) moves=30 last(300,500) up(300,500)")
      << said_;
  // A drag that would leave the window is refused before it starts.
  EXPECT_EQ(status, 1);
  EXPECT_NE(said_.find("script.txt:3: drag 100 200 600 200: the point 600 200 is outside the "
                       "540x960 window."),
            std::string::npos)
      << said_;
}

// Publishes the game time of every frame, for a thread outside the loop.
class GameTime : public Component {
 public:
  static inline std::atomic<double> now{0};
  void Update() override { now.store(GetRuntime().Time()); }
};

// Says, for a thread outside the loop, when a delayed call a fifth of a second after its start
// has run: the loop then settles and sleeps.
class Started : public Component {
 public:
  static inline std::atomic<bool> called{false};
  void Start() override { Invoke(&Started::Call, 0.2f); }
  void Call() { called.store(true); }
};

// Whether the process's main thread is asleep now, from its /proc state.
bool MainThreadSleeps() {
  std::ifstream in("/proc/self/task/" + std::to_string(::getpid()) + "/stat");
  std::string line;
  std::getline(in, line);
  const auto close = line.rfind(')');
  return close != std::string::npos && close + 2 < line.size() && line[close + 2] == 'S';
}

TEST_F(Run, AnIdleAfterLongWaitsKeepsPaceWithRealTimeFromItsFirstFrame) {
  // Half an hour of game time flat out, then an idle that waits for a task of a fifth of a
  // second: its frames are paced from where the clock stands, so no wait the loop takes is
  // longer than a frame or two, let alone the half hour the flat-out frames stood for.
  FrameStats stats;
  const int status = Play(
      "wait 1800\nidle 20\nquit\n",
      [](Scene& scene) {
        Object& root = scene.CreateObject("Root");
        root.AddComponent<Text>().text = "waiting";
        root.AddComponent<TaskWatcher>().work = [] {
          std::this_thread::sleep_for(std::chrono::milliseconds(200));
        };
      },
      &stats);
  ASSERT_EQ(status, 0) << said_;
  EXPECT_GT(stats.frames, 1800 * 60);
  EXPECT_LT(stats.longest_wait_seconds, 0.1);
}

TEST_F(Run, ASignalEndsTheSleepOfAStillScreenAtOnce) {
  // Not a script: on a still screen the loop sleeps until something comes, with no timeout, so
  // only the signal can end the sleep. The bound only catches a hang.
  Started::called.store(false);
  std::atomic<bool> ended{false};
  std::atomic<bool> hung{false};
  std::thread signaller([&] {
    // Asleep at two looks a few refreshes apart: past the frames after the call, in the long
    // sleep. (Should a look land elsewhere, the test only gets weaker, never wrong.)
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < give_up) {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      if (Started::called.load() && MainThreadSleeps()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        if (MainThreadSleeps()) break;
      }
    }
    ::kill(::getpid(), SIGTERM);
    const auto hang = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!ended.load() && std::chrono::steady_clock::now() < hang)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    hung.store(!ended.load());
  });
  Options options;
  options.offscreen = true;
  options.data_dir = Path("data");
  FrameStats stats;
  options.stats = &stats;
  AppInfo info;
  info.first_scene = "Test";
  const int status = platform::sdl::Run(options, info, [](Runtime& runtime) {
    runtime.RegisterScene("Test", [](Scene& scene) {
      Object& root = scene.CreateObject("Root");
      root.Rect().SetSize(1080, 1920);
      root.AddComponent<Image>();
      root.AddComponent<Started>();
    });
  });
  ended.store(true);
  signaller.join();
  EXPECT_FALSE(hung.load()) << "the loop did not end within 10 s of the signal";
  EXPECT_EQ(status, 0);
  EXPECT_LT(stats.frames, 10) << "and it slept: a still screen steps no frames";
}

TEST_F(Run, ASignalCutsAnIdleAfterLongWaitsShort) {
  // SIGTERM while an idle waits for a busy task after ten minutes of waits: the case that used
  // to sleep out the waits' game time before it saw the signal. The bound only catches a hang.
  GameTime::now.store(0);
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  std::atomic<bool> ended{false};
  std::atomic<bool> hung{false};
  std::thread signaller([&] {
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (GameTime::now.load() < 600.1 && std::chrono::steady_clock::now() < give_up)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ::kill(::getpid(), SIGTERM);
    const auto hang = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!ended.load() && std::chrono::steady_clock::now() < hang)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    hung.store(!ended.load());
    release.set_value();
  });
  const int status = Play("wait 600\nidle 100\nquit\n", [&](Scene& scene) {
    Object& root = scene.CreateObject("Root");
    root.AddComponent<Text>().text = "waiting";
    root.AddComponent<TaskWatcher>().work = [released] { released.wait(); };
    root.AddComponent<GameTime>();
  });
  ended.store(true);
  signaller.join();
  EXPECT_FALSE(hung.load()) << "the run did not end within 10 s of the signal";
  EXPECT_EQ(status, 1);
  EXPECT_NE(said_.find("script.txt:2: idle 100: cut short by SIGTERM"), std::string::npos) << said_;
}

TEST_F(Run, ATweenStartedAfterASleepPlaysFromItsStart) {
  // Not a script: the loop paces and sleeps as in play, in real time.
  Options options;
  options.offscreen = true;
  options.data_dir = Path("data");
  FrameStats stats;
  options.stats = &stats;
  AppInfo info;
  info.first_scene = "Test";
  ASSERT_EQ(
      platform::sdl::Run(
          options, info,
          [](Runtime& runtime) {
            runtime.RegisterScene("Test", [](Scene& scene) {
              Object& curtain = scene.CreateObject("Curtain");
              curtain.Rect().SetSize(1080, 1920);
              curtain.AddComponent<Image>();
              curtain.AddComponent<CanvasGroup>();
              AnimatorController c;
              AnimationState still{"Still", {}, false, {}};
              AnimationState fade{"Fade", {}, false, {}};
              fade.tracks.push_back({"", AnimatedProperty::GroupAlpha, {1}, {0}, false, 0, 0.3f});
              c.states = {still, fade};
              c.transitions = {{"", "Fade", "Go"}};
              curtain.AddComponent<Animator>().controller = MakeController(std::move(c));
              curtain.AddComponent<LateFade>();
            });
          }),
      0);
  // The frame that starts the 0.3 s fade follows one stepped a refresh before the call was due,
  // however late the loop woke, not the last frame before the half second of sleep (whose
  // length would have ended the fade at once). Game times, so the machine's load cannot tell.
  EXPECT_GT(LateFade::first_frame, 0.0f);
  EXPECT_LE(LateFade::frame_before, LateFade::due + 1e-3);
  EXPECT_GT(LateFade::frame_before, LateFade::due - 0.1);
  // And the loop did sleep: far fewer frames than 36 at 60 a second.
  EXPECT_LT(stats.frames, 20);
}

}  // namespace
}  // namespace platform::sdl
