// Hints on the match screen: the button and H ask, the column pulses and nothing is played; a
// move, an undo, a restart, a look back or leaving drops a hint that has not arrived yet.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "opponent/hint_hand_over.h"
#include "screens/match/hint_pulse.h"
#include "screens/match/match_actions.h"
#include "tests/screens/match/match_fixture.h"

namespace kolumo_test {
namespace {

using Engine::Scene::Match::HintPulse;
using Engine::Scene::Match::MatchActions;

class MatchHint : public MatchTest {
 protected:
  // A small board, which the solver answers at once: two moves made, the first side to move.
  void OpenWithTwoMoves() {
    Open({.rows = 4, .columns = 5, .winRow = 4});
    TapColumn(0);
    TapColumn(4);
    ASSERT_EQ(Boards(), 3u);
  }
  HintPulse& Pulse() { return *Driver().Get("Match").GetComponent<HintPulse>(); }
  // Runs the hint's search and the frame that shows it.
  void RunHint() {
    Tasks().RunAll();
    Driver().Step();
  }
};

TEST_F(MatchHint, ButtonAndKeyShowTheColumnForTwoSecondsAndPlayNothing) {
  OpenWithTwoMoves();
  for (const bool by_key : {false, true}) {
    if (by_key) {
      Driver().PressKey("H");
      Driver().Step();
    } else {
      TapAction("Hint");
    }
    ASSERT_EQ(Tasks().Pending(), 1u);
    RunHint();
    EXPECT_TRUE(Pulse().IsShowing());
    EXPECT_TRUE(0 <= Pulse().Column() && Pulse().Column() < 5);
    EXPECT_EQ(Boards(), 3u) << "a hint is never played";
    Driver().Run(2.1f);
    EXPECT_FALSE(Pulse().IsShowing());
  }
}

TEST_F(MatchHint, EachActionBeforeTheHintArrivesDropsIt) {
  // A button of the action strip, or a move in column 3 when there is none.
  struct Case {
    const char* action;
    const char* button;
  };
  const std::vector<Case> cases{
      {"move", nullptr},     {"undo", "Undo"},   {"restart", "Restart"},
      {"look back", "Back"}, {"leave", "Close"},
  };
  for (const Case& c : cases) {
    OpenWithTwoMoves();
    TapAction("Hint");
    ASSERT_EQ(Tasks().Pending(), 1u) << c.action;
    if (c.button) {
      TapAction(c.button);
      // Restart asks first when moves were played; the hint goes once it is confirmed.
      if (Driver().IsTappable("Match/Confirm/Card/Restart")) {
        ASSERT_TRUE(Driver().Tap("Match/Confirm/Card/Restart")) << Driver().LastError();
      }
    } else {
      TapColumn(2);
    }
    RunHint();
    EXPECT_FALSE(Pulse().IsShowing()) << c.action;
    EXPECT_EQ(Kolumo::HintHandOver::Take(), std::nullopt) << c.action;
  }
}

TEST_F(MatchHint, ActionAfterTheHintArrivedStopsThePulse) {
  OpenWithTwoMoves();
  TapAction("Hint");
  RunHint();
  ASSERT_TRUE(Pulse().IsShowing());
  TapAction("Back");
  EXPECT_FALSE(Pulse().IsShowing());
}

// The words span the top row whatever the column, on a plate of their own, and wrap: the verdict
// of a lost position is longer than a narrow board is wide.
TEST_F(MatchHint, TheWordsSpanTheTopRowAndWrap) {
  OpenWithTwoMoves();
  TapAction("Hint");
  RunHint();
  ASSERT_TRUE(Pulse().IsShowing());
  const std::string cells = "Match/Board/Frame/Empty/Row 0/Cell ";
  const platform::Rect first = Driver().RectOf(cells + "0");
  const platform::Rect last = Driver().RectOf(cells + "4");
  const platform::Rect words = Driver().RectOf("Match/Board/Frame/HintWords");
  EXPECT_NEAR(words.x, first.x, 0.5f);
  EXPECT_NEAR(words.x + words.width, last.x + last.width, 0.5f);
  EXPECT_NEAR(words.height, first.height, 0.5f);
  const auto* text = Driver().Find("Match/Board/Frame/HintWords")->GetComponent<platform::Text>();
  ASSERT_NE(text, nullptr);
  EXPECT_TRUE(text->wrap);
  // Their plate: the same box, shown with them and gone with them.
  const platform::Rect plate = Driver().RectOf("Match/Board/Frame/HintPlate");
  EXPECT_NEAR(plate.x, words.x, 0.5f);
  EXPECT_NEAR(plate.y, words.y, 0.5f);
  EXPECT_NEAR(plate.width, words.width, 0.5f);
  EXPECT_NEAR(plate.height, words.height, 0.5f);
  const auto* shown =
      Driver().Find("Match/Board/Frame/HintPlate")->GetComponent<platform::CanvasGroup>();
  ASSERT_NE(shown, nullptr);
  EXPECT_GT(shown->alpha, 0.5f);
  TapAction("Back");
  EXPECT_TRUE(text->text.empty());
  EXPECT_EQ(shown->alpha, 0.0f);
}

TEST_F(MatchHint, OnlyInAPersonsTurnOnThePresentBoard) {
  Open({.opponent = App::Opponent::AI, .rows = 4, .columns = 5, .winRow = 4});
  TapColumn(0);  // the computer's turn now: its search waits in the runner
  const std::size_t searches = Tasks().Pending();
  TapAction("Hint");
  EXPECT_EQ(Tasks().Pending(), searches) << "no hint while the computer thinks";
  EXPECT_FALSE(MatchActions::Available(M(), MatchActions::Hint));
  ComputerPlays(4);
  EXPECT_TRUE(MatchActions::Available(M(), MatchActions::Hint));
  TapAction("Back");
  EXPECT_FALSE(MatchActions::Available(M(), MatchActions::Hint)) << "looking back";
}

TEST(HintWords, SayWhatBestPlayMakesOfTheColumnOnlyWhenItIsKnown) {
  using Kolumo::Outcome;
  EXPECT_EQ(HintPulse::Words({3, Outcome::Win}), "Column 4 wins with best play");
  EXPECT_EQ(HintPulse::Words({0, Outcome::Draw}), "Column 1 draws with best play");
  EXPECT_EQ(HintPulse::Words({6, Outcome::Unknown}), "Try column 7");
}

}  // namespace
}  // namespace kolumo_test
