// app/scenes.h - every scene of the program, registered under its name, and the keyboard.
#pragma once

#include "platform/runtime.h"

namespace kolumo_app {

// Registers the start, main menu, match setup, match, settings, credits and statistics scenes, and
// the demo scene (reachable with --scene Demo), and puts the keyboard controls on a root kept for
// the whole run.
void RegisterScenes(platform::Runtime& runtime);

}  // namespace kolumo_app
