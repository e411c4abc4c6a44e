// screens/setup/setup_scene.h - the builder of the match setup screen.
//
// Paths of the controls, for scripts and tests (the README lists them all):
//   MatchSetup/Page/Header/Back, MatchSetup/Page/<row>/Buttons/<value>, MatchSetup/Page/Start
//     rows: Opponent (Person, Computer), Level (1-5), Piece (First, Second), Width and Height
//     (3-15), WinRow (3-7), GameClock (1 ... 30, Unlimited), TurnClock (5 ... 80)
//   MatchSetup/Overlay, which clears when the screen opens and covers it when it is left.
#pragma once

#include "platform/runtime.h"

namespace kolumo_scenes {

void BuildMatchSetup(platform::Scene& scene);

}  // namespace kolumo_scenes
