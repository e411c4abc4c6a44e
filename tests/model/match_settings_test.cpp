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

TEST_F(MatchSettingsState, KeepsValuesOutsideTheDeclaredMembersUnchanged) {
  MatchSetupMain::Piece = App::Piece::Random;
  MatchSetupMain::boardWidth = static_cast<App::BoardWidth>(99);
  EXPECT_EQ(App::ToInt(MatchSetupMain::Piece.Get()), 3);
  EXPECT_EQ(App::ToInt(MatchSetupMain::boardWidth.Get()), 99);
}

TEST_F(MatchSettingsState, TheSearchMayReadTimeAndLevelWhileTheMainThreadWritesThem) {
  std::thread reader([] {
    for (int i = 0; i < 10000; ++i) {
      const int32_t time = App::ToInt(MatchSetupMain::Time.Get());
      const int32_t level = App::ToInt(MatchSetupMain::AILevel.Get());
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
