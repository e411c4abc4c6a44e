// screens/stats/stats_scene.h - the builder of the statistics screen.
//
// Paths, for scripts and tests: Statistics/Page/Header/Back; the opponents' bars
// Statistics/Page/Opponents/<key> for the keys person, beginner, level1 to level5 and master,
// each with Name, Detail and Bar/Won, Bar/Drawn, Bar/Lost (each with its Count); the board
// shapes' bars Statistics/Page/Boards/Board 1 and Board 2 (shown as they are used) and
// Statistics/Page/Boards/None while none is; Statistics/Page/Reset; the question
// Statistics/Question with its answers .../Content/Answers/Yes and .../No.
#pragma once

#include "platform/runtime.h"

namespace kolumo_scenes {

void BuildStatistics(platform::Scene& scene);

}  // namespace kolumo_scenes
