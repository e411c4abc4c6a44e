#include "screens/match/player_time_section.h"

#include <algorithm>
#include <chrono>

namespace Engine::Scene::Match {

void PlayerTimeSection::Start() {
  text = GetObject().GetText();
}

void PlayerTimeSection::Update() {
  // Step 1 and 2. A panel that names no side shows nothing.
  if (!firstPlayer && !secondPlayer) return;
  const int index = firstPlayer ? 0 : 1;
  const BoardHistory* history = matchComponent ? matchComponent->GetBoardHistory() : nullptr;
  if (!history || history->history.empty()) return;
  const IPlayer* player = history->GetLastBoard().Engine_GetPlayerByIndex(index);
  if (!player) return;
  const PlayerTimer& clock = player->GetTimer();

  // Step 3 to 5. Whole seconds left, never below zero on screen.
  const PlayerTimer::Duration left = clock.GetTimeLeft();
  const bool timed = clock.IsTimed();
  const int32_t seconds =
      timed ? static_cast<int32_t>(std::max<int64_t>(
                  0, std::chrono::duration_cast<std::chrono::seconds>(left).count() % 3600))
            : -1;
  if (text && seconds != shown_) {
    shown_ = seconds;
    if (seconds < 0) {
      text->text = "--:--";
    } else {
      // Minutes within the hour and seconds, both below 60: two digits each.
      const int m = seconds / 60;
      const int s = seconds % 60;
      const char digits[] = {static_cast<char>('0' + m / 10), static_cast<char>('0' + m % 10), ':',
                             static_cast<char>('0' + s / 10), static_cast<char>('0' + s % 10)};
      text->text.assign(digits, sizeof digits);
    }
  }

  // Step 6 to 8. The bar is the share of the clock used. The side to move uses it up; the other
  // side's clock stands still, so its bar keeps its size, until an undo or a new game gives the
  // time back and the bar follows.
  if (!timed) return;
  // Step 9 and 10.
  const double full = std::chrono::duration<double, std::milli>(clock.FullLength()).count();
  if (full <= 0) return;
  const double ms =
      std::chrono::duration<double, std::milli>(std::max(left, PlayerTimer::Duration::zero()))
          .count();
  percentLeft = std::clamp((full - ms) / full, 0.0, 1.0);
  const platform::Vector2 size{progressBarWidth * static_cast<float>(percentLeft),
                               progressBarHeight};
  // SetSize ignores an unchanged size: a still clock costs no layout pass.
  if (progressBar) progressBar->SetSize(size);
}

}  // namespace Engine::Scene::Match
