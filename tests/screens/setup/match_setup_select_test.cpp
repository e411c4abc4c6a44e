/*
 * Opens the real setup scene in the headless driver, taps its buttons and checks both the stored
 * settings and the buttons that light up. A tap announces an event with a typed value; the
 * settings handlers store it, and the selector components on the buttons listen too and update
 * their highlight. Storing and lighting are therefore separate, and some tests pin down cases
 * where they differ, such as a height above the width. The settings are static and survive a scene
 * change, while the selectors are built anew on each visit and must show what is stored.
 */
#include "screens/setup/match_setup_select.h"

#include <gtest/gtest.h>

#include "core/ai_levels.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "screens/common/scene_names.h"
#include "screens/setup/levels.h"
#include "screens/setup/setup_scene.h"
#include "tests/common/event_recorder.h"
#include "tests/screens/setup/setup_fixture.h"
#include "theme/setup_colors.h"

namespace {

using App::Events;
using App::Payload;
namespace Setup = Engine::Scene::MatchSetup;

// The real setup screen, driven through taps on its buttons.
class Selectors : public kolumo_test::SettingsTest {
 protected:
  void SetUp() override {
    Kolumo::SetupColors::Load();
    driver.Register(kolumo_scenes::MATCH_SETUP_SCENE, kolumo_scenes::BuildMatchSetup);
    // An empty scene to go to, so that opening the setup screen again is a true second visit with
    // new components.
    driver.Register("Elsewhere", [](platform::Scene& scene) { scene.CreateObject("Elsewhere"); });
  }

  // An ASSERT inside a helper ends only the helper. The failure is recorded, but the calling test
  // goes on to its next line.
  void Open() { ASSERT_TRUE(driver.Load(kolumo_scenes::MATCH_SETUP_SCENE)); }
  // Tap("Width", "9") taps the object at MatchSetup/Page/Width/Buttons/9. The names are those of
  // the scene objects, not the labels on screen, so a changed label does not break a test.
  void Tap(const std::string& row, const std::string& button) {
    ASSERT_TRUE(driver.Tap("MatchSetup/Page/" + row + "/Buttons/" + button)) << driver.LastError();
  }
  template <class S>
  const S& Selector(const std::string& row, const std::string& button) {
    // The caller must name the selector type which that row really uses, because the result is
    // dereferenced without a check. The reference belongs to the open scene and must not be kept
    // across a load.
    return *driver.Get("MatchSetup/Page/" + row + "/Buttons/" + button).GetComponent<S>();
  }
  bool HeightSelected(int h) {
    return Selector<Setup::MatchSetupSelectBoardHeight>("Height", std::to_string(h)).selected;
  }
  // Both clock rows use the same selector type and share lengths such as 10 and 20, so only the
  // row name tells a minutes button from a seconds button.
  bool GameSelected(const std::string& b) {
    return Selector<Setup::MatchSetupSelectTime>("GameClock", b).selected;
  }
  bool TurnSelected(const std::string& b) {
    return Selector<Setup::MatchSetupSelectTime>("TurnClock", b).selected;
  }

  platform::HeadlessDriver& driver = Driver();
};

TEST_F(Selectors, TheScreenOpensOnTheDefaultsWithOneChoiceLitPerRow) {
  Open();
  EXPECT_TRUE(Selector<Setup::MatchSetupSelectOpponent>("Opponent", "Computer").selected);
  EXPECT_FALSE(Selector<Setup::MatchSetupSelectOpponent>("Opponent", "Person").selected);
  EXPECT_TRUE(Selector<Setup::MatchSetupSelectAILevel>("Level", "3").selected);
  EXPECT_TRUE(Selector<Setup::MatchSetupSelectPiece>("Piece", "First").selected);
  EXPECT_TRUE(Selector<Setup::MatchSetupSelectBoardWidth>("Width", "7").selected);
  EXPECT_TRUE(HeightSelected(6));
  EXPECT_TRUE(Selector<Setup::MatchSetupSelectWinRow>("WinRow", "4").selected);
  EXPECT_TRUE(GameSelected("6"));
  // Going through all 13 widths proves that 7 is lit and that no second button is lit beside it.
  for (int w = 3; w <= 15; ++w)
    EXPECT_EQ(Selector<Setup::MatchSetupSelectBoardWidth>("Width", std::to_string(w)).selected,
              w == 7);
  const auto& lit = Selector<Setup::MatchSetupSelectBoardWidth>("Width", "7");
  EXPECT_EQ(lit.colorComponent->imageColorKey, "bg_button_selected");
  EXPECT_EQ(lit.textColorComponent->textColorKey, "fg_button_selected");
  const auto& person = Selector<Setup::MatchSetupSelectOpponent>("Opponent", "Person");
  EXPECT_EQ(person.colorComponent->imageColorKey, "bg_button");
  EXPECT_EQ(person.textColorComponent->imageColorKey, "fg_button");  // an icon: the image key
}

TEST_F(Selectors, AHeightAboveTheWidthIsStoredButRepaintsNothing) {
  Open();
  // The default board is 7 wide, so 9 is above the width: the setting takes it, but the highlight
  // stays on 6. Setting and row disagree from here on, even after the width tap below makes 9 fit.
  Tap("Height", "9");
  EXPECT_EQ(Setup::MatchSetupMain::boardHeight, App::BoardHeight::BOARD_HEIGHT_9);
  EXPECT_TRUE(HeightSelected(6));
  EXPECT_FALSE(HeightSelected(9));
  Tap("Width", "9");
  EXPECT_TRUE(HeightSelected(6)) << "a width tap does not repaint the height row";
  EXPECT_FALSE(HeightSelected(9));
}

TEST_F(Selectors, AHeightWithinTheWidthMovesTheHighlight) {
  Open();
  // 7 equals the default width, so this is the highest button that still moves the highlight; the
  // limit includes the width itself.
  Tap("Height", "7");
  EXPECT_TRUE(HeightSelected(7));
  EXPECT_FALSE(HeightSelected(6));
  Tap("Height", "7");  // again: nothing changes
  EXPECT_TRUE(HeightSelected(7));
  EXPECT_EQ(Setup::MatchSetupMain::boardHeight, App::BoardHeight::BOARD_HEIGHT_7);
}

TEST_F(Selectors, TenMinutesAndTenSecondsAreTwoChoices) {
  Open();
  // A bare 10 would become a turn clock. The button sends its row's kind along with the length,
  // which is what makes this one a game clock.
  Tap("GameClock", "10");
  EXPECT_EQ(Setup::MatchSetupMain::Timer, App::Timer::Game);
  EXPECT_EQ(Setup::MatchSetupMain::Time, App::Time::Match_10);
  EXPECT_TRUE(GameSelected("10"));
  EXPECT_FALSE(TurnSelected("10"));
  EXPECT_FALSE(GameSelected("6"));

  Tap("TurnClock", "10");
  EXPECT_EQ(Setup::MatchSetupMain::Timer, App::Timer::Turn);
  EXPECT_EQ(Setup::MatchSetupMain::Time, App::Time::Turn_10);
  EXPECT_TRUE(TurnSelected("10"));
  EXPECT_FALSE(GameSelected("10"));

  // Thirty seconds stays a turn clock, twenty minutes a game clock.
  Tap("TurnClock", "30");
  // A bare 30 would be taken for a game clock, so this holds only because the row's kind is sent
  // too.
  EXPECT_EQ(Setup::MatchSetupMain::Timer, App::Timer::Turn);
  Tap("GameClock", "20");
  EXPECT_EQ(Setup::MatchSetupMain::Timer, App::Timer::Game);
  EXPECT_EQ(App::ToInt(Setup::MatchSetupMain::Time.Get()), 20);
}

TEST_F(Selectors, TimeButtonsWithoutARowLightTogetherAndTheNumberDecides) {
  driver.Register("Pair", [](platform::Scene& scene) {
    platform::Object& root = scene.CreateObject("Pair");
    // The controller brings in the settings handlers that store the tapped length; its overlay is
    // left unset in this small scene.
    root.AddComponent<Setup::MatchSetupMain>();
    for (const char* name : {"Minutes", "Seconds"}) {
      platform::Object& b = root.CreateChild(name);
      // Each button needs an area to be hit. Both are 100 wide and start at the same place, so the
      // second is moved 200 to the side below; otherwise a tap could land on the wrong one.
      b.Rect().SetSize(100, 100);
      b.AddComponent<platform::Image>();
      b.AddComponent<Setup::MatchSetupSelectTime>().value = App::Time::Match_10;
    }
    root.Child(1).Rect().SetLocalPosition(200, 0);
  });
  ASSERT_TRUE(driver.Load("Pair"));
  ASSERT_TRUE(driver.Tap("Pair/Minutes"));
  // Neither button was given a kind, so both match the announced length of 10 and both light. The
  // stored kind then follows from the number alone, and 10 means a turn clock.
  EXPECT_TRUE(driver.Get("Pair/Minutes").GetComponent<Setup::MatchSetupSelectTime>()->selected);
  EXPECT_TRUE(driver.Get("Pair/Seconds").GetComponent<Setup::MatchSetupSelectTime>()->selected);
  EXPECT_EQ(Setup::MatchSetupMain::Timer, App::Timer::Turn);
}

TEST_F(Selectors, OpeningTheScreenKeepsTheStoredClockKind) {
  // The same length is stored once with each kind. If opening the screen announced the length
  // alone, the number rule would give both files the same kind, and one of the two halves of this
  // test would fail.
  WriteSettings(R"({"Timer":1,"Time":20})");
  Open();
  EXPECT_EQ(Setup::MatchSetupMain::Timer, App::Timer::Game);
  EXPECT_TRUE(GameSelected("20"));
  EXPECT_FALSE(TurnSelected("20"));

  WriteSettings(R"({"Timer":2,"Time":20})");
  // The settings are read when the screen opens, so the new file takes effect only after leaving
  // and coming back.
  ASSERT_TRUE(driver.Load("Elsewhere"));
  Open();
  EXPECT_EQ(Setup::MatchSetupMain::Timer, App::Timer::Turn);
  EXPECT_TRUE(TurnSelected("20"));
  EXPECT_FALSE(GameSelected("20"));
}

TEST_F(Selectors, AStoredHeightAboveTheWidthLeavesTheRowAsBuilt) {
  WriteSettings(R"({"boardWidth":5,"boardHeight":9})");
  Open();
  // 9 is above the width of 5, and the rule for taps holds for stored values too: the row is not
  // repainted. Its buttons are built unlit, so none is lit, not even the default 6.
  for (int h = 3; h <= 15; ++h)
    EXPECT_FALSE(HeightSelected(h)) << h;
  EXPECT_TRUE(Selector<Setup::MatchSetupSelectBoardWidth>("Width", "5").selected);
}

// A 3 x 3 board with 7 in a row could only end in a draw: the screen offers only the lengths
// that fit the board (at most its longer side), and lowers a longer one to the longest that does.
TEST_F(Selectors, OnlyWinLengthsThatFitTheBoardAreOffered) {
  Open();
  // Checks the rule and its effect together: the selector says whether its length is offered, and
  // the driver says whether a tap would get through.
  const auto offered = [this](int n) {
    return Selector<Setup::MatchSetupSelectWinRow>("WinRow", std::to_string(n)).Offered() &&
           driver.IsTappable("MatchSetup/Page/WinRow/Buttons/" + std::to_string(n));
  };
  const auto lit = [this](int n) {
    return Selector<Setup::MatchSetupSelectWinRow>("WinRow", std::to_string(n)).selected;
  };
  // Traced through: on the default 7 x 6 board 7 fits. Width 3 leaves 6 as the longer side and
  // lowers the length to 6, then height 3 lowers it to 3. The length is chosen first because 7
  // could not be tapped on the small board.
  Tap("WinRow", "7");
  Tap("Width", "3");
  Tap("Height", "3");
  EXPECT_EQ(Setup::MatchSetupMain::winRow, App::WinRow::Row_3);
  for (int n = 3; n <= 7; ++n) {
    EXPECT_EQ(offered(n), n == 3) << n;
    EXPECT_EQ(lit(n), n == 3) << n;
  }
  EXPECT_LT(driver.AlphaOf("MatchSetup/Page/WinRow/Buttons/7"), 1);
  // A tap on a length that is not offered fails in the driver, and the setting below stays at 3.
  EXPECT_FALSE(driver.Tap("MatchSetup/Page/WinRow/Buttons/5"));
  EXPECT_EQ(Setup::MatchSetupMain::winRow, App::WinRow::Row_3);
  // A wider board offers more; the length chosen stays until a smaller board cannot hold it.
  Tap("Width", "5");
  // The board is now 5 x 3, so lengths up to 5 are offered. The chosen 3 is not raised again, as
  // only a length that no longer fits is changed.
  for (int n = 3; n <= 7; ++n)
    EXPECT_EQ(offered(n), n <= 5) << n;
  EXPECT_TRUE(lit(3));
  Tap("WinRow", "5");
  Tap("Width", "4");
  // On a 4 x 3 board the 5 no longer fits and drops to 4, the longest that does, and the highlight
  // moves along with the setting.
  EXPECT_EQ(Setup::MatchSetupMain::winRow, App::WinRow::Row_4);
  EXPECT_TRUE(lit(4));
  EXPECT_FALSE(lit(5));
  // A tall board holds a line down its longer side.
  Tap("Height", "9");
  // The height of 9 is above the width of 4, so its own row is not repainted, but the stored value
  // still counts here: the longer side is 9 and 7 fits.
  EXPECT_TRUE(offered(7));
}

TEST_F(Selectors, AStoredWinLengthTooLongForTheBoardIsLoweredAndShown) {
  // The longer side is 4, so the stored 7 has to come down to 4 during opening, before any tap.
  WriteSettings(R"({"boardWidth":3,"boardHeight":4,"winRow":7})");
  Open();
  EXPECT_EQ(Setup::MatchSetupMain::winRow, App::WinRow::Row_4);
  EXPECT_TRUE(Selector<Setup::MatchSetupSelectWinRow>("WinRow", "4").selected);
  EXPECT_FALSE(Selector<Setup::MatchSetupSelectWinRow>("WinRow", "7").selected);
  EXPECT_FALSE(Selector<Setup::MatchSetupSelectWinRow>("WinRow", "5").Offered());
}

TEST_F(Selectors, TheFirstMoveRowReadsAsWhoStartsBetweenTwoPeople) {
  Open();
  // Labels are read after a step, here and after the opponent tap, so the row has had a frame to
  // write its text.
  driver.Step();
  const auto text = [this](const std::string& path) {
    return driver.TextOf("MatchSetup/Page/Piece/" + path);
  };
  EXPECT_EQ(text("Title"), "You move");
  EXPECT_EQ(text("Buttons/First/Face/Label"), "First");
  EXPECT_EQ(text("Buttons/Second/Face/Label"), "Second");
  Tap("Opponent", "Person");
  driver.Step();
  EXPECT_EQ(text("Title"), "Who starts");
  EXPECT_EQ(text("Buttons/First/Face/Label"), "Player 1");
  EXPECT_EQ(text("Buttons/Second/Face/Label"), "Player 2");
  // The button is still called Second in the scene though it now reads Player 2, so the same path
  // works for both wordings.
  Tap("Piece", "Second");
  EXPECT_EQ(Setup::MatchSetupMain::Piece, App::Piece::Second);  // the same setting underneath
}

TEST_F(Selectors, ASecondVisitShowsTheCurrentSettingsAndTheFirstHearsNothing) {
  Open();
  Tap("Level", "5");
  Tap("Opponent", "Person");
  ASSERT_TRUE(driver.Load("Elsewhere"));
  // No file was written, so the level and opponent come from the static settings. The handler
  // total below is exact, 6 + 1 + 60 = 67; had the first visit's controller and buttons stayed
  // subscribed, it would be 61 higher.
  Open();
  EXPECT_TRUE(Selector<Setup::MatchSetupSelectAILevel>("Level", "5").selected);
  EXPECT_TRUE(Selector<Setup::MatchSetupSelectOpponent>("Opponent", "Person").selected);
  // One screen's worth of handlers: six settings handlers, the controller and 60 buttons.
  EXPECT_EQ(App::Main::Handlers().size(), 6u + 1u + 2u + 7u + 2u + 13u + 13u + 5u + 9u + 9u);
}

TEST_F(Selectors, EveryTapAnnouncesItsValueWithItsOwnType) {
  Open();
  // Created after opening, so the counts of one below cover the taps and nothing the screen raised
  // while it was being set up.
  kolumo_test::EventRecorder events;
  Tap("Piece", "Second");
  Tap("WinRow", "6");
  Tap("TurnClock", "40");
  ASSERT_EQ(events.Of(Events::SelectSetStone).size(), 1u);
  // std::any_cast throws on any other type, so this checks the type as well as the value: a plain
  // number 2 in the payload would fail.
  EXPECT_EQ(std::any_cast<App::Piece>(events.Of(Events::SelectSetStone)[0].payload.at(0)),
            App::Piece::Second);
  EXPECT_EQ(std::any_cast<App::WinRow>(events.Of(Events::SelectSetWinRow)[0].payload.at(0)),
            App::WinRow::Row_6);
  // A clock button sends two values in a fixed order, first the length and then the kind of its
  // row. The handler and this test both depend on that order.
  const Payload time = events.Of(Events::SelectSetTime).at(0).payload;
  EXPECT_EQ(std::any_cast<App::Time>(time.at(0)), App::Time::Turn_40);
  EXPECT_EQ(std::any_cast<App::Timer>(time.at(1)), App::Timer::Turn);
  EXPECT_EQ(Setup::MatchSetupMain::Piece, App::Piece::Second);
}

TEST_F(Selectors, EachLevelShowsItsNameUnderItsNumber) {
  Open();
  for (const kolumo_scenes::LevelChoice& level : kolumo_scenes::LEVELS) {
    const std::string n = std::to_string(App::ToInt(level.level));
    // The two texts have different sources: the mark comes from the AI level table, the name from
    // the screen's own list. The lookup result is dereferenced directly, so each level on the
    // screen must exist in that table.
    EXPECT_EQ(driver.TextOf("MatchSetup/Page/Level/Buttons/" + n + "/Face/Label"),
              App::FindAILevel(level.level)->mark);
    EXPECT_EQ(driver.TextOf("MatchSetup/Page/Level/Buttons/" + n + "/Face/Name"), level.name);
  }
  Tap("Level", "4");
  EXPECT_EQ(Selector<Setup::MatchSetupSelectAILevel>("Level", "4").textColorComponent->textColorKey,
            "fg_button_selected");
  driver.Step();
  std::vector<App::Components::KColor*> paints;
  // All the colour components on the name are collected, and it is enough that one of them carries
  // the selected key.
  driver.Get("MatchSetup/Page/Level/Buttons/4/Face/Name").GetComponents(paints);
  EXPECT_TRUE(std::any_of(paints.begin(), paints.end(), [](const auto* c) {
    return c->textColorKey == "fg_button_selected";
  })) << "the name lights with its number";
}

// Seven levels (a weaker and a stronger one beside today's five) fit a small phone: each a
// thumb's size, inside the window, its name readable and inside its button.
TEST_F(Selectors, SevenLevelsFitASmallPhoneWithTheirNames) {
  // Static storage lets the builder below use the array without a capture, and keeps it alive when
  // the builder runs later, at the load.
  static constexpr std::array<kolumo_scenes::LevelChoice, 7> seven{{
      {App::AILevel::AILevel_0, "Beginner"},
      {App::AILevel::AILevel_1, "Easy"},
      {App::AILevel::AILevel_2, "Casual"},
      {App::AILevel::AILevel_3, "Good"},
      {App::AILevel::AILevel_4, "Strong"},
      {App::AILevel::AILevel_5, "Expert"},
      {App::AILevel::AILevel_6, "Master"},
  }};
  // The scene is registered under another name, but its root is still MatchSetup, so the fixture's
  // Tap and Selector paths work on it unchanged.
  driver.Register("Seven", [](platform::Scene& scene) {
    kolumo_scenes::BuildMatchSetupWithLevels(scene, seven);
  });
  // The window is resized before the load, so the screen is laid out for the small size from the
  // start.
  driver.Screen().Resize({360, 640});
  ASSERT_TRUE(driver.Load("Seven"));
  driver.Step();
  const platform::Canvas& canvas = driver.GetRuntime().GetCanvas();
  // Rects come in canvas units. Multiplying by this factor gives window pixels, the unit of the
  // limits 44, 360 and 12 below.
  const float k = canvas.ScaleFactor();
  for (const kolumo_scenes::LevelChoice& level : seven) {
    const std::string button =
        "MatchSetup/Page/Level/Buttons/" + std::to_string(App::ToInt(level.level));
    const platform::Rect box = driver.RectOf(button);
    EXPECT_GE(box.width * k, 44) << level.name;
    EXPECT_GE(box.height * k, 44) << level.name;
    EXPECT_GE(box.x * k, 0) << level.name;
    EXPECT_LE((box.x + box.width) * k, 360) << level.name;
    const platform::Object& name = driver.Get(button + "/Face/Name");
    // Compares the height the name has on the canvas with the height of its own rect. The ratio is
    // the scaling applied by the objects above it, which the font size needs as well.
    const float scale = driver.RectOf(button + "/Face/Name").height / name.Rect().Size().y;
    const float pixels = name.GetText()->fontSize * scale * k;
    // 12 pixels is the smallest size accepted, and the width check below builds on it: "Beginner"
    // has 8 characters, so at 12 pixels it takes 8 * 12 * 0.64 = 61.44 and, with 8 to spare, needs
    // a button at least 69.44 wide.
    EXPECT_GE(pixels, 12) << level.name;
    // A bold character of the font is about 0.64 of its size wide, a regular one less.
    EXPECT_LE(static_cast<float>(level.name.size()) * pixels * 0.64f, box.width * k - 8)
        << level.name << ": inside its button";
  }
  // The added strongest level must also work, not just fit: the tap stores it and takes the light
  // from the default 3.
  Tap("Level", "6");
  EXPECT_EQ(Setup::MatchSetupMain::AILevel, App::AILevel::AILevel_6);
  EXPECT_TRUE(Selector<Setup::MatchSetupSelectAILevel>("Level", "6").selected);
  EXPECT_FALSE(Selector<Setup::MatchSetupSelectAILevel>("Level", "3").selected);
}

}  // namespace
