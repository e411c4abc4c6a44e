// The setup screen's switch "Vary the computer's play", through the real screen: what a tap and
// the keyboard do to it, what it writes and when, and what becomes of it against a person.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "model/preferences.h"
#include "platform/platform.h"
#include "platform/selectable.h"
#include "screens/common/scene_names.h"
#include "screens/setup/match_setup_select.h"
#include "screens/setup/setup_scene.h"
#include "tests/screens/setup/setup_fixture.h"
#include "theme/setup_colors.h"
#include "ui/keyboard_focus.h"
#include "ui/scroll_view.h"

namespace {

namespace Setup = Engine::Scene::MatchSetup;
using Setup::Preferences;

constexpr const char* SWITCH = "MatchSetup/Page/Level/Vary";

class VarySwitch : public kolumo_test::SettingsTest {
 protected:
  void SetUp() override {
    Kolumo::SetupColors::Load();
    driver.Register(kolumo_scenes::MATCH_SETUP_SCENE, kolumo_scenes::BuildMatchSetup);
    driver.Register("Elsewhere", [](platform::Scene& scene) { scene.CreateObject("Elsewhere"); });
  }

  void Open() {
    ASSERT_TRUE(driver.Load(kolumo_scenes::MATCH_SETUP_SCENE));
    driver.Step();
  }
  void Leave() { ASSERT_TRUE(driver.Load("Elsewhere")); }
  void TapSwitch() { ASSERT_TRUE(driver.Tap(SWITCH)) << driver.LastError(); }

  const Setup::MatchSetupVarySwitch& Switch() {
    return *driver.Get(SWITCH).GetComponent<Setup::MatchSetupVarySwitch>();
  }
  // What a look at the switch tells: lit or not, and the knob at the right end or the left.
  struct Look {
    bool lit;
    bool knobRight;
  };
  Look Seen() {
    driver.Step();
    const platform::Rect track = driver.RectOf(std::string(SWITCH) + "/Face/Switch");
    const platform::Rect knob = driver.RectOf(std::string(SWITCH) + "/Face/Switch/Knob");
    const float middle = knob.x + knob.width / 2;
    EXPECT_GE(knob.x, track.x) << "the knob stays on its track";
    EXPECT_LE(knob.x + knob.width, track.x + track.width) << "the knob stays on its track";
    return {Switch().colorComponent->imageColorKey == App::Defines::BUTTON_SELECTED_BG_COLOR_KEY,
            middle > track.x + track.width / 2};
  }
  void ExpectShows(bool on, const std::string& when) {
    const Look look = Seen();
    EXPECT_EQ(Switch().selected, on) << when;
    EXPECT_EQ(look.lit, on) << when;
    EXPECT_EQ(look.knobRight, on) << when;
  }

  std::filesystem::path PreferencesPath() const {
    return DataFolder() / std::string(App::Defines::PREFERENCES_PATH);
  }
  std::string ReadPreferences() const {
    std::ifstream in(PreferencesPath(), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

  App::Views::KeyboardFocus& Focus() {
    return *driver.Get("MatchSetup").GetComponent<App::Views::KeyboardFocus>();
  }
  std::string Focused() {
    const platform::Selectable* s = Focus().Focused();
    return s ? s->GetObject().Path() : "";
  }

  platform::HeadlessDriver& driver = Driver();
};

TEST_F(VarySwitch, IsOffAtFirstAndEachTapTurnsItOverAndWritesItsFileAtOnce) {
  Open();
  EXPECT_EQ(driver.TextOf(std::string(SWITCH) + "/Face/Label"), "Vary the computer's play");
  ExpectShows(false, "a first start");
  EXPECT_FALSE(std::filesystem::exists(PreferencesPath())) << "opening the screen writes nothing";

  TapSwitch();
  EXPECT_TRUE(Preferences::vary);
  EXPECT_EQ(ReadPreferences(), R"({"vary":true})") << "written by the tap, before any Start";
  ExpectShows(true, "after one tap");

  TapSwitch();
  EXPECT_FALSE(Preferences::vary);
  EXPECT_EQ(ReadPreferences(), R"({"vary":false})");
  ExpectShows(false, "after two taps");
  EXPECT_FALSE(std::filesystem::exists(SettingsPath()))
      << "the match settings are not written with it";
}

// Unlike a match setting, the choice is not taken back by leaving with Back while a settings
// file is there: the switch said "on", so on it stays, at the next visit and after a restart.
TEST_F(VarySwitch, TheChoiceSurvivesBackAVisitElsewhereAndARestart) {
  WriteSettings(kolumo_test::DEFAULT_FILE);
  Open();
  TapSwitch();
  ASSERT_TRUE(driver.Tap("MatchSetup/Page/Width/Buttons/9")) << driver.LastError();
  ASSERT_TRUE(driver.Tap("MatchSetup/Page/Header/Back")) << driver.LastError();
  driver.Run(0.5f);
  Leave();
  Open();
  EXPECT_EQ(MatchSetupMain::boardWidth, App::BoardWidth::BOARD_WIDTH_7) << "Back drops the width";
  ExpectShows(true, "the next visit");

  // A new process: the defaults in memory, the file on disk.
  Leave();
  Preferences::Reset();
  Open();
  EXPECT_TRUE(Preferences::vary);
  ExpectShows(true, "after a restart");
}

// A file the game cannot use opens the screen with the switch off; it is kept aside, and the
// next tap writes a sound file.
TEST_F(VarySwitch, ADamagedFileOpensTheScreenOffAndIsKeptAside) {
  std::ofstream(PreferencesPath(), std::ios::binary) << R"({"vary":"yes"})";
  Open();
  ExpectShows(false, "a damaged file");
  std::ifstream aside(PreferencesPath().string() + ".bad", std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(aside), std::istreambuf_iterator<char>()),
            R"({"vary":"yes"})");
  TapSwitch();
  EXPECT_EQ(ReadPreferences(), R"({"vary":true})");
}

// A file that cannot be written (a folder stands in its place) loses the choice for no one: it
// holds for this run, and the log says why it was not kept.
TEST_F(VarySwitch, AFailedWriteKeepsTheChoiceForTheRunAndSaysSo) {
  std::filesystem::create_directory(PreferencesPath());
  Open();
  driver.Log().Clear();
  TapSwitch();
  EXPECT_TRUE(Preferences::vary);
  ExpectShows(true, "after a tap that could not be written");
  EXPECT_TRUE(driver.Log().Contains("The preferences were not saved"));
  EXPECT_TRUE(std::filesystem::is_directory(PreferencesPath()));
}

// Against a person the computer plays nothing: the switch is put away (the rows under it move up
// into its place), so no tap and no key reaches it, until the computer is chosen again, when it
// is back as it was.
TEST_F(VarySwitch, AgainstAPersonItIsPutAwayAndTheRowsBelowCloseUp) {
  driver.Screen().Resize({360, 640});
  Open();
  TapSwitch();
  const float piece = driver.RectOf("MatchSetup/Page/Piece").y;
  ASSERT_TRUE(driver.Tap("MatchSetup/Page/Opponent/Buttons/Person")) << driver.LastError();
  driver.Step();
  EXPECT_FALSE(driver.Get(SWITCH).ActiveInHierarchy());
  EXPECT_FALSE(driver.IsTappable(SWITCH));
  EXPECT_GT(driver.RectOf("MatchSetup/Page/Piece").y, piece) << "the rows below move up";
  const platform::Rect level = driver.RectOf("MatchSetup/Page/Level");
  const platform::Rect buttons = driver.RectOf("MatchSetup/Page/Level/Buttons");
  EXPECT_NEAR(level.y - level.height, buttons.y - buttons.height, 0.5f)
      << "the level row ends with its buttons";
  for (int i = 0; i < 80; ++i) {
    driver.PressKey("Tab");
    EXPECT_NE(Focused(), SWITCH);
  }
  EXPECT_TRUE(Preferences::vary) << "the choice itself stays";

  driver.Get("MatchSetup").GetComponent<App::Views::ScrollView>()->ScrollTo(0);
  driver.Step();
  ASSERT_TRUE(driver.Tap("MatchSetup/Page/Opponent/Buttons/Computer")) << driver.LastError();
  driver.Step();
  EXPECT_FLOAT_EQ(driver.RectOf("MatchSetup/Page/Piece").y, piece) << "back in its place";
  ExpectShows(true, "back against the computer");
  TapSwitch();
  EXPECT_FALSE(Preferences::vary) << "in use again against the computer";
}

// Tab reaches the switch on a small phone, the page scrolls it into the window, and Return and
// Space turn it over as a tap does.
TEST_F(VarySwitch, TheKeyboardReachesItAndTurnsItOver) {
  driver.Screen().Resize({360, 640});
  Open();
  for (int i = 0; i < 80 && Focused() != SWITCH; ++i)
    driver.PressKey("Tab");
  ASSERT_EQ(Focused(), SWITCH);
  driver.Step();
  EXPECT_TRUE(driver.IsTappable(SWITCH)) << "in the window";
  driver.PressKey("Return");
  EXPECT_TRUE(Preferences::vary);
  EXPECT_EQ(ReadPreferences(), R"({"vary":true})");
  ExpectShows(true, "after Return");
  driver.PressKey("Space");
  EXPECT_FALSE(Preferences::vary);
  EXPECT_EQ(ReadPreferences(), R"({"vary":false})");
  EXPECT_EQ(Focused(), SWITCH) << "the focus stays on it";
}

}  // namespace
