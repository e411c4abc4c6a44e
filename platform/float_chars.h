// platform/float_chars.h - floating-point numbers to and from text, as <charconv> does them.
//
// FloatToChars and FloatFromChars are std::to_chars (the plain, shortest overload) and
// std::from_chars (general format) where the standard library has them for floating point, and
// a portable stand-in with the same results where it does not (libc++ 13, the web build's).
// The stand-in is always compiled, under `fallback`, so the native tests compare the two.
#pragma once

#include <charconv>

namespace platform {

namespace fallback {

// The fewest significant digits that read back to `value`, the closest such digits when
// several are as short; fixed notation unless scientific is shorter ("0.1", "1e+10",
// "123456790", "-0", "inf", "nan"). Exactly std::to_chars(first, last, value).
std::to_chars_result FloatToChars(char* first, char* last, float value);

// Reads an optional '-', then "inf", "infinity", "nan", "nan(chars)" (any case) or decimal
// digits with an optional point and exponent, no leading blank or '+', no hexadecimal; rounds
// to nearest. Nothing read: invalid_argument, `ptr` at `first`. Past the type's range:
// result_out_of_range, `value` untouched. Exactly std::from_chars(first, last, value).
std::from_chars_result FloatFromChars(const char* first, const char* last, float& value);
std::from_chars_result FloatFromChars(const char* first, const char* last, double& value);

}  // namespace fallback

#if defined(__cpp_lib_to_chars) && __cpp_lib_to_chars >= 201611L
inline std::to_chars_result FloatToChars(char* first, char* last, float value) {
  return std::to_chars(first, last, value);
}
template <class T>
std::from_chars_result FloatFromChars(const char* first, const char* last, T& value) {
  return std::from_chars(first, last, value);
}
#else
inline std::to_chars_result FloatToChars(char* first, char* last, float value) {
  return fallback::FloatToChars(first, last, value);
}
template <class T>
std::from_chars_result FloatFromChars(const char* first, const char* last, T& value) {
  return fallback::FloatFromChars(first, last, value);
}
#endif

}  // namespace platform
