// opponent/native/random.h - the search's random numbers: the standard 64-bit Mersenne Twister
// and the standard uniform draw of a column, in a form the playout can afford.
//
// Mt19937_64 hands out exactly the sequence of std::mt19937_64 with the same seed (the standard
// fixes every output), but makes its 312 words at once, two at a time in vector registers, and
// tempers them in the same pass, so a draw is a load. draw_below(engine, n) gives exactly what
// std::uniform_int_distribution(0, n - 1) gives over the same engine with the standard library
// this is built with; where its method is not the one written out here, it calls the library.
// Tests compare both with the standard library, output for output.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <random>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace native {

class Mt19937_64 {
 public:
  using result_type = uint64_t;
  static constexpr result_type min() { return 0; }
  static constexpr result_type max() { return UINT64_MAX; }

  explicit Mt19937_64(uint64_t seed) {
    state_[0] = seed;
    for (std::size_t i = 1; i < kWords; ++i)
      state_[i] = kInitMultiplier * (state_[i - 1] ^ (state_[i - 1] >> 62)) + i;
  }

  result_type operator()() {
    if (next_ == kWords) refill();
    return out_[next_++];
  }

 private:
  static constexpr std::size_t kWords = 312;  // n
  static constexpr std::size_t kShift = 156;  // m
  static constexpr uint64_t kMatrix = 0xb5026f5aa96619e9ull;
  static constexpr uint64_t kUpper = ~uint64_t{0} << 31;
  static constexpr uint64_t kLower = ~kUpper;
  static constexpr uint64_t kInitMultiplier = 6364136223846793005ull;

  // One word of the recurrence: from x[k], x[k + 1] and x[k + m] (indices modulo n).
  static uint64_t twist(uint64_t x_k, uint64_t x_next, uint64_t x_far) {
    const uint64_t y = (x_k & kUpper) | (x_next & kLower);
    return x_far ^ (y >> 1) ^ ((y & 1) != 0 ? kMatrix : 0);
  }
  static uint64_t temper(uint64_t z) {
    z ^= (z >> 29) & 0x5555555555555555ull;
    z ^= (z << 17) & 0x71d67fffeda60000ull;
    z ^= (z << 37) & 0xfff7eee000000000ull;
    return z ^ (z >> 43);
  }

#if defined(__SSE2__)
  // Words k and k + 1 at once; neither reads what the other writes.
  static __m128i twist2(const uint64_t* x_k, const uint64_t* x_far) {
    const __m128i upper = _mm_set1_epi64x(static_cast<long long>(kUpper));
    const __m128i matrix = _mm_set1_epi64x(static_cast<long long>(kMatrix));
    const __m128i one = _mm_set1_epi64x(1);
    const __m128i here = _mm_loadu_si128(reinterpret_cast<const __m128i*>(x_k));
    const __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i*>(x_k + 1));
    const __m128i far = _mm_loadu_si128(reinterpret_cast<const __m128i*>(x_far));
    const __m128i y = _mm_or_si128(_mm_and_si128(here, upper), _mm_andnot_si128(upper, next));
    const __m128i odd = _mm_sub_epi64(_mm_setzero_si128(), _mm_and_si128(y, one));
    return _mm_xor_si128(_mm_xor_si128(far, _mm_srli_epi64(y, 1)), _mm_and_si128(odd, matrix));
  }
  static __m128i temper2(__m128i z) {
    const auto mask = [](uint64_t m) { return _mm_set1_epi64x(static_cast<long long>(m)); };
    z = _mm_xor_si128(z, _mm_and_si128(_mm_srli_epi64(z, 29), mask(0x5555555555555555ull)));
    z = _mm_xor_si128(z, _mm_and_si128(_mm_slli_epi64(z, 17), mask(0x71d67fffeda60000ull)));
    z = _mm_xor_si128(z, _mm_and_si128(_mm_slli_epi64(z, 37), mask(0xfff7eee000000000ull)));
    return _mm_xor_si128(z, _mm_srli_epi64(z, 43));
  }
#endif

  // The next n words of the recurrence, in the standard's order, and their tempered outputs.
  void refill() {
    std::size_t k = 0;
#if defined(__SSE2__)
    for (; k + 1 < kWords - kShift; k += 2)
      _mm_storeu_si128(reinterpret_cast<__m128i*>(&state_[k]),
                       twist2(&state_[k], &state_[k + kShift]));
    for (k = kWords - kShift; k + 2 < kWords; k += 2)
      _mm_storeu_si128(reinterpret_cast<__m128i*>(&state_[k]),
                       twist2(&state_[k], &state_[k - (kWords - kShift)]));
#else
    for (; k < kWords - kShift; ++k)
      state_[k] = twist(state_[k], state_[k + 1], state_[k + kShift]);
#endif
    for (; k < kWords - 1; ++k)
      state_[k] = twist(state_[k], state_[k + 1], state_[k - (kWords - kShift)]);
    state_[kWords - 1] = twist(state_[kWords - 1], state_[0], state_[kShift - 1]);
#if defined(__SSE2__)
    for (std::size_t i = 0; i < kWords; i += 2) {
      const __m128i z = _mm_loadu_si128(reinterpret_cast<const __m128i*>(&state_[i]));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(&out_[i]), temper2(z));
    }
#else
    for (std::size_t i = 0; i < kWords; ++i)
      out_[i] = temper(state_[i]);
#endif
    next_ = 0;
  }

  std::array<uint64_t, kWords> state_;
  std::array<uint64_t, kWords> out_;
  std::size_t next_ = kWords;
};

// A uniform integer from 0 to `count` - 1 (count >= 1), as std::uniform_int_distribution draws it.
template <class Engine>
inline uint32_t draw_below(Engine& engine, uint32_t count) {
#if defined(__GLIBCXX__) && defined(__SIZEOF_INT128__) && defined(_GLIBCXX_RELEASE) && \
    _GLIBCXX_RELEASE >= 12
  // The library's own method for a 64-bit engine: Lemire's multiply and take the high word, with
  // a rejection when the low word falls below 2^64 mod count (about once in 2^60 draws).
  static_assert(Engine::max() == UINT64_MAX && Engine::min() == 0);
  __extension__ using uint128 = unsigned __int128;
  const uint64_t range = count;
  uint128 product = static_cast<uint128>(engine()) * range;
  auto low = static_cast<uint64_t>(product);
  if (low < range) [[unlikely]] {
    const uint64_t threshold = -range % range;
    while (low < threshold) {
      product = static_cast<uint128>(engine()) * range;
      low = static_cast<uint64_t>(product);
    }
  }
  return static_cast<uint32_t>(product >> 64);
#else
  return static_cast<uint32_t>(
      std::uniform_int_distribution<int32_t>(0, static_cast<int32_t>(count) - 1)(engine));
#endif
}

}  // namespace native
