// screens/credits/credits_scene.h - the builder of the credits screen.
//
// Paths of the controls, for scripts and tests: Credits/Page/Header/Back,
// Credits/Page/Opponent/Link, .../Icons/Link, .../FiveInARow/Link, and Credits/Overlay.
#pragma once

#include "platform/runtime.h"

namespace kolumo_scenes {

void BuildCredits(platform::Scene& scene);

}  // namespace kolumo_scenes
