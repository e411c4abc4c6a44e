// screens/common/screen_main.h - the base of every screen's controller.
#pragma once

#include "core/main.h"
#include "platform/component.h"

namespace Engine::Scene {

// A controller base with nothing of its own: its start and frame hooks do nothing.
class Main : public platform::Component {
 public:
  // Seconds between a tap and the navigation event: the overlay's fade.
  static constexpr float LEAVE_DELAY = 0.2f;
};

}  // namespace Engine::Scene
