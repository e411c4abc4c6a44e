/*
 * Plays stones and tests for wins on two 64-bit words, the mover's stones and all stones. Adding
 * the bottom row to all stones carries through each column's filled cells to its lowest free one,
 * which gives the playable cells without a loop. Play keeps the words, the move count and the won
 * flag in step.
 */
#include "opponent/solver/position.h"

#include <bit>
#include <cassert>

namespace solver {

bool Position::Fits(int width, int height, int win_length) {
  return width >= 3 && width <= 15 && height >= 3 && height <= 15 && win_length >= 3 &&
         win_length <= 7 && width * (height + 1) <= 64;
}

std::optional<Position> Position::Empty(int width, int height, int win_length) {
  if (!Fits(width, height, win_length)) return std::nullopt;
  return Position(bits::Geometry(width, height, win_length));
}

// CanPlay refuses everything after a win, so a list may end with the winning move but not run past
// it.
std::optional<Position> Position::FromColumns(int width, int height, int win_length,
                                              std::span<const int> columns) {
  std::optional<Position> p = Empty(width, height, win_length);
  if (!p) return std::nullopt;
  for (const int c : columns) {
    if (!p->CanPlay(c)) return std::nullopt;
    p->Play(c);
  }
  return p;
}

int Position::ColumnHeight(int column) const {
  assert(column >= 0 && column < Width());
  return std::popcount(mask_ & geometry_.Column(column));
}

bool Position::CanPlay(int column) const {
  return column >= 0 && column < Width() && !won_ &&
         (mask_ & geometry_.Column(column)) != geometry_.Column(column);
}

bool Position::IsWinningMove(int column) const {
  if (!CanPlay(column)) return false;
  const uint64_t spots = bits::WithWin(WinLength(), [&]<int K>() {
    return bits::WinningSpots<K>(current_, mask_, geometry_);
  });
  // Winning spots may hang above empty cells; the carry keeps the one a stone would land on. Two
  // stones, 011, plus 1 give 100, the third cell.
  return (spots & (mask_ + geometry_.bottom) & geometry_.Column(column)) != 0;
}

bool Position::CanWinNext() const {
  if (IsOver()) return false;
  const uint64_t spots = bits::WithWin(WinLength(), [&]<int K>() {
    return bits::WinningSpots<K>(current_, mask_, geometry_);
  });
  // In a full column the carry lands on the sentinel bit, which the board mask removes.
  return (spots & (mask_ + geometry_.bottom) & geometry_.board) != 0;
}

void Position::Play(int column) {
  assert(CanPlay(column));
  const uint64_t move = (mask_ + geometry_.bottom) & geometry_.Column(column);
  // Hands the turn over by switching to the opponent's stones, so it must use the mask from before
  // the move. With mask 011 and current 001, current becomes 010, the mask 111 and the mover's
  // stones 101.
  current_ ^= mask_;
  mask_ |= move;
  ++moves_;
  const uint64_t mover = current_ ^ mask_;
  won_ = bits::WithWin(WinLength(), [&]<int K>() { return bits::HasLine<K>(mover, geometry_); });
}

uint64_t Position::MirrorKey() const {
  return bits::Mirror(current_, geometry_) + bits::Mirror(mask_, geometry_);
}

uint64_t Position::CanonicalKey() const { return bits::CanonicalKey(current_, mask_, geometry_); }

}  // namespace solver
