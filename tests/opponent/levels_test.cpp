// The levels beside the search's five: the Master's choices against the solver, the Beginner's
// weakness, vary on and off, and the bridge's turn and hint tasks.
#include "opponent/levels.h"

#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <vector>

#include "opponent/bot.h"
#include "opponent/hand_over.h"
#include "opponent/hint_hand_over.h"
#include "opponent/native/bot_kolumo.h"
#include "platform/thread_pool.h"
#include "tests/common/fixture.h"

namespace {

using Engine::Scene::Match::MatchHandOver;
using Kolumo::Bot;
using Kolumo::ChooseMove;
using Kolumo::GameRecord;
using Kolumo::PlayOptions;

// Random play from `seed` to `stones` stones on 7x6, or nothing when the game ended on the way.
// The raw engine output keeps the positions the same with every standard library.
std::optional<GameRecord> RandomPosition(uint64_t seed, int stones) {
  std::mt19937_64 rng(seed);
  GameRecord g;
  native::ColumnGame game(6, 7, 4);
  for (int i = 0; i < stones; ++i) {
    const std::vector<int32_t> legal = game.legal_moves();
    if (legal.empty()) return std::nullopt;
    const int32_t m = legal[rng() % legal.size()];
    game.drop_piece(m);
    g.moves.push_back(m);
  }
  if (!game.can_move()) return std::nullopt;
  return g;
}

std::vector<GameRecord> Positions(int count, int min_stones, int max_stones) {
  std::vector<GameRecord> out;
  for (uint64_t seed = 1; static_cast<int>(out.size()) < count; ++seed)
    if (auto g = RandomPosition(
            seed, min_stones + static_cast<int>(seed % (max_stones - min_stones + 1))))
      out.push_back(*g);
  return out;
}

int Best(const std::vector<std::optional<int>>& scores) {
  int best = -1000;
  for (const auto& s : scores)
    if (s) best = std::max(best, *s);
  return best;
}

// The Master with time enough for the solver to finish, however slow the build.
PlayOptions Unhurried() {
  PlayOptions o;
  o.master_seconds = 3600;
  o.solver_share = 1;
  return o;
}

TEST(Master, PlaysAMoveOfBestScoreOnStandardPositions) {
  for (const GameRecord& g : Positions(16, 16, 30)) {
    const auto scores = Kolumo::SolveColumns(g, 3600);
    ASSERT_TRUE(scores.has_value());
    const Kolumo::MoveChoice choice = ChooseMove(App::AILevel::Master, g, Unhurried());
    ASSERT_GE(choice.column, 0);
    const auto& chosen = (*scores)[static_cast<std::size_t>(choice.column)];
    ASSERT_TRUE(chosen.has_value()) << "a full column";
    EXPECT_EQ(*chosen, Best(*scores)) << g.moves.size() << " stones";
    ASSERT_TRUE(choice.score.has_value());
    EXPECT_EQ(*choice.score, Best(*scores));
  }
}

TEST(Master, AnalysisScoresEveryColumnAndSaysWhatTheMoveMakesOfTheGame) {
  // Three stones each in columns 1 and 2 over a few in the middle: column 1 wins at once.
  const GameRecord g{6, 7, 4, {3, 4, 4, 3, 5, 6, 6, 5, 0, 1, 0, 1, 0, 1}};
  PlayOptions o = Unhurried();
  o.score_columns = true;
  const Kolumo::MoveChoice choice = ChooseMove(App::AILevel::Master, g, o);
  EXPECT_EQ(choice.column, 0);
  ASSERT_TRUE(choice.scores.has_value());
  EXPECT_EQ((*choice.scores)[0], 14);   // (42 + 1 - 14) / 2
  EXPECT_EQ((*choice.scores)[2], -14);  // the other side wins in column 1 next
  EXPECT_EQ(choice.outcome, Kolumo::Outcome::Win);
}

// The opponent's replies to `column` that keep its result: its win when `g` is lost for the side
// to move, at least its draw when `g` is drawn.
int GoodReplies(const GameRecord& g, int32_t column, bool lost) {
  GameRecord next = g;
  next.moves.push_back(column);
  const auto replies = Kolumo::SolveColumns(next, 3600);
  EXPECT_TRUE(replies.has_value());
  int good = 0;
  for (const auto& r : replies.value_or(std::vector<std::optional<int>>{}))
    if (r && (lost ? *r > 0 : *r >= 0)) ++good;
  return good;
}

// Off the standard board perfect play alone only keeps a lost or drawn result; the Master plays
// for the opponent's mistakes: among the moves that keep the result, the one hardest to answer
// well. Each position here has a move of best score that the plain solver plays and beside it one
// that leaves the opponent fewer good replies; a search past its node budget falls back to the
// plain one.
TEST(Master, OffTheStandardBoardLeavesTheOpponentFewestGoodReplies) {
  struct Case {
    const char* what;
    GameRecord game;
    int32_t plain;  // the solver's own best move
    int32_t hard;
  };
  const std::vector<Case> cases{
      {"lost, 5x4, as slow a loss: 3 winning replies against 1", {4, 5, 4, {1, 1, 0, 3}}, 2, 3},
      {"lost, 4x4 three in a row: 4 winning replies against 2", {4, 4, 3, {0, 2, 2, 2, 3}}, 3, 0},
      {"drawn, 5x4: 4 holding replies against 1", {4, 5, 4, {4, 4, 4, 4, 1}}, 2, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto scores = Kolumo::SolveColumns(c.game, 3600);
    ASSERT_TRUE(scores.has_value());
    const int best = Best(*scores);
    ASSERT_LE(best, 0);
    const bool lost = best < 0;
    const auto score_of = [&](int32_t column) {
      return (*scores)[static_cast<std::size_t>(column)];
    };
    EXPECT_EQ(score_of(c.plain), best);
    EXPECT_LT(GoodReplies(c.game, c.hard, lost), GoodReplies(c.game, c.plain, lost));

    const Kolumo::MoveChoice choice = ChooseMove(App::AILevel::Master, c.game, Unhurried());
    EXPECT_EQ(choice.column, c.hard);
    const auto kept = score_of(choice.column);
    ASSERT_TRUE(kept.has_value());
    EXPECT_EQ(*kept < 0, lost) << "the result is kept";
    EXPECT_EQ(choice.score, kept);
    EXPECT_EQ(ChooseMove(App::AILevel::Master, c.game, Unhurried()).column, c.hard)
        << "vary off is fixed";

    PlayOptions starved = Unhurried();
    starved.trap_nodes = 1;
    const Kolumo::MoveChoice fallback = ChooseMove(App::AILevel::Master, c.game, starved);
    EXPECT_EQ(fallback.column, c.plain);
    EXPECT_EQ(fallback.score, best);
  }
}

// What the harder move is for: a searching opponent goes wrong after it where it would not after
// the plain solver's move (level 1 stands for it here, its seeds fixed).
TEST(Master, OffTheStandardBoardSetsATrapASearchFallsInto) {
  struct Case {
    const char* what;
    std::vector<int32_t> moves;  // on 6x5, four in a row
  };
  const std::vector<Case> cases{
      {"lost", {5, 4, 2, 0, 4, 5, 3, 1, 0, 5, 5, 0, 2}},
      {"drawn", {0, 1, 4, 1, 1, 0, 5, 2, 0, 5}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const GameRecord g{5, 6, 4, c.moves};
    const auto scores = Kolumo::SolveColumns(g, 3600);
    ASSERT_TRUE(scores.has_value());
    const int best = Best(*scores);
    ASSERT_LE(best, 0);
    // Whether the opponent's answer to `column` keeps what best play gives it.
    const auto answered_well = [&](int32_t column) {
      GameRecord next = g;
      next.moves.push_back(column);
      const auto replies = Kolumo::SolveColumns(next, 3600);
      EXPECT_TRUE(replies.has_value());
      const int32_t reply = ChooseMove(App::AILevel::AILevel_1, next, {}).column;
      const std::optional<int> s = (*replies)[static_cast<std::size_t>(reply)];
      EXPECT_TRUE(s.has_value());
      return best < 0 ? s.value_or(0) > 0 : s.value_or(-1) >= 0;
    };
    PlayOptions starved = Unhurried();
    starved.trap_nodes = 1;
    const int32_t plain = ChooseMove(App::AILevel::Master, g, starved).column;
    const int32_t hard = ChooseMove(App::AILevel::Master, g, Unhurried()).column;
    ASSERT_NE(plain, hard);
    EXPECT_EQ((*scores)[static_cast<std::size_t>(hard)].value_or(1) < 0, best < 0)
        << "the result is kept";
    EXPECT_TRUE(answered_well(plain));
    EXPECT_FALSE(answered_well(hard));
  }
}

// Most traps a searching opponent falls into are set a move or two before they show: after the
// Master's move here the opponent's first replies keep its result, and one of the Master's later
// answers is the trap. Level 1 stands for the opponent.
TEST(Master, OffTheStandardBoardSetsATrapAMoveOrTwoBeforeItShows) {
  struct Case {
    const char* what;
    std::vector<int32_t> moves;  // on 6x5, four in a row
    int throwing_reply;          // the opponent's reply that throws its result away, from 1
  };
  const std::vector<Case> cases{
      {"lost, a move before", {2, 0, 2}, 2},
      {"drawn, two moves before", {3, 4, 5}, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GameRecord g{5, 6, 4, c.moves};
    // Whether `reply` keeps the result best play gives its side.
    const auto keeps = [](const GameRecord& before, int32_t reply) {
      const auto scores = Kolumo::SolveColumns(before, 3600);
      EXPECT_TRUE(scores.has_value());
      const auto all = scores.value_or(std::vector<std::optional<int>>{});
      const int best = Best(all);
      const int score = all[static_cast<std::size_t>(reply)].value_or(-1000);
      return best > 0 ? score > 0 : best == 0 ? score >= 0 : true;
    };
    PlayOptions starved = Unhurried();
    starved.trap_nodes = 1;
    EXPECT_NE(ChooseMove(App::AILevel::Master, g, Unhurried()).column,
              ChooseMove(App::AILevel::Master, g, starved).column);
    for (int reply = 1; reply <= c.throwing_reply; ++reply) {
      g.moves.push_back(ChooseMove(App::AILevel::Master, g, Unhurried()).column);
      const int32_t answer = ChooseMove(App::AILevel::AILevel_1, g, {}).column;
      EXPECT_EQ(keeps(g, answer), reply < c.throwing_reply) << "reply " << reply;
      g.moves.push_back(answer);
    }
  }
}

TEST(Master, OnTheStandardBoardKeepsTheBestScoreOverAHarderMove) {
  // Lost: column 5 loses slowest (4 winning replies of 5); column 4 would leave 3 but loses
  // sooner.
  const GameRecord g{
      6, 7, 4, {4, 6, 6, 5, 6, 1, 5, 5, 6, 1, 3, 6, 5, 5, 5, 2, 0, 6, 0, 3, 1, 3, 0, 0}};
  const auto scores = Kolumo::SolveColumns(g, 3600);
  ASSERT_TRUE(scores.has_value());
  const int best = Best(*scores);
  ASSERT_LT(best, 0);
  ASSERT_LT(*(*scores)[3], best);
  EXPECT_LT(GoodReplies(g, 3, true), GoodReplies(g, 4, true));
  const Kolumo::MoveChoice choice = ChooseMove(App::AILevel::Master, g, Unhurried());
  ASSERT_GE(choice.column, 0);
  EXPECT_EQ((*scores)[static_cast<std::size_t>(choice.column)], best);
  EXPECT_EQ(choice.score, best);
}

// Boards the solver does not take: the proving search still wins at once and blocks at once.
TEST(Master, OffTheSolversBoardsTakesTheWinAndBlocksTheLoss) {
  struct Case {
    const char* what;
    std::vector<int32_t> moves;
    int32_t column;
  };
  const std::vector<Case> cases{
      {"wins in column 1", {0, 8, 0, 8, 0, 7}, 0},
      {"blocks column 9", {0, 8, 1, 8, 5, 8}, 8},
  };
  for (const Case& c : cases) {
    PlayOptions o;
    o.master_seconds = 3600;
    o.master_iterations = 20000;  // the proofs come in the first few hundred
    const GameRecord g{7, 9, 4, c.moves};
    EXPECT_EQ(ChooseMove(App::AILevel::Master, g, o).column, c.column) << c.what;
  }
}

TEST(Beginner, PlaysFarFewerBestMovesThanLevelOne) {
  int beginner = 0;
  int level1 = 0;
  for (const GameRecord& g : Positions(60, 14, 30)) {
    const auto scores = Kolumo::SolveColumns(g, 3600);
    ASSERT_TRUE(scores.has_value());
    const auto best = [&](App::AILevel level) {
      const int32_t c = ChooseMove(level, g, {}).column;
      return *(*scores)[static_cast<std::size_t>(c)] == Best(*scores) ? 1 : 0;
    };
    beginner += best(App::AILevel::Beginner);
    level1 += best(App::AILevel::AILevel_1);
  }
  EXPECT_LT(beginner + 10, level1) << "Beginner " << beginner << ", level 1 " << level1;
}

TEST(Beginner, OftenTakesAWinAndPlaysTheSameMoveInTheSamePosition) {
  // Three stones of each side stacked in two columns: the side to move wins in its own.
  int took = 0;
  int positions = 0;
  for (int32_t column = 0; column < 7; ++column)
    for (int32_t other = 0; other < 7; ++other) {
      if (other == column) continue;
      const GameRecord g{6, 7, 4, {column, other, column, other, column, other}};
      const int32_t a = ChooseMove(App::AILevel::Beginner, g, {}).column;
      EXPECT_EQ(ChooseMove(App::AILevel::Beginner, g, {}).column, a) << "vary off is fixed";
      if (a == column) ++took;
      ++positions;
    }
  EXPECT_GT(2 * took, positions) << took << " of " << positions;
}

// Vary off is the search exactly as the levels always played it: the same column as the native
// search of the same game.
TEST(Vary, OffPlaysTheNativeSearchsOwnColumns) {
  const std::vector<App::AILevel> levels{App::AILevel::AILevel_1, App::AILevel::AILevel_2,
                                         App::AILevel::AILevel_3};
  for (const GameRecord& g : Positions(3, 4, 12)) {
    for (App::AILevel level : levels) {
      ASSERT_EQ(Bot::Reset(g.rows, g.columns, g.win_row), 1);
      for (int32_t m : g.moves)
        ASSERT_EQ(Bot::Put(m), 1);
      const int32_t native_column = Bot::Search(Bot::Limits(level, App::Time::Match_6));
      EXPECT_EQ(ChooseMove(level, g, {}).column, native_column) << App::ToInt(level);
    }
  }
  Bot::ResetToStart();
}

TEST(Vary, OnMakesGamesDifferAndTheMasterPicksAmongEqualBestMoves) {
  // The empty 4x4 board, three in a row: columns 2 and 3 score alike.
  const GameRecord small{4, 4, 3, {}};
  const auto scores = Kolumo::SolveColumns(small, 3600);
  ASSERT_TRUE(scores.has_value());
  std::set<int32_t> master;
  std::set<int32_t> level1;
  const GameRecord empty{6, 7, 4, {}};
  for (uint64_t seed = 1; seed <= 12; ++seed) {
    PlayOptions o = Unhurried();
    o.vary = true;
    o.seed = seed;
    const int32_t c = ChooseMove(App::AILevel::Master, small, o).column;
    EXPECT_EQ((*scores)[static_cast<std::size_t>(c)], Best(*scores));
    master.insert(c);
    level1.insert(ChooseMove(App::AILevel::AILevel_1, GameRecord{6, 7, 4, {3, 3}}, o).column);
  }
  EXPECT_EQ(master.size(), 2u);
  EXPECT_GE(level1.size(), 2u);
  std::set<int32_t> fixed;
  for (int i = 0; i < 3; ++i)
    fixed.insert(ChooseMove(App::AILevel::Master, small, Unhurried()).column);
  EXPECT_EQ(fixed.size(), 1u) << "vary off";
}

class LevelTasks : public kolumo_test::KolumoTest {};

TEST_F(LevelTasks, TurnTaskOfTheMasterPublishesItsColumnAndAStaleOneNothing) {
  ASSERT_EQ(Bot::Reset(4, 5, 4), 1);
  for (int32_t m : {0, 4, 1, 4, 2, 4})
    ASSERT_EQ(Bot::Put(m), 1);  // the first side wins in column 4 (3 from 0)
  MatchHandOver::NewGame();
  Bot::StartTurnTask(Bot::Plan(App::AILevel::Master, App::Time::Match_6, false));
  ASSERT_EQ(Tasks().Pending(), 1u);
  Tasks().RunAll();
  const std::optional<int32_t> column = MatchHandOver::Take();
  ASSERT_TRUE(column.has_value());
  EXPECT_EQ(*column, 3);

  Bot::StartTurnTask(Bot::Plan(App::AILevel::Beginner, App::Time::Match_6, false));
  MatchHandOver::AbandonTurn();  // an undo before the task ran
  Tasks().RunAll();
  EXPECT_EQ(MatchHandOver::Take(), std::nullopt);
}

TEST_F(LevelTasks, VaryOffPlansLevelsOneToFiveAsTheirOwnSearchTask) {
  ASSERT_EQ(Bot::Reset(6, 7, 4), 1);
  ASSERT_EQ(Bot::Put(3), 1);
  const Bot::TurnPlan plan = Bot::Plan(App::AILevel::AILevel_2, App::Time::Match_6, false);
  EXPECT_EQ(plan.limits.max_time,
            Bot::Limits(App::AILevel::AILevel_2, App::Time::Match_6).max_time);
  EXPECT_EQ(plan.limits.max_iter, 60000);
  const int32_t direct = Bot::Search(plan.limits);
  MatchHandOver::NewGame();
  Bot::StartTurnTask(plan);
  Tasks().RunAll();
  EXPECT_EQ(MatchHandOver::Take(), direct);
}

TEST_F(LevelTasks, HintOfTheSideToMoveArrivesOnceAndACancelledOneNever) {
  ASSERT_EQ(Bot::Reset(4, 5, 4), 1);
  for (int32_t m : {0, 4, 1, 4, 2, 4})
    ASSERT_EQ(Bot::Put(m), 1);  // the first side wins in column 4 (3 from 0)
  Bot::StartHintTask();
  Tasks().RunAll();
  const std::optional<Kolumo::Hint> hint = Kolumo::HintHandOver::Take();
  ASSERT_TRUE(hint.has_value());
  EXPECT_EQ(hint->column, 3);
  EXPECT_EQ(hint->outcome, Kolumo::Outcome::Win);
  EXPECT_EQ(Kolumo::HintHandOver::Take(), std::nullopt) << "taken once";

  Bot::StartHintTask();
  Kolumo::HintHandOver::Cancel();
  Tasks().RunAll();
  EXPECT_EQ(Kolumo::HintHandOver::Take(), std::nullopt);
  EXPECT_EQ(MatchHandOver::Take(), std::nullopt) << "a hint is never a move";
}

}  // namespace
