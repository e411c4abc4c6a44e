// model/player_timer.h - one side's clock.
//
// A clock is idle (not running), timing (running with startTime set) or paused (running with
// startTime unset, reporting startTimeLeft):
//   ResetTimeLeft()      -> paused, on the full length
//   Start(), Restart()   -> timing
//   End()                timing -> paused, timeLeft keeps the live value
//   Stop()               any -> idle, frozen on the live value
//   copy                 -> idle, reporting the source's stored timeLeft
// Durations are signed: a clock that has run out reports how far below zero it went.
//
// The clock reads the device's wall clock (UTC based), so a daylight-saving change does not add
// or take away an hour from a running turn, while a change of the device's time still moves it.
//
// Unlimited clocks: the game clock of a million minutes is never spent (see IsUnlimited()).
//
// Untimed clocks: a clock whose kind is neither Game nor Turn (Timer::None) has no length. It
// reports zero time left at all times, never counts down and is never spent, so a match with such
// clocks is not ended by them. FullLength() is zero for it; a time panel shows "00:00" and must
// not divide by that length.
//
// Main thread only.
#pragma once

#include <chrono>

#include "core/defines.h"

namespace Engine::Scene::Match {

class PlayerTimer {
 public:
  using Duration = std::chrono::microseconds;  // signed 64 bits: ample for a million minutes
  using TimePoint = std::chrono::system_clock::time_point;  // the zero time point means unset

  PlayerTimer() = default;
  // An idle clock of the same kind and length whose stored time left is `t`'s, and whose paused
  // value would also be that (not `t`'s startTimeLeft).
  PlayerTimer(const PlayerTimer& t);
  // The same as the copy constructor.
  PlayerTimer& operator=(const PlayerTimer& t);

  void SetTimer(App::Timer _timer) { timer = _timer; }
  void SetTime(App::Time time_) { time = time_; }

  // Gives the clock its full length and pauses it there.
  void ResetTimeLeft();
  // Marks the start of a turn now; a Turn clock also gets a fresh budget. Used on its own after
  // an undo, so that the countdown resumes from startTimeLeft of the turn being replayed.
  void Restart();
  // Starts a new turn from the stored time left.
  void Start();
  // Ends the turn: stores the live value and pauses.
  void End();
  // Ends the game: freezes the live value.
  void Stop();
  // Gives the clock `left` as its time left, paused there until its next turn starts (undo
  // carries the clocks' live values over to the board it returns to).
  void SetTimeLeft(Duration left);

  // The live time left; below zero once the budget is used up (not clamped).
  Duration GetTimeLeft() const;
  // The device's wall clock, through the platform clock.
  TimePoint Now() const;
  bool IsSpent() const;
  bool IsNotSpent() const { return !IsSpent(); }

  // Game clocks: time minutes; Turn clocks: time seconds; untimed clocks: zero.
  Duration FullLength() const;
  // True for the two kinds that count down (Game and Turn).
  bool IsTimed() const { return timer == App::Timer::Game || timer == App::Timer::Turn; }
  // The game clock of a million minutes that the setup offers as unlimited: it counts down like
  // any other but is never spent.
  bool IsUnlimited() const { return timer == App::Timer::Game && time == App::Time::Match_1000000; }

  App::Timer timer = App::Timer::None;  // the kind of clock
  App::Time time = App::Time::None;     // minutes for Game, seconds for Turn
  Duration timeLeft{0};                 // the time left as last stored
  Duration startTimeLeft{0};            // the time left when the running turn started
  TimePoint startTime{};                // when the running turn started; zero = no turn timed
  bool running = false;
};

}  // namespace Engine::Scene::Match
