/*
 * Packs scored positions into the bytes of a book file and unpacks them into sorted arrays for
 * lookup. Serialize writes the layout that Parse reads back, and Load only hands a file's bytes to
 * Parse. Parse checks each field before later steps rely on it, and builds the split key arrays as
 * it decodes. Lookups binary-search the high halves and then one bucket of low halves, so they
 * depend on the ascending order Parse enforces.
 */
#include "opponent/solver/opening_book.h"

#include <algorithm>
#include <cassert>
#include <fstream>
#include <iterator>

namespace solver {

namespace {

constexpr uint8_t kMagic[4] = {'K', 'L', 'B', 'K'};
constexpr uint8_t kVersion = 1;
// 4 magic + 1 version + 4 shape and depth + 3 zero + 4 count + 4 hash bytes.
constexpr std::size_t kHeaderSize = 20;

uint32_t Fnv1a(std::span<const uint8_t> bytes) {
  uint32_t h = 2166136261u;
  for (const uint8_t b : bytes) {
    h ^= b;
    h *= 16777619u;
  }
  return h;
}

void PutU32(std::vector<uint8_t>& out, uint32_t v) {
  for (int i = 0; i < 4; ++i)
    out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// The caller guarantees four bytes from `at`; Parse reads at 12 and 16 only after its header
// length check.
uint32_t GetU32(std::span<const uint8_t> bytes, std::size_t at) {
  uint32_t v = 0;
  for (int i = 0; i < 4; ++i)
    v |= uint32_t{bytes[at + i]} << (8 * i);
  return v;
}

LoadedBook Refuse(std::string why) {
  return {std::nullopt, std::move(why)};
}

}  // namespace

std::vector<uint8_t> OpeningBook::Serialize(int width, int height, int win_length, int depth,
                                            std::vector<Entry> entries) {
  // Gaps are unsigned differences, so the keys must ascend or a gap would wrap. A repeated key
  // would give a zero gap, which Parse refuses after the first entry.
  std::sort(entries.begin(), entries.end(),
            [](const Entry& a, const Entry& b) { return a.key < b.key; });
  std::vector<uint8_t> body;
  uint64_t previous = 0;
  for (const Entry& e : entries) {
    uint64_t gap = e.key - previous;
    previous = e.key;
    // Seven bits a byte, lowest first, the top bit meaning that more follow: 300 becomes 0xAC
    // 0x02. Testing at the end lets a gap of 0, possible for a first key of 0, still write its one
    // byte.
    do {
      const uint8_t low = gap & 0x7f;
      gap >>= 7;
      body.push_back(gap ? (low | 0x80) : low);
    } while (gap);
  }
  for (const Entry& e : entries)
    body.push_back(static_cast<uint8_t>(static_cast<int8_t>(e.score)));

  std::vector<uint8_t> out(std::begin(kMagic), std::end(kMagic));
  out.push_back(kVersion);
  out.push_back(static_cast<uint8_t>(width));
  out.push_back(static_cast<uint8_t>(height));
  out.push_back(static_cast<uint8_t>(win_length));
  out.push_back(static_cast<uint8_t>(depth));
  out.insert(out.end(), 3, 0);
  PutU32(out, static_cast<uint32_t>(entries.size()));
  PutU32(out, Fnv1a(body));
  out.insert(out.end(), body.begin(), body.end());
  return out;
}

LoadedBook OpeningBook::Parse(std::span<const uint8_t> bytes) {
  if (bytes.size() < kHeaderSize) return Refuse("the book is shorter than its header");
  if (!std::equal(std::begin(kMagic), std::end(kMagic), bytes.begin()))
    return Refuse("the file is not an opening book");
  if (bytes[4] != kVersion)
    return Refuse("the book has version " + std::to_string(bytes[4]) + ", this program reads " +
                  std::to_string(kVersion));
  OpeningBook book;
  book.width_ = bytes[5];
  book.height_ = bytes[6];
  book.win_ = bytes[7];
  book.depth_ = bytes[8];
  if (!Position::Fits(book.width_, book.height_, book.win_))
    return Refuse("the book's board " + std::to_string(book.width_) + "x" +
                  std::to_string(book.height_) + " win " + std::to_string(book.win_) +
                  " is not one the solver plays");
  const int cells = book.width_ * book.height_;
  if (book.depth_ > cells) return Refuse("the book's depth is larger than its board");
  const uint32_t count = GetU32(bytes, 12);
  const std::span<const uint8_t> body = bytes.subspan(kHeaderSize);
  // Every entry takes at least two bytes: one of key, one of score.
  if (count > body.size() / 2) return Refuse("the book is cut short");
  // The hash covers the body alone, so the header fields need their own checks above.
  if (Fnv1a(body) != GetU32(bytes, 16)) return Refuse("the book's contents do not match its hash");

  // A key has one bit per cell and sentinel: width * (height + 1) bits.
  const int key_bits = book.width_ * (book.height_ + 1);
  // A shape may use all 64 bits (8x7), and shifting a 64-bit value by 64 is undefined, hence the
  // separate case.
  const uint64_t key_limit = key_bits >= 64 ? ~uint64_t{0} : (uint64_t{1} << key_bits) - 1;
  // The count has been bounded by the body's size, so a damaged header cannot ask for a huge
  // allocation here.
  book.lows_.reserve(count);
  std::size_t at = 0;
  uint64_t key = 0;
  for (uint32_t i = 0; i < count; ++i) {
    uint64_t gap = 0;
    int shift = 0;
    for (;;) {
      // Shifts run 0, 7, up to 63, so a gap has at most ten bytes; an eleventh would shift by 70,
      // past the word.
      if (at >= body.size() || shift > 63) return Refuse("the book's keys are broken");
      const uint8_t b = body[at++];
      gap |= uint64_t{b & 0x7fu} << shift;
      shift += 7;
      if (!(b & 0x80)) break;
    }
    if (i > 0 && gap == 0) return Refuse("the book's keys are not in ascending order");
    // Compared with the room left because key + gap could wrap around. The key never exceeds the
    // limit, so the subtraction cannot wrap either.
    if (gap > key_limit - key) return Refuse("the book holds a key off its board");
    key += gap;
    const auto high = static_cast<uint32_t>(key >> 32);
    // Keys ascend, so equal high halves are neighbours and comparing with the last one is enough
    // to open a new bucket.
    if (book.highs_.empty() || book.highs_.back() != high) {
      book.highs_.push_back(high);
      book.starts_.push_back(i);
    }
    book.lows_.push_back(static_cast<uint32_t>(key));
  }
  // This closing element gives the last bucket an end, so ScoreOfKey can read starts_[bucket + 1]
  // for every bucket.
  book.starts_.push_back(count);
  // Exactly one byte per entry must remain; trailing bytes are refused as well as missing ones.
  if (body.size() - at != count) return Refuse("the book's scores do not match its entries");
  // For 7x6 the scale is -21 to 21. With 25 cells it is -12 to 13, as the first side gets the odd
  // stone.
  const int lowest = -cells / 2;
  const int highest = (cells + 1) / 2;
  book.scores_.reserve(count);
  for (uint32_t i = 0; i < count; ++i) {
    const int score = static_cast<int8_t>(body[at + i]);
    if (score < lowest || score > highest) return Refuse("the book holds a score off the scale");
    book.scores_.push_back(static_cast<int8_t>(score));
  }
  return {std::move(book), {}};
}

LoadedBook OpeningBook::Load(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return Refuse("cannot open the book " + path);
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                             std::istreambuf_iterator<char>());
  if (in.bad()) return Refuse("cannot read the book " + path);
  return Parse(bytes);
}

bool OpeningBook::Covers(const Position& p) const {
  return p.Width() == width_ && p.Height() == height_ && p.WinLength() == win_ &&
         p.Moves() <= depth_ && !p.IsOver();
}

std::optional<int> OpeningBook::Score(const Position& p) const {
  if (!Covers(p)) return std::nullopt;
  return ScoreOfKey(p.CanonicalKey());
}

// With starts_ {0, 3, 5}, entry 3 searches {0, 3}, lands past both and steps back to bucket 1. The
// closing count is left out of the search because no bucket starts there.
OpeningBook::Entry OpeningBook::At(std::size_t i) const {
  assert(i < lows_.size());
  // The last bucket that starts at or before entry i.
  const auto bucket = std::upper_bound(starts_.begin(), starts_.end() - 1, i) - starts_.begin() - 1;
  const uint64_t high = highs_[static_cast<std::size_t>(bucket)];
  return {(high << 32) | lows_[i], scores_[i]};
}

// Does not check shape or depth: the same key on another board means another position, so callers
// match the shape first, as Covers does for Score.
std::optional<int> OpeningBook::ScoreOfKey(uint64_t canonical_key) const {
  const auto high =
      std::lower_bound(highs_.begin(), highs_.end(), static_cast<uint32_t>(canonical_key >> 32));
  if (high == highs_.end() || *high != canonical_key >> 32) return std::nullopt;
  const auto bucket = static_cast<std::size_t>(high - highs_.begin());
  const auto first = lows_.begin() + starts_[bucket];
  const auto last = lows_.begin() + starts_[bucket + 1];
  const auto low = std::lower_bound(first, last, static_cast<uint32_t>(canonical_key));
  if (low == last || *low != static_cast<uint32_t>(canonical_key)) return std::nullopt;
  // lows_ and scores_ run in parallel, so the position in one indexes the other.
  return scores_[static_cast<std::size_t>(low - lows_.begin())];
}

}  // namespace solver
