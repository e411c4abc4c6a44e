#include "platform/float_chars.h"

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <system_error>

namespace platform::fallback {

namespace {

// ---- Shortest digits --------------------------------------------------------------------------

// The number mantissa x 10^(exponent - precision + 1): d.ddd x 10^exponent.
struct Decimal {
  std::uint64_t mantissa = 0;  // `precision` digits
  int precision = 1;
  int exponent = 0;
};

std::uint64_t Pow10(int n) {
  std::uint64_t p = 1;
  while (n-- > 0)
    p *= 10;
  return p;
}

std::string DigitsOf(const Decimal& d) {
  std::string digits = std::to_string(d.mantissa);
  while (digits.size() > 1 && digits.back() == '0')
    digits.pop_back();
  return digits;
}

std::string Scientific(const std::string& digits, int exponent) {
  std::string text(1, digits[0]);
  if (digits.size() > 1) text += "." + digits.substr(1);
  char e[16];
  std::snprintf(e, sizeof e, "e%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
  return text + e;
}

bool ReadsBack(const Decimal& d, float value) {
  const std::string text = Scientific(std::to_string(d.mantissa), d.exponent);
  return std::strtof(text.c_str(), nullptr) == value;
}

long double Distance(const Decimal& d, float value) {
  const long double v =
      std::strtold(Scientific(std::to_string(d.mantissa), d.exponent).c_str(), nullptr);
  return std::fabs(v - static_cast<long double>(value));
}

// The shortest digits that read back to `value` (finite, positive), the closest of them when
// two are as short. printf's correctly rounded digits are the closest of their length; when
// they miss, the neighbour on the value's other side may still read back (the interval of
// numbers that read back to a float is lopsided at a power of two).
Decimal Shortest(float value) {
  for (int precision = 1; precision <= 9; ++precision) {
    char buffer[48];
    std::snprintf(buffer, sizeof buffer, "%.*e", precision - 1, static_cast<double>(value));
    Decimal rounded{0, precision, 0};
    const char* p = buffer;
    for (; *p != 'e'; ++p)
      if (*p >= '0' && *p <= '9') rounded.mantissa = rounded.mantissa * 10 + (*p - '0');
    rounded.exponent = std::atoi(p + 1);
    if (ReadsBack(rounded, value)) return rounded;

    const std::uint64_t low = Pow10(precision - 1);
    Decimal up = rounded, down = rounded;
    if (++up.mantissa == low * 10) {
      up.mantissa = low;
      ++up.exponent;
    }
    if (down.mantissa-- == low) {
      down.mantissa = low * 10 - 1;
      --down.exponent;
    }
    const bool up_ok = ReadsBack(up, value), down_ok = ReadsBack(down, value);
    if (up_ok && down_ok) return Distance(up, value) <= Distance(down, value) ? up : down;
    if (up_ok) return up;
    if (down_ok) return down;
  }
  // Nine digits always read back; not reached.
  char buffer[48];
  std::snprintf(buffer, sizeof buffer, "%.8e", static_cast<double>(value));
  Decimal d{0, 9, 0};
  const char* p = buffer;
  for (; *p != 'e'; ++p)
    if (*p >= '0' && *p <= '9') d.mantissa = d.mantissa * 10 + (*p - '0');
  d.exponent = std::atoi(p + 1);
  return d;
}

std::string Fixed(const std::string& digits, int exponent, float value) {
  const int n = static_cast<int>(digits.size());
  if (exponent < 0) return "0." + std::string(-exponent - 1, '0') + digits;
  if (n <= exponent + 1) {
    // A whole number prints its exact value, as printf("%.0f") would, not the digits padded.
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.0f", static_cast<double>(value));
    return buffer;
  }
  return digits.substr(0, exponent + 1) + "." + digits.substr(exponent + 1);
}

std::to_chars_result Put(char* first, char* last, const std::string& text) {
  if (last - first < static_cast<std::ptrdiff_t>(text.size()))
    return {last, std::errc::value_too_large};
  std::memcpy(first, text.data(), text.size());
  return {first + text.size(), std::errc()};
}

// ---- Reading ----------------------------------------------------------------------------------

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

bool StartsWithNoCase(const char* p, const char* last, const char* word) {
  for (; *word; ++word, ++p)
    if (p == last || (*p | 0x20) != *word) return false;
  return true;
}

// The end of the longest prefix of [first, last) that from_chars reads, or `first` for none.
const char* Scan(const char* first, const char* last) {
  const char* p = first;
  if (p != last && *p == '-') ++p;
  if (StartsWithNoCase(p, last, "infinity")) return p + 8;
  if (StartsWithNoCase(p, last, "inf")) return p + 3;
  if (StartsWithNoCase(p, last, "nan")) {
    p += 3;
    // "nan(chars)" only when the parenthesis closes; otherwise just "nan".
    if (p != last && *p == '(') {
      const char* q = p + 1;
      while (q != last && (IsDigit(*q) || ((*q | 0x20) >= 'a' && (*q | 0x20) <= 'z') || *q == '_'))
        ++q;
      if (q != last && *q == ')') return q + 1;
    }
    return p;
  }
  bool digits = false;
  while (p != last && IsDigit(*p)) {
    ++p;
    digits = true;
  }
  if (p != last && *p == '.') {
    ++p;
    while (p != last && IsDigit(*p)) {
      ++p;
      digits = true;
    }
  }
  if (!digits) return first;
  if (p != last && (*p == 'e' || *p == 'E')) {
    const char* q = p + 1;
    if (q != last && (*q == '+' || *q == '-')) ++q;
    if (q != last && IsDigit(*q)) {
      while (q != last && IsDigit(*q))
        ++q;
      p = q;
    }
  }
  return p;
}

template <class T>
std::from_chars_result Read(const char* first, const char* last, T& value) {
  const char* end = Scan(first, last);
  if (end == first) return {first, std::errc::invalid_argument};
  const std::string text(first, end);
  errno = 0;
  T parsed;
  if constexpr (sizeof(T) == sizeof(float))
    parsed = std::strtof(text.c_str(), nullptr);
  else
    parsed = std::strtod(text.c_str(), nullptr);
  // strtod says ERANGE for an overflow to infinity, an underflow to zero, and a result too
  // small to be normal; the last is in range for from_chars.
  if (errno == ERANGE && (std::isinf(parsed) || parsed == 0))
    return {end, std::errc::result_out_of_range};
  value = parsed;
  return {end, std::errc()};
}

}  // namespace

std::to_chars_result FloatToChars(char* first, char* last, float value) {
  const std::string sign = std::signbit(value) ? "-" : "";
  if (std::isnan(value)) return Put(first, last, sign + "nan");
  if (std::isinf(value)) return Put(first, last, sign + "inf");
  if (value == 0) return Put(first, last, sign + "0");
  const float magnitude = std::fabs(value);
  const Decimal d = Shortest(magnitude);
  const std::string digits = DigitsOf(d);
  const std::string scientific = Scientific(digits, d.exponent);
  const std::string fixed = Fixed(digits, d.exponent, magnitude);
  return Put(first, last, sign + (fixed.size() <= scientific.size() ? fixed : scientific));
}

std::from_chars_result FloatFromChars(const char* first, const char* last, float& value) {
  return Read(first, last, value);
}

std::from_chars_result FloatFromChars(const char* first, const char* last, double& value) {
  return Read(first, last, value);
}

}  // namespace platform::fallback
