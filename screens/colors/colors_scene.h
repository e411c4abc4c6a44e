// screens/colors/colors_scene.h - the builder of the colors screen.
//
// Paths of the controls, for scripts and tests (the README lists them all):
//   Settings/Page/Header/Back, Settings/Page/Colors/Line<n>/<Type name>,
//   Settings/ColorDialog/Content/Picker, Settings/ColorDialog/Content/Done, and Settings/Overlay.
#pragma once

#include "platform/runtime.h"

namespace kolumo_scenes {

void BuildSettings(platform::Scene& scene);

}  // namespace kolumo_scenes
