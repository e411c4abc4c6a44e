/*
 * Pins the numbers behind the App enumerations and the text of several Defines constants, so that
 * reordering or renaming one fails here. The tests compare constants with literals, share no state
 * and can run in any order.
 */
#include "core/defines.h"

#include <gtest/gtest.h>

namespace {

using namespace App;

TEST(Defines, EventNumbersAreFixed) {
  // The numbers have gaps, so they do not follow from the position in this list. After None comes
  // 30, not 1.
  const std::pair<Events, int32_t> fixed[] = {
      {Events::None, 0},
      {Events::ClientLookBack, 30},
      {Events::ClientLookForward, 31},
      {Events::Game_Start, 42},
      {Events::Turn_Start, 47},
      {Events::Local_Match_Start, 48},
      {Events::SelectSetOpponent, 53},
      {Events::SelectSetAILevel, 56},
      {Events::Slot_Put, 60},
      {Events::Undo, 62},
      {Events::SlotColumn_Click, 64},
      {Events::Slot_Highlight_Win, 69},
      {Events::UnDimSlotAll, 78},
      {Events::SelectSetBoardWidth, 81},
      {Events::TurnStart, 84},
      {Events::MatchLocalStartClick, 85},
      {Events::CloseCredits, 94},
  };
  for (const auto& [event, number] : fixed)
    EXPECT_EQ(ToInt(event), number);
  // These two names differ only by an underscore but are separate events: Turn_Start is 47 and
  // TurnStart is 84. Mixing them up still compiles.
  EXPECT_NE(Events::Turn_Start, Events::TurnStart);
}

TEST(Defines, TimeMembersShareNumbersAcrossClockKinds) {
  // Both names belong to the one Time enumeration and carry the same value, so a switch cannot
  // list them as separate cases, and the value alone does not tell a match clock from a turn
  // clock.
  EXPECT_EQ(Time::Match_5, Time::Turn_5);
  EXPECT_EQ(Time::Match_10, Time::Turn_10);
  EXPECT_EQ(Time::Match_20, Time::Turn_20);
  EXPECT_EQ(Time::Match_30, Time::Turn_30);
  EXPECT_EQ(ToInt(Time::Match_1000000), 1000000);
  EXPECT_EQ(ToInt(Time::Match_24), 24);
  EXPECT_EQ(ToInt(Time::Turn_80), 80);
}

TEST(Defines, CountsAreTheValuesThemselves) {
  EXPECT_EQ(ToInt(BoardHeight::BOARD_HEIGHT_3), 3);
  EXPECT_EQ(ToInt(BoardHeight::BOARD_HEIGHT_15), 15);
  EXPECT_EQ(ToInt(BoardWidth::BOARD_WIDTH_15), 15);
  EXPECT_EQ(ToInt(WinRow::Row_7), 7);
  EXPECT_EQ(ToInt(AILevel::AILevel_10), 10);
  EXPECT_EQ(ToInt(Piece::Random), 3);
  EXPECT_EQ(ToInt(Opponent::AI), 2);
  EXPECT_EQ(ToInt(PlayerType::AI), 1);
  EXPECT_EQ(ToInt(Timer::Turn), 2);
  EXPECT_EQ(ToInt(Rules::Renju), 2);
}

TEST(Defines, FileNamesAndThemeKeys) {
  EXPECT_EQ(Defines::MATCH_SETTINGS_PATH, "match_settings.json");
  EXPECT_EQ(Defines::COLOR_SETTINGS_PATH, "color_settings.json");
  EXPECT_EQ(Defines::BUTTON_BOARD_ACTION_BG_COLOR_KEY, "board_action_button");
  EXPECT_EQ(Defines::BUTTON_SPECIAL_SHADOW_BG_COLOR_KEY, "bg_button_special_shadow");
  EXPECT_EQ(Defines::SLOT_BG_COLOR_KEY, "slot_bg");
  EXPECT_EQ(Defines::BOARD_SIZE_MAX, 15);  // the largest board the search plays
}

}  // namespace
