// screens/setup/setup_scene.h - the builder of the match setup screen.
//
// Paths of the controls, for scripts and tests (the README lists them all):
//   MatchSetup/Page/Header/Back, MatchSetup/Page/<row>/Buttons/<value>, MatchSetup/Page/Start
//     rows: Opponent (Person, Computer), Level (the numbers of levels.h: 1-5), Piece (First,
//     Second), Width and Height (3-15), WinRow (3-7), GameClock (1 ... 30, Unlimited), TurnClock
//     (5 ... 80)
//   MatchSetup/Page/Level/Vary, the switch "Vary the computer's play" under the level buttons
//   MatchSetup/Overlay, which clears when the screen opens and covers it when it is left.
// Each row wraps its buttons into as many lines as the window's width needs for buttons a thumb
// can press; while the opponent is a person the level row is dimmed, skipped by the keyboard and
// deaf to taps, and the vary switch is put away.
#pragma once

#include <span>

#include "platform/runtime.h"
#include "screens/setup/levels.h"

namespace kolumo_scenes {

void BuildMatchSetup(platform::Scene& scene);
// The same screen offering `levels` in its level row (a test lays out more levels than today's).
void BuildMatchSetupWithLevels(platform::Scene& scene, std::span<const LevelChoice> levels);

}  // namespace kolumo_scenes
