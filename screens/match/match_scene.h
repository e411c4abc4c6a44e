// screens/match/match_scene.h - the match screen: both sides' panels, the board, the action strip.
//
// Paths, for scripts and tests (the board's cells are "Row r/Cell c", row 0 at the top):
//   Match                                  the controller, the section generator, the fit
//   Match/Header/First, Match/Header/Second      the sides' panels: Piece, Name, Status, Time,
//                                                Track/Bar
//   Match/Board/Frame/Empty/Row 5/Cell 3   the column taps (the empty board)
//   Match/Board/Frame/<layer>/Row r/Cell c the pieces: First Dim, Second Dim, First, Second,
//                                          First Mark, Second Mark
//   Match/Actions/Restart, Undo, Back, Forward, Close
//   Match/Overlay
#pragma once

#include "platform/runtime.h"

namespace kolumo_scenes {

// Builds the match screen for the board size of the current match settings. The scene flow
// loads it as MATCH_SCENE.
void BuildMatch(platform::Scene& scene);

}  // namespace kolumo_scenes
