// opponent/levels.h - how each computer level chooses its move, away from the match.
//
// Levels 1 to 5 (and the test levels 0 and 6 to 10) are the tree search with their limits, as
// they always were. Two more:
//   - Beginner plays like a newcomer: it takes an immediate win more often than not (60 %),
//     blocks an immediate loss only now and then (10 %), and otherwise drops near the centre
//     after a glance of a few hundred playouts, with much noise, so it leaves many positions
//     worse than it found them (tuned on the strength bench: at most 75 % keep the result).
//   - Master is the strongest the game has. Where the solver fits the board it asks the solver
//     (with the opening book on 7x6 four in a row, which makes it perfect there) within part of
//     its time; when the solver has not proved the position by then, or the board is too large
//     for it, the tree search with proven wins and losses, tactical playouts and all the trees
//     spends the rest. Off the standard board, where perfect play alone does not beat a
//     fallible opponent from a lost or drawn position, it plays among the moves that keep the
//     result the one after which a plain tree search, standing for the opponent, leans most to
//     replies that throw the opponent's result away (where no move tempts it much, counting its
//     lean up to two exchanges further too, read from that search's own trees: at each good
//     reply, weighed by its visits, after our most tempting answer), and then the one whose good
//     replies are the smallest share of the opponent's sensible ones; a won position keeps the
//     fastest win.
// Vary: off, every choice is a function of the position alone (the fixed seeds). On, the game's
// seed moves the searches' seeds, levels 1 to 5 pick among moves whose visits are within 5 % of
// the chosen move's or whose success rate is within 5 points of it (visits alone are rarely that
// close after a long search), and the Master and the Beginner pick among moves of equal value.
//
// Every function here runs on the thread that calls it (a background task in the game, the
// caller in tools and tests) and stops soon once `cancel` answers true. The solvers they use
// come from a small pool, one per running call; the book is loaded once, on first need.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/defines.h"

namespace Kolumo {

// A game: its shape and its moves so far (0-based columns, in order).
struct GameRecord {
  int32_t rows = 6;
  int32_t columns = 7;
  int32_t win_row = 4;
  std::vector<int32_t> moves;

  bool IsStandard() const { return rows == 6 && columns == 7 && win_row == 4; }
};

// What best play makes of a move for the side that plays it.
enum class Outcome { Unknown, Win, Draw, Loss };

struct MoveChoice {
  int32_t column = -1;  // -1: the game is over (no move)
  // Proved by the solver: the score of every column (nothing for a full one) when asked for, and
  // the score of the chosen column. Scores as the solver gives them (solver.h).
  std::optional<std::vector<std::optional<int>>> scores;
  std::optional<int> score;
  Outcome outcome = Outcome::Unknown;
};

struct PlayOptions {
  bool vary = false;
  uint64_t seed = 0;  // with vary: the game's own seed
  // True once nobody waits for the answer; the call then returns soon with what it has.
  std::function<bool()> cancel;
  // The Master's time for the whole move, seconds; the solver may take `solver_share` of it,
  // by default half, and nine tenths on the standard board, where the solver is perfect play and
  // the tree search after it only a stopgap.
  double master_seconds = 5;
  std::optional<double> solver_share;
  int32_t threads = 8;  // the Master's trees
  // The Master's iterations a tree at most, whatever the time (about 16 bytes a node).
  int32_t master_iterations = 1'500'000;
  // Off the standard board, the solver nodes the Master may spend on finding, in a lost or drawn
  // position, the move hardest for the opponent to answer well; past them it plays the move of
  // best score.
  uint64_t trap_nodes = 10'000'000;  // a few seconds on a desktop core
  // Score every column when the solver can (analysis); the move itself does not need it.
  bool score_columns = false;
};

// The column `level` plays in `game`, which must be a game in progress of a shape the search
// takes (3 to 15 rows and columns).
MoveChoice ChooseMove(App::AILevel level, const GameRecord& game, const PlayOptions& options);

// The solver's score of every column of `game` (nothing for a full one), or nothing when the
// solver does not take the board or has not proved it within `seconds`.
std::optional<std::vector<std::optional<int>>> SolveColumns(
    const GameRecord& game, double seconds, const std::function<bool()>& cancel = {});

// The level's own limits, as the bridge gives the native search: whole seconds and iterations.
struct LevelLimits {
  int32_t max_time;
  int32_t max_iter;
};
LevelLimits SearchLevelLimits(App::AILevel level);

// The opening book of 7x6 four in a row is read from this folder ("book/opening_7x6_win4.bin").
// Set once at start-up, before any search; the source tree's assets folder until then.
void SetAssetsFolder(std::string folder);
// Whether the book is loaded (loading it at the first call that needs it).
bool StandardBookAvailable();

}  // namespace Kolumo
