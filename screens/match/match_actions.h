// screens/match/match_actions.h - shows which of the match's actions would do something now.
//
// The controller says which actions it accepts (IMatchState::Accepts); a button whose action it
// would ignore is shown faded. It still takes its tap, which the controller ignores. The state is
// polled once a frame and the buttons change only when it does.
#pragma once

#include <array>

#include "platform/ui.h"
#include "screens/match/match_state.h"

namespace Engine::Scene::Match {

class MatchActions : public platform::Component {
 public:
  // The buttons, in this order.
  enum Action { Restart, Undo, Back, Forward, Hint, COUNT };
  // Whether the controller acts on the button's action now.
  static bool Available(const IMatchState& match, Action action);

  const IMatchState* matchComponent = nullptr;
  std::array<platform::CanvasGroup*, COUNT> buttons{};
  float fadedAlpha = 0.35f;

  void Update() override;

 private:
  std::array<int, COUNT> shown_{-1, -1, -1, -1, -1};
};

}  // namespace Engine::Scene::Match
