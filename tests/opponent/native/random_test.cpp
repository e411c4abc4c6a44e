#include "opponent/native/random.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

namespace {

// The search's engine is the standard engine, output for output, across many refills.
TEST(SearchRandom, EngineGivesTheStandardSequence) {
  for (const uint64_t seed : {uint64_t{12515}, uint64_t{1024926}, uint64_t{0}, ~uint64_t{0},
                              static_cast<uint64_t>(static_cast<int64_t>(-2134179473))}) {
    native::Mt19937_64 fast(seed);
    std::mt19937_64 standard(seed);
    for (int32_t i = 0; i < 100000; ++i) {
      ASSERT_EQ(fast(), standard()) << "seed " << seed << ", output " << i;
    }
  }
}

// Plays back fixed words, so that the draw's rare rejection can be reached on purpose.
class ScriptedEngine {
 public:
  using result_type = uint64_t;
  static constexpr result_type min() { return 0; }
  static constexpr result_type max() { return UINT64_MAX; }
  explicit ScriptedEngine(std::vector<uint64_t> words) : words_(std::move(words)) {}
  result_type operator()() { return words_[next_++ % words_.size()]; }

 private:
  std::vector<uint64_t> words_;
  std::size_t next_ = 0;
};

TEST(SearchRandom, DrawIsTheStandardUniformDistribution) {
  // Over the real engine, every count a board can have and a few larger ones.
  native::Mt19937_64 fast(7);
  std::mt19937_64 standard(7);
  for (uint32_t count = 1; count <= 15; ++count) {
    for (int32_t i = 0; i < 20000; ++i) {
      std::uniform_int_distribution<int32_t> column(0, static_cast<int32_t>(count) - 1);
      ASSERT_EQ(native::draw_below(fast, count), static_cast<uint32_t>(column(standard))) << count;
    }
  }
  // Words whose low product falls below the count, and below 2^64 mod count: the draw must
  // reject exactly as the library does and use the same number of words.
  const std::vector<uint64_t> words = {0, 1, 2, 3, UINT64_MAX, 0x1111111111111111ull, 5, 0};
  for (const uint32_t count : {3u, 7u, 13u, 15u, 1000003u}) {
    ScriptedEngine ours(words);
    ScriptedEngine theirs(words);
    std::uniform_int_distribution<int32_t> column(0, static_cast<int32_t>(count) - 1);
    for (int32_t i = 0; i < 40; ++i) {
      ASSERT_EQ(native::draw_below(ours, count), static_cast<uint32_t>(column(theirs))) << count;
      ASSERT_EQ(ours(), theirs()) << "the same words used, count " << count;
    }
  }
}

}  // namespace
