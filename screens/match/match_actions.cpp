/*
 * Asks the match about every button's action each frame and sets a button's alpha only when the
 * answer differs from the one in shown_.
 */
#include "screens/match/match_actions.h"

namespace Engine::Scene::Match {

namespace {

// In the order of the Action enum, whose values index this table.
constexpr MatchAction ACTIONS[MatchActions::COUNT] = {MatchAction::Restart, MatchAction::Undo,
                                                      MatchAction::Back, MatchAction::Forward,
                                                      MatchAction::Hint};

}  // namespace

bool MatchActions::Available(const IMatchState& match, Action action) {
  return match.Accepts(ACTIONS[action]);
}

void MatchActions::Update() {
  if (!matchComponent) return;
  for (int a = 0; a < COUNT; ++a) {
    const int available = matchComponent->Accepts(ACTIONS[a]) ? 1 : 0;
    // shown_ starts at -1, which equals neither answer, so the first pass sets every button
    // present.
    if (available == shown_[a]) continue;
    shown_[a] = available;
    if (platform::CanvasGroup* group = buttons[a]) group->alpha = available ? 1 : fadedAlpha;
  }
}

}  // namespace Engine::Scene::Match
