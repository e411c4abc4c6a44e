#include "platform/json.h"

#include <charconv>

namespace platform {

std::string ShortestFloat(float value) {
  char buffer[32];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

std::optional<FloatJson> ParseFloatJson(std::string_view text) {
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
