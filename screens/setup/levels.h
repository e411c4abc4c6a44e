// screens/setup/levels.h - the computer's levels that the setup screen offers, in one place.
//
// Weakest first; each has the number the settings store and the name its button shows beside it.
// The level row is laid out for any number of them: seven fit a small phone's width with their
// names (in two lines there), so a level added here needs nothing else on the screen.
#pragma once

#include <array>
#include <string_view>

#include "core/defines.h"

namespace kolumo_scenes {

struct LevelChoice {
  App::AILevel level;
  std::string_view name;
};

inline constexpr std::array<LevelChoice, 7> LEVELS{{
    {App::AILevel::Beginner, "Beginner"},
    {App::AILevel::AILevel_1, "Easy"},
    {App::AILevel::AILevel_2, "Casual"},
    {App::AILevel::AILevel_3, "Medium"},
    {App::AILevel::AILevel_4, "Hard"},
    {App::AILevel::AILevel_5, "Expert"},
    {App::AILevel::Master, "Master"},
}};

}  // namespace kolumo_scenes
