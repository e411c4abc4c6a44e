#include "platform/sdl/frame_loop.h"

#include <gtest/gtest.h>

namespace platform::sdl {
namespace {

using namespace std::chrono_literals;

// ---- FramePacer ---------------------------------------------------------------------------

using Time = FramePacer::TimePoint;
constexpr auto PERIOD = 16ms;

TEST(FramePacer, WhileThingsMoveFramesComeOnASteadyBeatThatLateFramesDoNotShift) {
  FramePacer pacer(PERIOD);
  const Time t0{};
  auto wait = pacer.After({t0, true, false, std::nullopt});
  EXPECT_FALSE(wait.now);
  EXPECT_FALSE(wait.for_events);
  EXPECT_EQ(wait.until, t0 + PERIOD);
  // A frame that starts 5 ms late is still followed on the beat.
  wait = pacer.After({t0 + PERIOD + 5ms, true, false, std::nullopt});
  EXPECT_EQ(wait.until, t0 + 2 * PERIOD);
  // One far behind (a stall) starts a new beat instead of rushing to catch up.
  wait = pacer.After({t0 + 20 * PERIOD, true, false, std::nullopt});
  EXPECT_EQ(wait.until, t0 + 21 * PERIOD);
}

TEST(FramePacer, FramesThatRanFlatOutDoNotPushTheBeatAhead) {
  // A script plays thousands of frames without waiting, then an `idle` paces them: its first
  // frame waits a refresh, not the hour of game time those frames stood for.
  FramePacer pacer(PERIOD);
  Time t = Time{} + 1s;
  FramePacer::Wait wait;
  for (int frame = 0; frame < 1800; ++frame, t += 100us)
    wait = pacer.After({t, true, false, std::nullopt});
  EXPECT_LE(wait.until - t, 2 * PERIOD);
  // And from there on the beat is steady again.
  t = wait.until;
  wait = pacer.After({t, true, false, std::nullopt});
  EXPECT_EQ(wait.until, t + PERIOD);
}

TEST(FramePacer, APresentThatWaitedForTheDisplayNeedsNoMoreWaiting) {
  FramePacer pacer(PERIOD);
  EXPECT_TRUE(pacer.After({Time{}, true, true, std::nullopt}).now);
  // The software renderer says it waits for vsync and returns at once: that is no wait.
  EXPECT_FALSE(pacer.Blocked(100us));
  EXPECT_TRUE(pacer.Blocked(12ms));
}

TEST(FramePacer, WhenNothingMovesItSleepsUntilInputOrTheNextCallButNeverRunsTwiceARefresh) {
  FramePacer pacer(PERIOD);
  const Time t0 = Time{} + 1s;
  auto wait = pacer.After({t0, false, false, std::nullopt});
  EXPECT_FALSE(wait.now);
  EXPECT_TRUE(wait.for_events);
  EXPECT_EQ(wait.until, Time::max());  // only input wakes it
  EXPECT_EQ(wait.not_before, t0 + PERIOD);

  wait = pacer.After({t0 + 1s, false, false, t0 + 1s + 200ms});
  EXPECT_TRUE(wait.for_events);
  EXPECT_EQ(wait.until, t0 + 1s + 200ms);  // the delayed call
  // A call already due runs at the next refresh, not in a busy loop.
  wait = pacer.After({t0 + 2s, false, false, t0});
  EXPECT_EQ(wait.until, t0 + 2s + PERIOD);
  // The first moving frame after a sleep starts its beat from itself.
  wait = pacer.After({t0 + 5s, true, false, std::nullopt});
  EXPECT_EQ(wait.until, t0 + 5s + PERIOD);
}

TEST(FramePacer, RefreshPeriodsComeFromTheDisplayOrSixtyHertz) {
  EXPECT_EQ(RefreshPeriod(60), std::chrono::nanoseconds(16'666'666));
  EXPECT_EQ(RefreshPeriod(144), std::chrono::nanoseconds(6'944'444));
  EXPECT_EQ(RefreshPeriod(0), RefreshPeriod(60));     // unknown
  EXPECT_EQ(RefreshPeriod(5000), RefreshPeriod(60));  // not believable
}

}  // namespace
}  // namespace platform::sdl
