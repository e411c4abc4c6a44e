// The solver against the plain minimax oracle, on known 7x6 positions, and under cancellation
// and node budgets.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "opponent/solver/solver.h"
#include "tests/opponent/solver/brute_force.h"

namespace {

using solver::Position;
using solver::Solver;

// "4453" -> {3, 3, 4, 2}: 1-based column digits, as players count them.
std::vector<int> Columns(const std::string& digits) {
  std::vector<int> out;
  for (const char d : digits) out.push_back(d - '1');
  return out;
}

Position At(int w, int h, int k, const std::string& digits) {
  const std::optional<Position> p = Position::FromColumns(w, h, k, Columns(digits));
  EXPECT_TRUE(p) << digits;
  return *p;
}

// A position after random moves that ends neither won nor full, with the moves played.
std::vector<int> RandomGame(int w, int h, int k, int stones, std::mt19937& rng) {
  for (;;) {
    std::vector<int> cols;
    Position p = *Position::Empty(w, h, k);
    while (p.Moves() < stones) {
      const int c = static_cast<int>(rng() % static_cast<unsigned>(w));
      if (!p.CanPlay(c)) continue;
      p.Play(c);
      cols.push_back(c);
      if (p.IsOver()) break;
    }
    if (!p.IsOver()) return cols;
  }
}

// ---------------------------------------------------------------------------------------------
// Positions

TEST(SolverPosition, FitsShapesWhoseColumnsAndSentinelsFitInSixtyFourBits) {
  struct Case {
    int w, h, k;
    bool fits;
  };
  const Case cases[] = {{7, 6, 4, true},   {8, 7, 4, true},  {9, 7, 4, false}, {3, 15, 7, true},
                        {4, 15, 5, true},  {15, 3, 3, true}, {15, 15, 5, false}, {2, 6, 4, false},
                        {7, 6, 2, false},  {7, 6, 8, false}, {16, 3, 3, false}};
  for (const Case& c : cases)
    EXPECT_EQ(Position::Fits(c.w, c.h, c.k), c.fits) << c.w << "x" << c.h << " win " << c.k;
}

TEST(SolverPosition, FromColumnsRefusesMovesThatCannotBePlayed) {
  EXPECT_FALSE(Position::FromColumns(7, 6, 4, Columns("8")));           // off the board
  EXPECT_FALSE(Position::FromColumns(7, 6, 4, Columns("1111111")));     // a seventh stone
  EXPECT_FALSE(Position::FromColumns(7, 6, 4, Columns("12121217")));    // after a win
  EXPECT_FALSE(Position::FromColumns(9, 7, 4, Columns("")));            // a shape too wide
  const Position won = At(7, 6, 4, "1212121");
  EXPECT_TRUE(won.IsWon());
  EXPECT_FALSE(won.CanPlay(3));
  EXPECT_EQ(won.ColumnHeight(0), 4);
}

TEST(SolverPosition, SeesLinesInEveryDirectionAndNoneAcrossTheEdge) {
  EXPECT_TRUE(At(7, 6, 4, "1122334").IsWon());        // across
  EXPECT_TRUE(At(7, 6, 4, "1213141").IsWon());        // upright
  EXPECT_TRUE(At(7, 6, 4, "1223733474744").IsWon());  // rising
  EXPECT_TRUE(At(7, 6, 4, "7665155414144").IsWon());  // falling
  // The first side's stones on the top of column 1 and the bottom two of column 2 are no
  // upright line; three up column 2 are.
  EXPECT_FALSE(At(4, 3, 3, "21211").IsWon());
  EXPECT_TRUE(At(4, 3, 3, "2121142").IsWon());
}

TEST(SolverPosition, AMirrorSharesItsCanonicalKey) {
  const Position left = At(7, 6, 4, "1123");
  const Position right = At(7, 6, 4, "7765");
  EXPECT_NE(left.Key(), right.Key());
  EXPECT_EQ(left.MirrorKey(), right.Key());
  EXPECT_EQ(left.CanonicalKey(), right.CanonicalKey());
  EXPECT_NE(At(7, 6, 4, "12").Key(), At(7, 6, 4, "21").Key());
}

// ---------------------------------------------------------------------------------------------
// Against the oracle

struct Shape {
  int w, h;
};

// Every board from 3x3 to 5x4 with every win length that fits: the empty board and random
// positions, by score, by column and by best move.
TEST(SolverOracle, AgreesWithFullMinimaxOnSmallBoards) {
  const Shape shapes[] = {{3, 3}, {3, 4}, {4, 3}, {4, 4}, {5, 3}, {5, 4}};
  std::mt19937 rng(2024);
  for (const Shape& s : shapes) {
    for (int k = 3; k <= std::max(s.w, s.h); ++k) {
      SCOPED_TRACE(std::to_string(s.w) + "x" + std::to_string(s.h) + " win " + std::to_string(k));
      solver_test::BruteForce oracle(s.w, s.h, k);
      Solver solver;
      // The oracle walks the whole game from the empty board on the small ones only; on 5x4
      // the random positions below cover it from four stones on.
      if (s.w * s.h <= 16) {
        oracle.Start({});
        EXPECT_EQ(solver.Solve(*Position::Empty(s.w, s.h, k)), oracle.Score());
      }
      for (int i = 0; i < 30; ++i) {
        const int stones = (s.w * s.h <= 16 ? 1 : 4) + static_cast<int>(rng() % 8);
        const std::vector<int> cols = RandomGame(s.w, s.h, k, stones, rng);
        const Position p = *Position::FromColumns(s.w, s.h, k, cols);
        ASSERT_TRUE(oracle.Start(cols));
        const int expected = oracle.Score();
        const std::vector<int> by_column = oracle.ColumnScores();
        EXPECT_EQ(solver.Solve(p), expected);
        const std::optional<solver::ColumnScores> scores = solver.ScoreColumns(p);
        ASSERT_TRUE(scores);
        for (int c = 0; c < s.w; ++c) {
          if (by_column[c] == solver_test::BruteForce::kFull)
            EXPECT_FALSE((*scores)[c]) << "column " << c;
          else
            EXPECT_EQ((*scores)[c], by_column[c]) << "column " << c;
        }
        const std::optional<int> best = solver.BestMove(p);
        ASSERT_TRUE(best);
        EXPECT_EQ(by_column[*best], expected) << "best move " << *best;
      }
    }
  }
}

TEST(SolverOracle, ScoresFollowTheDistanceToTheWinningStone) {
  // Winning now with the 7th stone (m = 6) on 7x6: (43 - 6) / 2 = 18.
  const Position p = At(7, 6, 4, "121212");
  EXPECT_EQ(Solver().Solve(p), 18);
  const std::optional<solver::ColumnScores> scores = Solver().ScoreColumns(p);
  ASSERT_TRUE(scores);
  EXPECT_EQ((*scores)[0], 18);
  // Any other column lets the opponent win with the 8th stone (m = 7): -(43 - 7) / 2 = -18.
  EXPECT_EQ((*scores)[4], -18);
  // A won position has no score left to play for.
  EXPECT_FALSE(Solver().Solve(At(7, 6, 4, "1212121")));
  EXPECT_FALSE(Solver().ScoreColumns(At(7, 6, 4, "1212121")));
}

// ---------------------------------------------------------------------------------------------
// Known 7x6 positions

// Late positions, where the oracle can walk the whole rest of the game, and middle ones whose
// scores the solver gave and keeps.
TEST(SolverKnown, LatePositionsOf7x6AgreeWithTheOracle) {
  std::mt19937 rng(77);
  Solver solver;
  for (int i = 0; i < 6; ++i) {
    const std::vector<int> cols = RandomGame(7, 6, 4, 30, rng);
    solver_test::BruteForce oracle(7, 6, 4);
    ASSERT_TRUE(oracle.Start(cols));
    EXPECT_EQ(solver.Solve(*Position::FromColumns(7, 6, 4, cols)), oracle.Score());
  }
}

TEST(SolverKnown, MiddlePositionsOf7x6KeepTheirScores) {
  struct Case {
    const char* moves;
    int score;
  };
  const Case cases[] = {
      {"1576641432575621", 3}, {"563444244422", 6},   {"2444446631525", 5},
      {"17724245133177", 5},   {"6621566334225", 1},  {"446333253265", -2},
      {"4464164367315", 4},    {"2434545345361", 4},  {"535457453564264", 0},
  };
  Solver solver;
  for (const Case& c : cases) {
    EXPECT_EQ(solver.Solve(At(7, 6, 4, c.moves)), c.score) << c.moves;
  }
}

// ---------------------------------------------------------------------------------------------
// Stopping

TEST(SolverStop, ACancelAnsweredTrueStopsTheSolveAtThePoll) {
  solver::Options options;
  options.poll_interval = 1000;
  Solver solver(options);
  int polls = 0;
  const Position empty = *Position::Empty(7, 6, 4);
  EXPECT_FALSE(solver.Solve(empty, [&] { return ++polls == 3; }));
  EXPECT_EQ(polls, 3);
  EXPECT_EQ(solver.Nodes(), 3000u);
  EXPECT_FALSE(solver.ScoreColumns(empty, [] { return true; }));
  EXPECT_FALSE(solver.BestMove(empty, [] { return true; }));
}

TEST(SolverStop, AStoppedSolveLeavesTheTableSound) {
  const Position p = At(7, 6, 4, "6621566334225");
  Solver fresh;
  const std::optional<int> expected = fresh.Solve(p);
  ASSERT_TRUE(expected);
  Solver solver;
  for (uint64_t budget = 1000; budget < fresh.Nodes(); budget *= 4) {
    solver.SetNodeBudget(budget);
    EXPECT_FALSE(solver.Solve(p)) << budget;
  }
  solver.SetNodeBudget(0);
  EXPECT_EQ(solver.Solve(p), expected);
}

TEST(SolverStop, ANodeBudgetProvesWithinItOrGivesUp) {
  const Position p = At(7, 6, 4, "6621566334225");
  Solver unlimited;
  ASSERT_TRUE(unlimited.Solve(p));
  const uint64_t needed = unlimited.Nodes();
  solver::Options tight;
  tight.node_budget = needed / 2;
  Solver short_of_it(tight);
  EXPECT_FALSE(short_of_it.Solve(p));
  EXPECT_LE(short_of_it.Nodes(), needed / 2 + 1);
  solver::Options ample;
  ample.node_budget = needed;
  Solver enough(ample);
  EXPECT_EQ(enough.Solve(p), unlimited.Solve(p));
}

}  // namespace
