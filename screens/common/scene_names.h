// screens/common/scene_names.h - the names of the game's scenes, as the scene flow loads them.
#pragma once

namespace kolumo_scenes {

inline constexpr const char* START_SCENE = "Start";
inline constexpr const char* MAIN_MENU_SCENE = "MainMenu";
inline constexpr const char* MATCH_SETUP_SCENE = "MatchSetup";
inline constexpr const char* MATCH_SCENE = "Match";
inline constexpr const char* SETTINGS_SCENE = "Settings";
inline constexpr const char* CREDITS_SCENE = "Credits";
inline constexpr const char* STATISTICS_SCENE = "Statistics";

}  // namespace kolumo_scenes
