// The tree search. Index:
//   Position    - the search's working copy of a ColumnGame (line masks, free cells per column)
//   SearchNode  - one tree node, 16 bytes, kept in a NodeArena
//   grow_tree   - one tree: selection, expansion, playout, back-propagation
//   run_search  - the trees on their threads, the merge, the pick and the report
//   entry points
//
// The search makes exactly the choices of the plain algorithm over ColumnGame and heap nodes:
// the same random draws in the same order, the same selection scores to the last bit, the same
// merge and tie rules. Only the representation is compact, so that a level-5 search (8 trees of
// 480,000 nodes) stays fast and small.
#include "opponent/native/bot_mcts.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <chrono>
#include <cmath>
#include <exception>
#include <iomanip>
#include <iostream>
#include <limits>
#include <memory>
#include <mutex>
#include <random>
#include <thread>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "opponent/native/kolumo_native.h"
#include "opponent/native/random.h"

namespace native {

std::span<const double, kLogTableSize> log_table() {
  // A plain array, which the program's exit never destroys: trees of a search that is still
  // stopping may read it while static objects are torn down.
  static double table[kLogTableSize];
  static std::once_flag filled;
  std::call_once(filled, [] {
    // Through a pointer the compiler cannot see through: a logarithm of a constant is folded at
    // compile time, correctly rounded, and the library's std::log, which the plain formula calls
    // at run time, is an ulp away for some n.
    double (*volatile runtime_log)(double) = [](double x) { return std::log(x); };
    for (uint32_t n = 1; n < kLogTableSize; ++n)
      table[n] = runtime_log(static_cast<double>(n));
  });
  return table;
}

namespace {

// The playout's drop and draw are inlined whole into its loop.
#if defined(__GNUC__)
#define KOLUMO_HOT [[gnu::flatten]]
#else
#define KOLUMO_HOT
#endif

// A bit scan of a word known to be non-zero, without the zero test of the std:: form.
#if defined(__GNUC__)
inline int32_t count_trailing_zeros(uint32_t x) {
  return __builtin_ctz(x);
}
#else
inline int32_t count_trailing_zeros(uint32_t x) {
  return std::countr_zero(x);
}
#endif

// Set once, at program exit; every tree reads it after each iteration.
std::atomic<bool> stop_requested{false};

// ============================================================================================
// Position
// ============================================================================================

// The position of a ColumnGame in the form the hot loop wants: each side's pieces as bit masks of
// every row, column and diagonal, so that the four lines through a new piece fit in one 64-bit
// word, 16 bits a line, and a run of win_row pieces in any of them is a few shifts and ands; per
// column the free cells, so that a drop needs no search. The winner is worked out once per drop,
// through the dropped piece only, exactly as winner_marker() does it. Assumes a board built by
// drops (no piece above an empty cell).
class Position {
 public:
  explicit Position(const ColumnGame& game) : player_(game.player_to_move) {
    for (int32_t col = 0; col < game.num_cols; ++col) {
      for (int32_t row = 0; row < game.num_rows; ++row) {
        const char marker = game.board[row][col];
        if (marker == player_markers[1]) place(0, row, col);
        if (marker == player_markers[2]) place(1, row, col);
        if (marker == player_markers[0]) ++free_[col];
      }
      if (game.board[0][col] == player_markers[0]) {
        open_ |= 1u << col;
        ++open_count_;
      }
    }
    // The shifts that leave a bit set where win_row set bits start: each step doubles the run
    // it looks for, the last one only as far as needed (4: 1, 2; 5: 1, 2, 1; 7: 1, 2, 3).
    // A line is at most 15 long, so a longer win_row never wins; win_row 1 or less always does.
    can_win_ = game.win_row <= max_board_size;
    int32_t run = 1;
    for (uint32_t& step : run_steps_) {
      step = static_cast<uint32_t>(std::clamp(game.win_row - run, 0, run));
      run += static_cast<int32_t>(step);
    }
    const char winner = game.winner_marker();
    winner_ = winner == player_markers[1] ? 1 : winner == player_markers[2] ? 2 : 0;
    if (winner_ != 0) close();
  }

  int32_t player_to_move() const { return player_; }
  int32_t winner() const { return winner_; }       // 0 while nobody has won
  uint32_t open_columns() const { return open_; }  // none once somebody has won
  bool can_move() const { return open_ != 0; }
  int32_t legal_count() const { return open_count_; }

  void drop(int32_t col) {
    const int32_t row = --free_[col];
    const int32_t side = player_ - 1;
    place(side, row, col);
    if (row == 0) {
      open_ &= ~(1u << col);
      --open_count_;
    }
    if (can_win_ && has_run(lines_through(side, row, col))) {
      winner_ = player_;
      close();
    }
    player_ = 3 - player_;
  }

  // Whether dropping `side`'s piece (0 or 1) in open column `col` would make a winning run.
  bool wins_at(int32_t side, int32_t col) const {
    if (!can_win_) return false;
    const int32_t row = free_[col] - 1;
    const uint64_t piece = uint64_t{1u << col} | uint64_t{1u << row} << 16 |
                           uint64_t{1u << col} << 32 | uint64_t{1u << col} << 48;
    return has_run(lines_through(side, row, col) | piece);
  }

  // A playout move that sees one move ahead: an immediate win, else a block of the opponent's
  // immediate win, else a random drop.
  KOLUMO_HOT void tactical_drop(Mt19937_64& engine, uint32_t columns) {
    const int32_t side = player_ - 1;
    int32_t block = -1;
    for (uint32_t open = open_; open != 0; open &= open - 1) {
      const int32_t col = count_trailing_zeros(open);
      if (wins_at(side, col)) {
        drop(col);
        return;
      }
      if (block < 0 && wins_at(1 - side, col)) block = col;
    }
    if (block >= 0) {
      drop(block);
      return;
    }
    random_drop(engine, columns);
  }

  // Draws columns until one has room, as ColumnGame::random_drop does, and drops there.
  KOLUMO_HOT void random_drop(Mt19937_64& engine, uint32_t columns) {
    uint32_t col = draw_below(engine, columns);
    while ((open_ >> col & 1u) == 0)
      col = draw_below(engine, columns);
    drop(static_cast<int32_t>(col));
  }

 private:
  // Diagonals are numbered by row - column (+ 14) from upper left to lower right, and by
  // row + column from lower left to upper right; a cell is the bit of its column in both.
  static constexpr int32_t kDiagonals = 2 * max_board_size - 1;

  void close() {
    open_ = 0;
    open_count_ = 0;
  }

  void place(int32_t side, int32_t row, int32_t col) {
    rows_[side][row] |= static_cast<uint16_t>(1u << col);
    columns_[side][col] |= static_cast<uint16_t>(1u << row);
    falling_[side][row - col + max_board_size - 1] |= static_cast<uint16_t>(1u << col);
    rising_[side][row + col] |= static_cast<uint16_t>(1u << col);
  }

  // The row, the column and both diagonals through (row, col) of `side`, one in each 16 bits.
  // Bit 15 of each part is always clear, so no run reaches from one line into the next.
  uint64_t lines_through(int32_t side, int32_t row, int32_t col) const {
    return uint64_t{rows_[side][row]} | uint64_t{columns_[side][col]} << 16 |
           uint64_t{falling_[side][row - col + max_board_size - 1]} << 32 |
           uint64_t{rising_[side][row + col]} << 48;
  }

  // Some line holds win_row pieces in a row. Before the drop none did (the game would be over),
  // so such a run goes through the new piece, as in winner_marker().
  bool has_run(uint64_t lines) const {
    for (const uint32_t step : run_steps_)
      lines &= lines >> step;
    return lines != 0;
  }

  std::array<std::array<uint16_t, max_board_size>, 2> rows_{};
  std::array<std::array<uint16_t, max_board_size>, 2> columns_{};
  std::array<std::array<uint16_t, kDiagonals>, 2> falling_{};
  std::array<std::array<uint16_t, kDiagonals>, 2> rising_{};
  std::array<uint8_t, max_board_size> free_{};  // empty cells per column
  std::array<uint32_t, 4> run_steps_{};         // enough for a run of 15
  uint32_t open_ = 0;                           // columns with room, one bit each
  int32_t open_count_ = 0;
  int32_t player_;
  int32_t winner_;
  bool can_win_;
};

// ln n from the table below its size, from std::log above.
double log_of(const double* table, uint32_t n) {
  return n < kLogTableSize ? table[n] : std::log(static_cast<double>(n));
}

// ============================================================================================
// SearchNode and NodeArena
// ============================================================================================

constexpr uint32_t kNoBlock = UINT32_MAX;

// One node of a tree. Compared with the plain heap node: there is no parent (the selection path is
// kept on a stack), the side to move follows from the depth, wins are counted exactly in half
// points, the selection score is not kept, and the untried moves are not stored: they are the
// position's legal moves with each child's move taken out in order of creation, exactly as the
// plain list shrinks, and are worked out again at each expansion (at most 15 x 15 steps).
// The children are one block in order of creation, exactly as large as their number: a new child
// moves them to a block one larger (a few copies per iteration buy a node storage of almost
// exactly 16 bytes a node).
struct SearchNode {
  uint32_t half_wins;  // for the side that made `move`
  uint32_t visits;
  uint32_t first_child;  // arena index of the child block, kNoBlock while there is no child
  uint8_t move;          // the column that led here
  uint8_t child_count;
  uint8_t move_count;  // the legal moves of this node's position: 0 when decided or full
  Proof proof;         // for the side that made `move`; only a proving search sets it
};
static_assert(sizeof(SearchNode) == 16);

// The nodes of one tree, in chunks that never move, so node pointers stay valid while the tree
// grows. A block never straddles two chunks. Blocks given back when a node's children move to a
// larger block are kept by size and handed out again first.
class NodeArena {
 public:
  uint32_t allocate(uint32_t count) {
    if (free_[count] != kNoBlock) {
      const uint32_t index = free_[count];
      free_[count] = at(index)->first_child;
      return index;
    }
    if (chunks_.empty() || used_ + count > kChunkSize) {
      chunks_.emplace_back(new SearchNode[kChunkSize]);  // left uninitialised: pages on first use
      used_ = 0;
    }
    const uint32_t index = (static_cast<uint32_t>(chunks_.size() - 1) << kChunkBits) | used_;
    used_ += count;
    slots_ += count;
    return index;
  }
  void release(uint32_t index, uint32_t count) {
    at(index)->first_child = free_[count];
    free_[count] = index;
  }
  SearchNode* at(uint32_t index) { return &chunks_[index >> kChunkBits][index & (kChunkSize - 1)]; }
  int64_t slots() const { return slots_; }  // slots ever handed out from the chunks

 private:
  static constexpr uint32_t kChunkBits = 16;
  static constexpr uint32_t kChunkSize = 1u << kChunkBits;
  std::vector<std::unique_ptr<SearchNode[]>> chunks_;
  uint32_t used_ = 0;
  int64_t slots_ = 0;
  std::array<uint32_t, max_board_size + 1> free_ = [] {
    std::array<uint32_t, max_board_size + 1> heads{};
    heads.fill(kNoBlock);
    return heads;
  }();
};

// ============================================================================================
// grow_tree
// ============================================================================================

// One grown tree: its nodes, kept until the merge is done, and what the merge reads.
struct TreeSummary {
  NodeArena nodes_storage;
  int64_t games_played = 0;
  int64_t nodes = 0;
  int64_t node_bytes = 0;
  std::array<int64_t, max_board_size> visits{};
  std::array<int64_t, max_board_size> half_wins{};
  std::array<Proof, max_board_size> proofs{};
  std::vector<LineVisits> lines;
};

// The child with the greatest wins / visits + sqrt(2 ln N / visits), the first among equals.
// Evaluated in double in the same order as the plain formula, so the scores match to the bit.
template <bool kSkipLost>
SearchNode* select_child_impl(SearchNode& node, NodeArena& arena, const double* logs) {
  SearchNode* const children = arena.at(node.first_child);
  const int32_t count = node.child_count;
  const double two_log_n = 2 * log_of(logs, node.visits);
  // Every score is finite (each child has a visit), so the first child beats -infinity and only
  // a strictly greater score moves the best on: the first among equals, as in the plain search.
  double best_score = -std::numeric_limits<double>::infinity();
  int32_t best = 0;
  const auto consider = [&](double score, int32_t i) {
    if constexpr (kSkipLost) {
      if (children[i].proof == Proof::Loss) return;  // never worth a visit while others are open
    }
    if (score > best_score) {
      best_score = score;
      best = i;
    }
  };
  int32_t i = 0;
#if defined(__SSE2__)
  // Two children at a time: packed IEEE division, square root and sum give each lane exactly
  // the double of the scalar formula.
  const __m128d half = _mm_set1_pd(0.5);
  const __m128d two_log = _mm_set1_pd(two_log_n);
  for (; i + 1 < count; i += 2) {
    const __m128d visits = _mm_set_pd(children[i + 1].visits, children[i].visits);
    const __m128d wins =
        _mm_mul_pd(_mm_set_pd(children[i + 1].half_wins, children[i].half_wins), half);
    const __m128d score =
        _mm_add_pd(_mm_div_pd(wins, visits), _mm_sqrt_pd(_mm_div_pd(two_log, visits)));
    consider(_mm_cvtsd_f64(score), i);
    consider(_mm_cvtsd_f64(_mm_unpackhi_pd(score, score)), i + 1);
  }
#endif
  for (; i < count; ++i) {
    const double visits = children[i].visits;
    consider(children[i].half_wins * 0.5 / visits + std::sqrt(two_log_n / visits), i);
  }
  return children + best;
}

SearchNode* select_child(SearchNode& node, NodeArena& arena, const double* logs) {
  return select_child_impl<false>(node, arena, logs);
}

// Makes the child of a uniformly drawn untried move, plays that move on `state`, returns the child.
SearchNode* expand(SearchNode& node, Position& state, Mt19937_64& engine, NodeArena& arena) {
  const uint32_t count = node.child_count;

  // The untried list as the plain node keeps it: legal moves ascending, then for each child in
  // order of creation its move overwritten by the last element and the last element dropped.
  std::array<uint8_t, max_board_size> untried;
  int32_t untried_count = 0;
  for (uint32_t open = state.open_columns(); open != 0; open &= open - 1)
    untried[untried_count++] = static_cast<uint8_t>(count_trailing_zeros(open));
  if (count != 0) {
    const SearchNode* const children = arena.at(node.first_child);
    for (uint32_t i = 0; i < count; ++i) {
      int32_t at = 0;
      while (untried[at] != children[i].move)
        ++at;
      untried[at] = untried[--untried_count];
    }
  }
  const uint32_t pick = draw_below(engine, static_cast<uint32_t>(untried_count));
  const uint8_t move = untried[pick];

  // Room for one more child: a block one larger. The block given back is the very size some
  // node with one child fewer asks for next, so the arena holds little more than the nodes.
  if (count == 0) {
    node.first_child = arena.allocate(1);
  } else {
    const uint32_t block = arena.allocate(count + 1);
    std::copy_n(arena.at(node.first_child), count, arena.at(block));
    arena.release(node.first_child, count);
    node.first_child = block;
  }
  SearchNode& child = arena.at(node.first_child)[count];
  ++node.child_count;
  state.drop(move);
  child =
      SearchNode{0, 0, kNoBlock, move, 0, static_cast<uint8_t>(state.legal_count()), Proof::None};
  return &child;
}

// What `node`'s children prove of it, for the side that moved into it: a winning move makes it a
// loss, a fully expanded node whose every move loses makes it a win.
Proof proof_from_children(const SearchNode& node, NodeArena& arena) {
  const SearchNode* const children = arena.at(node.first_child);
  bool all_lost = node.child_count == node.move_count;
  for (int32_t i = 0; i < node.child_count; ++i) {
    if (children[i].proof == Proof::Win) return Proof::Loss;
    if (children[i].proof != Proof::Loss) all_lost = false;
  }
  return all_lost ? Proof::Win : Proof::None;
}

// The lines below `node` (reached by `key`, `depth` moves deep) that SearchOptions asks to keep.
void keep_lines(const SearchNode& node, NodeArena& arena, int32_t depth, uint64_t key,
                const SearchOptions& options, std::vector<LineVisits>& lines) {
  if (node.first_child == kNoBlock) return;
  const SearchNode* const children = arena.at(node.first_child);
  for (int32_t i = 0; i < node.child_count; ++i) {
    const SearchNode& child = children[i];
    if (child.visits < options.line_min_visits || child.first_child == kNoBlock) continue;
    LineVisits line;
    line.line = key | (static_cast<uint64_t>(child.move + 1) << (4 * depth));
    const SearchNode* const next = arena.at(child.first_child);
    for (int32_t j = 0; j < child.child_count; ++j)
      line.visits[next[j].move] = next[j].visits;
    lines.push_back(line);
    if (depth + 1 < options.line_depth)
      keep_lines(child, arena, depth + 1, line.line, options, lines);
  }
}

TreeSummary grow_tree(const ColumnGame& root_state, const SearchOptions& options, uint64_t seed) {
  Mt19937_64 engine(seed);
  KOLUMO_NATIVE_ASSERT(options.max_iterations >= 0 || options.max_time >= 0);
  KOLUMO_NATIVE_ASSERT(options.line_depth >= 0 && options.line_depth < 16);
  KOLUMO_NATIVE_ASSERT(root_state.player_to_move == 1 || root_state.player_to_move == 2);

  const double* const logs = log_table().data();
  const bool prove = options.prove;
  const bool tactical = options.tactical_playouts;
  const Position root_position(root_state);
  const int32_t root_player = root_position.player_to_move();
  TreeSummary summary;
  NodeArena& arena = summary.nodes_storage;
  SearchNode* const root = arena.at(arena.allocate(1));
  *root = SearchNode{
      0, 0, kNoBlock, 0, 0, static_cast<uint8_t>(root_position.legal_count()), Proof::None};
  int64_t nodes = 1;

  const auto start = std::chrono::steady_clock::now();
  if (options.max_iterations != 0) {
    const auto columns = static_cast<uint32_t>(root_state.num_cols);
    // Every step down the tree drops a piece, so a path is at most one node per cell long.
    std::array<SearchNode*, max_board_size * max_board_size + 1> path;
    for (int64_t iteration = 1;; ++iteration) {
      Position state = root_position;
      SearchNode* node = root;
      int32_t depth = 0;
      path[depth++] = node;

      // Selection: down through fully expanded nodes (a proving search stops at a
      // proven one and never steps into a proven loss while another move is open).
      while (node->child_count == node->move_count && node->child_count != 0) {
        if (prove && node->proof != Proof::None) break;
        node =
            prove ? select_child_impl<true>(*node, arena, logs) : select_child(*node, arena, logs);
        state.drop(node->move);
        path[depth++] = node;
      }

      int32_t winner;
      if (prove && node->proof != Proof::None) {
        // A proven node needs no playout: best play ends it as proven.
        const int32_t mover = (depth - 1) % 2 != 0 ? root_player : 3 - root_player;
        winner = node->proof == Proof::Win ? mover : 3 - mover;
      } else {
        // Expansion: one new child for one untried move.
        if (node->child_count < node->move_count) {
          node = expand(*node, state, engine, arena);
          path[depth++] = node;
          ++nodes;
          if (prove && state.winner() != 0) node->proof = Proof::Win;
        }

        // Playout: drops to the end of the game.
        if (tactical) {
          while (state.can_move())
            state.tactical_drop(engine, columns);
        } else {
          while (state.can_move())
            state.random_drop(engine, columns);
        }
        winner = state.winner();
      }

      // Back-propagation: each node on the path scores the end for the side that moved
      // into it: 2 half points for a win, 1 for a draw, 0 for a loss. A proving search then
      // carries proofs up: a node with a winning move is lost for whoever moved into it, and one
      // whose every move loses is won for them.
      const uint32_t root_side = winner == 0 ? 1 : winner == root_player ? 0 : 2;
      const uint32_t other_side = 2 - root_side;
      for (int32_t d = 0; d < depth; ++d) {
        ++path[d]->visits;
        path[d]->half_wins += (d & 1) != 0 ? other_side : root_side;
      }
      if (prove) {
        for (int32_t d = depth - 2; d >= 0; --d) {
          const Proof proof = proof_from_children(*path[d], arena);
          if (proof == Proof::None) break;
          path[d]->proof = proof;
        }
        if (root->proof != Proof::None) break;  // the root is decided: nothing more to learn
      }

      // Limits: a stop or an abandon, whole seconds against the time limit, then the
      // iteration count.
      if (stop_requested.load(std::memory_order_relaxed)) break;
      if (options.abandoned != nullptr && options.abandoned(options.abandoned_context) != 0) break;
      const auto elapsed = std::chrono::duration_cast<std::chrono::seconds>(
          std::chrono::steady_clock::now() - start);
      if (static_cast<double>(elapsed.count()) >= options.max_time) break;
      if (options.max_iterations >= 0 && iteration == options.max_iterations) break;
    }
  }

  summary.games_played = root->visits;
  if (options.line_depth > 0) keep_lines(*root, arena, 0, 0, options, summary.lines);
  summary.nodes = nodes;
  summary.node_bytes = arena.slots() * static_cast<int64_t>(sizeof(SearchNode));
  if (root->first_child != kNoBlock) {
    const SearchNode* const children = arena.at(root->first_child);
    for (int32_t i = 0; i < root->child_count; ++i) {
      summary.visits[children[i].move] = children[i].visits;
      summary.half_wins[children[i].move] = children[i].half_wins;
      summary.proofs[children[i].move] = children[i].proof;
    }
  }
  return summary;
}

uint64_t tree_seed(int32_t tree) {
  // Formed in 32-bit arithmetic, then widened.
  const auto seed = static_cast<int32_t>(1012411u * static_cast<uint32_t>(tree) + 12515u);
  return static_cast<uint64_t>(static_cast<int64_t>(seed));
}

void print_report(const SearchResult& result) {
  for (int32_t move = 0; move < max_board_size; ++move) {
    if (result.visits[move] == 0) continue;
    const double wins = result.half_wins[move] * 0.5;
    const double visits = static_cast<double>(result.visits[move]);
    const auto visit_share = static_cast<int64_t>(100 * visits / result.games_played + 0.5);
    const auto win_share = static_cast<int64_t>(100 * wins / visits + 0.5);
    std::cerr << "Move: " << move << " (" << std::setw(2) << visit_share << "% visits)"
              << " (" << std::setw(2) << win_share << "% wins)" << std::endl;
  }
  std::cerr << "----" << std::endl;
  std::cerr << "games played: " << result.games_played << std::endl;
  const double best_visits = static_cast<double>(result.visits[result.move]);
  const double best_wins = result.half_wins[result.move] * 0.5;
  std::cerr << "Best: " << result.move << " (" << 100 * best_visits / result.games_played
            << "% visits)"
            << " (" << 100 * best_wins / best_visits << "% wins)" << std::endl;
}

}  // namespace

// ============================================================================================
// run_search
// ============================================================================================

namespace {

// The roots' children merged by column over `trees`, and the move: a proven win when a proving
// search has one, else the best (wins + 1) / (visits + 2); only a strictly greater rate replaces
// the best, so ties go to the smaller column.
void merge_trees(std::span<const TreeSummary> trees, const SearchOptions& options,
                 SearchResult& result) {
  for (const TreeSummary& tree : trees)
    result.lines.insert(result.lines.end(), tree.lines.begin(), tree.lines.end());
  if (!result.lines.empty()) {
    std::vector<LineVisits>& lines = result.lines;
    std::stable_sort(lines.begin(), lines.end(),
                     [](const LineVisits& a, const LineVisits& b) { return a.line < b.line; });
    std::size_t kept = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
      if (kept > 0 && lines[kept - 1].line == lines[i].line) {
        for (int32_t move = 0; move < max_board_size; ++move)
          lines[kept - 1].visits[move] += lines[i].visits[move];
      } else {
        lines[kept++] = lines[i];
      }
    }
    lines.resize(kept);
  }
  for (const TreeSummary& tree : trees) {
    result.games_played += tree.games_played;
    result.nodes += tree.nodes;
    result.node_bytes += tree.node_bytes;
    for (int32_t move = 0; move < max_board_size; ++move) {
      result.visits[move] += tree.visits[move];
      result.half_wins[move] += tree.half_wins[move];
    }
  }
  // A proving search plays a proven win (the smallest column among them) and leaves proven losses
  // out while another move is open. Proofs are exact, so trees never disagree on one.
  bool some_open = false;
  if (options.prove) {
    for (const TreeSummary& tree : trees)
      for (int32_t move = 0; move < max_board_size; ++move)
        if (tree.proofs[move] != Proof::None) result.proofs[move] = tree.proofs[move];
    for (int32_t move = 0; move < max_board_size; ++move) {
      if (result.proofs[move] == Proof::Win) {
        result.move = move;
        return;
      }
      if (result.visits[move] != 0 && result.proofs[move] != Proof::Loss) some_open = true;
    }
  }
  double best_rate = -1;
  for (int32_t move = 0; move < max_board_size; ++move) {
    if (result.visits[move] == 0) continue;  // no tree made this child
    if (some_open && result.proofs[move] == Proof::Loss) continue;
    const double rate =
        (result.half_wins[move] * 0.5 + 1) / static_cast<double>(result.visits[move] + 2);
    if (rate > best_rate) {
      best_rate = rate;
      result.move = move;
    }
  }
}

}  // namespace

std::vector<SearchResult> run_searches(std::span<const ColumnGame> roots,
                                       const SearchOptions& options) {
  std::vector<SearchResult> results(roots.size());
  // Roots that need trees; the others keep their only (or smallest legal) column.
  std::vector<std::size_t> grown;
  for (std::size_t r = 0; r < roots.size(); ++r) {
    const ColumnGame& root_state = roots[r];
    KOLUMO_NATIVE_ASSERT(root_state.player_to_move == 1 || root_state.player_to_move == 2);
    const std::vector<int32_t> moves = root_state.legal_moves();
    KOLUMO_NATIVE_ASSERT(moves.size() > 0);
    // The smallest legal column stands until a tree's child beats it, so no limit can make the
    // search answer a full or missing column.
    results[r].move = moves[0];
    if (moves.size() > 1) grown.push_back(r);
  }
  if (grown.empty()) return results;
  const bool abandoned =
      options.abandoned != nullptr && options.abandoned(options.abandoned_context) != 0;
  if (abandoned || stop_requested.load(std::memory_order_relaxed)) return results;

  const int32_t tree_count = options.thread_count > 0 ? options.thread_count : 0;
  const std::size_t all = grown.size() * static_cast<std::size_t>(tree_count);
  std::vector<TreeSummary> trees(all);
  std::vector<std::exception_ptr> errors(all);
  std::vector<std::thread> threads;
  threads.reserve(all);
  try {
    for (std::size_t k = 0; k < all; ++k) {
      const ColumnGame& root = roots[grown[k / static_cast<std::size_t>(tree_count)]];
      const auto i = static_cast<int32_t>(k % static_cast<std::size_t>(tree_count));
      threads.emplace_back([&root, &options, &trees, &errors, i, k] {
        try {
          const ColumnGame state = root;  // the tree's own copy
          trees[k] = grow_tree(state, options, tree_seed(i) + options.seed_offset);
        } catch (...) {
          errors[k] = std::current_exception();
        }
      });
    }
  } catch (...) {
    for (std::thread& thread : threads)
      thread.join();
    throw;
  }
  for (std::thread& thread : threads)
    thread.join();
  // The first failed tree in tree order is the one reported.
  for (const std::exception_ptr& error : errors) {
    if (error) std::rethrow_exception(error);
  }
  for (std::size_t g = 0; g < grown.size(); ++g) {
    SearchResult& result = results[grown[g]];
    merge_trees(std::span(trees).subspan(g * static_cast<std::size_t>(tree_count),
                                         static_cast<std::size_t>(tree_count)),
                options, result);
    if (options.print_report) print_report(result);
  }
  return results;
}

uint64_t line_key(std::span<const int32_t> moves) {
  KOLUMO_NATIVE_ASSERT(moves.size() < 16);
  uint64_t key = 0;
  for (std::size_t d = 0; d < moves.size(); ++d)
    key |= static_cast<uint64_t>(moves[d] + 1) << (4 * d);
  return key;
}

const LineVisits* find_line(const SearchResult& result, std::span<const int32_t> moves) {
  const uint64_t key = line_key(moves);
  const auto it =
      std::lower_bound(result.lines.begin(), result.lines.end(), key,
                       [](const LineVisits& line, uint64_t k) { return line.line < k; });
  return it != result.lines.end() && it->line == key ? &*it : nullptr;
}

SearchResult run_search(const ColumnGame& root_state, const SearchOptions& options) {
  return run_searches(std::span(&root_state, 1), options)[0];
}

int32_t choose_move(const ColumnGame& root_state, const SearchOptions& options) {
  return run_search(root_state, options).move;
}

SearchResult search_current_game(int32_t max_time, int32_t max_iter,
                                 int32_t (*abandoned)(void* context), void* abandoned_context) {
  const ColumnGame game = copy_current_game();
  SearchOptions options;
  options.thread_count = 8;
  options.max_iterations = max_iter;
  options.max_time = static_cast<double>(max_time);
  options.print_report = false;
  options.abandoned = abandoned;
  options.abandoned_context = abandoned_context;
  return run_search(game, options);
}

}  // namespace native

extern "C" int32_t search(int32_t max_time, int32_t max_iter) {
  return search_abandonable(max_time, max_iter, nullptr, nullptr);
}

extern "C" int32_t search_abandonable(int32_t max_time, int32_t max_iter,
                                      int32_t (*abandoned)(void* context), void* context) {
  return native::guarded_entry("search", -1, [&] {
    return native::search_current_game(max_time, max_iter, abandoned, context).move;
  });
}

extern "C" void stop_all_searches(void) {
  native::stop_requested.store(true, std::memory_order_relaxed);
}
