/*
 * Plays the column-drop game by its plain rules and holds the one global game behind the C calls
 * reset and put. Each move goes through drop_piece, which records the cell it filled;
 * winner_marker looks only at lines through that cell, and can_move, legal_moves and score_for
 * build on its answer. Both C calls run inside guarded_entry, so a failed assertion reaches the
 * caller as a return value.
 */
#include "opponent/native/bot_kolumo.h"

#include <mutex>
#include <stdexcept>
#include <string>

#include "opponent/native/kolumo_native.h"

namespace native {

void assertion_failed(const char* condition, const char* file, int line) {
  std::string name = file;
  const std::size_t slash = name.find_last_of("/\\");
  if (slash != std::string::npos) name.erase(0, slash + 1);
  throw std::runtime_error("Assertion failed: " + std::string(condition) + " in " + name + ":" +
                           std::to_string(line) + ".");
}

ColumnGame::ColumnGame(int32_t rows, int32_t columns, int32_t win_row)
    : num_rows(rows), num_cols(columns), win_row(win_row) {
  // The grid is fixed at the largest board, so a larger size would write outside it.
  KOLUMO_NATIVE_ASSERT(1 <= rows && rows <= max_board_size);
  KOLUMO_NATIVE_ASSERT(1 <= columns && columns <= max_board_size);
  for (auto& row : board)
    row.fill(player_markers[0]);
}

void ColumnGame::check_invariant() const {
  KOLUMO_NATIVE_ASSERT(player_to_move == 1 || player_to_move == 2);
}

void ColumnGame::drop_piece(int32_t move) {
  KOLUMO_NATIVE_ASSERT(0 <= move && move < num_cols);
  KOLUMO_NATIVE_ASSERT(board[0][move] == player_markers[0]);
  check_invariant();
  int32_t row = num_rows - 1;
  // The empty top cell asserted above ends this climb at row 0 at the latest.
  while (board[row][move] != player_markers[0])
    --row;
  board[row][move] = player_markers[player_to_move];
  last_col = move;
  last_row = row;
  // Swaps 1 and 2, and comes last because the marker written above is the mover's.
  player_to_move = 3 - player_to_move;
}

char ColumnGame::winner_marker() const {
  // Before the first drop both last_col and last_row are -1 and must not index the board.
  if (last_col < 0) return player_markers[0];
  const char marker = board[last_row][last_col];
  // Horizontal, vertical, upper left to lower right, lower left to upper right.
  static constexpr int32_t directions[4][2] = {{0, 1}, {1, 0}, {1, 1}, {-1, 1}};
  for (const auto& direction : directions) {
    // Counts the last piece once, then both senses add to it: two matches on one side and one on
    // the other give 1 + 2 + 1 = 4.
    int32_t count = 1;
    for (const int32_t sense : {1, -1}) {
      int32_t row = last_row + sense * direction[0];
      int32_t col = last_col + sense * direction[1];
      while (0 <= row && row < num_rows && 0 <= col && col < num_cols &&
             board[row][col] == marker) {
        ++count;
        row += sense * direction[0];
        col += sense * direction[1];
      }
    }
    if (count >= win_row) return marker;
  }
  return player_markers[0];
}

bool ColumnGame::can_move() const {
  check_invariant();
  if (winner_marker() != player_markers[0]) return false;
  for (int32_t col = 0; col < num_cols; ++col) {
    if (board[0][col] == player_markers[0]) return true;
  }
  return false;
}

std::vector<int32_t> ColumnGame::legal_moves() const {
  check_invariant();
  std::vector<int32_t> moves;
  if (winner_marker() != player_markers[0]) return moves;
  for (int32_t col = 0; col < num_cols; ++col) {
    if (board[0][col] == player_markers[0]) moves.push_back(col);
  }
  return moves;
}

void ColumnGame::random_drop(std::mt19937_64& engine) {
  check_invariant();
  std::uniform_int_distribution<int32_t> column(0, num_cols - 1);
  int32_t move = column(engine);
  // A rejected draw still advances the engine, so the count of full columns affects later draws.
  // With no open column this would loop forever.
  while (board[0][move] != player_markers[0])
    move = column(engine);
  drop_piece(move);
}

double ColumnGame::score_for(int32_t side) const {
  check_invariant();
  const char winner = winner_marker();
  // An unfinished game also gives 0.5, as only the winner is looked at.
  if (winner == player_markers[0]) return 0.5;
  return winner == player_markers[side] ? 0.0 : 1.0;
}

namespace {

// Guards current_game: reset and put change it on the main thread while a search may be copying it
// on a background thread. Held only for the change or the copy, never during a search.
std::mutex current_game_mutex;
ColumnGame current_game;

}  // namespace

void reset_current_game(int32_t rows, int32_t columns, int32_t win_row) {
  // Built before the lock is taken, so a refused size throws and leaves the current game as it
  // was.
  ColumnGame game(rows, columns, win_row);
  std::lock_guard lock(current_game_mutex);
  current_game = game;
}

bool put_current_game(int32_t move) {
  std::lock_guard lock(current_game_mutex);
  if (!current_game.can_move()) return false;
  // A full or missing column in an open game throws here before anything changes, and put then
  // returns -1, not 0.
  current_game.drop_piece(move);
  return true;
}

ColumnGame copy_current_game() {
  std::lock_guard lock(current_game_mutex);
  return current_game;
}

}  // namespace native

extern "C" int32_t reset(int32_t rows, int32_t columns, int32_t win_row) {
  return native::guarded_entry("reset", 0, [&] {
    native::reset_current_game(rows, columns, win_row);
    return 1;
  });
}

extern "C" int32_t put(int32_t move) {
  return native::guarded_entry("put", -1, [&] { return native::put_current_game(move) ? 1 : 0; });
}
