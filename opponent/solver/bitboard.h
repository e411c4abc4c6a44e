// opponent/solver/bitboard.h - the bit layout the solver plays on (internal to the solver).
//
// Column c of a W x H board owns bits c*(H+1) .. c*(H+1)+H-1, bottom row first; bit c*(H+1)+H is
// a sentinel that no stone ever takes. Every line that would run off the board in any direction
// meets a sentinel or leaves the 64 bits, so a shifted AND never sees a false line.
#pragma once

#include <array>
#include <cassert>
#include <cstdint>

namespace solver::bits {

inline constexpr int kMaxWidth = 15;

// Shifts that give 0 instead of undefined behaviour once the distance reaches the word size.
constexpr uint64_t Shl(uint64_t x, int n) { return n < 64 ? x << n : 0; }
constexpr uint64_t Shr(uint64_t x, int n) { return n < 64 ? x >> n : 0; }

// The masks of one board shape: a few words, so positions copy cheaply.
struct Geometry {
  int width = 0;
  int height = 0;
  int win = 0;
  int cells = 0;
  uint64_t bottom = 0;  // the lowest cell of every column
  uint64_t board = 0;   // every cell of the board, no sentinels

  Geometry() = default;
  Geometry(int w, int h, int k) : width(w), height(h), win(k), cells(w * h) {
    assert(w * (h + 1) <= 64);
    for (int c = 0; c < w; ++c) bottom |= uint64_t{1} << (c * (h + 1));
    board = bottom * ((uint64_t{1} << h) - 1);
  }
  // The cells of `column`.
  uint64_t Column(int column) const {
    return ((uint64_t{1} << height) - 1) << (column * (height + 1));
  }
  bool operator==(const Geometry& o) const {
    return width == o.width && height == o.height && win == o.win;
  }
};

// The columns from the centre outwards, the left one of a pair first.
inline std::array<int, kMaxWidth> CentreOrder(int w) {
  std::array<int, kMaxWidth> order{};
  int n = 0;
  for (int d = (w - 1) % 2; n < w; d += 2) {
    const int left = (w - 1 - d) / 2;
    const int right = (w - 1 + d) / 2;
    order[n++] = left;
    if (right != left) order[n++] = right;
  }
  return order;
}

// The left-right mirror of a set of cells.
inline uint64_t Mirror(uint64_t x, const Geometry& g) {
  const int stride = g.height + 1;
  const uint64_t column = (uint64_t{1} << stride) - 1;
  uint64_t out = 0;
  for (int c = 0; c < g.width; ++c)
    out |= ((x >> (c * stride)) & column) << ((g.width - 1 - c) * stride);
  return out;
}

// The key of the position with `current` to move and `mask` on the board, or of its mirror,
// whichever is smaller.
inline uint64_t CanonicalKey(uint64_t current, uint64_t mask, const Geometry& g) {
  const uint64_t key = current + mask;
  const uint64_t mirror = Mirror(current, g) + Mirror(mask, g);
  return key < mirror ? key : mirror;
}

// The empty cells where one more stone of `stones` completes a line of K (playable or not).
template <int K>
inline uint64_t WinningSpots(uint64_t stones, uint64_t mask, const Geometry& g) {
  // Upright: the K-1 cells below are ours.
  uint64_t spots = stones << 1;
  for (int i = 2; i < K; ++i) spots &= stones << i;
  const int steps[3] = {g.height + 1, g.height, g.height + 2};
  for (const int s : steps) {
    // before[i]: the i cells on the lower side are ours; after[i]: the i cells on the upper side.
    uint64_t before[K];
    uint64_t after[K];
    before[0] = after[0] = ~uint64_t{0};
    for (int i = 1; i < K; ++i) {
      before[i] = before[i - 1] & Shl(stones, i * s);
      after[i] = after[i - 1] & Shr(stones, i * s);
    }
    for (int i = 0; i < K; ++i) spots |= before[i] & after[K - 1 - i];
  }
  return spots & (g.board ^ mask);
}

// Whether `stones` hold a line of K.
template <int K>
inline bool HasLine(uint64_t stones, const Geometry& g) {
  const int steps[4] = {1, g.height + 1, g.height, g.height + 2};
  for (const int s : steps) {
    uint64_t run = stones;
    for (int i = 1; i < K; ++i) run &= Shr(stones, i * s);
    if (run) return true;
  }
  return false;
}

// Runs `f.template operator()<K>()` for the win length of `g` (3 to 7).
template <class F>
inline decltype(auto) WithWin(int k, F&& f) {
  switch (k) {
    case 3: return f.template operator()<3>();
    case 4: return f.template operator()<4>();
    case 5: return f.template operator()<5>();
    case 6: return f.template operator()<6>();
    default: assert(k == 7); return f.template operator()<7>();
  }
}

}  // namespace solver::bits
