// opponent/solver/solver.h - the exact solver of the column-drop game.
//
// Scores are for the side to move, with best play on both sides: a win scores
// (cells + 1 - m) / 2 rounded down, m being the stones on the board just before the winning
// stone, so a faster win scores higher; a loss scores the negative of the opponent's figure; a
// draw 0. On 7x6 a win is 22 minus the winner's own stones.
//
// Threads: a Solver belongs to one thread at a time (it owns its transposition table); the book
// it is given is shared read-only and must outlive it. Make one Solver per background task. A
// long solve is stopped by the cancel callback, asked every Options::poll_interval nodes on the
// solving thread, or by the node budget; a stopped call returns nothing and leaves the table
// sound (only finished results are stored).
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "opponent/solver/opening_book.h"
#include "opponent/solver/position.h"

namespace solver {

// Results of finished searches by position key, lossy (a newer entry replaces an older one in
// its slot). Solvers on different threads may share one table: every slot is one relaxed atomic
// word, so sharing is safe and needs no lock. A shared table must serve a single board shape.
class TranspositionTable {
 public:
  static constexpr int kUpper = 1 + 32;
  static constexpr int kLower = 66 + 32;

  // The first prime of at least 2^log2 slots, 8 bytes each (log2 is kept within 12 to 30).
  explicit TranspositionTable(int log2);
  ~TranspositionTable();
  TranspositionTable(const TranspositionTable&) = delete;
  TranspositionTable& operator=(const TranspositionTable&) = delete;

  void Clear();
  // What a slot says of a position: a bound (0 for nothing) and the column that proved it, plus
  // one (0 for none).
  struct Stored {
    int bound;
    int move;
  };
  void Put(uint64_t key, int bound, int move) {
    slots_[key % size_].store(
        (key << 12) | (static_cast<uint64_t>(move) << 8) | static_cast<uint64_t>(bound),
        std::memory_order_relaxed);
  }
  // Starts loading the slot of `key`, which the search reads soon.
  void Prefetch(uint64_t key) const { __builtin_prefetch(&slots_[key % size_]); }
  Stored Get(uint64_t key) const {
    const uint64_t word = slots_[key % size_].load(std::memory_order_relaxed);
    if ((word >> 12) != (key & (~uint64_t{0} >> 12))) return {0, 0};
    return {static_cast<int>(word & 0xff), static_cast<int>((word >> 8) & 0xf)};
  }

 private:
  static uint64_t FirstPrimeFrom(uint64_t n);

  uint64_t size_;
  std::unique_ptr<std::atomic<uint64_t>[]> slots_;
};

// Returns true once the caller wants the solve to stop.
using Cancel = std::function<bool()>;

struct Options {
  // The solver's own transposition table has the first prime of at least 2^table_log2 slots,
  // 8 bytes each: 22 is about 34 MB.
  int table_log2 = 22;
  // Nodes a public call may visit before it gives up; 0 is no limit.
  uint64_t node_budget = 0;
  // Nodes between two calls of the cancel callback (and checks of the budget).
  uint32_t poll_interval = 4096;
};

// One score per column, left to right; nothing for a full column.
using ColumnScores = std::vector<std::optional<int>>;

class Solver {
 public:
  explicit Solver(Options options = {});
  // A solver that shares `table` with others (one board shape for all of them).
  Solver(Options options, std::shared_ptr<TranspositionTable> table);
  ~Solver();
  Solver(const Solver&) = delete;
  Solver& operator=(const Solver&) = delete;

  // Positions the book covers are answered from it, at the root and inside the search. Nothing
  // (the default) solves everything; the book must outlive the solver or the next call here.
  void SetBook(const OpeningBook* book);
  void SetNodeBudget(uint64_t nodes) { options_.node_budget = nodes; }

  // The score of `p`; nothing when cancelled, over budget, or when `p` is already won (a
  // finished game has no score to play for).
  std::optional<int> Solve(const Position& p, const Cancel& cancel = {});
  // The score of playing each column of `p`: the figure above for the side to move in `p`.
  // Nothing when cancelled, over budget, or `p` is over.
  std::optional<ColumnScores> ScoreColumns(const Position& p, const Cancel& cancel = {});
  // A column of the best score (0-based), or nothing when cancelled, over budget, or `p` is
  // over. Among equals it takes the first in the search's own order, which is fixed. Cheaper
  // than ScoreColumns: it proves a column best with null-window probes instead of scoring all.
  std::optional<int> BestMove(const Position& p, const Cancel& cancel = {});

  // Nodes visited by the last public call.
  uint64_t Nodes() const { return nodes_; }
  // Forgets every stored result (a new shape does this by itself).
  void Clear();

 private:
  template <int K>
  friend class Search;

  void Adopt(const Position& p);

  Options options_;
  std::shared_ptr<TranspositionTable> table_;
  bool owns_table_;
  const OpeningBook* book_ = nullptr;
  bits::Geometry geometry_;  // of the positions the table holds
  uint64_t nodes_ = 0;
};

}  // namespace solver
