// screens/flow/start_scene.h - the builder of the start scene: the scene flow and the advertising
// start-up on a root kept for the whole run.
#pragma once

#include "platform/runtime.h"

namespace kolumo_scenes {

void BuildStart(platform::Scene& scene);

}  // namespace kolumo_scenes
