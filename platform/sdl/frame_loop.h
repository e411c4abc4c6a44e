// platform/sdl/frame_loop.h - when the backend steps, draws and sleeps.
//
// A still screen must cost next to nothing, so the backend steps a frame only while the runtime
// needs one (Runtime::NeedsNextFrame), presents it only when its pixels changed
// (platform/drawn_frame.h), and between frames sleeps until something can change: the display's
// next refresh while anything moves, else the next input event, delayed call or wake request.
// A signal ends any sleep at once.
//
//   FramePacer   the pure timing rule: given how the frame went, how to wait for the next one.
//
// It includes no SDL; a main-thread object of one backend loop.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>

namespace platform::sdl {

class FramePacer {
 public:
  using SteadyClock = std::chrono::steady_clock;
  using TimePoint = SteadyClock::time_point;
  using Duration = SteadyClock::duration;

  explicit FramePacer(Duration period = std::chrono::nanoseconds(1'000'000'000 / 60))
      : period_(period) {}
  // One refresh of the display: the shortest time from one frame to the next.
  void SetPeriod(Duration period) { period_ = period; }
  Duration Period() const { return period_; }

  struct Frame {
    TimePoint start;                     // when the frame began
    bool moving = false;                 // the next refresh needs a frame (NeedsNextFrame)
    bool present_blocked = false;        // presenting waited for the display's refresh
    std::optional<TimePoint> next_call;  // the earliest delayed call or wake request, if any
  };

  struct Wait {
    // Run the next frame at once (presenting already waited for the refresh).
    bool now = false;
    // Otherwise wake for an input event, or at `until` without one (TimePoint::max(): only an
    // event), when `for_events`; sleep to `until` whatever comes when not.
    bool for_events = false;
    TimePoint until{};
    // Never start the next frame before this: one frame a refresh, however fast input comes.
    TimePoint not_before{};
  };

  // How to wait after `frame`. While things move, frames come one a refresh, on a steady beat
  // that a late frame does not shift. The beat follows the frames' own times both ways: one far
  // behind it (after a stall or a sleep) starts a new beat, and so does one that came more than
  // a refresh early (frames run flat out, with no wait between them, as a script plays), so the
  // beat never runs ahead of the clock and the first paced frame after such a run waits one
  // refresh, not the time the unpaced frames stood for. When nothing moves, the loop sleeps
  // until input or the next delayed call.
  Wait After(const Frame& frame);

  // Whether a present that took `took` waited for the display (vsync that really blocks): a
  // quarter of a refresh or more. The software renderer claims vsync and returns at once.
  bool Blocked(Duration took) const { return took >= period_ / 4; }

 private:
  Duration period_;
  TimePoint beat_{};  // when the frame after the last one is due
  bool on_beat_ = false;
};

// The refresh period of a display running at `hertz` (60 when unknown or implausible).
FramePacer::Duration RefreshPeriod(int hertz);

}  // namespace platform::sdl
