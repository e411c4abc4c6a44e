// Shutdown of the real program while the computer searches at level 5: a SIGTERM, or a click on
// the window's close button, ends it at once (well within the search's 18 seconds) with no
// sanitizer report, and both settings files whole and as the game last wrote them.
//
// Two roads to the search. A player's run: no script, a real window under Xvfb, the settings file
// already choosing the computer to open on the largest board, and xdotool pressing Return on the
// main menu, clicking level 5 and pressing Return to start, each once the window shows the screen
// or the choice that input is for; such a run ends with status 0. A scripted run offscreen does
// the same with taps; a script cut short is a run that failed, so it ends with status 1 and says
// where it stopped. Either way the test waits until the search's threads run and then ends the
// program. The time from the signal to the exit is printed; the bound asserted is a hang guard,
// loose enough for a loaded machine and a sanitizer build.
#include <signal.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

#include "platform/services.h"
#include "tests/common/program.h"
#include "tests/reliability/scratch_disk.h"
#include "tests/reliability/window_closer.h"

// Last: Xlib's macros (None, Bool, Status) would break the headers above.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#undef None
#undef Bool
#undef Status

namespace kolumo_test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Far below the level-5 search time, so a program that waits for its search fails.
constexpr auto HANG_GUARD = 5000ms;

// What the match start writes: the computer opens on the largest board.
constexpr const char* MATCH_SETTINGS =
    R"({"Piece":2,"Opponent":2,"Timer":1,"Time":6,"AITime":0,"Rules":0,"boardHeight":15,)"
    R"("boardWidth":15,"winRow":7})";
// The file before the run. For the player's run it already holds the choices, in another order
// and spacing, so the match start's write still shows.
constexpr const char* OLD_MATCH_SETTINGS =
    R"({"Piece":1,"Opponent":1,"Timer":1,"Time":6,"AITime":0,"Rules":0,"boardHeight":6,)"
    R"("boardWidth":9,"winRow":4})";
constexpr const char* CHOSEN_MATCH_SETTINGS =
    R"({ "winRow": 7, "boardWidth": 15, "boardHeight": 15, "Piece": 2, "Opponent": 2 })";

// Where level 5 is in the default 540 x 960 window.
constexpr int LEVEL_5_X = 270;
constexpr int LEVEL_5_Y = 300;

struct Rgb {
  int r, g, b;
};

// The player's theme: a color of its own for each of its 14 members, so that the window shows
// which screen is up and which button is chosen.
struct ThemeColor {
  const char* member;
  Rgb rgb;
};
constexpr std::array<ThemeColor, 14> THEME = {{
    {"bg_main", {20, 24, 28}},
    {"bg_secondary", {164, 91, 18}},
    {"fg_main", {73, 182, 36}},
    {"fg_secondary", {237, 18, 55}},
    {"board", {146, 109, 73}},
    {"board_slot", {55, 200, 91}},
    {"first_piece", {219, 36, 109}},
    {"second_piece", {128, 128, 128}},
    {"button_common_bg", {36, 219, 146}},
    {"button_common_fg", {200, 55, 164}},
    {"button_special_bg", {109, 146, 182}},
    {"button_special_fg", {18, 237, 200}},
    {"button_selected_bg", {182, 73, 219}},
    {"button_selected_fg", {91, 164, 237}},
}};

constexpr Rgb ThemeRgb(std::string_view member) {
  for (const ThemeColor& color : THEME)
    if (member == color.member) return color.rgb;
  return {-1, -1, -1};
}

// What the window shows once a screen is up and its fade is over, at points clear of labels
// and icons: the main menu's Play button, and the face of level 5 on the setup screen.
struct Marker {
  const char* what;
  int x, y;
  Rgb rgb;
};
constexpr Marker MAIN_MENU_UP = {"the main menu's Play button", 120, 523,
                                 ThemeRgb("button_special_bg")};
constexpr Marker SETUP_UP = {"level 5 on the setup screen", 214, 300, ThemeRgb("button_common_bg")};
constexpr Marker LEVEL_5_CHOSEN = {"level 5 chosen", 214, 300, ThemeRgb("button_selected_bg")};

// The color of one pixel of a window, as the X server has it; nothing while the window cannot
// be read (not yet mapped, or gone).
class WindowPixels {
 public:
  explicit WindowPixels(const std::string& window)
      : display_(XOpenDisplay(nullptr)), window_(std::stoul(window)) {}
  ~WindowPixels() {
    if (display_) XCloseDisplay(display_);
  }
  WindowPixels(const WindowPixels&) = delete;
  WindowPixels& operator=(const WindowPixels&) = delete;

  std::optional<Rgb> At(int x, int y) {
    if (!display_) return std::nullopt;
    // An unreadable window is an X error, whose default handler would end the test program.
    const auto previous = XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    XImage* image = XGetImage(display_, window_, x, y, 1, 1, AllPlanes, ZPixmap);
    XSync(display_, 0);  // the error, if any, has come
    XSetErrorHandler(previous);
    if (!image) return std::nullopt;
    const unsigned long pixel = XGetPixel(image, 0, 0);
    const Rgb rgb = {Channel(pixel, image->red_mask), Channel(pixel, image->green_mask),
                     Channel(pixel, image->blue_mask)};
    XDestroyImage(image);
    return rgb;
  }

 private:
  static int Channel(unsigned long pixel, unsigned long mask) {
    if (!mask) return 0;
    int shift = 0;
    while (!((mask >> shift) & 1))
      ++shift;
    const unsigned long top = mask >> shift;
    return static_cast<int>(((pixel & mask) >> shift) * 255 / top);
  }

  Display* display_;
  Window window_;
};

bool Near(const Rgb& a, const Rgb& b) {
  return std::abs(a.r - b.r) <= 3 && std::abs(a.g - b.g) <= 3 && std::abs(a.b - b.b) <= 3;
}

std::string Text(const std::optional<Rgb>& rgb) {
  if (!rgb) return "nothing readable";
  return "(" + std::to_string(rgb->r) + ", " + std::to_string(rgb->g) + ", " +
         std::to_string(rgb->b) + ")";
}

int Threads(pid_t pid) {
  std::error_code ec;
  int n = 0;
  for (auto it = fs::directory_iterator("/proc/" + std::to_string(pid) + "/task", ec);
       !ec && it != fs::directory_iterator(); ++it)
    ++n;
  return n;
}

class Shutdown : public ::testing::Test {
 protected:
  void SetUp() override {
    data_ = folder_.Path() / "data";
    fs::create_directories(data_);
    // A theme of the player's own; nothing in the run may touch it.
    theme_ = ThemeText();
    std::ofstream(data_ / "color_settings.json") << theme_;
  }

  // A whole theme file, every one of its 14 colors its own.
  static std::string ThemeText() {
    std::string text = "{";
    for (const ThemeColor& color : THEME) {
      if (text.size() > 1) text += ',';
      char channels[96];
      std::snprintf(channels, sizeof channels, "\"r\":%.6f,\"g\":%.6f,\"b\":%.6f",
                    color.rgb.r / 255.0, color.rgb.g / 255.0, color.rgb.b / 255.0);
      text += std::string("\"") + color.member + "\":{\"key\":\"" + color.member + "\"," +
              channels + ",\"a\":1}";
    }
    return text + "}";
  }

  // The scripted road, offscreen.
  void StartScripted() {
    std::ofstream(data_ / "match_settings.json") << OLD_MATCH_SETTINGS;
    // The largest board makes the computer's first search last longest.
    std::ofstream(folder_.Path() / "run.txt") << "wait 0.5\n"
                                                 "tap MainMenu/Page/Buttons/Play\n"
                                                 "wait 0.5\n"
                                                 "tap MatchSetup/Page/Opponent/Buttons/Computer\n"
                                                 "tap MatchSetup/Page/Level/Buttons/5\n"
                                                 "tap MatchSetup/Page/Piece/Buttons/Second\n"
                                                 "tap MatchSetup/Page/Width/Buttons/15\n"
                                                 "tap MatchSetup/Page/Height/Buttons/15\n"
                                                 "tap MatchSetup/Page/WinRow/Buttons/7\n"
                                                 "tap MatchSetup/Page/Start\n"
                                                 "wait 100000\n";
    std::string why;
    ASSERT_TRUE(program_.Start(KOLUMO_EXE,
                               {"--offscreen", "--data-dir", data_.string(), "--script",
                                (folder_.Path() / "run.txt").string()},
                               Log(), why))
        << why;
    AwaitSearch();
  }

  // The player's road: a real window, keys and a click.
  void StartPlayed() {
    std::ofstream(data_ / "match_settings.json") << CHOSEN_MATCH_SETTINGS;
    // The D-Bus library that SDL's X11 driver loads keeps an allocation to exit, in frames no
    // suppression can match; the game's own leaks are checked by the offscreen run, which ends
    // through the same quit request.
    const char* asan = std::getenv("ASAN_OPTIONS");
    ::setenv("ASAN_OPTIONS", (std::string(asan ? asan : "") + ":detect_leaks=0").c_str(), 1);
    std::string why;
    ASSERT_TRUE(program_.Start(KOLUMO_EXE, {"--data-dir", data_.string()}, Log(), why)) << why;
    // --sync waits for ever for a window that never comes: bounded.
    const std::string window =
        Capture("timeout 20 xdotool search --sync --name '^Kolumo$' | head -n 1");
    ASSERT_FALSE(window.empty()) << "no window:\n" << ReadBytes(Log());
    const std::string xdotool = "xdotool windowfocus --sync " + window;
    WindowPixels pixels(window);
    AwaitMarker(pixels, MAIN_MENU_UP);
    if (HasFatalFailure()) return;
    std::string said;
    ASSERT_EQ(RunShell(xdotool + " key Return 2>&1", said), 0) << said;
    AwaitMarker(pixels, SETUP_UP);
    if (HasFatalFailure()) return;
    ASSERT_EQ(RunShell("xdotool mousemove --window " + window + " " + std::to_string(LEVEL_5_X) +
                           " " + std::to_string(LEVEL_5_Y) + " click 1 2>&1",
                       said),
              0)
        << said;
    AwaitMarker(pixels, LEVEL_5_CHOSEN);
    if (HasFatalFailure()) return;
    ASSERT_EQ(RunShell(xdotool + " key Return 2>&1", said), 0) << said;
    AwaitSearch();
  }

  // Waits until the window shows the marker: the screen an input is for is up and takes it.
  void AwaitMarker(WindowPixels& pixels, const Marker& marker) {
    std::optional<Rgb> seen;
    const auto deadline = Program::Clock::now() + 30s;  // a hang guard
    while (Program::Clock::now() < deadline) {
      seen = pixels.At(marker.x, marker.y);
      if (seen && Near(*seen, marker.rgb)) return;
      std::this_thread::sleep_for(10ms);
    }
    FAIL() << "the window never showed " << marker.what << ": at (" << marker.x << ", " << marker.y
           << ") it shows " << Text(seen) << ", not " << Text(marker.rgb) << ":\n"
           << ReadBytes(Log());
  }

  // The search runs on eight threads of its own. The program has threads of its own too, the
  // more so in a real window (the X and GL drivers'), so the count before the match, until the
  // match start has written the settings, is the base.
  void AwaitSearch() {
    int before = 0;
    int now = 0;
    const auto deadline = Program::Clock::now() + 60s;
    while (Program::Clock::now() < deadline) {
      const bool matchStarted = ReadBytes(data_ / "match_settings.json") == MATCH_SETTINGS;
      now = Threads(program_.Pid());
      if (!matchStarted)
        before = std::max(before, now);
      else if (now >= before + 8)
        return;
      std::this_thread::sleep_for(1ms);
    }
    FAIL() << "the computer never started searching (" << now << " threads, " << before
           << " before the match):\n"
           << ReadBytes(Log());
  }

  // `status` is what the run must end with; a scripted run cut short says so.
  void ExpectCleanEnd(const Program::Exit& exit, const char* how, int status) {
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(exit.took).count();
    std::printf("%s: the program ended %lld ms after it was told to\n", how,
                static_cast<long long>(ms));
    RecordProperty("shutdown_ms", static_cast<int>(ms));
    EXPECT_TRUE(exit.exited) << "it did not end within " << HANG_GUARD.count() << " ms"
                             << (exit.signal
                                     ? " (it died of signal " + std::to_string(exit.signal) + ")"
                                     : std::string());
    EXPECT_EQ(exit.status, status) << ReadBytes(Log());
    if (status != 0) {
      EXPECT_NE(ReadBytes(Log()).find("cut short by"), std::string::npos) << ReadBytes(Log());
    }
    EXPECT_EQ(SanitizerReport(Log()), "");
    EXPECT_EQ(ReadBytes(data_ / "match_settings.json"), MATCH_SETTINGS);
    EXPECT_EQ(ReadBytes(data_ / "color_settings.json"), theme_);
    EXPECT_EQ(Listing(data_), "color_settings.json match_settings.json");
  }

  static bool RealWindow() { return std::getenv("KOLUMO_REAL_WINDOW") != nullptr; }

  fs::path Log() const { return folder_.Path() / "kolumo.log"; }

  platform::TemporaryDataFolder folder_;
  fs::path data_;
  std::string theme_;
  Program program_;
};

TEST_F(Shutdown, SigtermCutsAScriptedRunShortWhileTheComputerSearches) {
  StartScripted();
  if (HasFatalFailure()) return;
  program_.Signal(SIGTERM);
  ExpectCleanEnd(program_.Wait(HANG_GUARD), "SIGTERM, scripted", 1);
}

// The two below need an X server: ctest runs them under xvfb-run where Xvfb is installed.
TEST_F(Shutdown, SigtermWhileTheComputerSearchesEndsAPlayersRunWithStatusZero) {
  if (!RealWindow()) GTEST_SKIP() << "needs a real X window; ctest runs it under xvfb-run";
  StartPlayed();
  if (HasFatalFailure()) return;
  program_.Signal(SIGTERM);
  ExpectCleanEnd(program_.Wait(HANG_GUARD), "SIGTERM", 0);
}

TEST_F(Shutdown, ClosingTheWindowWhileTheComputerSearchesEndsAPlayersRunWithStatusZero) {
  if (!RealWindow()) GTEST_SKIP() << "needs a real X window; ctest runs it under xvfb-run";
  StartPlayed();
  if (HasFatalFailure()) return;
  std::string why;
  ASSERT_TRUE(AskToClose("Kolumo", why)) << why;
  program_.MarkTold();
  ExpectCleanEnd(program_.Wait(HANG_GUARD), "close button", 0);
}

}  // namespace
}  // namespace kolumo_test
