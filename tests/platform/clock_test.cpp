/*
 * Drives a pausable clock from a fake source that is advanced by hand, so every expected time is
 * exact. Time that passes between a pause and the resume is taken out of both the monotonic and
 * the wall reading and added up in Missed.
 */
#include "platform/clock.h"

#include <gtest/gtest.h>

#include <chrono>

namespace {

using namespace std::chrono_literals;

TEST(PausableClock, StandsStillWhilePausedAndGoesOnFromWhereItStopped) {
  platform::FakeClock source;
  platform::PausableClock clock(source);
  const auto mono0 = clock.MonotonicNow();
  const auto wall0 = clock.WallNow();

  source.Advance(2s);
  EXPECT_EQ(clock.MonotonicNow() - mono0, 2s);
  clock.Pause();
  source.Advance(10min);  // the page hidden for ten minutes
  EXPECT_EQ(clock.MonotonicNow() - mono0, 2s);
  EXPECT_EQ(clock.WallNow() - wall0, 2s);
  clock.Resume();
  EXPECT_EQ(clock.MonotonicNow() - mono0, 2s);
  EXPECT_EQ(clock.WallNow() - wall0, 2s);
  source.Advance(1s);
  EXPECT_EQ(clock.MonotonicNow() - mono0, 3s);
  EXPECT_EQ(clock.WallNow() - wall0, 3s);
  EXPECT_EQ(clock.Missed(), 10min);
}

TEST(PausableClock, PausingTwiceOrResumingARunningClockChangesNothing) {
  platform::FakeClock source;
  platform::PausableClock clock(source);
  const auto mono0 = clock.MonotonicNow();
  clock.Resume();
  source.Advance(1s);
  EXPECT_EQ(clock.MonotonicNow() - mono0, 1s);
  clock.Pause();
  source.Advance(1s);
  clock.Pause();  // a second notice of the same hiding
  source.Advance(1s);
  clock.Resume();
  clock.Resume();
  source.Advance(1s);
  // Of the four seconds, only the first and last count; the second Pause must not restart the gap,
  // or Missed would be 1 s.
  EXPECT_EQ(clock.MonotonicNow() - mono0, 2s);
  EXPECT_EQ(clock.Missed(), 2s);
}

TEST(PausableClock, AChangeOfTheDeviceTimeWhilePausedIsNotTakenForTimeAway) {
  platform::FakeClock source;
  platform::PausableClock clock(source);
  const auto wall0 = clock.WallNow();
  clock.Pause();
  source.Advance(5s);
  source.SetWall(source.WallNow() + 1h);  // the device's time set an hour on meanwhile
  clock.Resume();
  EXPECT_EQ(clock.Missed(), 5s);
  // The source's wall time moved 1 h 5 s. Only the 5 s that the monotonic time measured is
  // removed, so the hour's correction still shows.
  EXPECT_EQ(clock.WallNow() - wall0, 1h);
  EXPECT_FALSE(clock.Paused());
}

}  // namespace
