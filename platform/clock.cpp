#include "platform/clock.h"

namespace platform {

namespace {
SystemClock system_clock;
Clock* installed = &system_clock;
}  // namespace

Clock& Clock::Current() {
  return *installed;
}

void Clock::Install(Clock* clock) {
  installed = clock ? clock : &system_clock;
}

// A fixed, arbitrary start far from the epoch, so that a zero time point never looks "now".
FakeClock::FakeClock()
    : monotonic_(std::chrono::hours(1000)),
      wall_(std::chrono::sys_days(std::chrono::year{2026} / 3 / 29) + std::chrono::hours(1)) {}

void PausableClock::Pause() {
  if (paused_) return;
  monotonic_paused_at_ = MonotonicNow();
  wall_paused_at_ = WallNow();
  source_paused_at_ = source_.MonotonicNow();
  paused_ = true;
}

void PausableClock::Resume() {
  if (!paused_) return;
  // The monotonic source measures the pause: a change of the device's time meanwhile is not
  // taken for time away.
  const auto away = source_.MonotonicNow() - source_paused_at_;
  if (away > std::chrono::nanoseconds::zero()) missed_ += away;
  paused_ = false;
}

}  // namespace platform
