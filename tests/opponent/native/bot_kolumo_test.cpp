/*
 * Checks the rules of the column game twice: on ColumnGame objects of a test's own, and through
 * the C entry points reset and put, which act on one process-wide game. The direct tests often set
 * up a position with Played, and use FailureOf to turn a thrown precondition into text that
 * IsAssertion can match. The entry-point tests see the shared game only through copies, and
 * compare one taken before a call with one taken after it. That game outlives a single test, so
 * they begin with reset, except the last, which needs the untouched game of a new process.
 */
#include "opponent/native/bot_kolumo.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

#include "opponent/native/kolumo_native.h"
#include "tests/opponent/native/assertion_message.h"

namespace {

using kolumo_test::IsAssertion;
using native::ColumnGame;
// IsAssertion expects this file name right before the line number, so a message raised in another
// source file does not match.
constexpr const char* kUnit = "bot_kolumo.cpp";

// Plays `moves` in order on a new game.
ColumnGame Played(int32_t rows, int32_t cols, int32_t win_row, const std::vector<int32_t>& moves) {
  // The moves must be legal for the given size: a refused drop throws here, outside any FailureOf,
  // and ends the test.
  ColumnGame game(rows, cols, win_row);
  for (const int32_t move : moves)
    game.drop_piece(move);
  return game;
}

// The message of the std::runtime_error that `call` throws.
template <class F>
std::string FailureOf(F call) {
  try {
    call();
  } catch (const std::runtime_error& error) {
    return error.what();
  }
  // Returned when the call finishes normally. It lacks the "Assertion failed: " head, so
  // IsAssertion rejects it. Other exception types are not caught and fail the test.
  return "no error";
}

TEST(ColumnGame, NewGameHasEveryColumnAndNoWinner) {
  const ColumnGame game;
  EXPECT_EQ(game.num_rows, 6);
  EXPECT_EQ(game.num_cols, 7);
  EXPECT_EQ(game.win_row, 4);
  EXPECT_EQ(game.player_to_move, 1);
  EXPECT_EQ(game.last_col, -1);
  EXPECT_EQ(game.last_row, -1);
  EXPECT_EQ(game.legal_moves(), (std::vector<int32_t>{0, 1, 2, 3, 4, 5, 6}));
  EXPECT_TRUE(game.can_move());
  EXPECT_EQ(game.winner_marker(), '.');
}

TEST(ColumnGame, PiecesStackFromTheBottomAndSidesAlternate) {
  ColumnGame game;
  game.drop_piece(3);
  // Row 0 is the top, so on six rows the first piece lands in row 5 and the next one in that
  // column in row 4.
  EXPECT_EQ(game.board[5][3], 'X');
  EXPECT_EQ(game.last_row, 5);
  EXPECT_EQ(game.last_col, 3);
  EXPECT_EQ(game.player_to_move, 2);
  game.drop_piece(3);
  EXPECT_EQ(game.board[4][3], 'O');
  EXPECT_EQ(game.last_row, 4);
  EXPECT_EQ(game.player_to_move, 1);
}

TEST(ColumnGame, FullColumnLeavesTheListAndRefusesADrop) {
  // Six drops alternate X and O from row 5 up to row 0, so the column is full without four alike
  // in a line, and the game is still open when the seventh drop is refused.
  ColumnGame game = Played(6, 7, 4, {3, 3, 3, 3, 3, 3});
  EXPECT_EQ(game.legal_moves(), (std::vector<int32_t>{0, 1, 2, 4, 5, 6}));
  EXPECT_TRUE(IsAssertion(FailureOf([&] { game.drop_piece(3); }),
                          "board[0][move] == player_markers[0]", kUnit));
}

TEST(ColumnGame, ColumnOutsideTheBoardFailsWithTheExactMessage) {
  ColumnGame game;
  EXPECT_TRUE(
      IsAssertion(FailureOf([&] { game.drop_piece(7); }), "0 <= move && move < num_cols", kUnit));
  EXPECT_TRUE(
      IsAssertion(FailureOf([&] { game.drop_piece(-1); }), "0 <= move && move < num_cols", kUnit));
}

TEST(ColumnGame, BrokenSideToMoveFailsEveryCheckedOperation) {
  ColumnGame game;
  // Sets the field directly, as no drop leads to this value. Column 0 is empty and in range, so
  // only the check of the side to move can fail below.
  game.player_to_move = 0;
  const std::string invariant = "player_to_move == 1 || player_to_move == 2";
  EXPECT_TRUE(IsAssertion(FailureOf([&] { game.drop_piece(0); }), invariant, kUnit));
  EXPECT_TRUE(IsAssertion(FailureOf([&] { game.can_move(); }), invariant, kUnit));
  EXPECT_TRUE(IsAssertion(FailureOf([&] { game.legal_moves(); }), invariant, kUnit));
  EXPECT_TRUE(IsAssertion(FailureOf([&] { game.score_for(1); }), invariant, kUnit));
  EXPECT_EQ(game.winner_marker(), '.');  // not checked
}

TEST(ColumnGame, SizesOutsideTheGridAreRefused) {
  EXPECT_TRUE(IsAssertion(FailureOf([] { ColumnGame(16, 7, 4); }),
                          "1 <= rows && rows <= max_board_size", kUnit));
  EXPECT_TRUE(IsAssertion(FailureOf([] { ColumnGame(6, 0, 4); }),
                          "1 <= columns && columns <= max_board_size", kUnit));
  // 15 is the largest size accepted, and 16 above is the first one refused.
  EXPECT_EQ(FailureOf([] { ColumnGame(15, 15, 9); }), "no error");
}

// Each line is completed last at different places, so the walk must run both ways.
struct LineCase {
  const char* name;
  std::vector<int32_t> moves;  // X moves on even indices; the last move completes X's line
};

class ColumnGameLines : public testing::TestWithParam<LineCase> {};

TEST_P(ColumnGameLines, LineThroughTheLastMoveWins) {
  const std::vector<int32_t>& moves = GetParam().moves;
  ColumnGame game(6, 7, 4);
  // No earlier move may decide the game, otherwise the final drop would not be what tests the
  // line.
  for (std::size_t i = 0; i + 1 < moves.size(); ++i) {
    game.drop_piece(moves[i]);
    ASSERT_EQ(game.winner_marker(), '.') << "after move " << i;
  }
  game.drop_piece(moves.back());
  EXPECT_EQ(game.winner_marker(), 'X');
  EXPECT_FALSE(game.can_move());
  EXPECT_TRUE(game.legal_moves().empty());
  // The score is 0.0 for player 1, whose X made the line, and 1.0 for player 2, who is to move: a
  // finished line counts for the side opposite the one passed in.
  EXPECT_EQ(game.score_for(1), 0.0);
  EXPECT_EQ(game.score_for(2), 1.0);
}

// Each list has an odd length, so its last move is X's. In FallingDiagonalInner, X's drop in
// column 6 only passes the turn: O then fills (4,1), and X lands on (3,1) between (2,0) and (4,2).
INSTANTIATE_TEST_SUITE_P(
    EveryDirection, ColumnGameLines,
    testing::Values(LineCase{"HorizontalRightEnd", {0, 0, 1, 1, 2, 2, 3}},
                    LineCase{"HorizontalLeftEnd", {3, 3, 2, 2, 1, 1, 0}},
                    LineCase{"HorizontalMiddle", {0, 0, 1, 1, 3, 3, 2}},
                    LineCase{"Vertical", {4, 5, 4, 5, 4, 5, 4}},
                    // X on (5,0) (4,1) (3,2) (2,3): lower left to upper right, top cell last.
                    LineCase{"RisingDiagonal", {0, 1, 1, 2, 2, 3, 2, 3, 3, 6, 3}},
                    // Same line, bottom cell last.
                    LineCase{"RisingDiagonalBottomLast", {1, 2, 1, 2, 2, 3, 3, 3, 3, 6, 0}},
                    // X on (2,0) (3,1) (4,2) (5,3): upper left to lower right, inner cell last.
                    LineCase{"FallingDiagonalInner", {3, 2, 2, 0, 0, 0, 0, 1, 6, 1, 1}},
                    // Five in a row counts as well.
                    LineCase{"FiveInARow", {0, 0, 1, 1, 3, 3, 4, 4, 2}}),
    [](const testing::TestParamInfo<LineCase>& info) { return std::string(info.param.name); });

TEST(ColumnGame, FullBoardWithoutLineIsADraw) {
  // Columns filled in pairs: 0 1 0 1 ... then 2 3 2 3 ...; win_row 7 cannot be reached on 3 x 3.
  ColumnGame game(3, 3, 7);
  for (int32_t col = 0; col < 3; ++col) {
    for (int32_t row = 0; row < 3; ++row)
      game.drop_piece(col);
  }
  EXPECT_FALSE(game.can_move());
  EXPECT_TRUE(game.legal_moves().empty());
  EXPECT_EQ(game.winner_marker(), '.');
  EXPECT_EQ(game.score_for(1), 0.5);
  EXPECT_EQ(game.score_for(2), 0.5);
}

TEST(ColumnGame, RandomDropOnlyLandsInColumnsWithRoom) {
  std::mt19937_64 engine(7);
  // Six drops fill columns 1 and 3, which leaves 15 - 6 = 9 cells in columns 0, 2 and 4. A line of
  // 9 cannot fit on 3 x 5, so the nine random drops below fill the board exactly.
  ColumnGame game(3, 5, 9);
  for (const int32_t col : {1, 1, 1, 3, 3, 3})
    game.drop_piece(col);
  for (int32_t i = 0; i < 9; ++i) {
    game.random_drop(engine);
    EXPECT_NE(game.last_col, 1);
    EXPECT_NE(game.last_col, 3);
  }
  EXPECT_FALSE(game.can_move());
}

// The entry points share the process-wide game, so each test resets it first.
TEST(NativeEntryPoints, PutAfterADecidedGameReturnsZeroAndChangesNothing) {
  ASSERT_EQ(reset(6, 7, 4), 1);
  for (const int32_t col : {0, 0, 1, 1, 2, 2})
    ASSERT_EQ(put(col), 1);
  ASSERT_EQ(put(3), 1);  // X wins
  const ColumnGame before = native::copy_current_game();
  // Column 4 is empty and in range, so the 0 comes from the decided game alone; a bad column gives
  // -1 instead.
  EXPECT_EQ(put(4), 0);
  const ColumnGame after = native::copy_current_game();
  EXPECT_EQ(after.board, before.board);
  EXPECT_EQ(after.player_to_move, before.player_to_move);
  EXPECT_EQ(after.last_col, 3);
}

// Input the native game cannot take is refused with a result that says so: no exception leaves
// a C entry point, the game is left as it was, and the precondition's message goes to the standard
// error stream.
TEST(NativeEntryPoints, BadInputIsRefusedWithoutAnExceptionAndChangesNothing) {
  // The lambdas capture nothing, so they convert to plain function pointers. Each message stops
  // before the line number, and reset(20, 20, 4) expects the row message because the rows are
  // checked first.
  const struct {
    const char* what;
    int32_t (*call)();
    int32_t refused;
    const char* message;
  } cases[] = {
      {"put(-1)", [] { return put(-1); }, -1,
       "put refused: Assertion failed: 0 <= move && move "
       "< num_cols in bot_kolumo.cpp:"},
      {"put(7)", [] { return put(7); }, -1,
       "put refused: Assertion failed: 0 <= move && move < "
       "num_cols in bot_kolumo.cpp:"},
      {"put into the full column", [] { return put(2); }, -1,
       "put refused: Assertion failed: board[0][move] == player_markers[0] in bot_kolumo.cpp:"},
      {"reset(16, 7, 4)", [] { return reset(16, 7, 4); }, 0,
       "reset refused: Assertion failed: 1 <= rows && rows <= max_board_size in bot_kolumo.cpp:"},
      {"reset(6, 16, 4)", [] { return reset(6, 16, 4); }, 0,
       "reset refused: Assertion failed: 1 <= columns && columns <= max_board_size in "
       "bot_kolumo.cpp:"},
      {"reset(0, 7, 4)", [] { return reset(0, 7, 4); }, 0,
       "reset refused: Assertion failed: 1 <= rows && rows <= max_board_size in bot_kolumo.cpp:"},
      {"reset(20, 20, 4)", [] { return reset(20, 20, 4); }, 0,
       "reset refused: Assertion failed: 1 <= rows && rows <= max_board_size in bot_kolumo.cpp:"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Every case starts from the same position, whatever the one before it did.
    ASSERT_EQ(reset(6, 7, 4), 1);
    for (int32_t i = 0; i < 6; ++i)
      ASSERT_EQ(put(2), 1);  // column 2 full, the game in progress
    const ColumnGame before = native::copy_current_game();
    // Capturing starts after the setup, so the log holds only what the tested call writes. An
    // ASSERT between here and GetCapturedStderr could return with the stream still captured.
    testing::internal::CaptureStderr();
    int32_t result = 0;
    EXPECT_NO_THROW(result = c.call());
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(result, c.refused);
    EXPECT_NE(log.find(std::string("kolumo native: ") + c.message), std::string::npos) << log;
    const ColumnGame after = native::copy_current_game();
    EXPECT_EQ(after.board, before.board);
    EXPECT_EQ(after.num_rows, 6);
    EXPECT_EQ(after.num_cols, 7);
    EXPECT_EQ(after.player_to_move, before.player_to_move);
    EXPECT_EQ(after.last_col, 2);
  }
}

TEST(NativeEntryPoints, ResetGivesAnEmptyBoardOfTheNewSize) {
  ASSERT_EQ(reset(6, 7, 4), 1);
  // Puts a piece on the old board, so that the checks of the side to move and the last column show
  // that reset cleared them.
  ASSERT_EQ(put(3), 1);
  EXPECT_EQ(reset(4, 9, 3), 1);
  const ColumnGame game = native::copy_current_game();
  EXPECT_EQ(game.num_rows, 4);
  EXPECT_EQ(game.num_cols, 9);
  EXPECT_EQ(game.win_row, 3);
  EXPECT_EQ(game.player_to_move, 1);
  EXPECT_EQ(game.last_col, -1);
  EXPECT_EQ(game.legal_moves().size(), 9u);
}

// Runs in a fresh copy of the test program, so the game is the one built at program load.
TEST(NativeEntryPoints, PutWorksRightAfterProgramLoadOnASixBySevenGame) {
  // This style starts the test program again for the child instead of only forking, so moves made
  // by earlier tests are not in its game. The child reports through its exit code: 0 only if the
  // size, the drop into (5,6) and the change of side all hold.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        const ColumnGame loaded = native::copy_current_game();
        bool ok = loaded.num_rows == 6 && loaded.num_cols == 7 && loaded.win_row == 4;
        ok = ok && put(6) == 1;
        const ColumnGame after = native::copy_current_game();
        ok = ok && after.board[5][6] == 'X' && after.player_to_move == 2;
        std::exit(ok ? 0 : 1);
      },
      testing::ExitedWithCode(0), "");
}

}  // namespace
