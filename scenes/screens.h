// scenes/screens.h - the builders of the match setup and settings
// screens. Each reads like a description of its screen; screens/common/widgets.h has the parts.
//
// Paths of the controls, for scripts and tests (the README lists them all):
//   MatchSetup/Page/Header/Back, MatchSetup/Page/<row>/Buttons/<value>, MatchSetup/Page/Start
//     rows: Opponent (Person, Computer), Level (1-5), Piece (First, Second), Width and Height
//     (3-15), WinRow (3-7), GameClock (1 ... 30, Unlimited), TurnClock (5 ... 80)
//   Settings/Page/Header/Back, Settings/Page/Colors/Line<n>/<Type name>,
//     Settings/ColorDialog/Content/Picker, Settings/ColorDialog/Content/Done
// Every screen has "<root>/Overlay", which clears when it opens and covers it when it is left.
#pragma once

#include "platform/runtime.h"

namespace kolumo_scenes {

void BuildMatchSetup(platform::Scene& scene);
void BuildSettings(platform::Scene& scene);

}  // namespace kolumo_scenes
