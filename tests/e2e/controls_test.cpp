// Every control of every screen, as the program registers them and as the dump of the tree shows
// them: a thumb's size in small windows, one back button in one place, and the keyboard reaching
// and pressing each.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "app/scenes.h"
#include "core/main.h"
#include "model/match_settings.h"
#include "platform/json.h"
#include "platform/platform.h"
#include "platform/selectable.h"
#include "screens/colors/settings_view.h"
#include "screens/common/scene_names.h"
#include "tests/common/event_recorder.h"
#include "tests/common/fixture.h"
#include "tests/common/process_state.h"
#include "theme/color_registry.h"
#include "ui/keyboard_focus.h"
#include "ui/modal.h"
#include "ui/scroll_view.h"
#include "ui/view.h"

namespace {

using Settings = Engine::Scene::MatchSetup::MatchSetupSettings;

// One object as the dump lists it.
struct Dumped {
  std::string path;
  bool active = false;
  bool control = false;
  bool tappable = false;
  int x = 0, y = 0, width = 0, height = 0;
};

// A state of a screen the tests open from the main menu: a name, and the steps that lead there.
struct State {
  const char* name;
  std::function<void(platform::HeadlessDriver&)> open;
};

void TapAndWait(platform::HeadlessDriver& driver, const std::string& path) {
  ASSERT_TRUE(driver.Tap(path)) << driver.LastError();
  driver.Run(0.5f);
}

// A match between two people on the stored board, from the menu.
void StartMatch(platform::HeadlessDriver& driver) {
  TapAndWait(driver, "MainMenu/Page/Buttons/Play");
  TapAndWait(driver, "MatchSetup/Page/Opponent/Buttons/Person");
  TapAndWait(driver, "MatchSetup/Page/Start");
}

// Drops pieces in the columns (from 1) by their number keys, each fall played out.
void Drop(platform::HeadlessDriver& driver, std::initializer_list<int> columns) {
  for (const int column : columns) {
    driver.PressKey(std::to_string(column));
    driver.Run(0.5f);
  }
}

// Shows a dialog of the screen, as the control that opens it would.
void ShowDialog(platform::HeadlessDriver& driver, const std::string& path) {
  driver.Get(path).GetComponent<Modal>()->Show();
  driver.Run(0.5f);
}

const std::vector<State>& States() {
  static const std::vector<State> states{
      {"menu", [](platform::HeadlessDriver&) {}},
      {"setup", [](platform::HeadlessDriver& d) { TapAndWait(d, "MainMenu/Page/Buttons/Play"); }},
      {"setup against a person",
       [](platform::HeadlessDriver& d) {
         TapAndWait(d, "MainMenu/Page/Buttons/Play");
         TapAndWait(d, "MatchSetup/Page/Opponent/Buttons/Person");
       }},
      {"colors",
       [](platform::HeadlessDriver& d) { TapAndWait(d, "MainMenu/Page/Buttons/Settings"); }},
      {"color dialog",
       [](platform::HeadlessDriver& d) {
         TapAndWait(d, "MainMenu/Page/Buttons/Settings");
         TapAndWait(d, "Settings/Page/Colors/Line1/Background");
       }},
      {"reset question",
       [](platform::HeadlessDriver& d) {
         TapAndWait(d, "MainMenu/Page/Buttons/Settings");
         ShowDialog(d, "Settings/ResetDialog");
       }},
      {"credits",
       [](platform::HeadlessDriver& d) { TapAndWait(d, "MainMenu/Page/Buttons/Credits"); }},
      {"statistics",
       [](platform::HeadlessDriver& d) { TapAndWait(d, "MainMenu/Page/Buttons/Statistics"); }},
      {"match", StartMatch},
      {"restart question",
       [](platform::HeadlessDriver& d) {
         StartMatch(d);
         Drop(d, {4});
         TapAndWait(d, "Match/Actions/Restart");
       }},
      {"end of a game",
       [](platform::HeadlessDriver& d) {
         StartMatch(d);
         Drop(d, {1, 2, 1, 2, 1, 2, 1});
         d.Run(1.5f);
       }},
      {"menu with a kept match",
       [](platform::HeadlessDriver& d) {
         StartMatch(d);
         Drop(d, {4});
         TapAndWait(d, "Match/Actions/Close");
       }},
      {"replace question",
       [](platform::HeadlessDriver& d) {
         StartMatch(d);
         Drop(d, {4});
         TapAndWait(d, "Match/Actions/Close");
         TapAndWait(d, "MainMenu/Page/Buttons/Play");
       }},
  };
  return states;
}

class Controls : public kolumo_test::KolumoTest {
 protected:
  // A fresh run of the program's scenes in a window of `size`, at the menu.
  void Begin(platform::PixelSize size = {1080, 1920}, float density = 1) {
    EndDriver();
    kolumo_test::ResetProcessState();
    // No settings file of an earlier run: each run starts as a first start.
    for (const auto& entry : std::filesystem::directory_iterator(DataFolder()))
      std::filesystem::remove_all(entry.path());
    Settings::Opponent = App::Opponent::AI;
    platform::HeadlessDriver& driver = Driver();
    driver.Screen().Resize(size);
    driver.Screen().SetPixelsPerPoint(density);
    kolumo_app::RegisterScenes(driver.GetRuntime());
    ASSERT_TRUE(driver.Load(kolumo_scenes::START_SCENE));
    driver.Run(0.5f);
  }

  std::vector<Dumped> Dump() {
    std::vector<Dumped> out;
    const auto tree = platform::ParseOrderedJson(Driver().Dump());
    EXPECT_TRUE(tree.has_value());
    if (!tree) return out;
    for (const auto& o : (*tree)["objects"]) {
      Dumped d;
      d.path = o["path"].get<std::string>();
      d.active = o["active"].get<bool>();
      d.control = o["control"].get<bool>();
      d.tappable = o["tappable"].get<bool>();
      d.x = o["rect"]["x"].get<int>();
      d.y = o["rect"]["y"].get<int>();
      d.width = o["rect"]["width"].get<int>();
      d.height = o["rect"]["height"].get<int>();
      out.push_back(d);
    }
    return out;
  }

  // The screen's root has the scene's name.
  App::Views::KeyboardFocus& Focus() {
    return *Driver()
                .Get(Driver().GetRuntime().ActiveSceneName())
                .GetComponent<App::Views::KeyboardFocus>();
  }
  std::string Focused() {
    const platform::Selectable* s = Focus().Focused();
    return s ? s->GetObject().Path() : "";
  }
  void Key(const std::string& name, bool shift = false) {
    platform::KeyEvent key;
    key.name = name;
    key.shift = shift;
    Driver().PressKey(key);
  }
};

// Every control a finger can reach is at least 44 x 44 window pixels, on a small phone and in a
// small square window, the match's actions included (its board's cells are no controls: a
// 15 x 15 board cannot give them 44 pixels). A page that scrolls is dumped at every stop of its
// scroll, so that what a finger reaches after a drag is checked too.
TEST_F(Controls, EveryControlIsAThumbsSizeInSmallWindows) {
  for (const platform::PixelSize size : {platform::PixelSize{360, 640}, {480, 480}}) {
    for (const State& state : States()) {
      Begin(size);
      state.open(Driver());
      const std::string where = std::string(state.name) + " at " + std::to_string(size.width) +
                                "x" + std::to_string(size.height);
      auto* scroll = Driver()
                         .Get(Driver().GetRuntime().ActiveSceneName())
                         .GetComponent<App::Views::ScrollView>();
      std::map<std::string, Dumped> reached;
      for (float offset = 0;; offset += 100) {
        if (scroll) scroll->ScrollTo(offset);
        Driver().Step();
        for (const Dumped& d : Dump())
          if (d.control && d.active && d.tappable) reached.emplace(d.path, d);
        if (!scroll || offset >= scroll->MaxOffset()) break;
      }
      EXPECT_GE(reached.size(), 2u) << where;
      for (const auto& [path, d] : reached) {
        EXPECT_GE(d.width, 44) << path << " in the " << where;
        EXPECT_GE(d.height, 44) << path << " in the " << where;
        EXPECT_GE(d.x, 0) << path << " in the " << where << ": inside the window";
        EXPECT_LE(d.x + d.width, size.width) << path << " in the " << where;
      }
    }
  }
}

// A dense display (a phone's browser at twice the pixels) gets the same screens as a plain one
// of its size in window units: every control twice the pixels, the back button where it was.
TEST_F(Controls, ADenseDisplayKeepsEveryControlAThumbsSize) {
  std::map<std::string, Dumped> plain, dense;
  for (const float density : {1.0f, 2.0f}) {
    Begin({static_cast<int>(360 * density), static_cast<int>(640 * density)}, density);
    TapAndWait(Driver(), "MainMenu/Page/Buttons/Play");
    for (const Dumped& d : Dump())
      if (d.control && d.active && d.tappable) (density == 1 ? plain : dense).emplace(d.path, d);
  }
  ASSERT_FALSE(dense.empty());
  EXPECT_EQ(dense.size(), plain.size()) << "as much of the page in the window";
  for (const auto& [path, d] : dense) {
    EXPECT_GE(d.width, 88) << path;
    EXPECT_GE(d.height, 88) << path;
    ASSERT_TRUE(plain.count(path)) << path;
    EXPECT_NEAR(d.x, 2 * plain.at(path).x, 2) << path;
    EXPECT_NEAR(d.width, 2 * plain.at(path).width, 2) << path;
  }
}

// The back button has one box on every screen that has one, at every window size, and each
// title stands level with it.
TEST_F(Controls, TheBackButtonHasOneBoxOnEveryScreen) {
  const std::vector<std::pair<std::string, std::string>> screens{
      {"MainMenu/Page/Buttons/Play", "MatchSetup"},
      {"MainMenu/Page/Buttons/Settings", "Settings"},
      {"MainMenu/Page/Buttons/Credits", "Credits"}};
  for (const platform::PixelSize size : {platform::PixelSize{360, 640},
                                         {480, 480},
                                         {540, 960},
                                         {1280, 720},
                                         {1080, 1920},
                                         {2560, 1440}}) {
    std::map<std::string, Dumped> backs;
    for (const auto& [open, screen] : screens) {
      Begin(size);
      TapAndWait(Driver(), open);
      std::map<std::string, Dumped> byPath;
      for (const Dumped& d : Dump())
        byPath[d.path] = d;
      const Dumped& back = byPath.at(screen + "/Page/Header/Back");
      EXPECT_TRUE(back.control && back.tappable) << screen;
      backs[screen] = back;
      const Dumped& face = byPath.at(screen + "/Page/Header/Back/Face");
      const Dumped& title = byPath.at(screen + "/Page/Header/Title");
      EXPECT_NEAR(title.y + title.height / 2.0, face.y + face.height / 2.0, 1.0)
          << screen << " at " << size.width << "x" << size.height << ": the title is level";
    }
    const Dumped& first = backs.begin()->second;
    for (const auto& [screen, back] : backs) {
      const std::string where =
          screen + " at " + std::to_string(size.width) + "x" + std::to_string(size.height);
      EXPECT_EQ(back.x, first.x) << where;
      EXPECT_EQ(back.y, first.y) << where;
      EXPECT_EQ(back.width, first.width) << where;
      EXPECT_EQ(back.height, first.height) << where;
    }
  }
}

// What a press may change, seen from outside: an event on the bus, a page opened in the browser,
// a dialog shown or hidden, a color of the theme, a request to quit, a file of the data folder.
struct Effects {
  Effects(platform::HeadlessDriver& d, std::filesystem::path data) : driver(d), folder(data) {}
  std::string Now() const {
    std::string s = Shown();
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
      if (!entry.is_regular_file()) continue;
      std::ifstream in(entry.path(), std::ios::binary);
      s += "/" + entry.path().filename().string() + "=" +
           std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    return s;
  }
  std::string Shown() const {
    std::string s = std::to_string(events.Raises().size()) + "/" +
                    std::to_string(driver.Browser().Urls().size()) + "/" +
                    std::to_string(driver.GetRuntime().QuitRequested());
    for (std::size_t i = 0; i < driver.GetRuntime().RootCount(); ++i)
      Dialogs(driver.GetRuntime().Root(i), s);
    for (const auto& [key, c] : App::Settings::KColor::Colors())
      s += "/" + key + std::to_string(c.r + c.g * 2 + c.b * 3 + c.a * 4);
    return s;
  }
  static void Dialogs(const platform::Object& o, std::string& s) {
    if (o.GetComponent<Modal>()) s += App::Views::IsParked(o.Rect()) ? "/parked" : "/shown";
    for (std::size_t i = 0; i < o.ChildCount(); ++i)
      Dialogs(o.Child(i), s);
  }
  platform::HeadlessDriver& driver;
  std::filesystem::path folder;
  kolumo_test::EventRecorder events;
};

// On the menu, the setup, the colors screen with its two dialogs and the credits, Tab stops at
// every control a finger can tap, each once, round the end; and Return (or an arrow, for a
// control that holds a value) at each of them does something.
TEST_F(Controls, TheKeyboardReachesAndPressesEveryControlOfEveryScreen) {
  for (const State& state : States()) {
    Begin();
    state.open(Driver());
    // The match keeps its own keys.
    if (Driver().GetRuntime().ActiveSceneName() == kolumo_scenes::MATCH_SCENE) continue;
    std::set<std::string> tappable;
    for (const Dumped& d : Dump())
      if (d.control && d.active && d.tappable) tappable.insert(d.path);
    ASSERT_FALSE(tappable.empty()) << state.name;

    std::vector<std::string> walk;
    for (std::size_t i = 0; i < tappable.size(); ++i) {
      Key("Tab");
      walk.push_back(Focused());
    }
    EXPECT_EQ(std::set<std::string>(walk.begin(), walk.end()), tappable)
        << state.name << ": every control a finger can tap, and no other";
    EXPECT_EQ(walk.size(), tappable.size()) << state.name;
    Key("Tab");
    EXPECT_EQ(Focused(), walk.front()) << state.name << ": round the end";
    Key("Tab", true);
    EXPECT_EQ(Focused(), walk.back()) << state.name << ": Shift+Tab goes back round the start";

    for (std::size_t i = 0; i < walk.size(); ++i) {
      Begin();
      state.open(Driver());
      for (std::size_t k = 0; k <= i; ++k)
        Key("Tab");
      ASSERT_EQ(Focused(), walk[i]) << state.name;
      Effects effects(Driver(), DataFolder());
      const std::string before = effects.Now();
      const bool steps = Focus().Focused()->TakesSteps();
      Key(steps ? "Left" : "Return");
      Driver().Run(0.3f);
      EXPECT_NE(effects.Now(), before) << walk[i] << " in the " << state.name << " did nothing";
    }
  }
}

// A disabled row is drawn dimmed, the keyboard passes it by, and a tap on it changes nothing.
TEST_F(Controls, TheLevelRowIsDeafWhileTheOpponentIsAPerson) {
  Begin({360, 640});
  TapAndWait(Driver(), "MainMenu/Page/Buttons/Play");
  TapAndWait(Driver(), "MatchSetup/Page/Opponent/Buttons/Person");
  EXPECT_LT(Driver().AlphaOf("MatchSetup/Page/Level/Buttons/5"), 0.5f) << "dimmed";
  const platform::Vector2 at = Driver().Get("MatchSetup/Page/Level/Buttons/5").TapPoint();
  kolumo_test::EventRecorder events;
  Driver().TapAt(at);
  EXPECT_EQ(Settings::AILevel, App::AILevel::AILevel_3);
  EXPECT_TRUE(events.Of(App::Events::SelectSetAILevel).empty());
  for (int i = 0; i < 80; ++i) {
    Key("Tab");
    EXPECT_EQ(Focused().find("/Level/"), std::string::npos) << Focused();
  }
  TapAndWait(Driver(), "MatchSetup/Page/Opponent/Buttons/Computer");
  ASSERT_TRUE(Driver().Tap("MatchSetup/Page/Level/Buttons/5")) << Driver().LastError();
  EXPECT_EQ(Settings::AILevel, App::AILevel::AILevel_5) << "back in use against the computer";
}

// Focus that goes below the window scrolls the page, and Start stays in reach all along.
TEST_F(Controls, TheKeyboardScrollsToWhatItFocuses) {
  Begin({360, 640});
  TapAndWait(Driver(), "MainMenu/Page/Buttons/Play");
  auto* scroll = Driver().Get("MatchSetup").GetComponent<App::Views::ScrollView>();
  ASSERT_TRUE(scroll->Scrolls());
  while (Focused() != "MatchSetup/Page/TurnClock/Buttons/80")
    Key("Tab");
  Driver().Step();
  EXPECT_GT(scroll->Offset(), 0);
  EXPECT_TRUE(Driver().IsTappable("MatchSetup/Page/TurnClock/Buttons/80"))
      << "in the window, not under the Start button";
  EXPECT_TRUE(Driver().IsTappable("MatchSetup/Page/Start"));
  kolumo_test::EventRecorder events;
  Key("Return");
  EXPECT_EQ(Settings::Time, App::Time::Turn_80);
  // The back button and Start stand still: focusing them scrolls nothing.
  const float offset = scroll->Offset();
  while (Focused() != "MatchSetup/Page/Header/Back" && Focused() != "MatchSetup/Page/Start")
    Key("Tab");
  EXPECT_EQ(scroll->Offset(), offset) << Focused();
}

}  // namespace
