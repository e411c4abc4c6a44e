#include "model/player_timer.h"

#include <cstdint>

#include "platform/clock.h"

namespace Engine::Scene::Match {

PlayerTimer::PlayerTimer(const PlayerTimer& t)
    : timer(t.timer),
      time(t.time),
      timeLeft(t.timeLeft),
      startTimeLeft(t.timeLeft),
      startTime(),
      running(false) {}

PlayerTimer& PlayerTimer::operator=(const PlayerTimer& t) {
  timer = t.timer;
  time = t.time;
  timeLeft = t.timeLeft;
  startTimeLeft = t.timeLeft;
  startTime = TimePoint();
  running = false;
  return *this;
}

PlayerTimer::Duration PlayerTimer::FullLength() const {
  // 64-bit arithmetic: a million minutes is formed without overflow.
  const int64_t length = App::ToInt(time);
  switch (timer) {
    case App::Timer::Game:
      return std::chrono::seconds(length * 60);
    case App::Timer::Turn:
      return std::chrono::seconds(length);
    default:
      return Duration::zero();
  }
}

void PlayerTimer::ResetTimeLeft() {
  if (IsTimed()) {
    timeLeft = FullLength();
    startTimeLeft = timeLeft;
  } else {
    startTimeLeft = timeLeft;
  }
  running = true;
}

void PlayerTimer::Restart() {
  startTime = Now();
  // A running clock counts down from startTimeLeft, so a fresh turn budget must land there too;
  // otherwise a clock copied after its turn ended would restart from what that turn left.
  if (timer == App::Timer::Turn) startTimeLeft = timeLeft = FullLength();
  running = true;
}

void PlayerTimer::Start() {
  Restart();
  startTimeLeft = timeLeft;
}

void PlayerTimer::End() {
  timeLeft = GetTimeLeft();
  startTime = TimePoint();
}

void PlayerTimer::Stop() {
  timeLeft = GetTimeLeft();
  running = false;
}

void PlayerTimer::SetTimeLeft(Duration left) {
  timeLeft = left;
  startTimeLeft = left;
  startTime = TimePoint();
}

PlayerTimer::Duration PlayerTimer::GetTimeLeft() const {
  if (!IsTimed()) return Duration::zero();
  if (!running) return timeLeft;
  if (startTime == TimePoint()) return startTimeLeft;
  // Both points are floored to the duration's unit before subtracting, so even wall clocks that
  // lie centuries apart cannot overflow the nanosecond difference.
  const auto elapsed =
      std::chrono::floor<Duration>(Now()) - std::chrono::floor<Duration>(startTime);
  return startTimeLeft - elapsed;
}

PlayerTimer::TimePoint PlayerTimer::Now() const {
  return platform::Clock::Current().WallNow();
}

bool PlayerTimer::IsSpent() const {
  if (!IsTimed() || IsUnlimited()) return false;
  return GetTimeLeft() <= Duration::zero();
}

}  // namespace Engine::Scene::Match
