// screens/match/match_actions.h - shows which of the match's actions would do something now.
//
// Restart, undo and the review wait while the computer thinks in a running game, undo has
// nothing to take back on the start board, look back nothing before the first move and look
// forward nothing after the present, and a hint only helps a person to move on the present board. A
// button whose action would be ignored is shown faded; it still takes its tap, which the controller
// ignores. The state is polled once a frame and the buttons change only when it does.
#pragma once

#include <array>

#include "platform/ui.h"
#include "screens/match/match_state.h"

namespace Engine::Scene::Match {

class MatchActions : public platform::Component {
 public:
  enum Action { Restart, Undo, Back, Forward, Hint, COUNT };

  const IMatchState* matchComponent = nullptr;
  std::array<platform::CanvasGroup*, COUNT> buttons{};
  float fadedAlpha = 0.35f;

  // Whether `action` would change anything in `match` now.
  static bool Available(const IMatchState& match, Action action);

  void Update() override;

 private:
  std::array<int, COUNT> shown_{-1, -1, -1, -1, -1};
};

}  // namespace Engine::Scene::Match
