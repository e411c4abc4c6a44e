// The program's screens as the program registers them, driven headless: the whole road between
// the screens, and the keyboard.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "app/scenes.h"
#include "core/main.h"
#include "model/match_settings.h"
#include "platform/draw.h"
#include "platform/platform.h"
#include "screens/colors/colors_scene.h"
#include "screens/common/scene_names.h"
#include "screens/common/widgets.h"
#include "screens/credits/credits_scene.h"
#include "screens/match/match_keys.h"
#include "screens/match/match_scene.h"
#include "screens/menu/menu_scene.h"
#include "screens/setup/setup_scene.h"
#include "screens/stats/stats_scene.h"
#include "tests/common/event_recorder.h"
#include "tests/common/fixture.h"
#include "theme/setup_colors.h"
#include "ui/scroll_view.h"

namespace {

using App::Events;
using Settings = Engine::Scene::MatchSetup::MatchSetupSettings;

class Screens : public kolumo_test::KolumoTest {
 protected:
  Screens() {
    kolumo_app::RegisterScenes(driver.GetRuntime());
    EXPECT_TRUE(driver.Load(kolumo_scenes::START_SCENE));
    driver.Run(0.5f);
  }

  std::string Shown() { return driver.GetRuntime().ActiveSceneName(); }
  void TapAndWait(const std::string& path) {
    ASSERT_TRUE(driver.Tap(path)) << driver.LastError();
    driver.Run(0.5f);
  }
  void Key(const std::string& name, bool shift = false) {
    platform::KeyEvent key;
    key.name = name;
    key.shift = shift;
    driver.GetRuntime().Key(key);
    key.down = false;
    driver.GetRuntime().Key(key);
    driver.Step();
  }

  platform::HeadlessDriver& driver = Driver();
};

TEST_F(Screens, EveryScreenIsReachedFromTheMenuAndLeadsBack) {
  ASSERT_EQ(Shown(), kolumo_scenes::MAIN_MENU_SCENE);
  EXPECT_EQ(driver.Ads().Calls(), 1);
  const std::vector<std::pair<std::string, std::string>> roads{
      {"MainMenu/Page/Buttons/Play", "MatchSetup/Page/Header/Back"},
      {"MainMenu/Page/Buttons/Settings", "Settings/Page/Header/Back"},
      {"MainMenu/Page/Buttons/Credits", "Credits/Page/Header/Back"},
      {"MainMenu/Page/Buttons/Statistics", "Statistics/Page/Header/Back"},
  };
  for (const auto& [open, back] : roads) {
    TapAndWait(open);
    EXPECT_EQ(Shown(), back.substr(0, back.find('/')));
    EXPECT_LT(driver.AlphaOf(Shown() + "/Overlay"), 0.01f) << "the overlay has cleared";
    TapAndWait(back);
    EXPECT_EQ(Shown(), kolumo_scenes::MAIN_MENU_SCENE);
  }
  EXPECT_EQ(driver.Ads().Calls(), 1) << "the start scene is built once";
}

TEST_F(Screens, AStillScreenStepsNoFrameAndARunningClockOnlyTheFramesItShows) {
  // Played as the backend's loop plays them (HeadlessDriver::Play): a screen where nothing
  // moves sleeps; a match with a running clock wakes for its next second and its bar's next
  // pixel, never sixty times a second.
  struct Case {
    const char* button;  // from the main menu; none for the menu itself
    const char* scene;
  };
  for (const Case& c :
       {Case{nullptr, kolumo_scenes::MAIN_MENU_SCENE},
        Case{"MainMenu/Page/Buttons/Play", kolumo_scenes::MATCH_SETUP_SCENE},
        Case{"MainMenu/Page/Buttons/Settings", kolumo_scenes::SETTINGS_SCENE},
        Case{"MainMenu/Page/Buttons/Credits", kolumo_scenes::CREDITS_SCENE},
        Case{"MainMenu/Page/Buttons/Statistics", kolumo_scenes::STATISTICS_SCENE}}) {
    if (c.button) TapAndWait(c.button);
    ASSERT_EQ(Shown(), c.scene);
    driver.Play(2);  // the opening fade, and the frames that settle it
    const platform::HeadlessDriver::Played minute = driver.Play(60);
    EXPECT_EQ(minute.frames, 0) << c.scene;
    if (const platform::Component* restless = driver.GetRuntime().RestlessUpdater())
      ADD_FAILURE() << c.scene << ": " << typeid(*restless).name() << " on "
                    << restless->GetObject().Path() << " keeps the frames coming";
    if (c.button) {
      Key("Escape");
      driver.Run(0.5f);
    }
  }

  // Two people, the default game clock of six minutes, the first side's running.
  Settings::Opponent = App::Opponent::Human;
  Settings::Timer = App::Timer::Game;
  Settings::Time = App::Time::Match_6;
  TapAndWait("MainMenu/Page/Buttons/Play");
  TapAndWait("MatchSetup/Page/Start");
  ASSERT_EQ(Shown(), kolumo_scenes::MATCH_SCENE);
  driver.Play(2);
  const platform::Canvas& canvas = driver.GetRuntime().GetCanvas();
  const double barPixelsPerSecond =
      driver.RectOf("Match/Header/First/Face/Track").width * canvas.ScaleFactor() / 360.0;
  const platform::HeadlessDriver::Played minute = driver.Play(60);
  EXPECT_EQ(driver.TextOf("Match/Header/First/Face/Time").substr(0, 3), "04:");
  EXPECT_GE(minute.changed, 60) << "every second shows";
  EXPECT_LE(minute.changed, 60 * (1 + barPixelsPerSecond) + 2) << "and every pixel of the bar";
  EXPECT_LE(minute.frames, 3 * minute.changed) << "with at most one frame after each";
}

TEST_F(Screens, TheCreditsLinksOpenTheBrowser) {
  TapAndWait("MainMenu/Page/Buttons/Credits");
  TapAndWait("Credits/Page/Opponent/Link");
  TapAndWait("Credits/Page/Icons/Link");
  TapAndWait("Credits/Page/FiveInARow/Link");
  EXPECT_EQ(driver.Browser().Urls().size(), 3u);
  EXPECT_EQ(Shown(), kolumo_scenes::CREDITS_SCENE);
}

// The pages of the five screens, and the menu buttons that open them.
const std::vector<std::pair<std::string, std::string>>& Pages() {
  static const std::vector<std::pair<std::string, std::string>> pages{
      {"MainMenu/Page", ""},
      {"MatchSetup/Page", "MainMenu/Page/Buttons/Play"},
      {"Settings/Page", "MainMenu/Page/Buttons/Settings"},
      {"Credits/Page", "MainMenu/Page/Buttons/Credits"},
      {"Statistics/Page", "MainMenu/Page/Buttons/Statistics"}};
  return pages;
}

// Every page stands centred across the window, as wide as the window allows (less its margins,
// up to 720 pixels a column) unless it shrinks to fit the window's height; one that cannot fit
// scrolls, and scrolling brings its end into the window.
TEST_F(Screens, EveryScreenUsesTheWindowsWidthAndScrollsOnlyWhereItMust) {
  const std::vector<platform::PixelSize> windows{{360, 640},   {480, 480},   {540, 960},
                                                 {960, 540},   {1080, 1920}, {2560, 1440},
                                                 {1440, 2560}, {1000, 1000}};
  for (const auto& [page, open] : Pages()) {
    if (!open.empty()) TapAndWait(open);
    for (const platform::PixelSize& window : windows) {
      driver.Screen().Resize(window);
      driver.Step();
      const std::string where =
          page + " at " + std::to_string(window.width) + "x" + std::to_string(window.height);
      const platform::Canvas& canvas = driver.GetRuntime().GetCanvas();
      const kolumo_scenes::WindowMetrics m = kolumo_scenes::MetricsFor(canvas);
      const float k = canvas.ScaleFactor();
      auto* flow = driver.Get(page).GetComponent<kolumo_scenes::PageFlow>();
      const platform::Rect r = driver.RectOf(page);
      EXPECT_GE(r.x * k, m.margin - 1) << where;
      EXPECT_NEAR(r.x * k, window.width - (r.x + r.width) * k, 1.0f) << where << ": centred";
      const float columns = flow->TwoColumns() ? 2 : 1;
      const float widest = std::min(window.width - 2 * m.margin, columns * 720 + 80 * k * 2);
      auto* scroll =
          driver.Get(page.substr(0, page.find('/'))).GetComponent<App::Views::ScrollView>();
      if (!flow->Scrolls()) {
        EXPECT_LE(r.y, 0.5f) << where;
        EXPECT_GE((r.y - r.height) * k, -(window.height - m.margin) - 1) << where;
        continue;
      }
      EXPECT_GE(r.width * k, std::min(widest, columns * 720) - 1)
          << where << ": a page that scrolls keeps the window's width";
      EXPECT_NEAR(-r.y * k,
                  flow->FooterPinned() || page != "MainMenu/Page" ? m.headerBottom : m.margin, 1.0f)
          << where << ": it starts under the header";
      scroll->ScrollTo(scroll->MaxOffset());
      driver.Step();
      const platform::Rect end = driver.RectOf(page);
      float bottom = window.height;
      if (flow->FooterPinned())
        bottom = -driver.RectOf(page + "/Start").y * k;  // the setup's pinned Start
      EXPECT_LE(-(end.y - end.height) * k, bottom + 0.5f) << where << ": its end comes into view";
      scroll->ScrollTo(0);
      driver.Step();
    }
    driver.Screen().Resize({1080, 1920});
    driver.Step();
    if (!open.empty()) TapAndWait(page.substr(0, page.find('/')) + "/Page/Header/Back");
  }
  // A small square window: the setup uses its width, not its middle.
  TapAndWait("MainMenu/Page/Buttons/Play");
  driver.Screen().Resize({480, 480});
  driver.Step();
  const float k = driver.GetRuntime().GetCanvas().ScaleFactor();
  const kolumo_scenes::WindowMetrics m = kolumo_scenes::MetricsFor(driver.GetRuntime().GetCanvas());
  EXPECT_NEAR(driver.RectOf("MatchSetup/Page").width * k, 480 - 2 * m.margin, 1.0f);
}

// Every text of the setup, colors and credits screens reads at 12 px or more and lies inside the
// window across, and down once the page has scrolled to it, from a small phone to a large
// landscape window.
TEST_F(Screens, EveryTextIsLargeEnoughToReadAndComesIntoTheWindow) {
  constexpr float MIN_TEXT_PIXELS = 12;
  const std::vector<platform::PixelSize> windows{
      {360, 640}, {480, 480},  {800, 800},   {540, 960},   {720, 1280},
      {960, 540}, {1280, 720}, {2560, 1440}, {1080, 1920}, {600, 480}};
  for (const auto& [page, open] : Pages()) {
    if (open.empty()) continue;
    TapAndWait(open);
    const std::string screen = Shown();
    auto* scroll = driver.Get(screen).GetComponent<App::Views::ScrollView>();
    auto* flow = driver.Get(page).GetComponent<kolumo_scenes::PageFlow>();
    for (const platform::PixelSize& window : windows) {
      driver.Screen().Resize(window);
      driver.Step();
      const platform::Canvas& canvas = driver.GetRuntime().GetCanvas();
      const kolumo_scenes::WindowMetrics m = kolumo_scenes::MetricsFor(canvas);
      const std::string where =
          screen + " at " + std::to_string(window.width) + "x" + std::to_string(window.height);
      // The texts seen fully in the window at some offset of the scroll, from the top down.
      std::set<std::string> seen, all;
      const float step =
          std::max(1.0f, (window.height - m.headerBottom) / canvas.ScaleFactor() / 3);
      for (float offset = 0;; offset += step) {
        scroll->ScrollTo(offset);
        driver.Step();
        const float top = flow->Scrolls() ? m.headerBottom : 0;
        const float bottom = flow->FooterPinned()
                                 ? -driver.RectOf(page + "/Start").y * canvas.ScaleFactor()
                                 : static_cast<float>(window.height);
        platform::ForEachDrawn(driver.GetRuntime(), [&](const platform::DrawItem& item) {
          if (!item.text || item.text->text.empty() || item.alpha < 0.01f) return;
          const std::string path = item.object->Path();
          if (!all.insert(path).second && seen.count(path)) return;
          EXPECT_GE(item.text->fontSize * item.scale * canvas.ScaleFactor(), MIN_TEXT_PIXELS)
              << path << " " << where;
          const platform::Vector2 a = canvas.CanvasToPixel({item.rect.x, item.rect.y});
          const platform::Vector2 b =
              canvas.CanvasToPixel({item.rect.x + item.rect.width, item.rect.y - item.rect.height});
          EXPECT_GE(a.x, -0.5f) << path << " " << where;
          EXPECT_LE(b.x, static_cast<float>(window.width) + 0.5f) << path << " " << where;
          const bool header = path.find("/Header/") != std::string::npos;
          const bool footer = path.find("/Page/Start/") != std::string::npos;
          if ((header || footer) ? (a.y >= -0.5f && b.y <= window.height + 0.5f)
                                 : (a.y >= top - 0.5f && b.y <= bottom + 0.5f))
            seen.insert(path);
        });
        if (offset >= scroll->MaxOffset()) break;
      }
      for (const std::string& path : all)
        EXPECT_TRUE(seen.count(path)) << path << " never comes into the window at " << where;
      EXPECT_GT(all.size(), 10u) << where;
      scroll->ScrollTo(0);
    }
    driver.Screen().Resize({1080, 1920});
    driver.Step();
    TapAndWait(screen + "/Page/Header/Back");
  }
}

// A wide window gives the colors preview the left column: it stands taller there, and the left
// column reaches down about as far as the right one.
TEST_F(Screens, TheColorsPreviewFillsTheLeftColumnOfAWideWindow) {
  TapAndWait("MainMenu/Page/Buttons/Settings");
  const float tall =
      driver.RectOf("Settings/Page/Preview").height / driver.RectOf("Settings/Page/Preview").width;
  driver.Screen().Resize({1920, 1080});
  driver.Step();
  ASSERT_TRUE(driver.Get("Settings/Page").GetComponent<kolumo_scenes::PageFlow>()->TwoColumns());
  const platform::Rect preview = driver.RectOf("Settings/Page/Preview");
  EXPECT_GT(preview.height / preview.width, tall * 1.5f);
  const platform::Rect hint = driver.RectOf("Settings/Page/Hint");
  const platform::Rect colors = driver.RectOf("Settings/Page/Colors");
  EXPECT_LT(hint.x + hint.width, colors.x)
      << "preview and hint on the left, the colors on the right";
  const float left_bottom = hint.y - hint.height, right_bottom = colors.y - colors.height;
  EXPECT_LT(left_bottom - right_bottom, colors.height * 0.25f) << "no tall empty area on the left";
  // Back in a tall window the board and samples stand side by side again.
  driver.Screen().Resize({1080, 1920});
  driver.Step();
  EXPECT_NEAR(
      driver.RectOf("Settings/Page/Preview").height / driver.RectOf("Settings/Page/Preview").width,
      tall, 0.01f);
  ASSERT_TRUE(driver.Tap("Settings/Page/Colors/Line6/Board")) << driver.LastError();
}

TEST_F(Screens, AWideWindowShowsTheSetupInTwoColumnsDrawnLarger) {
  TapAndWait("MainMenu/Page/Buttons/Play");
  const float tall = driver.RectOf("MatchSetup/Page/Start/Face").height;
  driver.Screen().Resize({1920, 1080});
  driver.Step();
  EXPECT_TRUE(driver.Get("MatchSetup/Page").GetComponent<kolumo_scenes::PageFlow>()->TwoColumns());
  const float wide = driver.RectOf("MatchSetup/Page/Start/Face").height;
  EXPECT_GT(wide, tall * 1.3f) << "drawn larger in canvas units";
  // The rows sit side by side: the last row on the right, level with the first on the left.
  EXPECT_GT(driver.RectOf("MatchSetup/Page/WinRow").x, driver.RectOf("MatchSetup/Page/Opponent").x);
  ASSERT_TRUE(driver.Tap("MatchSetup/Page/Width/Buttons/9")) << driver.LastError();
  EXPECT_EQ(Settings::boardWidth, App::BoardWidth::BOARD_WIDTH_9) << "taps land on the scaled page";
}

TEST_F(Screens, EscapeGoesBackEverywhereAndReturnStarts) {
  Key("Return");
  driver.Run(0.5f);
  ASSERT_EQ(Shown(), kolumo_scenes::MATCH_SETUP_SCENE);
  Key("Escape");
  driver.Run(0.5f);
  ASSERT_EQ(Shown(), kolumo_scenes::MAIN_MENU_SCENE);

  TapAndWait("MainMenu/Page/Buttons/Settings");
  TapAndWait("Settings/Page/Colors/Line6/Board");
  EXPECT_LT(driver.WorldPositionOf("Settings/ColorDialog").x, 1);
  Key("Escape");
  driver.Run(0.5f);
  EXPECT_GT(driver.WorldPositionOf("Settings/ColorDialog").x, 5000) << "the dialog closes first";
  EXPECT_EQ(Shown(), kolumo_scenes::SETTINGS_SCENE);
  Key("Escape");
  driver.Run(0.5f);
  EXPECT_EQ(Shown(), kolumo_scenes::MAIN_MENU_SCENE);

  TapAndWait("MainMenu/Page/Buttons/Credits");
  Key("Escape");
  driver.Run(0.5f);
  EXPECT_EQ(Shown(), kolumo_scenes::MAIN_MENU_SCENE);

  TapAndWait("MainMenu/Page/Buttons/Play");
  kolumo_test::EventRecorder events;
  Key("Return");
  EXPECT_EQ(events.Of(Events::MatchLocalStartClick).size(), 1u);

  EXPECT_FALSE(driver.GetRuntime().QuitRequested());
}

TEST_F(Screens, EscapeOnTheMenuQuits) {
  Key("Escape");
  EXPECT_TRUE(driver.GetRuntime().QuitRequested());
}

// The match's keys raise what its controls raise; a stand-in match scene keeps this test to the
// keyboard.
TEST_F(Screens, MatchKeysRaiseTheEventsOfTheMatchControls) {
  // The match's keys on a bare root: the events they raise, without a board to answer them.
  driver.Register(kolumo_scenes::MATCH_SCENE, [](platform::Scene& scene) {
    scene.CreateObject("Match").AddComponent<Engine::Scene::Match::MatchKeys>();
  });
  Settings::boardWidth = App::BoardWidth::BOARD_WIDTH_5;
  ASSERT_TRUE(driver.Load(kolumo_scenes::MATCH_SCENE));
  kolumo_test::EventRecorder events;

  auto columns = [&events] {
    std::vector<int32_t> found;
    for (const auto& raise : events.Of(Events::SlotColumn_Click))
      found.push_back(std::any_cast<int32_t>(raise.payload.at(1)));
    return found;
  };
  Key("3");
  Key("9");       // no ninth column on a board five wide
  Key("Return");  // the cursor stays where the last drop was
  Key("Right");
  Key("Right");
  Key("Right");  // stops at the last column
  Key("Down");
  Key("Left");
  Key("Space");
  EXPECT_EQ(columns(), (std::vector<int32_t>{2, 2, 4, 3}));

  events.Clear();
  Key("U");
  Key("R");
  Key("[");
  Key("]");
  Key("Left", true);
  Key("Right", true);
  Key("Escape");
  EXPECT_EQ(events.Events(),
            (std::vector<Events>{Events::Undo, Events::Game_Start, Events::ClientLookBack,
                                 Events::ClientLookForward, Events::ClientLookBack,
                                 Events::ClientLookForward, Events::CloseMatch}));
  for (const auto& raise : events.Raises()) {
    ASSERT_EQ(raise.payload.size(), 1u);
    EXPECT_EQ(raise.payload[0].type(), typeid(platform::PointerData)) << "as a tap would";
  }
}

TEST_F(Screens, TheKeyboardsColumnIsMarkedOverTheRealBoard) {
  Settings::Opponent = App::Opponent::Human;
  TapAndWait("MainMenu/Page/Buttons/Play");
  TapAndWait("MatchSetup/Page/Start");
  ASSERT_EQ(Shown(), kolumo_scenes::MATCH_SCENE);
  EXPECT_EQ(driver.Find("Match/Aim/Piece"), nullptr) << "no marker before a key";
  Key("Right");  // from the middle column, 3, to 4
  driver.Step();
  const platform::Rect marker = driver.RectOf("Match/Aim/Piece");
  const platform::Rect cell = driver.RectOf("Match/Board/Frame/Empty/Row 0/Cell 4");
  EXPECT_NEAR(marker.x + marker.width / 2, cell.x + cell.width / 2, 1.0f);
  EXPECT_GT(marker.y - marker.height, cell.y) << "above the top row";
  kolumo_test::EventRecorder events;
  Key("Return");
  driver.Run(0.5f);
  ASSERT_EQ(events.Of(Events::Slot_Put).size(), 1u) << "the move was played";
  EXPECT_EQ(std::any_cast<int32_t>(events.Of(Events::Slot_Put)[0].payload.at(1)), 4);
}

// Every screen leaves the same way: a second tap during the cover's fade (a key still reaches the
// controller under the cover) changes nothing, so the next screen is asked for once and a settings
// file is written once. Each screen runs alone, without the scene flow, so nothing takes it away
// before a second leave could act.
struct SecondTapCase {
  const char* screen;
  void (*build)(platform::Scene&);
  Events tap;             // what the leaving control raises
  Events leave;           // the navigation event that the flow answers with the next scene
  std::string_view file;  // the settings file the leave writes, or empty

  friend void PrintTo(const SecondTapCase& c, std::ostream* os) { *os << c.screen; }
};

class SecondTap : public kolumo_test::KolumoTest,
                  public testing::WithParamInterface<SecondTapCase> {};

TEST_P(SecondTap, DuringTheFadeAsksForOneSceneAndWritesOnce) {
  const SecondTapCase& c = GetParam();
  Settings::Opponent = App::Opponent::Human;  // no search in the match
  Kolumo::SetupColors::Load();                // as the start scene does: a theme to save
  platform::HeadlessDriver& driver = Driver();
  driver.Register(c.screen, c.build);
  ASSERT_TRUE(driver.Load(c.screen));
  driver.Run(0.5f);

  // A write shows as the file appearing; it is taken away at once, so each write counts.
  const std::filesystem::path file = DataFolder() / std::string(c.file);
  auto taken = [&] { return !c.file.empty() && std::filesystem::remove(file); };
  taken();
  int writes = 0;
  auto frames = [&](int n) {
    for (int i = 0; i < n; ++i) {
      driver.Step();
      if (taken()) ++writes;
    }
  };
  kolumo_test::EventRecorder events;
  App::Main::Handle(c.tap, App::Payload{platform::PointerData{}});
  frames(6);  // a tenth of a second: the cover is still fading in
  ASSERT_TRUE(events.Of(c.leave).empty()) << "the screen waits for its cover";
  App::Main::Handle(c.tap, App::Payload{platform::PointerData{}});
  frames(60);
  EXPECT_EQ(events.Of(c.leave).size(), 1u);
  if (!c.file.empty()) {
    EXPECT_EQ(writes, 1);
  }
}

INSTANTIATE_TEST_SUITE_P(
    EveryScreen, SecondTap,
    testing::Values(
        SecondTapCase{"Menu",
                      kolumo_scenes::BuildMainMenu,
                      Events::MatchLocalSetupStartClick,
                      Events::ShowMatchSetup,
                      {}},
        SecondTapCase{"Setup", kolumo_scenes::BuildMatchSetup, Events::MatchLocalStartClick,
                      Events::Local_Match_Start, App::Defines::MATCH_SETTINGS_PATH},
        SecondTapCase{
            "Match", kolumo_scenes::BuildMatch, Events::CloseMatch, Events::ShowMainMenu, {}},
        SecondTapCase{"Colors", kolumo_scenes::BuildSettings, Events::CloseSettingsClick,
                      Events::CloseSettings, App::Defines::COLOR_SETTINGS_PATH},
        SecondTapCase{"Credits",
                      kolumo_scenes::BuildCredits,
                      Events::CloseCreditsClick,
                      Events::CloseCredits,
                      {}},
        SecondTapCase{"Statistics",
                      kolumo_scenes::BuildStatistics,
                      Events::CloseStatisticsClick,
                      Events::CloseStatistics,
                      {}}),
    [](const testing::TestParamInfo<SecondTapCase>& info) { return info.param.screen; });

}  // namespace
