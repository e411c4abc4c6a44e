#include "platform/sdl/frame_loop.h"

#include <algorithm>

namespace platform::sdl {

// ---- FramePacer -----------------------------------------------------------------------------

FramePacer::Wait FramePacer::After(const Frame& frame) {
  // The beat: the frame after this one is due a period after the last was due. A frame more than
  // a few periods late, more than a period early, or the first after a sleep, starts a new beat
  // from its own start.
  if (!on_beat_ || frame.start - beat_ > 4 * period_ || beat_ - frame.start > period_)
    beat_ = frame.start + period_;
  else
    beat_ += period_;
  Wait wait;
  wait.not_before = beat_;
  if (frame.moving) {
    on_beat_ = true;
    if (frame.present_blocked) {
      wait.now = true;
      return wait;
    }
    wait.until = beat_;
    return wait;
  }
  on_beat_ = false;
  wait.for_events = true;
  wait.until = frame.next_call ? std::max(*frame.next_call, beat_) : TimePoint::max();
  return wait;
}

FramePacer::Duration RefreshPeriod(int hertz) {
  if (hertz < 20 || hertz > 1000) hertz = 60;
  return std::chrono::duration_cast<FramePacer::Duration>(std::chrono::nanoseconds(1'000'000'000) /
                                                          hertz);
}

}  // namespace platform::sdl
