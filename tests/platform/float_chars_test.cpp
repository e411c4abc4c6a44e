/*
 * Holds the fallback float conversions to the behaviour of std::to_chars and std::from_chars.
 * Native and Fallback write a float with one side each, and ReadDifference reads a text with both
 * and describes the first disagreement as a sentence, or returns an empty string. The
 * million-float test writes first and then reads the written text back as float and as double,
 * while the odd-text test feeds the readers by hand with malformed and extreme input.
 */
#include "platform/float_chars.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace {

std::string Native(float value) {
  char buffer[64];
  // The shortest form of a float is far below 64 characters, so the error code isn't looked at. No
  // terminating zero is written, which is why the string ends at result.ptr.
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

std::string Fallback(float value) {
  char buffer[64];
  const auto result = platform::fallback::FloatToChars(buffer, buffer + sizeof buffer, value);
  // No float is written as "(failed)", so an error shows up as a mismatch in the comparison with
  // Native.
  if (result.ec != std::errc()) return "(failed)";
  return std::string(buffer, result.ptr);
}

// What the standard library and the fallback read from `text` as a T; empty when alike: the
// same error, the same end, the same value (any NaN for a NaN), and an untouched value on an
// out-of-range error.
template <class T>
std::string ReadDifference(std::string_view text) {
  const char* first = text.data();
  const char* last = first + text.size();
  // Both start from the same 7, so a reader that leaves the value alone on an error still matches,
  // and one that writes to it stands out.
  T native = 7, fallback = 7;
  const auto a = std::from_chars(first, last, native);
  const auto b = platform::fallback::FloatFromChars(first, last, fallback);
  // Widening a float to double is exact, so one 64-bit comparison serves both types. Comparing
  // bits and not with == tells -0 from 0.
  const bool same_value = std::isnan(native)
                              ? std::isnan(fallback)
                              : std::bit_cast<std::uint64_t>(static_cast<double>(native)) ==
                                    std::bit_cast<std::uint64_t>(static_cast<double>(fallback));
  if (a.ec == b.ec && a.ptr == b.ptr && same_value) return "";
  return "reading \"" + std::string(text) + "\" as a " + std::to_string(sizeof(T)) +
         "-byte float: the library read " + std::to_string(a.ptr - first) + " chars (error " +
         std::to_string(static_cast<int>(a.ec)) + ") as " + std::to_string(native) +
         ", the fallback " + std::to_string(b.ptr - first) + " chars (error " +
         std::to_string(static_cast<int>(b.ec)) + ") as " + std::to_string(fallback) + ".";
}

// A million floats: every 6,136th bit pattern (each sign and exponent, subnormals, infinities
// and NaNs included), the 256 channel values k/255 of the theme, and random fractions from 0
// to 1 as the color picker makes them.
std::vector<float> MillionFloats() {
  std::vector<float> values;
  values.reserve(1'000'000);
  // The counter has 64 bits because a 32-bit one would wrap past 0xffffffff and never end the
  // loop. The steps give 699,963 values; with the 256 channels that leaves 299,781 random ones.
  for (std::uint64_t bits = 0; bits <= 0xffffffffu; bits += 6136)
    values.push_back(std::bit_cast<float>(static_cast<std::uint32_t>(bits)));
  for (int k = 0; k <= 255; ++k)
    values.push_back(static_cast<float>(k) / 255.0f);
  // The fixed seed repeats the same engine sequence on each run, so a failure can be reproduced.
  std::mt19937 random(20260329);
  std::uniform_real_distribution<float> fraction(0.0f, 1.0f);
  while (values.size() < 1'000'000)
    values.push_back(fraction(random));
  return values;
}

TEST(FloatChars, TheFallbackWritesAndReadsAMillionFloatsAsTheStandardLibraryDoes) {
  int failures = 0;
  for (const float value : MillionFloats()) {
    const std::string expected = Native(value);
    const std::string text = Fallback(value);
    // Holds the first disagreement only: the float reading is tried once the texts match, and the
    // double reading once the float reading agrees.
    std::string why;
    if (text != expected)
      why = "0x" + std::to_string(std::bit_cast<std::uint32_t>(value)) + ": the fallback wrote " +
            text + ", the library " + expected + ".";
    else if (why = ReadDifference<float>(text); why.empty())
      why = ReadDifference<double>(text);
    if (!why.empty()) {
      ADD_FAILURE() << why;
      // Ten failures are enough to see a pattern; a broken fallback would otherwise report up to a
      // million.
      if (++failures == 10) return;
    }
  }
}

TEST(FloatChars, TheFallbackReadsOddTextAsTheStandardLibraryDoes) {
  // Many of these stop early, so the end pointer matters as much as the value: "1e+" is the number
  // 1 followed by unread text. Others sit at the limits: "1e39" is too large for a float but not
  // for a double, "3.4028235e38" rounds to the largest float, and "3.4028236e38" is past the point
  // where rounding still reaches it.
  const char* const texts[] = {"",
                               "-",
                               "+1",
                               " 1",
                               "1",
                               "-0",
                               ".5",
                               "5.",
                               ".",
                               "-.",
                               "1e",
                               "1e+",
                               "1e-x",
                               "1e5x",
                               "1.5E+2",
                               "e5",
                               "0x1p3",
                               "00012.5e-1",
                               "12,5",
                               "inf",
                               "-Infinity",
                               "infinit",
                               "INFx",
                               "nan",
                               "-nan",
                               "nan(123)",
                               "nan(",
                               "nan(1 2)",
                               "1e39",
                               "-1e39",
                               "1e-50",
                               "1e-40",
                               "1e400",
                               "1e-400",
                               "1e-310",
                               "3.4028235e38",
                               "3.4028236e38",
                               "0.000000000000000000000000000000000000000000001",
                               "123456789012345678901234567890",
                               "1e2147483648"};
  for (const char* text : texts) {
    EXPECT_EQ(ReadDifference<float>(text), "");
    EXPECT_EQ(ReadDifference<double>(text), "");
  }
}

TEST(FloatChars, TheFallbackSaysWhenTheBufferIsTooShort) {
  char buffer[4];
  // "0.1234" needs six characters and the buffer has four. As with std::to_chars, the returned
  // pointer is then the end of the buffer, not the place where writing stopped.
  const auto result = platform::fallback::FloatToChars(buffer, buffer + sizeof buffer, 0.1234f);
  EXPECT_EQ(result.ec, std::errc::value_too_large);
  EXPECT_EQ(result.ptr, buffer + sizeof buffer);
}

}  // namespace
