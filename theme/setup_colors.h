// theme/setup_colors.h - the default theme.
//
// How it is used: the start scene calls SetupColors::Load() once, on the empty registry, and then
// App::Settings::KColor::Start() to overlay the saved colors. Tests call it after the fixture has
// cleared the registry.
#pragma once

namespace Kolumo {

class SetupColors {
 public:
  // Adds the 28 default colors. Every key must be unregistered (Add throws otherwise).
  static void Load();
};

}  // namespace Kolumo
