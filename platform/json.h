// platform/json.h - JSON for the settings files.
//
// nlohmann::json does the work. The files keep their keys in a fixed order (OrderedJson) and are
// read by key in any order. A float channel stored in a double-based json prints as its double
// (0.9215686321258545); FloatJson stores numbers as float, so dump() prints each one in the
// fewest digits that read back to the same float (0.92156863; whole numbers keep their ".0").
// ShortestFloat() gives the shortest text of one float alone ("0.92156863", "1").
#pragma once

#include <cstdint>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

using Json = nlohmann::json;
using OrderedJson = nlohmann::ordered_json;
// Keys in insertion order, floating-point numbers as float.
using FloatJson = nlohmann::basic_json<nlohmann::ordered_map, std::vector, std::string, bool,
                                       std::int64_t, std::uint64_t, float>;

// The shortest decimal text that reads back to exactly `value` ("0.92156863", "1", "0.5").
std::string ShortestFloat(float value);

// Parses `text`; nullopt for text that is not JSON (no exception escapes).
std::optional<FloatJson> ParseFloatJson(std::string_view text);
std::optional<OrderedJson> ParseOrderedJson(std::string_view text);

}  // namespace platform
