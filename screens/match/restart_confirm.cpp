/*
 * Asks before a restart that would throw away moves, and sends the restart at once otherwise.
 * RestartControl passes taps on to RestartConfirm, whose open_ flag Update turns into the group's
 * fade and input state.
 */
#include "screens/match/restart_confirm.h"

#include <algorithm>

#include "core/main.h"
#include "platform/runtime.h"

namespace Engine::Scene::Match {

bool RestartConfirm::WouldLoseMoves(const IMatchState& match) {
  const BoardHistory* history = match.GetBoardHistory();
  // A history of one board holds no move yet, so restarting then asks nothing.
  return match.IsGamePlaying() && history && history->history.size() > 1;
}

void RestartConfirm::Start() {
  if (!group) return;
  group->alpha = 0;
  group->blocksRaycasts = false;
  group->interactable = false;
}

void RestartConfirm::Ask() {
  if (match && WouldLoseMoves(*match)) {
    open_ = true;
    return;
  }
  Confirm();
}

void RestartConfirm::Confirm() {
  open_ = false;
  // As the Restart control's own tap: one element, the tap record.
  App::Main::Handle(App::Events::Game_Start, App::Payload{platform::PointerData{}});
}

void RestartConfirm::Cancel() {
  open_ = false;
}

void RestartConfirm::Update() {
  if (!group) return;
  group->blocksRaycasts = open_;
  group->interactable = open_;
  const float target = open_ ? 1.0f : 0.0f;
  if (group->alpha == target) return;
  const float step = fadeSeconds > 0 ? GetRuntime().DeltaTime() / fadeSeconds : 1.0f;
  // The clamp ends exactly on 0 or 1, so the equality test above can stop the fade: with
  // fadeSeconds 0.2 and frames of 0.05, each step is 0.25.
  group->alpha = open_ ? std::min(1.0f, group->alpha + step) : std::max(0.0f, group->alpha - step);
}

void RestartControl::OnPointerClick(const platform::PointerData&) {
  if (!confirm) return;
  switch (does) {
    case Does::Ask:
      confirm->Ask();
      break;
    case Does::Confirm:
      confirm->Confirm();
      break;
    case Does::Cancel:
      confirm->Cancel();
      break;
  }
}

}  // namespace Engine::Scene::Match
