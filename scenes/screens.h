// scenes/screens.h - the builders of the start, main menu, match setup, settings and credits
// screens. Each reads like a description of its screen; scenes/widgets.h has the parts.
//
// Paths of the controls, for scripts and tests (root object / ... / control):
//   MainMenu/Page/Buttons/Play, MainMenu/Page/Buttons/Settings, MainMenu/Page/Buttons/Credits
//   Credits/Page/Header/Back, Credits/Page/Links/AI, .../Icons, .../FiveInARow
#pragma once

#include "platform/runtime.h"

namespace kolumo_scenes {

// The start scene: the scene flow and the advertising start-up on a root kept for the whole run.
void BuildStart(platform::Scene& scene);
void BuildMainMenu(platform::Scene& scene);
void BuildMatchSetup(platform::Scene& scene);
void BuildSettings(platform::Scene& scene);
void BuildCredits(platform::Scene& scene);

}  // namespace kolumo_scenes
