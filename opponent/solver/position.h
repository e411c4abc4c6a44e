// opponent/solver/position.h - a position of the column-drop game as the solver sees it.
//
// A plain value of a few words: copy it freely, across threads too. Columns count from 0 at the
// left; a board is 3 to 15 columns by 3 to 15 rows, win length 3 to 7, and its columns, each with
// one sentinel bit, must fit in 64 bits (width * (height + 1) <= 64): 7x6 and 8x7 fit, 9x7 not.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "opponent/solver/bitboard.h"

namespace solver {

class Position {
 public:
  // Whether the solver can take boards of this shape.
  static bool Fits(int width, int height, int win_length);
  // An empty board with the first side to move, or nothing for a shape that does not fit.
  static std::optional<Position> Empty(int width, int height, int win_length);
  // The empty board after `columns` (0-based, in order), or nothing when the shape does not fit
  // or a move cannot be played (off the board, a full column, the game already won).
  static std::optional<Position> FromColumns(int width, int height, int win_length,
                                             std::span<const int> columns);

  int Width() const { return geometry_.width; }
  int Height() const { return geometry_.height; }
  int WinLength() const { return geometry_.win; }
  int Cells() const { return geometry_.cells; }
  // Stones on the board.
  int Moves() const { return moves_; }
  int ColumnHeight(int column) const;

  // The side that moved last has a line.
  bool IsWon() const { return won_; }
  // Won, or the board is full.
  bool IsOver() const { return won_ || moves_ == geometry_.cells; }
  // `column` is on the board, has room, and nobody has won yet.
  bool CanPlay(int column) const;
  // CanPlay(column), and the stone there gives the side to move a line.
  bool IsWinningMove(int column) const;
  // Some column wins at once for the side to move.
  bool CanWinNext() const;
  // Drops a stone of the side to move; CanPlay(column) must hold.
  void Play(int column);

  // One number per position of a shape: the stones of the side to move plus all stones.
  uint64_t Key() const { return current_ + mask_; }
  // The key of the left-right mirror.
  uint64_t MirrorKey() const;
  // The smaller of the two keys: a position and its mirror share it.
  uint64_t CanonicalKey() const;

  // The bit layout, for the solver and its tools.
  uint64_t CurrentStones() const { return current_; }
  uint64_t AllStones() const { return mask_; }
  const bits::Geometry& Geometry() const { return geometry_; }

 private:
  explicit Position(const bits::Geometry& g) : geometry_(g) {}

  bits::Geometry geometry_;
  uint64_t current_ = 0;  // stones of the side to move
  uint64_t mask_ = 0;     // all stones
  int moves_ = 0;
  bool won_ = false;
};

}  // namespace solver
