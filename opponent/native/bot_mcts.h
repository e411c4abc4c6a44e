// opponent/native/bot_mcts.h - the computer's move choice: a Monte-Carlo tree search with
// upper-confidence-bound selection and uniformly random playouts.
//
// One search grows `thread_count` independent trees, tree i on a thread of its own from the fixed
// seed 1012411 * i + 12515, adds up the root children's statistics over all trees and picks the
// column with the best smoothed success rate (wins + 1) / (visits + 2), the smaller column on a
// tie. A search that ends by its iteration limit is reproducible. The trees share nothing mutable;
// the only synchronisation is the wait for each tree, which also carries an error raised in it.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "opponent/native/bot_kolumo.h"

namespace native {

struct SearchOptions {
  int32_t thread_count = 8;       // trees, one thread each
  int32_t max_iterations = 1000;  // per tree; negative means no limit, 0 no iteration at all
  double max_time = 0;            // seconds, compared with the whole seconds elapsed
  bool print_report = false;      // per-move report on the standard error stream
  // Asked before the trees start and after every iteration of every tree; non-zero stops them.
  int32_t (*abandoned)(void* context) = nullptr;
  void* abandoned_context = nullptr;

  // The strongest search, beyond the levels' plain one (all three off keep it exactly as it is):
  // `prove` backs proven wins and losses up through each tree, plays a proven win and never a
  // proven loss while another move is open; `tactical_playouts` makes every playout move take an
  // immediate win, else block the opponent's immediate win, else drop at random.
  bool prove = false;
  bool tactical_playouts = false;
  // Added to every tree's seed, so that games can differ; 0 keeps the fixed seeds.
  uint64_t seed_offset = 0;
  // The lines below the root whose visits the result keeps: at most `line_depth` moves deep
  // (up to 15), only through nodes some tree visited at least `line_min_visits` times. The
  // search itself is the same with or without them.
  int32_t line_depth = 0;
  int64_t line_min_visits = 1;
};

// What a tree proved of a move with best play: nothing, a win or a loss for the side that makes it.
enum class Proof : uint8_t { None = 0, Win = 1, Loss = 2 };

// The visits of the moves that follow a line of moves from the root, summed over the trees that
// kept the line.
struct LineVisits {
  uint64_t line = 0;  // line_key of the moves
  std::array<int64_t, max_board_size> visits{};
};

// A line's key: each move plus one in four bits, the first move in the lowest.
uint64_t line_key(std::span<const int32_t> moves);

// What a search found, merged over its trees.
struct SearchResult {
  int32_t move = 0;          // the column to play: one with room, whatever the limits
  int64_t games_played = 0;  // the roots' visits, summed over the trees
  int64_t nodes = 0;         // tree nodes created, roots included
  int64_t node_bytes = 0;    // node storage the trees took, free room in child blocks included
  // Per column, summed over the roots' children of every tree: visits and wins in half points.
  std::array<int64_t, max_board_size> visits{};
  std::array<int64_t, max_board_size> half_wins{};
  // With SearchOptions::prove, per column: what some tree proved of playing it.
  std::array<Proof, max_board_size> proofs{};
  std::vector<LineVisits> lines;  // with SearchOptions::line_depth, sorted by line
};

// The visits after `moves` from the root of `result`, or nothing where no tree kept that line.
const LineVisits* find_line(const SearchResult& result, std::span<const int32_t> moves);

// ln n for every n below kLogTableSize (entry 0 unused), the very doubles std::log gives at run
// time, filled at the first search (about 1.5 ms, 512 KiB). Selection looks the logarithm of a
// visit count up here; only nodes with more visits, a deep tree's root and its first children,
// call std::log. Eight times the size would save another 4 % at level 5 for 4 MiB and 12 ms.
inline constexpr uint32_t kLogTableSize = 1u << 16;
std::span<const double, kLogTableSize> log_table();

// The column to play in `root_state`, which must have at least one legal move. A single legal
// move is returned at once without growing a tree; when no tree made a child (no iteration, no
// tree, or abandoned at once), the smallest legal column.
int32_t choose_move(const ColumnGame& root_state, const SearchOptions& options);

// choose_move with the merged statistics; a single legal move gives an empty result with that move.
SearchResult run_search(const ColumnGame& root_state, const SearchOptions& options);

// run_search of every root at once: options.thread_count trees for each, all on threads of their
// own side by side (a root with one legal move grows none), so several small searches fill the
// cores that one would leave idle. The results are those run_search gives each root alone.
std::vector<SearchResult> run_searches(std::span<const ColumnGame> roots,
                                       const SearchOptions& options);

// The search behind the entry points: copies the global game, then searches the copy with eight
// trees and no report, giving up as SearchOptions::abandoned says.
SearchResult search_current_game(int32_t max_time, int32_t max_iter,
                                 int32_t (*abandoned)(void* context) = nullptr,
                                 void* abandoned_context = nullptr);

}  // namespace native
