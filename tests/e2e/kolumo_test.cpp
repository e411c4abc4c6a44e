// End-to-end tests: the real kolumo program, run offscreen with a script, judged by the pixels
// of the screenshots it saves. The taps travel the real road: SDL's event queue, the backend's
// input filter, the runtime's hit-testing, the demo's button component.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "platform/examples/demo_scene.h"
#include "platform/headless_driver.h"
#include "platform/json.h"
#include "platform/sdl/png.h"
#include "tests/common/program.h"
#include "tests/reliability/scratch_disk.h"

namespace {

namespace fs = std::filesystem;
using kolumo_test::AwaitFile;
using kolumo_test::Capture;
using kolumo_test::Program;
using kolumo_test::ReadBytes;
using kolumo_test::RunShell;
using platform::sdl::RgbImage;

// The default window is 540 x 960 pixels for the 1080 x 1920 reference canvas: half scale.
constexpr float SCALE = 0.5f;

struct Pixel {
  int x, y;
};

Pixel ToPixel(float canvas_x, float canvas_y) {
  return {static_cast<int>(canvas_x * SCALE), static_cast<int>(-canvas_y * SCALE)};
}

std::array<int, 3> Rgb(const platform::Color& c) {
  return {static_cast<int>(c.r * 255 + 0.5f), static_cast<int>(c.g * 255 + 0.5f),
          static_cast<int>(c.b * 255 + 0.5f)};
}

::testing::AssertionResult ColorNear(const RgbImage& image, Pixel p, const platform::Color& want) {
  const auto got = image.At(p.x, p.y);
  const auto expected = Rgb(want);
  const int dr = std::abs(got.r - expected[0]);
  const int dg = std::abs(got.g - expected[1]);
  const int db = std::abs(got.b - expected[2]);
  if (dr <= 3 && dg <= 3 && db <= 3) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << "pixel (" << p.x << ", " << p.y << ") is " << int(got.r) << "," << int(got.g) << ","
         << int(got.b) << ", expected " << expected[0] << "," << expected[1] << "," << expected[2];
}

// Pixels of a canvas rectangle that are close to white: the text drawn in it.
int TextPixels(const RgbImage& image, const platform::Rect& rect) {
  const Pixel a = ToPixel(rect.x, rect.y);
  const Pixel b = ToPixel(rect.x + rect.width, rect.y - rect.height);
  int count = 0;
  for (int y = a.y; y < b.y; ++y)
    for (int x = a.x; x < b.x; ++x) {
      const auto p = image.At(x, y);
      if (p.r > 200 && p.g > 200 && p.b > 200) ++count;
    }
  return count;
}

// Whether two screenshots differ anywhere inside a canvas rectangle.
bool Differ(const RgbImage& a, const RgbImage& b, const platform::Rect& rect) {
  const Pixel p0 = ToPixel(rect.x, rect.y);
  const Pixel p1 = ToPixel(rect.x + rect.width, rect.y - rect.height);
  for (int y = p0.y; y < p1.y; ++y)
    for (int x = p0.x; x < p1.x; ++x) {
      const auto pa = a.At(x, y);
      const auto pb = b.At(x, y);
      if (pa.r != pb.r || pa.g != pb.g || pa.b != pb.b) return true;
    }
  return false;
}

std::string Quoted(const std::string& s) {
  return "'" + s + "'";
}

class Kolumo : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir_ = fs::temp_directory_path() /
           ("kolumo_e2e_" + std::to_string(::getpid()) + "_" + info->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override {
    if (!HasFailure()) fs::remove_all(dir_);
  }

  std::string Path(const std::string& name) const { return (dir_ / name).string(); }

  std::string WriteScript(const std::string& text) const {
    const std::string path = Path("script.txt");
    std::ofstream(path) << text;
    return path;
  }

  // Runs kolumo offscreen with `args`; returns its exit status and keeps what it printed.
  int RunKolumo(const std::string& args) { return RunCommand("", "--offscreen " + args); }

  // Runs kolumo with `args` after the environment changes in `env` (for env(1)), for at most a
  // minute: a run that would spin for ever fails instead of hanging the test.
  int RunCommand(const std::string& env, const std::string& args) {
    const std::string command = "env " + env + " timeout 60 " + Quoted(KOLUMO_EXE) +
                                " --scene Demo --data-dir " + Quoted(Path("data")) + " " + args +
                                " 2>&1";
    return RunShell(command, output_);
  }

  RgbImage Load(const std::string& name) {
    RgbImage image;
    std::string error;
    EXPECT_TRUE(platform::sdl::ReadPng(Path(name), image, error)) << error;
    EXPECT_EQ(image.width, 540);
    EXPECT_EQ(image.height, 960);
    return image;
  }

  fs::path dir_;
  std::string output_;
};

TEST_F(Kolumo, TappingTheButtonByPathChangesItsColorAndTheCounter) {
  const auto script = WriteScript(
      "# the demo's button, before and after a tap\n"
      "screenshot " +
      Path("before.png") + "\n" +
      "tap Demo/Button\n"
      "screenshot " +
      Path("after.png") + "\n" + "quit\n");
  ASSERT_EQ(RunKolumo("--script " + Quoted(script)), 0) << output_;
  const RgbImage before = Load("before.png");
  const RgbImage after = Load("after.png");
  ASSERT_FALSE(HasFailure());

  using namespace platform::examples;
  // A point inside the button, left of its label.
  const Pixel inside = ToPixel(DEMO_BUTTON_RECT.x + 40, DEMO_BUTTON_RECT.Center().y);
  EXPECT_TRUE(ColorNear(before, inside, DEMO_BUTTON));
  EXPECT_TRUE(ColorNear(after, inside, DEMO_BUTTON_TAPPED));
  // The background around the button did not change.
  const Pixel outside = ToPixel(DEMO_BUTTON_RECT.x - 40, DEMO_BUTTON_RECT.Center().y);
  EXPECT_TRUE(ColorNear(before, outside, DEMO_BACKGROUND));
  EXPECT_TRUE(ColorNear(after, outside, DEMO_BACKGROUND));

  // The label is drawn on the button, and the counter's text is there and changed ("Taps: 0"
  // became "Taps: 1"); the key counter below it did not.
  EXPECT_GT(TextPixels(before, DEMO_BUTTON_RECT), 150);
  EXPECT_GT(TextPixels(before, DEMO_COUNTER_RECT), 150);
  EXPECT_GT(TextPixels(after, DEMO_COUNTER_RECT), 150);
  EXPECT_TRUE(Differ(before, after, DEMO_COUNTER_RECT));
  EXPECT_FALSE(Differ(before, after, DEMO_KEYS_RECT));
}

TEST_F(Kolumo, TappingAWindowPixelAndPressingAKeyReachTheScene) {
  using namespace platform::examples;
  const Pixel center = ToPixel(DEMO_BUTTON_RECT.Center().x, DEMO_BUTTON_RECT.Center().y);
  const auto script = WriteScript("screenshot " + Path("before.png") + "\n" + "tap-at " +
                                  std::to_string(center.x) + " " + std::to_string(center.y) + "\n" +
                                  "key Return\n"
                                  "wait 0.5\n"
                                  "screenshot " +
                                  Path("after.png") + "\n" + "quit\n");
  ASSERT_EQ(RunKolumo("--script " + Quoted(script)), 0) << output_;
  const RgbImage before = Load("before.png");
  const RgbImage after = Load("after.png");
  ASSERT_FALSE(HasFailure());
  const Pixel inside = ToPixel(DEMO_BUTTON_RECT.x + 40, DEMO_BUTTON_RECT.Center().y);
  EXPECT_TRUE(ColorNear(after, inside, DEMO_BUTTON_TAPPED));
  EXPECT_TRUE(Differ(before, after, DEMO_KEYS_RECT));
}

TEST_F(Kolumo, TwoTapsTurnTheButtonBackAndAScriptWithoutQuitEndsWhenItRunsOut) {
  const auto script = WriteScript(
      "tap Demo/Button\n"
      "tap Demo/Button\n"
      "screenshot " +
      Path("twice.png") + "\n");  // no quit: ends
  ASSERT_EQ(RunKolumo("--script " + Quoted(script)), 0) << output_;
  const RgbImage twice = Load("twice.png");
  ASSERT_FALSE(HasFailure());
  using namespace platform::examples;
  EXPECT_TRUE(
      ColorNear(twice, ToPixel(DEMO_BUTTON_RECT.x + 40, DEMO_BUTTON_RECT.Center().y), DEMO_BUTTON));
}

TEST_F(Kolumo, ALandscapeWindowShowsTheWholeCanvasAndTakesTapsByPath) {
  // 960 x 540: the 1920-unit tall reference canvas fits at 540 / 1920 pixels a unit.
  const auto script = WriteScript("tap Demo/Button\nscreenshot " + Path("wide.png") + "\nquit\n");
  ASSERT_EQ(RunKolumo("--size 960x540 --script " + Quoted(script)), 0) << output_;
  RgbImage wide;
  std::string error;
  ASSERT_TRUE(platform::sdl::ReadPng(Path("wide.png"), wide, error)) << error;
  EXPECT_EQ(wide.width, 960);
  EXPECT_EQ(wide.height, 540);
  using namespace platform::examples;
  const float scale = 540.0f / 1920.0f;
  const float left = (960 / scale - DEMO_SIZE.x) / 2;  // the demo is centred
  const Pixel inside{static_cast<int>((left + DEMO_BUTTON_RECT.x + 40) * scale),
                     static_cast<int>(-DEMO_BUTTON_RECT.Center().y * scale)};
  EXPECT_TRUE(ColorNear(wide, inside, DEMO_BUTTON_TAPPED));
}

// The demo screen is anchored at the window's center: in landscape, portrait, square and
// extra-tall windows its button sits where a centred 1080 x 1920 screen puts it, with as much
// backdrop on one side as on the other, and a tap by path still finds it.
TEST_F(Kolumo, TheDemoIsCentredInLandscapePortraitAndSquareWindows) {
  using namespace platform::examples;
  struct Shape {
    int w, h;
  };
  for (const Shape shape :
       {Shape{1280, 720}, Shape{720, 1280}, Shape{800, 800}, Shape{600, 1400}}) {
    const std::string size = std::to_string(shape.w) + "x" + std::to_string(shape.h);
    SCOPED_TRACE(size);
    const auto script = WriteScript("screenshot " + Path("before.png") + "\ntap Demo/Button\n" +
                                    "screenshot " + Path("after.png") + "\nquit\n");
    ASSERT_EQ(RunKolumo("--size " + size + " --script " + Quoted(script)), 0) << output_;
    RgbImage before, after;
    std::string error;
    ASSERT_TRUE(platform::sdl::ReadPng(Path("before.png"), before, error)) << error;
    ASSERT_TRUE(platform::sdl::ReadPng(Path("after.png"), after, error)) << error;
    ASSERT_EQ(before.width, shape.w);
    ASSERT_EQ(before.height, shape.h);

    // The whole reference screen fits; the canvas grows along the other axis.
    const float scale = std::min(shape.w / DEMO_SIZE.x, shape.h / DEMO_SIZE.y);
    const float left = (shape.w / scale - DEMO_SIZE.x) / 2;
    const float top = (shape.h / scale - DEMO_SIZE.y) / 2;
    const auto at = [&](float x, float y) {
      return Pixel{static_cast<int>((left + x) * scale), static_cast<int>((top - y) * scale)};
    };
    const Pixel inside = at(DEMO_BUTTON_RECT.x + 40, DEMO_BUTTON_RECT.Center().y);
    EXPECT_TRUE(ColorNear(before, inside, DEMO_BUTTON));
    EXPECT_TRUE(ColorNear(after, inside, DEMO_BUTTON_TAPPED));

    // Across the button's middle row, its first and last pixels are as far from the window's
    // edges; down the window's middle column, its top and bottom are where a centred screen
    // puts them.
    int first = -1, last = -1;
    for (int x = 0; x < shape.w; ++x)
      if (ColorNear(before, {x, inside.y}, DEMO_BUTTON)) {
        if (first < 0) first = x;
        last = x;
      }
    ASSERT_GE(first, 0);
    EXPECT_NEAR(first, shape.w - 1 - last, 2);
    EXPECT_NEAR(last - first + 1, DEMO_BUTTON_RECT.width * scale, 2);
    int high = -1, low = -1;
    for (int y = 0; y < shape.h; ++y)
      if (ColorNear(before, {shape.w / 2, y}, DEMO_BUTTON)) {
        if (high < 0) high = y;
        low = y;
      }
    ASSERT_GE(high, 0);
    EXPECT_NEAR(high, at(0, DEMO_BUTTON_RECT.y).y, 2);
    EXPECT_NEAR(low + 1, at(0, DEMO_BUTTON_RECT.Bottom()).y, 2);
    // Backdrop on both sides of the screen.
    EXPECT_TRUE(ColorNear(before, {2, inside.y}, DEMO_BACKGROUND));
    EXPECT_TRUE(ColorNear(before, {shape.w - 3, inside.y}, DEMO_BACKGROUND));
  }
}

TEST_F(Kolumo, AStepThatCannotBeDoneFailsNamingTheLineAndWhatWasMissing) {
  struct Case {
    const char* step;
    const char* message;
  };
  const Case cases[] = {
      {"tap Demo/Play", "script.txt:3: tap Demo/Play: no child named \"Play\" under \"Demo\""},
      {"tap Menu/Button", "script.txt:3: tap Menu/Button: the scene \"Demo\" has no root object"},
      {"tap Demo/Button/Label", "\"Demo/Button/Label\" takes no taps itself"},
      {"key NoSuchKey", "script.txt:3: key NoSuchKey: SDL knows no key named \"NoSuchKey\""},
      {"tap-at 600 10", "script.txt:3: tap-at 600 10: the point is outside the 540x960 window"},
      {"jump", "script.txt:3: unknown action \"jump\""},
  };
  for (const auto& c : cases) {
    const auto script = WriteScript(std::string("wait 0.1\n# the bad step\n") + c.step +
                                    "\nscreenshot " + Path("never.png") + "\nquit\n");
    EXPECT_NE(RunKolumo("--script " + Quoted(script)), 0) << c.step;
    EXPECT_NE(output_.find(c.message), std::string::npos) << "for " << c.step << ":\n" << output_;
    EXPECT_FALSE(fs::exists(Path("never.png"))) << c.step;
  }
}

// The headless driver and the script runner share one tap rule: a tap by path that would not
// reach the named object fails in both, with the same sentence.
TEST_F(Kolumo, ATapByPathFailsWithTheSameReasonInTheHeadlessDriverAndInAScript) {
  platform::HeadlessDriver driver({540, 960});
  platform::examples::RegisterDemoScene(driver.GetRuntime());
  ASSERT_TRUE(driver.Load(platform::examples::DEMO_SCENE));
  for (const std::string path : {"Demo/Button/Label", "Demo/play", "Demo/Play", "Menu/Button"}) {
    EXPECT_FALSE(driver.Tap(path)) << path;
    const std::string why = driver.LastError();
    ASSERT_FALSE(why.empty()) << path;
    const auto script = WriteScript("tap " + path + "\nquit\n");
    EXPECT_EQ(RunKolumo("--script " + Quoted(script)), 1) << path;
    EXPECT_NE(output_.find("script.txt:1: tap " + path + ": " + why), std::string::npos)
        << "the driver said: " << why << "\nthe script said: " << output_;
  }
  EXPECT_EQ(driver.LastError(), "the scene \"Demo\" has no root object named \"Menu\".");
  EXPECT_TRUE(driver.Tap("Demo/Button")) << driver.LastError();
}

TEST_F(Kolumo, AMissingScriptOrABadOptionFailsBeforeAWindowOpens) {
  EXPECT_NE(RunKolumo("--script " + Quoted(Path("missing.txt"))), 0);
  EXPECT_NE(output_.find("cannot read the script file"), std::string::npos) << output_;
  EXPECT_EQ(RunKolumo("--frobnicate"), 2);
  EXPECT_NE(output_.find("unknown option \"--frobnicate\""), std::string::npos) << output_;
  EXPECT_NE(RunKolumo("--scene Nowhere --script " + Quoted(WriteScript("quit\n"))), 0);
  EXPECT_NE(output_.find("no scene named \"Nowhere\""), std::string::npos) << output_;
}

TEST_F(Kolumo, VersionPrintsTheVersion) {
  EXPECT_EQ(RunCommand("", "--version"), 0) << output_;
  EXPECT_EQ(output_.rfind("kolumo ", 0), 0u) << output_;
  EXPECT_NE(output_.find_first_of("0123456789"), std::string::npos) << output_;
}

TEST_F(Kolumo, ADataFolderThatCannotBeWrittenIsReportedAtStart) {
  // The game still runs (its settings just cannot be kept); the warning comes before any step.
  const std::string script = Quoted(WriteScript("quit\n"));
  for (const char* folder : {"/proc", "/sys"}) {
    EXPECT_EQ(RunKolumo(std::string("--data-dir ") + folder + " --script " + script), 0) << output_;
    EXPECT_NE(
        output_.find(std::string("warning: cannot write to the data folder \"") + folder + "\""),
        std::string::npos)
        << output_;
  }
  EXPECT_EQ(RunKolumo("--script " + script), 0) << output_;
  EXPECT_EQ(output_.find("cannot write"), std::string::npos) << output_;

  // A folder on a read-only file system, which binds root too.
  std::string why;
  auto disk = kolumo_test::ScratchDisk::Mount(1 << 20, why);
  if (!disk || !disk->SetReadOnly(true)) GTEST_SKIP() << "no read-only disk to try: " << why;
  const std::string folder = disk->Path().string();
  EXPECT_EQ(RunKolumo("--data-dir " + Quoted(folder) + " --script " + script), 0) << output_;
  EXPECT_NE(output_.find("warning: cannot write to the data folder \"" + folder +
                         "\" (Read-only file system)"),
            std::string::npos)
      << output_;
}

TEST_F(Kolumo, WithoutADisplayItRefusesToRunUnseenUnlessAskedToRunOffscreen) {
  const std::string script = Quoted(WriteScript("quit\n"));
  // No display at all, and SDL's drivers that show nothing asked for by name: never a window
  // nobody sees, but the hint and status 2, at once.
  for (const char* env : {"-u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER",
                          "SDL_VIDEODRIVER=dummy", "SDL_VIDEODRIVER=offscreen"}) {
    EXPECT_EQ(RunCommand(env, "--script " + script), 2) << env << ":\n" << output_;
    EXPECT_NE(output_.find("no display; run with --offscreen --script FILE"), std::string::npos)
        << env << ":\n"
        << output_;
  }
  // Offscreen with nothing to play says what it is for.
  EXPECT_EQ(RunCommand("-u DISPLAY", "--offscreen"), 2) << output_;
  EXPECT_NE(output_.find("--offscreen --script FILE"), std::string::npos) << output_;
  // And with a script it runs.
  EXPECT_EQ(RunCommand("-u DISPLAY", "--offscreen --script " + script), 0) << output_;
}

TEST_F(Kolumo, ARunCutShortBySigtermOrSigintFailsSayingWhereItStopped) {
  // The script saves a frame once the window is up (the signal handlers are installed by then)
  // and would then run for an hour of game time.
  for (const auto& [signal, name] : {std::pair{SIGTERM, "SIGTERM"}, {SIGINT, "SIGINT"}}) {
    fs::remove(Path("ready.png"));
    const auto script =
        WriteScript("screenshot " + Path("ready.png") + "\nwait 3600\ntap Demo/Button\nquit\n");
    const std::string log = Path("stderr.txt");
    Program program;  // killed on a failure below
    std::string why;
    ASSERT_TRUE(program.Start(
        KOLUMO_EXE,
        {"--offscreen", "--scene", "Demo", "--data-dir", Path("data"), "--script", script}, log,
        why))
        << why;
    if (!AwaitFile(Path("ready.png"), std::chrono::seconds(20))) FAIL() << "kolumo did not start";
    ASSERT_EQ(::kill(program.Pid(), signal), 0);
    // An exit, not a crash: the status is -1 for a death by signal.
    EXPECT_EQ(program.Wait(std::chrono::seconds(10)).status, 1) << name;
    const std::string said = ReadBytes(log);
    EXPECT_NE(said.find("script.txt:2: wait 3600: cut short by " + std::string(name) +
                        " (3 steps not played)."),
              std::string::npos)
        << said;
  }
}

TEST_F(Kolumo, ARunTheGameEndsBeforeTheLastStepFails) {
  // The demo quits on Escape; the steps after it never run.
  const auto script = WriteScript("key Escape\nwait 1\nscreenshot " + Path("never.png") + "\n");
  EXPECT_EQ(RunKolumo("--script " + Quoted(script)), 1) << output_;
  EXPECT_NE(output_.find("script.txt:2: wait 1: cut short by the game, which asked to quit (2 "
                         "steps not played)."),
            std::string::npos)
      << output_;
  EXPECT_FALSE(fs::exists(Path("never.png")));
  // Escape as the very last step leaves nothing unplayed.
  EXPECT_EQ(RunKolumo("--script " + Quoted(WriteScript("wait 0.1\nkey Escape\n"))), 0) << output_;
}

TEST_F(Kolumo, AScriptThatIsAFolderIsRefused) {
  fs::create_directories(Path("scripts"));
  EXPECT_EQ(RunKolumo("--script " + Quoted(Path("scripts"))), 1) << output_;
  EXPECT_NE(output_.find("it is a folder, not a file."), std::string::npos) << output_;
}

TEST_F(Kolumo, NamesWithBlanksAreTappedInQuotes) {
  const auto script =
      WriteScript("tap \"Demo/Board/Row 5/Cell 3\"\ntap \"Demo/Button\"\nscreenshot " +
                  Path("after.png") + "\n");
  ASSERT_EQ(RunKolumo("--script " + Quoted(script)), 0) << output_;
  const RgbImage after = Load("after.png");
  ASSERT_FALSE(HasFailure());
  using namespace platform::examples;
  EXPECT_TRUE(ColorNear(after, ToPixel(DEMO_BUTTON_RECT.x + 40, DEMO_BUTTON_RECT.Center().y),
                        DEMO_BUTTON_TAPPED));
}

TEST_F(Kolumo, DumpWritesTheSceneTreeWithRectanglesTextsAndWhatATapWouldReach) {
  const auto script = WriteScript("tap Demo/Button\ndump " + Path("out/tree.json") + "\n");
  ASSERT_EQ(RunKolumo("--script " + Quoted(script)), 0) << output_;
  const std::string text = ReadBytes(Path("out/tree.json"));
  const auto tree = platform::ParseOrderedJson(text);
  ASSERT_TRUE(tree) << text;
  EXPECT_EQ((*tree)["scene"], "Demo");
  EXPECT_EQ((*tree)["window"]["width"], 540);
  EXPECT_EQ((*tree)["window"]["height"], 960);
  std::map<std::string, platform::OrderedJson> by_path;
  for (const auto& object : (*tree)["objects"])
    by_path[object["path"].get<std::string>()] = object;
  ASSERT_TRUE(by_path.count("Demo/Button")) << text;
  ASSERT_TRUE(by_path.count("Demo/Counter")) << text;
  ASSERT_TRUE(by_path.count("Demo/Board/Row 5/Cell 3")) << text;

  using namespace platform::examples;
  const auto& button = by_path["Demo/Button"];
  EXPECT_EQ(button["active"], true);
  EXPECT_EQ(button["tappable"], true);
  const Pixel corner = ToPixel(DEMO_BUTTON_RECT.x, DEMO_BUTTON_RECT.y);
  EXPECT_EQ(button["rect"]["x"], corner.x);
  EXPECT_EQ(button["rect"]["y"], corner.y);
  EXPECT_EQ(button["rect"]["width"], static_cast<int>(DEMO_BUTTON_RECT.width * SCALE));
  EXPECT_EQ(button["rect"]["height"], static_cast<int>(DEMO_BUTTON_RECT.height * SCALE));
  EXPECT_EQ(by_path["Demo/Counter"]["text"], "Taps: 1");  // the dump is of the scene as it is now
  // A label lets taps through to its button: not tappable itself, and the dump says why.
  const auto& label = by_path["Demo/Button/Label"];
  EXPECT_EQ(label["tappable"], false);
  EXPECT_NE(label["why"].get<std::string>().find("a tap there lands on \"Demo/Button\""),
            std::string::npos);
  // Drawing order: a parent before its children.
  std::vector<std::string> order;
  for (const auto& object : (*tree)["objects"])
    order.push_back(object["path"]);
  const auto at = [&](const std::string& path) {
    return std::find(order.begin(), order.end(), path) - order.begin();
  };
  EXPECT_LT(at("Demo"), at("Demo/Button"));
  EXPECT_LT(at("Demo/Button"), at("Demo/Button/Label"));
}

// A real window on an X server (Xvfb): a mouse click sent by xdotool acts as a tap, and the X
// server's own capture of the window shows the scene. Runs as the CTest "e2e_real_window"
// under xvfb-run, which sets KOLUMO_REAL_WINDOW; skipped elsewhere so that it never opens a
// window on a developer's desktop.
TEST_F(Kolumo, RealWindowTakesAMouseClickAsATap) {
  if (!std::getenv("KOLUMO_REAL_WINDOW") || !std::getenv("DISPLAY"))
    GTEST_SKIP() << "needs KOLUMO_REAL_WINDOW and an X display (run under xvfb-run)";
  if (Capture("command -v xdotool").empty()) GTEST_SKIP() << "needs xdotool";
  const bool can_capture = !Capture("command -v import").empty();

  // Game time is real time in a window: the click lands during the five-second wait.
  const auto script = WriteScript("wait 0.5\nscreenshot " + Path("before.png") +
                                  "\nwait 5\nscreenshot " + Path("after.png") + "\nquit\n");
  ::unsetenv("SDL_VIDEODRIVER");
  // Under LeakSanitizer, the D-Bus library that SDL's X11 driver loads keeps an allocation to
  // exit, in frames the fast unwinder cannot follow (so no suppression matches) and the slow one
  // makes the window take too long to open. Leaks of the program's own code are checked by the
  // offscreen runs above, which go through the same code but for the video driver.
  const char* asan = std::getenv("ASAN_OPTIONS");
  ::setenv("ASAN_OPTIONS", (std::string(asan ? asan : "") + ":detect_leaks=0").c_str(), 1);
  Program program;  // killed on a failure below
  std::string why;
  ASSERT_TRUE(program.Start(
      KOLUMO_EXE, {"--scene", "Demo", "--data-dir", Path("data"), "--script", script}, {}, why))
      << why;
  const bool ready = AwaitFile(Path("before.png"), std::chrono::seconds(20));
  // --sync waits for ever for a window that never comes: bounded, and only once the program runs.
  const std::string window =
      ready ? Capture("timeout 20 xdotool search --sync --name '^Kolumo$' | head -n 1") : "";
  if (!ready || window.empty()) FAIL() << "kolumo did not open its window";
  using namespace platform::examples;
  const Pixel inside = ToPixel(DEMO_BUTTON_RECT.x + 40, DEMO_BUTTON_RECT.Center().y);
  const Pixel center = ToPixel(DEMO_BUTTON_RECT.Center().x, DEMO_BUTTON_RECT.Center().y);
  if (can_capture)
    Capture("import -window " + window + " " + Quoted(Path("x_before.png")) + " 2>&1");
  Capture("xdotool mousemove --window " + window + " " + std::to_string(center.x) + " " +
          std::to_string(center.y) + " click 1");
  if (can_capture) {
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    Capture("import -window " + window + " " + Quoted(Path("x_after.png")) + " 2>&1");
  }
  ASSERT_EQ(program.Wait(std::chrono::seconds(30)).status, 0);

  const RgbImage before = Load("before.png");
  const RgbImage after = Load("after.png");
  ASSERT_FALSE(HasFailure());
  EXPECT_TRUE(ColorNear(before, inside, DEMO_BUTTON));
  EXPECT_TRUE(ColorNear(after, inside, DEMO_BUTTON_TAPPED));
  EXPECT_TRUE(Differ(before, after, DEMO_COUNTER_RECT));
  if (can_capture) {
    const RgbImage x_before = Load("x_before.png");
    const RgbImage x_after = Load("x_after.png");
    ASSERT_FALSE(HasFailure());
    EXPECT_TRUE(ColorNear(x_before, inside, DEMO_BUTTON));
    EXPECT_TRUE(ColorNear(x_after, inside, DEMO_BUTTON_TAPPED));
    EXPECT_GT(TextPixels(x_before, DEMO_COUNTER_RECT), 150);
  }
}

}  // namespace
