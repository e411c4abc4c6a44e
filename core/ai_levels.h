// core/ai_levels.h - the computer levels a player can choose, weakest first, in one list.
//
// The setup screen's level row, the command line's --level and the bench all read this list, so
// a level is named the same everywhere. `mark` is what the row shows large, `name` the short name
// under it.
#pragma once

#include <array>
#include <cctype>
#include <optional>
#include <string>
#include <string_view>

#include "core/defines.h"

namespace App {

struct AILevelInfo {
  AILevel level;
  std::string_view mark;
  std::string_view name;
};

inline constexpr std::array<AILevelInfo, 7> AI_LEVELS{{
    {AILevel::Beginner, "B", "Beginner"},
    {AILevel::AILevel_1, "1", "Easy"},
    {AILevel::AILevel_2, "2", "Casual"},
    {AILevel::AILevel_3, "3", "Medium"},
    {AILevel::AILevel_4, "4", "Hard"},
    {AILevel::AILevel_5, "5", "Expert"},
    {AILevel::Master, "M", "Master"},
}};

// The entry of `level`, or nothing for a level the list does not offer (0, 6 to 10).
inline std::optional<AILevelInfo> FindAILevel(AILevel level) {
  for (const AILevelInfo& info : AI_LEVELS)
    if (info.level == level) return info;
  return std::nullopt;
}

// A level by its number (1, 11), its mark or its name, in any case ("master", "M", "12").
inline std::optional<AILevel> ParseAILevel(std::string_view text) {
  const auto same = [](std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
      if (std::tolower(static_cast<unsigned char>(a[i])) !=
          std::tolower(static_cast<unsigned char>(b[i])))
        return false;
    return true;
  };
  for (const AILevelInfo& info : AI_LEVELS) {
    if (same(text, info.mark) || same(text, info.name) || text == std::to_string(ToInt(info.level)))
      return info.level;
  }
  return std::nullopt;
}

}  // namespace App
