/*
 * Gives the shortest text of a float and parses JSON text, turning a parse failure into an empty
 * optional.
 */
#include "platform/json.h"

#include "platform/float_chars.h"

namespace platform {

std::string ShortestFloat(float value) {
  char buffer[32];
  const auto result = FloatToChars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

std::optional<FloatJson> ParseFloatJson(std::string_view text) {
  // With exceptions off, bad input yields a discarded value, which differs from the null parsed
  // from "null".
  FloatJson parsed = FloatJson::parse(text.begin(), text.end(), nullptr, false);
  if (parsed.is_discarded()) return std::nullopt;
  return parsed;
}

std::optional<OrderedJson> ParseOrderedJson(std::string_view text) {
  OrderedJson parsed = OrderedJson::parse(text.begin(), text.end(), nullptr, false);
  if (parsed.is_discarded()) return std::nullopt;
  return parsed;
}

}  // namespace platform
