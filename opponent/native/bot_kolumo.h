// opponent/native/bot_kolumo.h - the native module's own model of the column-drop game.
//
// ColumnGame is a plain value: copying it copies the whole grid, so a search can take a private
// copy and play on it. It does exactly what the rules say and no more; the tree search keeps a
// faster working form of its own (bot_mcts.cpp) that must agree with it move for move.
//
// The module's global game (current_game) is changed by reset and put and copied by search, from
// any thread; every access goes through the functions below, which hold one mutex for the change
// or the copy only.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <random>
#include <vector>

namespace native {

// A broken precondition: throws std::runtime_error
// "Assertion failed: <condition> in <file base name>:<line>."
[[noreturn]] void assertion_failed(const char* condition, const char* file, int line);

#define KOLUMO_NATIVE_ASSERT(condition) \
  ((condition) ? static_cast<void>(0) : ::native::assertion_failed(#condition, __FILE__, __LINE__))

// Runs the work of the C entry point `call`. No exception may leave a C entry point, so a broken
// precondition is written to the standard error stream with its message ("kolumo native: put
// refused: Assertion failed: ...") and the entry point returns `refused` instead.
template <class Work>
int32_t guarded_entry(const char* call, int32_t refused, Work work) noexcept {
  try {
    return work();
  } catch (const std::exception& error) {
    std::fprintf(stderr, "kolumo native: %s refused: %s\n", call, error.what());
  } catch (...) {
    std::fprintf(stderr, "kolumo native: %s refused\n", call);
  }
  return refused;
}

// Markers by side: 0 an empty cell, 1 the side that opens, 2 the other side.
inline constexpr std::array<char, 3> player_markers = {'.', 'X', 'O'};

// The largest board in rows and in columns; the grid is sized for it.
inline constexpr int32_t max_board_size = 15;
// The global game's shape at program load.
inline constexpr int32_t start_rows = 6;
inline constexpr int32_t start_columns = 7;
inline constexpr int32_t start_win_row = 4;

class ColumnGame {
 public:
  ColumnGame() : ColumnGame(start_rows, start_columns, start_win_row) {}
  // An empty board, side 1 to move. Rows and columns must be 1 to 15; the win length is free
  // (larger than both sizes means nobody can win).
  ColumnGame(int32_t rows, int32_t columns, int32_t win_row);

  // Drops the side-to-move's piece into column `move`, which must exist and have room.
  void drop_piece(int32_t move);
  // The marker of the side whose line runs through the most recent move, or '.'.
  char winner_marker() const;
  // Nobody has won and some column has room.
  bool can_move() const;
  // The columns with room, ascending; empty once somebody has won.
  std::vector<int32_t> legal_moves() const;
  // Drops into a uniformly chosen column with room; the caller makes sure one exists.
  void random_drop(std::mt19937_64& engine);
  // A finished game's value for the side `side`: 0.5 drawn, 0.0 when `side` won, 1.0 when it lost.
  double score_for(int32_t side) const;

  int32_t player_to_move = 1;
  int32_t num_rows;
  int32_t num_cols;
  int32_t win_row;
  // board[row][column]; row 0 is the top row. Cells outside the board's size stay '.'.
  std::array<std::array<char, max_board_size>, max_board_size> board;
  int32_t last_col = -1;
  int32_t last_row = -1;

 private:
  void check_invariant() const;
};

// The global game: replace, advance and copy it, each under the module's mutex.
void reset_current_game(int32_t rows, int32_t columns, int32_t win_row);
bool put_current_game(int32_t move);  // false when the game was over and the move was ignored
ColumnGame copy_current_game();

}  // namespace native
