// platform/clock.h - the one injectable source of time.
//
// The frame loop, delayed calls and animations read the monotonic clock; the game's clocks read the
// wall clock. Tests install a FakeClock and move it by hand, so nothing ever sleeps.
// The installed clock is read from the main thread only.
#pragma once

#include <chrono>

namespace platform {

class Clock {
 public:
  using MonotonicPoint = std::chrono::steady_clock::time_point;
  using WallPoint = std::chrono::system_clock::time_point;

  virtual ~Clock() = default;
  virtual MonotonicPoint MonotonicNow() const = 0;
  virtual WallPoint WallNow() const = 0;

  // The clock in force: the system clock unless a test or the frame driver installed another.
  static Clock& Current();
  // Installs `clock` (not owned); nullptr goes back to the system clock.
  static void Install(Clock* clock);
};

class SystemClock final : public Clock {
 public:
  MonotonicPoint MonotonicNow() const override { return std::chrono::steady_clock::now(); }
  WallPoint WallNow() const override { return std::chrono::system_clock::now(); }
};

// A clock that moves only when told. Both readings advance together.
class FakeClock final : public Clock {
 public:
  FakeClock();

  MonotonicPoint MonotonicNow() const override { return monotonic_; }
  WallPoint WallNow() const override { return wall_; }

  void Advance(std::chrono::nanoseconds step) {
    monotonic_ += step;
    wall_ += std::chrono::duration_cast<std::chrono::system_clock::duration>(step);
  }
  // Moves the wall clock alone, as a change of the device's time would.
  void SetWall(WallPoint wall) { wall_ = wall; }

 private:
  MonotonicPoint monotonic_;
  WallPoint wall_;
};

// A clock that stands still while paused: once resumed, both readings go on from where they
// stopped, as if the paused time had not passed. The backend reads time through one while the
// program is hidden or minimised, so the players' clocks, delayed calls and animations do not run
// then. Main thread only, like every reading of the installed clock.
class PausableClock final : public Clock {
 public:
  explicit PausableClock(const Clock& source) : source_(source) {}

  MonotonicPoint MonotonicNow() const override {
    return paused_ ? monotonic_paused_at_ : source_.MonotonicNow() - missed_;
  }
  WallPoint WallNow() const override {
    const auto missed = std::chrono::duration_cast<WallPoint::duration>(missed_);
    return paused_ ? wall_paused_at_ : source_.WallNow() - missed;
  }

  // Pausing a paused clock or resuming a running one changes nothing.
  void Pause();
  void Resume();
  bool Paused() const { return paused_; }
  // The time skipped so far.
  std::chrono::nanoseconds Missed() const { return missed_; }

 private:
  const Clock& source_;
  bool paused_ = false;
  MonotonicPoint monotonic_paused_at_{};
  WallPoint wall_paused_at_{};
  MonotonicPoint source_paused_at_{};
  std::chrono::nanoseconds missed_{0};
};

// Installs a fake clock for the lifetime of the guard (tests).
class ScopedFakeClock {
 public:
  // Restores the clock it replaced, so guards nest (a fake clock inside a headless driver).
  ScopedFakeClock() : previous_(&Clock::Current()) { Clock::Install(&clock_); }
  ~ScopedFakeClock() { Clock::Install(previous_); }
  ScopedFakeClock(const ScopedFakeClock&) = delete;
  ScopedFakeClock& operator=(const ScopedFakeClock&) = delete;

  FakeClock& operator*() { return clock_; }
  FakeClock* operator->() { return &clock_; }

 private:
  Clock* previous_;
  FakeClock clock_;
};

}  // namespace platform
