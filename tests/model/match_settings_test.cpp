/*
 * Checks the process-wide match settings: their starting values, the fitting of a win length to a
 * board, and reads on one thread during writes on another. The settings are static, so a value
 * written by one test would still be there for the next. The tests that write therefore run on the
 * fixture, while the first two only read or compute.
 */
#include "model/match_settings.h"

#include <gtest/gtest.h>

#include <thread>

#include "tests/common/fixture.h"

namespace {

using MatchSetupMain = Engine::Scene::MatchSetup::MatchSetupSettings;

// The fixture puts the settings back to their defaults after each test.
class MatchSettingsState : public kolumo_test::KolumoTest {};

TEST(MatchSetupMain, HoldsTheDefaultsBeforeAnythingIsChosen) {
  EXPECT_EQ(MatchSetupMain::Piece, App::Piece::First);
  EXPECT_EQ(MatchSetupMain::Opponent, App::Opponent::AI);
  EXPECT_EQ(MatchSetupMain::Timer, App::Timer::Game);
  EXPECT_EQ(MatchSetupMain::Time, App::Time::Match_6);
  EXPECT_EQ(MatchSetupMain::AILevel, App::AILevel::AILevel_3);
  EXPECT_EQ(MatchSetupMain::Rules, App::Rules::None);
  EXPECT_EQ(MatchSetupMain::boardHeight, App::BoardHeight::BOARD_HEIGHT_6);
  EXPECT_EQ(MatchSetupMain::boardWidth, App::BoardWidth::BOARD_WIDTH_7);
  EXPECT_EQ(MatchSetupMain::winRow, App::WinRow::Row_4);
}

TEST(MatchSetupMain, AWinLengthFitsTheBoardOrIsLoweredToTheLongestThatDoes) {
  namespace Setup = Engine::Scene::MatchSetup;
  struct Case {
    int width, height, winRow, fitted;
  };
  // The longer side sets the limit: 5 x 4 lowers 7 to 5, and 3 x 15 keeps 7 although its rows are
  // only 3 wide.
  const Case cases[] = {{3, 3, 7, 3},  {3, 3, 3, 3},  {5, 4, 7, 5}, {4, 5, 7, 5}, {7, 6, 4, 4},
                        {3, 15, 7, 7}, {15, 3, 6, 6}, {6, 6, 7, 6}, {4, 4, 5, 4}};
  for (const Case& c : cases) {
    const auto w = static_cast<App::BoardWidth>(c.width);
    const auto h = static_cast<App::BoardHeight>(c.height);
    EXPECT_EQ(App::ToInt(Setup::WinRowThatFits(static_cast<App::WinRow>(c.winRow), w, h)), c.fitted)
        << c.width << "x" << c.height << " in " << c.winRow;
  }
}

TEST_F(MatchSettingsState, KeepsValuesOutsideTheDeclaredMembersUnchanged) {
  MatchSetupMain::Piece = App::Piece::Random;
  // The setting stores 99 as given, neither clamped nor refused, so a reader cannot take a
  // playable width for granted.
  MatchSetupMain::boardWidth = static_cast<App::BoardWidth>(99);
  EXPECT_EQ(App::ToInt(MatchSetupMain::Piece.Get()), 3);
  EXPECT_EQ(App::ToInt(MatchSetupMain::boardWidth.Get()), 99);
}

TEST_F(MatchSettingsState, TheSearchMayReadTimeAndLevelWhileTheMainThreadWritesThem) {
  std::thread reader([] {
    for (int i = 0; i < 10000; ++i) {
      const int32_t time = App::ToInt(MatchSetupMain::Time.Get());
      const int32_t level = App::ToInt(MatchSetupMain::AILevel.Get());
      // 6 is the default, which the reader may see before the first write. Time and level are
      // checked apart, since the two reads may fall between two writes.
      ASSERT_TRUE(time == 10 || time == 1000000 || time == 6) << time;
      ASSERT_TRUE(level >= 1 && level <= 5) << level;
    }
  });
  for (int i = 0; i < 10000; ++i) {
    MatchSetupMain::Time = (i % 2) ? App::Time::Turn_10 : App::Time::Match_1000000;
    MatchSetupMain::AILevel = static_cast<App::AILevel>(1 + i % 5);
  }
  reader.join();
}

}  // namespace
