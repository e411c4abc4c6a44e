// screens/menu/menu_scene.h - the builder of the main menu.
//
// Paths of the controls, for scripts and tests: MainMenu/Page/Buttons/Play, .../Settings,
// .../Credits, and MainMenu/Overlay, which clears when the menu opens and covers it when it is
// left.
#pragma once

#include "platform/runtime.h"

namespace kolumo_scenes {

void BuildMainMenu(platform::Scene& scene);

}  // namespace kolumo_scenes
