// opponent/solver/opening_book.h - exact scores of every early position of one board shape.
//
// A book holds the score of every position of its shape with at most Depth() stones in which
// nobody has won yet, a position and its mirror under one entry. It is immutable once loaded:
// any number of threads may look up in one book at once.
//
// File format (all integers little-endian):
//   "KLBK", version 1 (one byte), width, height, win length, depth (one byte each), three zero
//   bytes, the entry count (4 bytes), the FNV-1a hash of the body (4 bytes); then the body: the
//   canonical keys in ascending order, each as the LEB128 varint of its distance from the one
//   before (the first from 0), then one signed byte of score per entry in the same order.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "opponent/solver/position.h"

namespace solver {

struct LoadedBook;

class OpeningBook {
 public:
  struct Entry {
    uint64_t key;  // Position::CanonicalKey()
    int score;
  };
  // Reads a book from the bytes of its file; broken or foreign bytes give an error, never a
  // partial book.
  static LoadedBook Parse(std::span<const uint8_t> bytes);
  // Parse() of the whole file at `path`; a missing or unreadable file gives an error.
  static LoadedBook Load(const std::string& path);
  // The file bytes of a book of the given shape and depth; `entries` in any order, one per key.
  static std::vector<uint8_t> Serialize(int width, int height, int win_length, int depth,
                                        std::vector<Entry> entries);

  int Width() const { return width_; }
  int Height() const { return height_; }
  int WinLength() const { return win_; }
  int Depth() const { return depth_; }
  std::size_t Size() const { return lows_.size(); }
  // The entries in ascending key order.
  Entry At(std::size_t i) const;

  // Whether positions like `p` may be in the book: its shape, at most Depth() stones, not over.
  bool Covers(const Position& p) const;
  // The exact score of `p` for its side to move, or nothing when the book does not hold it.
  std::optional<int> Score(const Position& p) const;
  // The same by canonical key, for the solver's inner loop.
  std::optional<int> ScoreOfKey(uint64_t canonical_key) const;

 private:
  OpeningBook() = default;

  int width_ = 0;
  int height_ = 0;
  int win_ = 0;
  int depth_ = 0;
  // The keys, ascending, split at their 32nd bit: each distinct high half once (`highs_`, with
  // the index of its first entry in `starts_`, and one past the last entry at the end), the low
  // halves one an entry. Five bytes an entry instead of nine.
  std::vector<uint32_t> highs_;
  std::vector<uint32_t> starts_;
  std::vector<uint32_t> lows_;
  std::vector<int8_t> scores_;
};

// A book, or the reason there is none ("the book is cut short").
struct LoadedBook {
  std::optional<OpeningBook> book;
  std::string error;
};

}  // namespace solver
