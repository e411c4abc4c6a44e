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

}  // namespace platform
