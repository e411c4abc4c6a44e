// screens/menu/menu_scene.h - the builder of the main menu.
//
// Paths of the controls, for scripts and tests: MainMenu/Page/Buttons/Continue (active only
// while a match is kept; MainMenu/Page/Buttons/Kept says what it is), .../Play, .../Statistics,
// .../Settings, .../Credits; MainMenu/Question, asked by Play while a match is kept, with its
// answers MainMenu/Question/Content/Answers/Yes and .../No; and MainMenu/Overlay, which clears
// when the menu opens and covers it when it is left.
#pragma once

#include "platform/runtime.h"

namespace kolumo_scenes {

void BuildMainMenu(platform::Scene& scene);

}  // namespace kolumo_scenes
