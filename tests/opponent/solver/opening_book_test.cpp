// The opening book: its file format against broken files, and the 7x6 book of the assets
// against the solver.
#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <unordered_set>
#include <vector>

#include "opponent/solver/opening_book.h"
#include "opponent/solver/solver.h"
#include "tests/opponent/solver/brute_force.h"

namespace {

namespace fs = std::filesystem;
using solver::LoadedBook;
using solver::OpeningBook;
using solver::Position;

// A folder of its own under the system's temporary folder, removed at the end.
class BookFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("kolumo_book_" + std::to_string(::getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::string Write(const std::string& name, const std::vector<uint8_t>& bytes) {
    const fs::path path = dir_ / name;
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    return path.string();
  }

  fs::path dir_;
};

// Every position of 4x4 win 3 up to `depth` stones, scored by the oracle.
std::vector<OpeningBook::Entry> SmallBookEntries(int depth) {
  std::vector<OpeningBook::Entry> entries;
  std::vector<std::pair<Position, std::vector<int>>> level = {{*Position::Empty(4, 4, 3), {}}};
  solver_test::BruteForce oracle(4, 4, 3);
  std::vector<uint64_t> seen;
  for (int d = 0; d <= depth; ++d) {
    std::vector<std::pair<Position, std::vector<int>>> next;
    for (const auto& [p, cols] : level) {
      if (std::find(seen.begin(), seen.end(), p.CanonicalKey()) != seen.end()) continue;
      seen.push_back(p.CanonicalKey());
      oracle.Start(cols);
      entries.push_back({p.CanonicalKey(), oracle.Score()});
      for (int c = 0; c < 4; ++c) {
        if (!p.CanPlay(c)) continue;
        Position child = p;
        child.Play(c);
        std::vector<int> more = cols;
        more.push_back(c);
        if (!child.IsOver()) next.emplace_back(child, more);
      }
    }
    level = std::move(next);
  }
  return entries;
}

TEST_F(BookFiles, ABookReadsBackAsWrittenAndAnswersItsPositions) {
  const std::vector<OpeningBook::Entry> entries = SmallBookEntries(4);
  const LoadedBook loaded =
      OpeningBook::Load(Write("small.bin", OpeningBook::Serialize(4, 4, 3, 4, entries)));
  ASSERT_TRUE(loaded.book) << loaded.error;
  const OpeningBook& book = *loaded.book;
  EXPECT_EQ(book.Size(), entries.size());
  EXPECT_EQ(book.Depth(), 4);
  for (const OpeningBook::Entry& e : entries)
    EXPECT_EQ(book.ScoreOfKey(e.key), e.score);
  // Mirrors share an entry; positions past the depth or of another shape are not covered.
  const Position p = *Position::FromColumns(4, 4, 3, std::vector<int>{0, 1});
  const Position mirror = *Position::FromColumns(4, 4, 3, std::vector<int>{3, 2});
  EXPECT_EQ(book.Score(p), book.Score(mirror));
  EXPECT_TRUE(book.Score(p));
  EXPECT_FALSE(book.Score(*Position::FromColumns(4, 4, 3, std::vector<int>{0, 1, 2, 3, 0})));
  EXPECT_FALSE(book.Score(*Position::Empty(4, 4, 4)));
  // A solver with the book gives the oracle's answers without searching the early positions.
  solver::Solver s;
  s.SetBook(&book);
  EXPECT_EQ(s.Solve(*Position::Empty(4, 4, 3)), entries.front().score);
  EXPECT_EQ(s.Nodes(), 0u);
}

// The book keeps a key's two halves apart (the high half once for all its entries): keys on both
// sides of a half's boundary, and next to the entries, read back as they were written.
TEST_F(BookFiles, KeysOnEitherSideOfTheirHalvesReadBackAndNeighboursAreMisses) {
  constexpr uint64_t kHigh = uint64_t{1} << 32;
  const std::vector<OpeningBook::Entry> entries = {
      {5, 3},
      {kHigh - 1, -2},
      {kHigh, 0},
      {kHigh + 7, 27},
      {3 * kHigh + 0xffffffffu, -27},
      {(uint64_t{1} << 62) + 12345, 1},
  };
  // 9x6: keys of 63 bits, scores from -27 to 27.
  const LoadedBook loaded =
      OpeningBook::Load(Write("wide.bin", OpeningBook::Serialize(9, 6, 4, 2, entries)));
  ASSERT_TRUE(loaded.book) << loaded.error;
  const OpeningBook& book = *loaded.book;
  ASSERT_EQ(book.Size(), entries.size());
  for (std::size_t i = 0; i < entries.size(); ++i) {
    EXPECT_EQ(book.At(i).key, entries[i].key) << i;
    EXPECT_EQ(book.At(i).score, entries[i].score) << i;
    EXPECT_EQ(book.ScoreOfKey(entries[i].key), entries[i].score) << i;
  }
  for (const uint64_t miss :
       {uint64_t{0}, uint64_t{6}, kHigh - 2, kHigh + 1, kHigh + 8, 2 * kHigh, 3 * kHigh,
        3 * kHigh + 0xfffffffeu, uint64_t{1} << 62, (uint64_t{1} << 63) - 1})
    EXPECT_EQ(book.ScoreOfKey(miss), std::nullopt) << miss;
}

TEST_F(BookFiles, BrokenFilesAreRefusedWithAReason) {
  const std::vector<uint8_t> good = OpeningBook::Serialize(4, 4, 3, 3, SmallBookEntries(3));
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    const char* reason;
  };
  std::vector<Case> cases;
  cases.push_back({"empty", {}, "shorter than its header"});
  cases.push_back(
      {"header only", std::vector<uint8_t>(good.begin(), good.begin() + 20), "cut short"});
  cases.push_back(
      {"cut", std::vector<uint8_t>(good.begin(), good.end() - 5), "do not match its hash"});
  std::vector<uint8_t> magic = good;
  magic[0] = 'X';
  cases.push_back({"magic", magic, "not an opening book"});
  std::vector<uint8_t> version = good;
  version[4] = 9;
  cases.push_back({"version", version, "version 9"});
  std::vector<uint8_t> shape = good;
  shape[5] = 15;
  shape[6] = 15;
  cases.push_back({"shape", shape, "not one the solver plays"});
  std::vector<uint8_t> flipped = good;
  flipped[30] ^= 0x10;
  cases.push_back({"flipped", flipped, "do not match its hash"});
  cases.push_back(
      {"off the scale", OpeningBook::Serialize(4, 4, 3, 3, {{5, 100}}), "off the scale"});
  cases.push_back({"off the board", OpeningBook::Serialize(4, 4, 3, 3, {{uint64_t{1} << 20, 1}}),
                   "off its board"});
  cases.push_back({"unordered", OpeningBook::Serialize(4, 4, 3, 3, {{5, 1}, {5, 2}}), "ascending"});
  for (const Case& c : cases) {
    const LoadedBook loaded = OpeningBook::Load(Write("broken.bin", c.bytes));
    EXPECT_FALSE(loaded.book) << c.name;
    EXPECT_NE(loaded.error.find(c.reason), std::string::npos) << c.name << ": " << loaded.error;
  }
  const LoadedBook missing = OpeningBook::Load((dir_ / "missing.bin").string());
  EXPECT_FALSE(missing.book);
  EXPECT_NE(missing.error.find("cannot open"), std::string::npos);
}

// ---------------------------------------------------------------------------------------------
// The 7x6 book

class Book7x6 : public ::testing::Test {
 protected:
  // The book in the assets, made by kolumo_make_book (opponent/solver/README.md).
  static void SetUpTestSuite() {
    LoadedBook loaded = OpeningBook::Load(KOLUMO_BOOK_PATH);
    ASSERT_TRUE(loaded.book) << loaded.error;
    book_ = new OpeningBook(std::move(*loaded.book));
  }
  static void TearDownTestSuite() {
    delete book_;
    book_ = nullptr;
  }
  static const OpeningBook* book_;
};
const OpeningBook* Book7x6::book_ = nullptr;

TEST_F(Book7x6, TheEmptyBoardIsAFirstPlayerWinInTheCentre) {
  ASSERT_TRUE(book_);
  EXPECT_EQ(book_->Width(), 7);
  EXPECT_EQ(book_->Height(), 6);
  EXPECT_EQ(book_->WinLength(), 4);
  const Position empty = *Position::Empty(7, 6, 4);
  EXPECT_EQ(book_->Score(empty), 1);
  solver::Solver s;
  s.SetBook(book_);
  const std::optional<solver::ColumnScores> scores = s.ScoreColumns(empty);
  ASSERT_TRUE(scores);
  const solver::ColumnScores expected = {-2, -1, 0, 1, 0, -1, -2};
  EXPECT_EQ(*scores, expected);
  EXPECT_EQ(s.BestMove(empty), 3);
}

// Every entry above the deepest level is the negamax of its children's entries.
TEST_F(Book7x6, EveryEarlyEntryFollowsFromItsChildren) {
  ASSERT_TRUE(book_);
  std::vector<Position> level = {*Position::Empty(7, 6, 4)};
  for (int d = 0; d < book_->Depth(); ++d) {
    std::vector<Position> next;
    std::unordered_set<uint64_t> seen;
    for (const Position& p : level) {
      const std::optional<int> score = book_->Score(p);
      ASSERT_TRUE(score);
      int best = -100;
      if (p.CanWinNext()) best = (p.Cells() + 1 - p.Moves()) / 2;
      for (int c = 0; c < 7 && !p.CanWinNext(); ++c) {
        if (!p.CanPlay(c)) continue;
        Position child = p;
        child.Play(c);
        const std::optional<int> child_score = book_->Score(child);
        ASSERT_TRUE(child_score);
        best = std::max(best, -*child_score);
      }
      EXPECT_EQ(*score, best);
      for (int c = 0; c < 7; ++c) {
        if (!p.CanPlay(c)) continue;
        Position child = p;
        child.Play(c);
        if (child.IsOver()) continue;
        if (seen.insert(child.CanonicalKey()).second) next.push_back(child);
      }
    }
    level = std::move(next);
  }
}

// A sample of the deepest entries (random play, fixed seed), solved again from scratch: every one
// the solver proves within its node budget must agree. The search is deterministic, so the same
// ones are proved on every run: the quickly decided ones, as the hard ones take minutes.
TEST_F(Book7x6, TheSolverAgreesWithASampleOfTheDeepestEntries) {
  ASSERT_TRUE(book_);
  std::mt19937 rng(5);
  solver::Options options;
  options.node_budget = 400000;
  solver::Solver s(options);
  int proved = 0;
  int tried = 0;
  while (tried < 40) {
    Position p = *Position::Empty(7, 6, 4);
    while (p.Moves() < book_->Depth() && !p.IsOver()) {
      const int c = static_cast<int>(rng() % 7);
      if (p.CanPlay(c)) p.Play(c);
    }
    if (p.IsOver()) continue;
    ++tried;
    const std::optional<int> solved = s.Solve(p);
    if (!solved) continue;
    ++proved;
    EXPECT_EQ(solved, book_->Score(p));
  }
  EXPECT_GE(proved, 5);
}

}  // namespace
