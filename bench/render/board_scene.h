// bench/render/board_scene.h - the heaviest frame the match screen can draw, for the benchmark.
//
// A 15 x 15 board as the match screen builds it: seven stacked layers of 225 cells (the empty
// board, then plain, dim and highlight layers for each piece), a panel for each side above and
// below the board with piece icon, clock text and progress bar, and a strip of action buttons.
// Every cell of every layer is filled and shown, which is more than a game ever shows at once
// (a real full board shows the empty layer, one plain layer per cell and a highlight or two).
#pragma once

#include "platform/runtime.h"

namespace kolumo_bench {

inline constexpr const char* BOARD_SCENE = "BenchBoard";
inline constexpr int BOARD_SIZE = 15;
inline constexpr int LAYERS = 7;

enum class Fill {
  EveryLayer,  // all 1,575 cells drawn: the worst case
  FullBoard,   // a finished game on a full board: empty layer, each cell's plain piece, one
               // highlight
};

void RegisterBoardScene(platform::Runtime& runtime, Fill fill);

}  // namespace kolumo_bench
