#include "opponent/native/bot_mcts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <random>
#include <span>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "opponent/native/kolumo_native.h"
#include "tests/opponent/native/assertion_message.h"
#include "tests/opponent/native/literal_search.h"

namespace {

using native::ColumnGame;
using native::SearchOptions;

// The time limit of an iteration-limited search: never reached.
constexpr double kNoTimeLimit = 1e6;

SearchOptions Options(int32_t iterations, double max_time = kNoTimeLimit, int32_t threads = 8) {
  SearchOptions options;
  options.thread_count = threads;
  options.max_iterations = iterations;
  options.max_time = max_time;
  return options;
}

ColumnGame Played(int32_t rows, int32_t cols, int32_t win_row, const std::vector<int32_t>& moves) {
  ColumnGame game(rows, cols, win_row);
  for (const int32_t move : moves)
    game.drop_piece(move);
  return game;
}

std::string FailureOf(const ColumnGame& game, const SearchOptions& options) {
  try {
    native::choose_move(game, options);
  } catch (const std::runtime_error& error) {
    return error.what();
  }
  return "no error";
}

// A random position of a random size whose game is still open, with at least two legal moves.
ColumnGame RandomOpenPosition(std::mt19937_64& random) {
  for (;;) {
    const auto pick = [&](int32_t low, int32_t high) {
      return std::uniform_int_distribution<int32_t>(low, high)(random);
    };
    ColumnGame game(pick(3, 15), pick(3, 15), pick(3, 7));
    const int32_t prefix = pick(0, game.num_rows * game.num_cols - 2);
    for (int32_t i = 0; i < prefix && game.can_move(); ++i)
      game.random_drop(random);
    if (game.legal_moves().size() >= 2) return game;
  }
}

void ExpectSameAsLiteral(const ColumnGame& game, const SearchOptions& options) {
  const native::SearchResult real = native::run_search(game, options);
  const literal::SearchResult plain = literal::choose_move(game, options);
  ASSERT_EQ(real.move, plain.move);
  ASSERT_EQ(real.games_played, plain.games_played);
  ASSERT_EQ(real.nodes, plain.nodes);
  for (int32_t move = 0; move < native::max_board_size; ++move) {
    const auto visits = plain.visits.find(move);
    ASSERT_EQ(real.visits[move], visits == plain.visits.end() ? 0 : visits->second) << move;
    const auto wins = plain.wins.find(move);
    ASSERT_EQ(real.half_wins[move] * 0.5, wins == plain.wins.end() ? 0.0 : wins->second) << move;
  }
}

TEST(TreeSearch, ChoosesExactlyWhatThePlainAlgorithmChooses) {
  std::mt19937_64 random(20240611);
  for (int32_t position = 0; position < 300; ++position) {
    const ColumnGame game = RandomOpenPosition(random);
    const int32_t iterations = std::uniform_int_distribution<int32_t>(1, 120)(random);
    const int32_t threads = std::uniform_int_distribution<int32_t>(1, 8)(random);
    SCOPED_TRACE(testing::Message() << "position " << position << ": " << game.num_rows << "x"
                                    << game.num_cols << " win " << game.win_row << ", "
                                    << iterations << " iterations, " << threads << " trees");
    ExpectSameAsLiteral(game, Options(iterations, kNoTimeLimit, threads));
    if (HasFatalFailure()) return;
  }
}

// A random position with only a few empty cells left: playouts of a move or two, full boards,
// columns closing during selection.
ColumnGame RandomNearlyFullPosition(std::mt19937_64& random) {
  for (;;) {
    const auto pick = [&](int32_t low, int32_t high) {
      return std::uniform_int_distribution<int32_t>(low, high)(random);
    };
    // Long lines are rare on a full board, so most of these games stay open to the end; lines
    // longer than the board cannot be made at all.
    ColumnGame game(pick(3, 15), pick(3, 15), pick(4, 16));
    const int32_t left = pick(2, 6);
    const int32_t prefix = game.num_rows * game.num_cols - left;
    for (int32_t i = 0; i < prefix && game.can_move(); ++i)
      game.random_drop(random);
    if (game.can_move() && game.legal_moves().size() >= 2) return game;
  }
}

TEST(TreeSearch, ChoosesExactlyWhatThePlainAlgorithmChoosesNearFullBoards) {
  std::mt19937_64 random(977);
  for (int32_t position = 0; position < 100; ++position) {
    const ColumnGame game = RandomNearlyFullPosition(random);
    const int32_t iterations = std::uniform_int_distribution<int32_t>(1, 300)(random);
    const int32_t threads = std::uniform_int_distribution<int32_t>(1, 4)(random);
    SCOPED_TRACE(testing::Message()
                 << "position " << position << ": " << game.num_rows << "x" << game.num_cols
                 << " win " << game.win_row << ", " << game.legal_moves().size()
                 << " open columns, " << iterations << " iterations, " << threads << " trees");
    ExpectSameAsLiteral(game, Options(iterations, kNoTimeLimit, threads));
    if (HasFatalFailure()) return;
  }
}

// Selection's table of logarithms holds, for every n, the very double the plain formula gets from
// std::log at run time; the compiler's folded logarithm is an ulp away for some n.
TEST(TreeSearch, LogarithmTableMatchesTheLibraryForEveryEntry) {
  double (*volatile runtime_log)(double) = [](double x) { return std::log(x); };
  const std::span<const double, native::kLogTableSize> table = native::log_table();
  ASSERT_EQ(table.size(), native::kLogTableSize);
  int32_t differing = 0;
  for (uint32_t n = 1; n < native::kLogTableSize; ++n) {
    const double expected = runtime_log(static_cast<double>(n));
    if (std::memcmp(&table[n], &expected, sizeof expected) != 0 && ++differing <= 5)
      ADD_FAILURE() << "ln " << n << ": table " << table[n] << ", std::log " << expected;
  }
  EXPECT_EQ(differing, 0);
}

// Deeper trees reach decided and full positions during selection and fully expanded nodes.
TEST(TreeSearch, ChoosesExactlyWhatThePlainAlgorithmChoosesInDeepTrees) {
  const std::vector<ColumnGame> games = {
      ColumnGame(6, 7, 4), Played(4, 4, 3, {1, 2}), Played(3, 5, 3, {2, 2, 0, 4, 4}),
      Played(6, 7, 4, {3, 3, 2, 4, 2, 2, 4, 4, 1, 5}),
      // Every piece wins; nothing can; a long line on 15 x 15.
      ColumnGame(3, 3, 1), ColumnGame(4, 5, 16), ColumnGame(15, 15, 9)};
  for (const ColumnGame& game : games)
    ExpectSameAsLiteral(game, Options(3000, kNoTimeLimit, 2));
}

TEST(TreeSearch, SingleLegalMoveIsReturnedWithoutAnyTree) {
  // Only column 1 has room; even limits that would fail are never looked at.
  const ColumnGame game = Played(2, 2, 5, {0, 0, 1});
  const native::SearchResult result = native::run_search(game, Options(-1, -1));
  EXPECT_EQ(result.move, 1);
  EXPECT_EQ(result.games_played, 0);
  EXPECT_EQ(result.nodes, 0);
}

TEST(TreeSearch, TimeLimitZeroGivesOneIterationPerTree) {
  for (const double max_time : {0.0, -1.0}) {
    const native::SearchResult result = native::run_search(ColumnGame(), Options(10000, max_time));
    EXPECT_EQ(result.games_played, 8);
    EXPECT_EQ(result.nodes, 16);  // a root and one child per tree
    EXPECT_GT(result.visits[result.move], 0) << "a column some tree expanded";
  }
}

TEST(TreeSearch, IterationLimitGivesThatManyGamesPerTree) {
  const native::SearchResult result = native::run_search(ColumnGame(), Options(500));
  EXPECT_EQ(result.games_played, 8 * 500);
}

TEST(TreeSearch, TimeLimitWithoutIterationLimitRunsForWholeSeconds) {
  const auto start = std::chrono::steady_clock::now();
  const native::SearchResult result = native::run_search(ColumnGame(), Options(-1, 1, 2));
  // The trees stop at the first iteration that ends after one whole second.
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
  EXPECT_GT(result.games_played, 2);
}

// Column 0 is full and 1 holds the lowest legal column: a search that grows no child must still
// answer a column with room.
TEST(TreeSearch, SearchThatGrowsNoChildGivesTheSmallestLegalColumn) {
  const ColumnGame game = Played(2, 4, 4, {0, 0});
  const struct {
    const char* what;
    SearchOptions options;
    int64_t nodes;
  } cases[] = {
      {"no iteration", Options(0), 8},
      {"no tree", Options(1000, kNoTimeLimit, 0), 0},
      {"a negative number of trees", Options(1000, kNoTimeLimit, -3), 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const native::SearchResult result = native::run_search(game, c.options);
    EXPECT_EQ(result.move, 1);
    EXPECT_EQ(result.games_played, 0);
    EXPECT_EQ(result.nodes, c.nodes);
  }
}

// The abandon callback of the trees: counts its calls, and says "abandoned" from call `at` on.
struct AbandonAfter {
  std::atomic<int64_t> calls{0};
  int64_t at;
  static int32_t Ask(void* context) {
    auto* self = static_cast<AbandonAfter*>(context);
    return self->calls.fetch_add(1) + 1 >= self->at ? 1 : 0;
  }
};

TEST(TreeSearch, AbandonedSearchStopsItsTreesAndStillAnswersALegalColumn) {
  const ColumnGame game = Played(2, 4, 4, {0, 0});
  SearchOptions options = Options(-1, 1000, 4);  // would run for 1000 seconds
  AbandonAfter at_once{.at = 1};
  options.abandoned = &AbandonAfter::Ask;
  options.abandoned_context = &at_once;
  native::SearchResult result = native::run_search(game, options);
  EXPECT_EQ(result.move, 1) << "asked before any tree starts";
  EXPECT_EQ(result.games_played, 0);
  EXPECT_EQ(at_once.calls.load(), 1);

  // Abandoned while the trees run: each stops after the iteration that saw it.
  AbandonAfter later{.at = 200};
  options.abandoned_context = &later;
  result = native::run_search(ColumnGame(), options);
  EXPECT_GE(result.games_played, 199);
  EXPECT_LE(result.games_played, 199 + 4) << "one more iteration per tree at most";
  EXPECT_GT(result.visits[result.move], 0);
}

TEST(TreeSearch, CallbackThatNeverAbandonsChangesNoChoice) {
  const ColumnGame game = Played(6, 7, 4, {3, 2, 3});
  SearchOptions options = Options(400);
  const native::SearchResult plain = native::run_search(game, options);
  AbandonAfter never{.at = INT64_MAX};
  options.abandoned = &AbandonAfter::Ask;
  options.abandoned_context = &never;
  const native::SearchResult watched = native::run_search(game, options);
  EXPECT_EQ(watched.move, plain.move);
  EXPECT_EQ(watched.visits, plain.visits);
  EXPECT_EQ(watched.half_wins, plain.half_wins);
  EXPECT_EQ(never.calls.load(), 1 + 8 * 400) << "once before the trees, once per iteration";
}

TEST(TreeSearch, SearchesThatEndByTheirIterationLimitRepeat) {
  const ColumnGame game = Played(6, 7, 4, {3, 2, 3});
  const native::SearchResult first = native::run_search(game, Options(400));
  const native::SearchResult second = native::run_search(game, Options(400));
  EXPECT_EQ(first.move, second.move);
  EXPECT_EQ(first.visits, second.visits);
  EXPECT_EQ(first.half_wins, second.half_wins);
}

// Side by side, each root gets what it gets alone: the trees of one root never see another's,
// a root with one legal move grows none, and a proving search keeps its proofs.
TEST(TreeSearch, SearchesSideBySideGiveWhatEachGivesAlone) {
  const std::vector<ColumnGame> roots = {
      Played(6, 7, 4, {3, 2, 3}), Played(5, 6, 4, {0, 1, 2, 3}),
      Played(3, 3, 3, {0, 0, 0, 1, 1, 1, 2, 2}),  // one legal move
      Played(6, 7, 4, {3, 3, 2}),                 // the next side must block at once
  };
  for (const bool prove : {false, true}) {
    SCOPED_TRACE(prove ? "proving" : "plain");
    SearchOptions options = Options(600, kNoTimeLimit, 3);
    options.prove = prove;
    options.tactical_playouts = prove;
    options.seed_offset = 77;
    const std::vector<native::SearchResult> together = native::run_searches(roots, options);
    ASSERT_EQ(together.size(), roots.size());
    for (std::size_t i = 0; i < roots.size(); ++i) {
      SCOPED_TRACE(i);
      const native::SearchResult alone = native::run_search(roots[i], options);
      EXPECT_EQ(together[i].move, alone.move);
      EXPECT_EQ(together[i].visits, alone.visits);
      EXPECT_EQ(together[i].half_wins, alone.half_wins);
      EXPECT_EQ(together[i].proofs, alone.proofs);
      EXPECT_EQ(together[i].games_played, alone.games_played);
    }
  }
  EXPECT_EQ(native::run_searches(roots, Options(600))[2].games_played, 0);
}

// Kept lines read the trees as they grew: a node's children share all its visits but the one
// that made it, in each tree that keeps it, and keeping them changes nothing of the search.
TEST(TreeSearch, KeptLinesAddUpToTheTreesAndLeaveTheSearchAlone) {
  const ColumnGame game = Played(6, 7, 4, {3, 2, 3});
  const SearchOptions plain_options = Options(3000, kNoTimeLimit, 2);
  const native::SearchResult plain = native::run_search(game, plain_options);
  EXPECT_TRUE(plain.lines.empty());
  for (const int64_t min_visits : {1, 200}) {
    SCOPED_TRACE(min_visits);
    SearchOptions options = plain_options;
    options.line_depth = 3;
    options.line_min_visits = min_visits;
    const native::SearchResult kept = native::run_search(game, options);
    EXPECT_EQ(kept.move, plain.move);
    EXPECT_EQ(kept.visits, plain.visits);
    EXPECT_EQ(kept.half_wins, plain.half_wins);
    ASSERT_FALSE(kept.lines.empty());
    // Walk every kept line from the root: its visits against the visits its parent gives it.
    std::vector<std::vector<int32_t>> open = {{}};
    std::size_t found = 0;
    while (!open.empty()) {
      const std::vector<int32_t> line = open.back();
      open.pop_back();
      const auto& parent = line.empty() ? kept.visits : native::find_line(kept, line)->visits;
      for (int32_t move = 0; move < native::max_board_size; ++move) {
        std::vector<int32_t> next = line;
        next.push_back(move);
        const native::LineVisits* child = native::find_line(kept, next);
        if (child == nullptr) continue;
        ++found;
        ASSERT_LE(next.size(), 3u);
        EXPECT_GE(parent[move], min_visits);
        int64_t sum = 0;
        for (const int64_t v : child->visits)
          sum += v;
        // Every tree keeps a line when all may; else at least one tree that visited it enough.
        EXPECT_GE(sum, min_visits == 1 ? parent[move] - 2 : min_visits - 1)
            << "line of " << next.size();
        EXPECT_LE(sum, parent[move] - 1) << "line of " << next.size();
        open.push_back(next);
      }
    }
    EXPECT_EQ(found, kept.lines.size()) << "every kept line is reached from the root";
    EXPECT_TRUE(std::is_sorted(kept.lines.begin(), kept.lines.end(),
                               [](const auto& a, const auto& b) { return a.line < b.line; }));
  }
}

TEST(TreeSearch, ImmediateWinIsPlayedAndScoresEveryVisit) {
  // X has three in row 5 (columns 0 to 2) and moves; column 3 wins at once.
  const ColumnGame game = Played(6, 7, 4, {0, 0, 1, 1, 2, 2});
  const native::SearchResult result = native::run_search(game, Options(300));
  EXPECT_EQ(result.move, 3);
  EXPECT_GT(result.visits[3], 0);
  EXPECT_EQ(result.half_wins[3], 2 * result.visits[3]) << "every visit of the winning child is 1";
}

TEST(TreeSearch, EqualRatesGoToTheSmallerColumn) {
  // Both open columns of a 1-row board end the game in a draw: every visit scores 0.5.
  const ColumnGame game = Played(1, 4, 5, {0, 3});
  const native::SearchResult result = native::run_search(game, Options(2, kNoTimeLimit, 1));
  ASSERT_EQ(result.visits[1], result.visits[2]);
  ASSERT_EQ(result.half_wins[1], result.half_wins[2]);
  EXPECT_EQ(result.move, 1);
}

TEST(TreeSearch, BrokenPreconditionsFailWithTheExactMessage) {
  ColumnGame broken;
  broken.player_to_move = 3;
  using kolumo_test::IsAssertion;
  EXPECT_TRUE(IsAssertion(FailureOf(broken, Options(10)),
                          "root_state.player_to_move == 1 || root_state.player_to_move == 2",
                          "bot_mcts.cpp"));
  EXPECT_TRUE(IsAssertion(FailureOf(Played(6, 7, 4, {0, 0, 1, 1, 2, 2, 3}), Options(10)),
                          "moves.size() > 0", "bot_mcts.cpp"));
  // Raised on every tree's thread and carried to the caller.
  EXPECT_TRUE(IsAssertion(FailureOf(ColumnGame(), Options(-1, -1)),
                          "options.max_iterations >= 0 || options.max_time >= 0", "bot_mcts.cpp"));
}

TEST(TreeSearch, ReportListsEveryMoveAndTheBest) {
  SearchOptions options = Options(50, kNoTimeLimit, 2);
  options.print_report = true;
  testing::internal::CaptureStderr();
  const native::SearchResult result = native::run_search(Played(3, 3, 3, {1}), options);
  const std::string report = testing::internal::GetCapturedStderr();
  EXPECT_NE(report.find("Move: 0 ("), std::string::npos) << report;
  EXPECT_NE(report.find("% visits) ("), std::string::npos) << report;
  EXPECT_NE(report.find("----\ngames played: 100\nBest: " + std::to_string(result.move) + " ("),
            std::string::npos)
      << report;
}

TEST(SearchEntryPoint, SearchesTheGlobalGameWithEightTreesAndLeavesItAlone) {
  ASSERT_EQ(reset(6, 7, 4), 1);
  for (const int32_t col : {0, 0, 1, 1, 2, 2})
    ASSERT_EQ(put(col), 1);
  const native::SearchResult result = native::search_current_game(100, 200);
  EXPECT_EQ(result.move, 3);
  EXPECT_EQ(result.games_played, 8 * 200);
  EXPECT_EQ(search(100, 200), 3);
  EXPECT_EQ(native::copy_current_game().player_to_move, 1);
  EXPECT_EQ(put(3), 1) << "the game is still open";
}

// A decided game has no legal move: the precondition's message goes to the standard error
// stream and the search answers -1 instead of throwing out of the C entry point.
TEST(SearchEntryPoint, PositionWithoutALegalMoveGivesMinusOneAndTheMessage) {
  ASSERT_EQ(reset(6, 7, 4), 1);
  for (const int32_t col : {0, 0, 1, 1, 2, 2, 3})
    ASSERT_EQ(put(col), 1);
  testing::internal::CaptureStderr();
  const int32_t column = search(0, 10);
  const std::string message = testing::internal::GetCapturedStderr();
  EXPECT_EQ(column, -1);
  EXPECT_NE(message.find("kolumo native: search refused: Assertion failed: moves.size() > 0 in "
                         "bot_mcts.cpp:"),
            std::string::npos)
      << message;
}

// The program may end while a search still runs (a stop reaches the trees only at the end of an
// iteration): the search's own data must outlive the static objects that exit destroys. The
// sanitizer build reports a tree reading freed memory; runs in a copy of the test program.
TEST(SearchEntryPoint, ProgramExitWhileTreesStillRunIsClean) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        reset(15, 15, 5);
        std::thread([] { search(1000, -1); }).detach();
        // Not a timing assertion: this only lets the trees get going before the exit.
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        std::exit(0);
      },
      testing::ExitedWithCode(0), "");
}

TEST(SearchEntryPoint, AbandonableSearchStopsWhenAsked) {
  ASSERT_EQ(reset(15, 15, 5), 1);
  AbandonAfter soon{.at = 100};
  // Without the callback this would run for 1000 seconds.
  const int32_t column = search_abandonable(1000, -1, &AbandonAfter::Ask, &soon);
  EXPECT_TRUE(0 <= column && column < 15);
  EXPECT_LE(soon.calls.load(), 100 + 8);
}

}  // namespace

// ---- The proving search ---------------------------------------------------------------------

namespace proving {

// The value of `game` for the side to move with best play: 1 a win, 0 a draw, -1 a loss. Plain
// minimax over ColumnGame, for boards small enough to search whole.
int32_t Value(const ColumnGame& game) {
  if (game.winner_marker() != native::player_markers[0]) return -1;  // the mover just lost
  const std::vector<int32_t> moves = game.legal_moves();
  if (moves.empty()) return 0;
  int32_t best = -1;
  for (const int32_t move : moves) {
    ColumnGame next = game;
    next.drop_piece(move);
    best = std::max(best, -Value(next));
    if (best == 1) break;
  }
  return best;
}

int32_t ValueOfMove(const ColumnGame& game, int32_t move) {
  ColumnGame next = game;
  next.drop_piece(move);
  return -Value(next);
}

SearchOptions Proving(int32_t iterations, int32_t threads = 2) {
  SearchOptions options = Options(iterations, kNoTimeLimit, threads);
  options.prove = true;
  options.tactical_playouts = true;
  return options;
}

}  // namespace proving

TEST(ProvingSearch, EveryProofAgreesWithFullMinimaxAndAWinIsPlayed) {
  struct Board {
    int32_t rows, cols, win_row;
  };
  std::mt19937_64 random(7);
  int32_t proofs = 0;
  int32_t won = 0;
  for (const Board board : {Board{4, 4, 3}, Board{4, 4, 4}, Board{3, 5, 3}}) {
    for (int32_t sample = 0; sample < 12; ++sample) {
      ColumnGame game(board.rows, board.cols, board.win_row);
      const int32_t prefix =
          std::uniform_int_distribution<int32_t>(0, board.rows * board.cols / 2)(random);
      for (int32_t i = 0; i < prefix && game.can_move(); ++i)
        game.random_drop(random);
      if (game.legal_moves().size() < 2) continue;
      const native::SearchResult result = native::run_search(game, proving::Proving(3000));
      for (const int32_t move : game.legal_moves()) {
        const native::Proof proof = result.proofs[move];
        if (proof == native::Proof::None) continue;
        ++proofs;
        EXPECT_EQ(proving::ValueOfMove(game, move), proof == native::Proof::Win ? 1 : -1)
            << "column " << move << " of a " << board.cols << "x" << board.rows << " board";
      }
      const bool proven_won = std::find(result.proofs.begin(), result.proofs.end(),
                                        native::Proof::Win) != result.proofs.end();
      if (proven_won) {
        ++won;
        EXPECT_EQ(result.proofs[result.move], native::Proof::Win) << "a proven win is played";
      }
    }
  }
  EXPECT_GT(proofs, 20) << "the boards are small enough to prove much";
  EXPECT_GT(won, 5);
}

TEST(ProvingSearch, AMoveThatLetsTheOpponentWinOnTopIsProvenLostAndAvoided) {
  // O holds columns 0 to 2 of the second row; X to move. Column 3 fills the cell under O's
  // winning cell, so it loses at once; every other column is open.
  const ColumnGame game = Played(6, 7, 4, {0, 0, 1, 1, 6, 2, 5, 2});
  ASSERT_EQ(game.board[4][2], 'O');
  ASSERT_EQ(game.board[5][3], '.');
  const native::SearchResult result = native::run_search(game, proving::Proving(4000, 8));
  EXPECT_EQ(result.proofs[3], native::Proof::Loss);
  EXPECT_NE(result.move, 3);
}

TEST(ProvingSearch, ADecidedRootStopsItsTreesEarly) {
  const ColumnGame game = Played(6, 7, 4, {0, 0, 1, 1, 2, 2});  // X wins in column 3 at once
  const native::SearchResult result = native::run_search(game, proving::Proving(100000, 4));
  EXPECT_EQ(result.move, 3);
  EXPECT_EQ(result.proofs[3], native::Proof::Win);
  EXPECT_LT(result.games_played, 4 * 100000) << "the trees stopped once the root was decided";
}

TEST(ProvingSearch, TheSeedOffsetChangesTheTreesAndTheSameOffsetRepeats) {
  const ColumnGame game(6, 7, 4);
  SearchOptions options = Options(2000, kNoTimeLimit, 2);
  const native::SearchResult plain = native::run_search(game, options);
  options.seed_offset = 977;
  const native::SearchResult first = native::run_search(game, options);
  const native::SearchResult again = native::run_search(game, options);
  EXPECT_NE(first.visits, plain.visits);
  EXPECT_EQ(first.visits, again.visits);
  EXPECT_EQ(first.move, again.move);
}
