// screens/match/restart_confirm.h - a restart asks first when it would throw moves away.
//
// A restart request (the Restart button, the R key) restarts at once when no move of a game in
// progress would be lost: on the start board, and after the end of a game. Otherwise a dialog
// asks, over a backdrop that keeps taps off the screen below: "Keep playing" closes it, "Restart"
// raises Game_Start as the Restart control itself would. The controller's rule for Game_Start is
// unchanged; this is the screen asking the player. Main thread only.
#pragma once

#include "platform/component.h"
#include "platform/ui.h"
#include "screens/match/match_state.h"

namespace Engine::Scene::Match {

class RestartConfirm : public platform::Component {
 public:
  const IMatchState* match = nullptr;
  platform::CanvasGroup* group = nullptr;  // the dialog's: hidden and letting taps through at rest
  float fadeSeconds = 0.15f;

  // Whether a restart now would lose moves: a game in progress with moves played.
  static bool WouldLoseMoves(const IMatchState& match);

  // A restart request: at once, or the dialog opens.
  void Ask();
  // The dialog's two answers.
  void Confirm();
  void Cancel();
  bool IsOpen() const { return open_; }

  void Start() override;
  void Update() override;

 private:
  bool open_ = false;
};

// A control of the restart: the Restart button asks, the dialog's buttons answer.
class RestartControl : public platform::Component {
 public:
  enum class Does { Ask, Confirm, Cancel };
  RestartConfirm* confirm = nullptr;
  Does does = Does::Ask;

  void OnPointerClick(const platform::PointerData& data) override;
};

}  // namespace Engine::Scene::Match
