// bench/render/board_scene.h - the heaviest frame the match screen draws, for the benchmark.
//
// The real match scene (screens/match/match_scene.h) at 15 x 15 with win length 7: seven stacked
// layers of 225 cells, both sides' panels and the action strip. Two fillings:
#pragma once

#include "platform/runtime.h"

namespace kolumo_bench {

inline constexpr const char* BOARD_SCENE = "Match";
inline constexpr int BOARD_SIZE = 15;
inline constexpr int LAYERS = 7;

enum class Fill {
  EveryLayer,  // every slot of every layer shown: 1,575 cells drawn, more than a game ever shows
  FullBoard,   // a full board as the slot events leave it: each cell's piece with its number, the
               // winning line marked and breathing
};

// Sets the match settings to 15 x 15, win length 7, two people, and registers the match scene.
void RegisterBoardScene(platform::Runtime& runtime, Fill fill);
// After the scene is loaded: shows what `fill` asks for, through the slot events where it can.
void FillBoard(platform::Runtime& runtime, Fill fill);

}  // namespace kolumo_bench
