#include "screens/match/player_time_section.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>

#include "platform/runtime.h"
#include "theme/colored_component.h"

namespace Engine::Scene::Match {

PlayerTimer::Duration ShownTimeLeft(const PlayerTimer& clock, bool isTurn) {
  const PlayerTimer::Duration left = clock.GetTimeLeft();
  // A move clock's next turn starts with its full budget: that is the waiting side's time, unless
  // its time ran out (and the game with it).
  if (clock.timer == App::Timer::Turn && !isTurn && left > PlayerTimer::Duration::zero())
    return clock.FullLength();
  return left;
}

std::string ClockText(const PlayerTimer& clock, PlayerTimer::Duration left) {
  if (!clock.IsTimed()) return "--:--";
  if (clock.IsUnlimited()) return "\xE2\x88\x9E";  // infinity
  // Rounded up: a clock shows 00:00 only when no time is left at all.
  const int64_t seconds =
      std::max<int64_t>(0, std::chrono::ceil<std::chrono::seconds>(left).count());
  const int64_t h = seconds / 3600;
  const int64_t m = seconds / 60 % 60;
  const int64_t s = seconds % 60;
  char text[32];
  if (h > 0)
    std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", static_cast<long long>(h),
                  static_cast<long long>(m), static_cast<long long>(s));
  else
    std::snprintf(text, sizeof text, "%02lld:%02lld", static_cast<long long>(m),
                  static_cast<long long>(s));
  return text;
}

void PlayerTimeSection::Start() {
  text = GetObject().GetText();
}

void PlayerTimeSection::Warn(bool warning) {
  if (warning) {
    // Twice a second, from full to dim and back.
    const double t = GetRuntime().Time() * 2.0;
    if (pulse)
      pulse->alpha = 0.65f + 0.35f * static_cast<float>(std::cos((t - std::floor(t)) * 6.283185));
  }
  if (warning == warning_) return;
  warning_ = warning;
  if (pulse && !warning) pulse->alpha = 1;
  if (!textColor) return;
  if (warning) calmKey_ = textColor->textColorKey.value_or(std::string());
  textColor->textColorKey = warning ? std::string(App::Defines::PASSIVE_COLOR_KEY) : calmKey_;
  textColor->Refresh();
}

void PlayerTimeSection::Update() {
  // A panel that names no side shows nothing.
  if (!firstPlayer && !secondPlayer) return;
  const int index = firstPlayer ? 0 : 1;
  const BoardHistory* history = matchComponent ? matchComponent->GetBoardHistory() : nullptr;
  if (!history || history->history.empty()) return;
  const IPlayer* player = history->GetLastBoard().Engine_GetPlayerByIndex(index);
  if (!player) return;
  const PlayerTimer& clock = player->GetTimer();

  const PlayerTimer::Duration left = ShownTimeLeft(clock, player->IsTurn());
  Warn(player->IsTurn() && matchComponent->IsGamePlaying() && clock.IsTimed() &&
       !clock.IsUnlimited() && left > PlayerTimer::Duration::zero() &&
       left < std::chrono::duration<float>(warnBelowSeconds));
  if (text) {
    std::string now = ClockText(clock, left);
    if (now != shown_) {
      text->text = now;
      shown_ = std::move(now);
    }
  }

  // The bar is the share of the clock used, from the time shown.
  if (!clock.IsTimed() || clock.IsUnlimited()) return;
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
