// opponent/solver/solver.cpp - negamax with alpha-beta over the bit layout of bitboard.h.
//
// Index:
//   Table        the transposition table
//   Search<K>    one public call's search, for win length K
//   Solver       the public calls
#include "opponent/solver/solver.h"

#include <algorithm>
#include <bit>
#include <cassert>

namespace solver {

// ---------------------------------------------------------------------------------------------
// Table
//
// One word per key modulo a prime: the key's low 52 bits, four bits of move (the proving column
// plus one) and one byte of bound (0 empty, an upper bound v as kUpper + v, a lower bound as
// kLower + v). The slot and the low 52 bits name a key of up to 64 bits exactly, as the prime
// exceeds 2^12. Words are relaxed atomics: solvers on
// several threads may share a table, each reading and writing whole words, so a reader sees
// either an old entry or a new one, never half of each; a lost write only costs work.

TranspositionTable::TranspositionTable(int log2)
    : size_(FirstPrimeFrom(uint64_t{1} << std::clamp(log2, 12, 30))),
      slots_(std::make_unique<std::atomic<uint64_t>[]>(size_)) {
  Clear();
}

TranspositionTable::~TranspositionTable() = default;

uint64_t TranspositionTable::FirstPrimeFrom(uint64_t n) {
  for (;; ++n) {
    bool prime = n > 1;
    for (uint64_t d = 2; d * d <= n && prime; ++d)
      prime = n % d != 0;
    if (prime) return n;
  }
}

void TranspositionTable::Clear() {
  for (uint64_t i = 0; i < size_; ++i)
    slots_[i].store(0, std::memory_order_relaxed);
}

// ---------------------------------------------------------------------------------------------
// Search<K>

// Positions with more empty cells than this look at their children's table entries first.
constexpr int kLookAheadEmpty = 14;

template <int K>
class Search {
 public:
  Search(Solver& solver, const Cancel& cancel)
      : solver_(solver),
        g_(solver.geometry_),
        table_(*solver.table_),
        cancel_(cancel),
        order_(bits::CentreOrder(g_.width)),
        until_poll_(solver.options_.poll_interval) {
    const OpeningBook* book = solver.book_;
    if (book && book->Width() == g_.width && book->Height() == g_.height &&
        book->WinLength() == g_.win) {
      book_ = book;
      book_depth_ = book->Depth();
    }
  }

  bool Stopped() const { return stopped_; }

  // The score of a position that is not won; nothing once stopped.
  std::optional<int> Root(const Position& p) {
    assert(!p.IsWon());
    const int moves = p.Moves();
    if (moves == g_.cells) return 0;
    if (p.CanWinNext()) return (g_.cells + 1 - moves) / 2;
    if (moves <= book_depth_)
      if (const std::optional<int> known = book_->Score(p)) return known;
    // Narrow the window with null-window probes, halving towards 0 first: proving a quick
    // result is far cheaper than a slow one.
    int min = -(g_.cells - moves) / 2;
    int max = (g_.cells - 1 - moves) / 2;
    while (min < max) {
      int med = min + (max - min) / 2;
      if (med <= 0 && min / 2 < med)
        med = min / 2;
      else if (med >= 0 && max / 2 > med)
        med = max / 2;
      const int r = Negamax(p.CurrentStones(), p.AllStones(), moves, med, med + 1);
      if (stopped_) return std::nullopt;
      if (r <= med)
        max = r;
      else
        min = r;
    }
    return min;
  }

  // Whether the position after the non-losing root move `move` scores at most `bound` for its
  // side to move; nothing once stopped.
  std::optional<bool> ChildAtMost(const Position& p, uint64_t move, int bound) {
    const uint64_t current = p.CurrentStones() ^ p.AllStones();
    const uint64_t mask = p.AllStones() | move;
    const int r = Negamax(current, mask, p.Moves() + 1, bound, bound + 1);
    if (stopped_) return std::nullopt;
    return r <= bound;
  }

  // The moves of the side to move that do not hand the opponent a win at once.
  uint64_t NonLosing(uint64_t current, uint64_t mask) const {
    const uint64_t possible = (mask + g_.bottom) & g_.board;
    const uint64_t threats = bits::WinningSpots<K>(current ^ mask, mask, g_);
    uint64_t forced = possible & threats;
    if (forced) {
      if (forced & (forced - 1)) return 0;  // two threats at once: no defence
      return forced & ~(threats >> 1);
    }
    return possible & ~(threats >> 1);
  }

  struct Move {
    uint64_t bit;
    int column;
    int rank;
  };

  // `moves` ordered by the threats each leaves its player, centre first among equals. A threat
  // just above a cell the opponent could fill counts twice over: the opponent may not play
  // under it. The children's table slots start loading here, long before they are read.
  int Order(uint64_t current, uint64_t mask, uint64_t moves, Move* out) const {
    int n = 0;
    for (int i = 0; i < g_.width; ++i) {
      const int c = order_[i];
      const uint64_t bit = moves & g_.Column(c);
      if (!bit) continue;
      const uint64_t after = mask | bit;
      const uint64_t threats = bits::WinningSpots<K>(current | bit, after, g_);
      const uint64_t above_playable = bits::Shl((after + g_.bottom) & g_.board, 1);
      const int rank = 2 * std::popcount(threats) + std::popcount(threats & above_playable);
      table_.Prefetch(ChildKey(current, mask, bit));
      int j = n++;
      for (; j > 0 && out[j - 1].rank < rank; --j)
        out[j] = out[j - 1];
      out[j] = {bit, c, rank};
    }
    return n;
  }

 private:
  // The table key of the position after `move`, as that position's own search computes it.
  static uint64_t ChildKey(uint64_t current, uint64_t mask, uint64_t move) {
    return (current ^ mask) + (mask | move);
  }

  // The score within [alpha, beta] of the position with `current` to move, who cannot win with
  // the next stone; outside the window, a bound on the side it failed.
  int Negamax(uint64_t current, uint64_t mask, int moves, int alpha, int beta) {
    assert(alpha < beta);
    if (Visit()) return 0;

    const uint64_t next = NonLosing(current, mask);
    if (!next) return -(g_.cells - moves) / 2;  // the opponent wins with its next stone
    if (moves >= g_.cells - 2) return 0;        // neither side has a stone left to win with

    if (moves <= book_depth_)
      if (const std::optional<int> known = book_->ScoreOfKey(bits::CanonicalKey(current, mask, g_)))
        return *known;

    // The opponent cannot win with its next stone, nor we with ours.
    const int min = -(g_.cells - 2 - moves) / 2;
    if (alpha < min) {
      alpha = min;
      if (alpha >= beta) return alpha;
    }
    const int max = (g_.cells - 1 - moves) / 2;
    if (beta > max) {
      beta = max;
      if (alpha >= beta) return beta;
    }

    const uint64_t key = current + mask;
    const TranspositionTable::Stored entry = table_.Get(key);
    if (const int stored = entry.bound) {
      if (stored >= TranspositionTable::kLower) {
        const int lower = stored - TranspositionTable::kLower;
        if (alpha < lower) {
          alpha = lower;
          if (alpha >= beta) return alpha;
        }
      } else {
        const int upper = stored - TranspositionTable::kUpper;
        if (beta > upper) {
          beta = upper;
          if (alpha >= beta) return beta;
        }
      }
    }

    Move list[bits::kMaxWidth];
    const int n = Order(current, mask, next, list);
    // The column that settled this position in an earlier probe goes first.
    if (entry.move) {
      for (int i = 1; i < n; ++i) {
        if (list[i].column == entry.move - 1) {
          const Move first = list[i];
          for (int j = i; j > 0; --j)
            list[j] = list[j - 1];
          list[0] = first;
          break;
        }
      }
    }
    // Far from the end, a child the table already knows to be bad enough for the opponent
    // settles this position without a search. Near the end the table reads cost more than the
    // small searches they would save.
    if (moves < g_.cells - kLookAheadEmpty) {
      for (int i = 0; i < n; ++i) {
        const TranspositionTable::Stored child = table_.Get(ChildKey(current, mask, list[i].bit));
        if (child.bound && child.bound < TranspositionTable::kLower) {
          const int score = child.bound - TranspositionTable::kUpper;
          if (-score >= beta) {
            table_.Put(key, TranspositionTable::kLower - score, list[i].column + 1);
            return -score;
          }
        }
      }
    }
    int best_column = -1;
    for (int i = 0; i < n; ++i) {
      const int score = -Negamax(current ^ mask, mask | list[i].bit, moves + 1, -beta, -alpha);
      if (stopped_) return 0;
      if (score >= beta) {
        table_.Put(key, TranspositionTable::kLower + score, list[i].column + 1);
        return score;
      }
      if (score > alpha) {
        alpha = score;
        best_column = list[i].column;
      }
    }
    table_.Put(key, TranspositionTable::kUpper + alpha, best_column + 1);
    return alpha;
  }

  // Counts a node; true once the search must stop.
  bool Visit() {
    if (stopped_) return true;
    const uint64_t nodes = ++solver_.nodes_;
    const uint64_t budget = solver_.options_.node_budget;
    if (budget && nodes > budget) return stopped_ = true;
    if (--until_poll_ == 0) {
      until_poll_ = solver_.options_.poll_interval;
      if (cancel_ && cancel_()) return stopped_ = true;
    }
    return false;
  }

  Solver& solver_;
  const bits::Geometry& g_;
  TranspositionTable& table_;
  const Cancel& cancel_;
  const std::array<int, bits::kMaxWidth> order_;
  const OpeningBook* book_ = nullptr;
  int book_depth_ = -1;
  uint32_t until_poll_;
  bool stopped_ = false;
};

// ---------------------------------------------------------------------------------------------
// Solver

Solver::Solver(Options options) : Solver(options, nullptr) {}

Solver::Solver(Options options, std::shared_ptr<TranspositionTable> shared)
    : options_(options), table_(std::move(shared)), owns_table_(!table_) {
  if (options_.poll_interval == 0) options_.poll_interval = 1;
  if (!table_) table_ = std::make_shared<TranspositionTable>(options_.table_log2);
}

Solver::~Solver() = default;

void Solver::SetBook(const OpeningBook* book) {
  book_ = book;
}

void Solver::Clear() {
  table_->Clear();
}

void Solver::Adopt(const Position& p) {
  if (geometry_ == p.Geometry()) return;
  // A shared table serves one shape; its owner keeps to it.
  assert(owns_table_ || geometry_.width == 0);
  geometry_ = p.Geometry();
  if (owns_table_) table_->Clear();
}

std::optional<int> Solver::Solve(const Position& p, const Cancel& cancel) {
  nodes_ = 0;
  if (p.IsWon()) return std::nullopt;
  Adopt(p);
  return bits::WithWin(p.WinLength(), [&]<int K>() {
    Search<K> search(*this, cancel);
    return search.Root(p);
  });
}

std::optional<ColumnScores> Solver::ScoreColumns(const Position& p, const Cancel& cancel) {
  nodes_ = 0;
  if (p.IsOver()) return std::nullopt;
  Adopt(p);
  return bits::WithWin(p.WinLength(), [&]<int K>() -> std::optional<ColumnScores> {
    Search<K> search(*this, cancel);
    ColumnScores scores(static_cast<std::size_t>(p.Width()));
    for (int c = 0; c < p.Width(); ++c) {
      if (!p.CanPlay(c)) continue;
      if (p.IsWinningMove(c)) {
        scores[c] = (p.Cells() + 1 - p.Moves()) / 2;
        continue;
      }
      Position child = p;
      child.Play(c);
      const std::optional<int> score = search.Root(child);
      if (!score) return std::nullopt;
      scores[c] = -*score;
    }
    return scores;
  });
}

std::optional<int> Solver::BestMove(const Position& p, const Cancel& cancel) {
  nodes_ = 0;
  if (p.IsOver()) return std::nullopt;
  const std::array<int, bits::kMaxWidth> order = bits::CentreOrder(p.Width());
  for (int i = 0; i < p.Width(); ++i)
    if (p.IsWinningMove(order[i])) return order[i];
  // Where the book holds every child, scoring them all costs nothing.
  if (book_ && book_->Covers(p) && p.Moves() + 1 <= book_->Depth()) {
    const std::optional<ColumnScores> scores = ScoreColumns(p, cancel);
    if (!scores) return std::nullopt;
    int best = -1;
    for (int i = 0; i < p.Width(); ++i) {
      const int c = order[i];
      if ((*scores)[c] && (best < 0 || *(*scores)[c] > *(*scores)[best])) best = c;
    }
    return best;
  }
  Adopt(p);
  return bits::WithWin(p.WinLength(), [&]<int K>() -> std::optional<int> {
    Search<K> search(*this, cancel);
    const uint64_t next = search.NonLosing(p.CurrentStones(), p.AllStones());
    if (!next) {
      // Every column loses at once: any playable one will do.
      for (int i = 0; i < p.Width(); ++i)
        if (p.CanPlay(order[i])) return order[i];
      return std::nullopt;
    }
    const std::optional<int> score = search.Root(p);
    if (!score) return std::nullopt;
    typename Search<K>::Move list[bits::kMaxWidth];
    const int n = search.Order(p.CurrentStones(), p.AllStones(), next, list);
    // No child scores below -score for its mover; the first that is at most that is best.
    for (int i = 0; i + 1 < n; ++i) {
      const std::optional<bool> best = search.ChildAtMost(p, list[i].bit, -*score);
      if (!best) return std::nullopt;
      if (*best) return list[i].column;
    }
    return list[n - 1].column;
  });
}

}  // namespace solver
