// screens/match/board_size.h - the board size of the current match settings, as the match uses it.
//
// The settings are kept as they were stored; the match clamps them to what it can show and play
// (3 to 15 rows and columns, 3 to 7 in a row), so a broken settings value never yields a board
// without cells or a line that can never be built.
#pragma once

#include <algorithm>
#include <cstdint>

#include "core/defines.h"
#include "model/match_settings.h"

namespace Engine::Scene::Match {

struct BoardSize {
  int32_t rows = 6;
  int32_t columns = 7;
  int32_t winRow = 4;
};

inline constexpr int32_t MIN_SIDE = 3;
inline constexpr int32_t MAX_SIDE = 15;
inline constexpr int32_t MIN_WIN_ROW = 3;
inline constexpr int32_t MAX_WIN_ROW = 7;

inline BoardSize CurrentBoardSize() {
  using Settings = MatchSetup::MatchSetupSettings;
  BoardSize size;
  size.rows = std::clamp(App::ToInt(Settings::boardHeight.Get()), MIN_SIDE, MAX_SIDE);
  size.columns = std::clamp(App::ToInt(Settings::boardWidth.Get()), MIN_SIDE, MAX_SIDE);
  size.winRow = std::clamp(App::ToInt(Settings::winRow.Get()), MIN_WIN_ROW, MAX_WIN_ROW);
  // A line longer than both sides can never be made: the match plays the longest that fits.
  size.winRow = std::min(size.winRow, std::max({size.rows, size.columns, MIN_WIN_ROW}));
  return size;
}

}  // namespace Engine::Scene::Match
