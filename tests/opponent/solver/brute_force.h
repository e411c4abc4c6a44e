// tests/opponent/solver/brute_force.h - the plain oracle: full minimax over a cell grid, with a
// memo of positions, sharing no code with the solver. Its scores follow the same convention.
#pragma once

#include <cstdint>
#include <algorithm>
#include <unordered_map>
#include <vector>

namespace solver_test {

class BruteForce {
 public:
  BruteForce(int width, int height, int win) : w_(width), h_(height), k_(win) {
    cells_.assign(static_cast<std::size_t>(w_ * h_), 0);
    heights_.assign(static_cast<std::size_t>(w_), 0);
  }

  // Plays `columns` (0-based) from the empty board; false when one cannot be played or the game
  // was won before it.
  bool Start(const std::vector<int>& columns) {
    std::fill(cells_.begin(), cells_.end(), 0);
    std::fill(heights_.begin(), heights_.end(), 0);
    moves_ = 0;
    for (const int c : columns) {
      if (c < 0 || c >= w_ || heights_[c] == h_) return false;
      if (Drop(c)) {
        if (&c != &columns.back()) return false;
        won_ = true;
        return true;
      }
    }
    won_ = false;
    return true;
  }
  bool Won() const { return won_; }

  // The score of the started position for its side to move.
  int Score() { return Value(); }

  // The score of each column (nothing-marker kFull for a full one).
  static constexpr int kFull = 1000;
  std::vector<int> ColumnScores() {
    std::vector<int> out(static_cast<std::size_t>(w_), kFull);
    for (int c = 0; c < w_; ++c) {
      if (heights_[c] == h_) continue;
      if (Drop(c)) {
        out[c] = (w_ * h_ + 1 - (moves_ - 1)) / 2;
      } else {
        out[c] = -Value();
      }
      Undo(c);
    }
    return out;
  }

 private:
  // Side of stone `n` (0-based): 1 the first side, 2 the other.
  int Side(int n) const { return n % 2 == 0 ? 1 : 2; }
  int& At(int c, int r) { return cells_[static_cast<std::size_t>(c * h_ + r)]; }

  // Drops the side-to-move's stone into `c`; true when it makes a line.
  bool Drop(int c) {
    const int r = heights_[c]++;
    const int side = Side(moves_++);
    At(c, r) = side;
    static constexpr int dirs[4][2] = {{1, 0}, {0, 1}, {1, 1}, {1, -1}};
    for (const auto& d : dirs) {
      int run = 1;
      for (int s = -1; s <= 1; s += 2) {
        for (int i = 1;; ++i) {
          const int cc = c + s * i * d[0];
          const int rr = r + s * i * d[1];
          if (cc < 0 || cc >= w_ || rr < 0 || rr >= h_ || At(cc, rr) != side) break;
          ++run;
        }
      }
      if (run >= k_) return true;
    }
    return false;
  }
  void Undo(int c) {
    At(c, --heights_[c]) = 0;
    --moves_;
  }

  // The grid in base 3: at most 20 cells on the boards the tests use, well within 64 bits.
  uint64_t Key() const {
    uint64_t key = 0;
    for (const int cell : cells_) key = key * 3 + static_cast<uint64_t>(cell);
    return key;
  }

  int Value() {
    if (moves_ == w_ * h_) return 0;
    const uint64_t key = Key();
    if (const auto it = memo_.find(key); it != memo_.end()) return it->second;
    int best = -1000;
    for (int c = 0; c < w_; ++c) {
      if (heights_[c] == h_) continue;
      const int score = Drop(c) ? (w_ * h_ + 1 - (moves_ - 1)) / 2 : -Value();
      Undo(c);
      best = std::max(best, score);
    }
    memo_.emplace(key, best);
    return best;
  }

  int w_, h_, k_;
  std::vector<int> cells_;  // column-major, bottom row first; 0 empty
  std::vector<int> heights_;
  int moves_ = 0;
  bool won_ = false;
  std::unordered_map<uint64_t, int> memo_;
};

}  // namespace solver_test
