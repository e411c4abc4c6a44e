#include "screens/match/match_actions.h"

namespace Engine::Scene::Match {

bool MatchActions::Available(const IMatchState& match, Action action) {
  const BoardHistory* history = match.GetBoardHistory();
  if (!history || history->history.empty()) return false;
  const Board& last = history->GetLastBoard();
  const IPlayer* side = last.Engine_GetPlayerByPiece(last.Engine_GetBoardPiece());
  const bool computerThinks = match.IsGamePlaying() && !(side && side->IsHuman());
  if (computerThinks) return false;
  const auto count = static_cast<int32_t>(history->history.size());
  switch (action) {
    case Restart:
      return true;
    case Undo:
      return count > 1 || !match.IsGamePlaying();
    case Back:
      return history->index > 0;
    case Forward:
      return history->index < count - 1;
    case Hint:
      return match.IsGamePlaying() && side && history->index == count - 1;
    default:
      return false;
  }
}

void MatchActions::Update() {
  if (!matchComponent) return;
  for (int a = 0; a < COUNT; ++a) {
    const int available = Available(*matchComponent, static_cast<Action>(a)) ? 1 : 0;
    if (available == shown_[a]) continue;
    shown_[a] = available;
    if (platform::CanvasGroup* group = buttons[a]) group->alpha = available ? 1 : fadedAlpha;
  }
}

}  // namespace Engine::Scene::Match
