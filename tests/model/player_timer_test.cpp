/*
 * Checks the countdown clock of one player, for game clocks that carry their rest from turn to
 * turn and turn clocks that refill. A clock gets its kind and length, is reset to its full length,
 * and then goes through Start and End for a turn. While it runs, the time left is worked out from
 * the turn's starting value and the wall time passed since. After End it shows that starting
 * value, while a copy shows what the turn left, and it is the copy that plays the next turn.
 */
#include "model/player_timer.h"

#include <gtest/gtest.h>

#include <chrono>

#include "platform/clock.h"

namespace {

using Engine::Scene::Match::PlayerTimer;
using std::chrono::milliseconds;
using std::chrono::minutes;
using std::chrono::seconds;

// The kind and length go in before the reset because the full length depends on both: with kind
// None it is zero whatever the length.
PlayerTimer MakeClock(App::Timer kind, App::Time length) {
  PlayerTimer clock;
  clock.SetTimer(kind);
  clock.SetTime(length);
  clock.ResetTimeLeft();
  return clock;
}

TEST(PlayerTimer, NewClockIsIdleWithNothingLeft) {
  const PlayerTimer clock;
  EXPECT_EQ(clock.timer, App::Timer::None);
  EXPECT_EQ(clock.timeLeft, PlayerTimer::Duration::zero());
  EXPECT_EQ(clock.startTimeLeft, PlayerTimer::Duration::zero());
  // A default time point stands for no turn start; a copied clock is expected to have it too.
  EXPECT_EQ(clock.startTime, PlayerTimer::TimePoint());
  EXPECT_FALSE(clock.running);
}

TEST(PlayerTimer, GameClockHoldsItsFullLengthUntilItsTurnStarts) {
  platform::ScopedFakeClock fake;
  PlayerTimer clock = MakeClock(App::Timer::Game, App::Time::Match_6);
  EXPECT_EQ(clock.GetTimeLeft(), minutes(6));
  EXPECT_FALSE(clock.IsSpent());
  EXPECT_TRUE(clock.IsNotSpent());

  fake->Advance(std::chrono::hours(3));  // the other side thinks for a long time
  // An idle clock takes no account of passing time, so three hours cost it nothing until Start.
  EXPECT_EQ(clock.GetTimeLeft(), minutes(6));

  clock.Start();
  fake->Advance(seconds(1));
  EXPECT_EQ(clock.GetTimeLeft(), minutes(6) - seconds(1));
}

TEST(PlayerTimer, TurnClockPausesOnItsBudgetAfterEndWhileACopyKeepsWhatIsLeft) {
  platform::ScopedFakeClock fake;
  PlayerTimer clock = MakeClock(App::Timer::Turn, App::Time::Turn_10);
  clock.Start();
  fake->Advance(seconds(4));
  EXPECT_EQ(clock.GetTimeLeft(), seconds(6));

  // End stores the 6 s that are left but keeps the 10 s the turn began with as startTimeLeft.
  // Copying turns the stored 6 s into the copy's own startTimeLeft.
  clock.End();
  const PlayerTimer copy(clock);
  fake->Advance(seconds(30));

  EXPECT_EQ(clock.GetTimeLeft(), seconds(10));  // paused on startTimeLeft
  EXPECT_EQ(copy.GetTimeLeft(), seconds(6));    // idle on the stored value
  EXPECT_FALSE(copy.running);
  EXPECT_EQ(copy.startTimeLeft, seconds(6));
  EXPECT_EQ(copy.startTime, PlayerTimer::TimePoint());
}

TEST(PlayerTimer, ExactlyZeroLeftIsSpentAndTheValueGoesOnBelowZero) {
  platform::ScopedFakeClock fake;
  PlayerTimer clock = MakeClock(App::Timer::Turn, App::Time::Turn_10);
  clock.Start();

  // One millisecond before the end the clock still counts as not spent; the limit itself belongs
  // to the spent side.
  fake->Advance(seconds(10) - milliseconds(1));
  EXPECT_FALSE(clock.IsSpent());
  EXPECT_TRUE(clock.IsNotSpent());

  fake->Advance(milliseconds(1));
  EXPECT_EQ(clock.GetTimeLeft(), PlayerTimer::Duration::zero());
  EXPECT_TRUE(clock.IsSpent());
  EXPECT_FALSE(clock.IsNotSpent());

  fake->Advance(seconds(3));
  EXPECT_EQ(clock.GetTimeLeft(), seconds(-3));  // not clamped
  EXPECT_TRUE(clock.IsSpent());
}

TEST(PlayerTimer, MillionMinuteGameClockHasItsWholeLength) {
  platform::ScopedFakeClock fake;
  PlayerTimer clock = MakeClock(App::Timer::Game, App::Time::Match_1000000);
  // In milliseconds this length is 60,000,000,000, more than 32 bits hold, so a narrowing step in
  // the calculation would show here.
  EXPECT_EQ(clock.GetTimeLeft(), minutes(1'000'000));
  EXPECT_EQ(clock.FullLength(), seconds(60'000'000));

  clock.Start();
  fake->Advance(seconds(90));
  EXPECT_EQ(clock.GetTimeLeft(), minutes(1'000'000) - seconds(90));
}

TEST(PlayerTimer, GameClockCarriesWhatIsLeftFromTurnToTurn) {
  platform::ScopedFakeClock fake;
  PlayerTimer clock = MakeClock(App::Timer::Game, App::Time::Match_1);

  // As in a match: each turn is played on the copy the next board made.
  clock.Start();
  fake->Advance(seconds(20));
  clock.End();
  PlayerTimer next(clock);
  fake->Advance(seconds(7));  // the other side's turn
  EXPECT_EQ(next.GetTimeLeft(), seconds(40));

  next.Start();
  fake->Advance(seconds(25));
  next.End();
  // Read through a copy, because next itself would show the 40 s its turn began with. The sums are
  // 60 - 20 = 40, then 40 - 25 = 15; the 7 s in between fall on an idle clock.
  EXPECT_EQ(PlayerTimer(next).GetTimeLeft(), seconds(15));
}

TEST(PlayerTimer, TurnClockStartsEveryTurnWithItsFullBudget) {
  platform::ScopedFakeClock fake;
  PlayerTimer clock = MakeClock(App::Timer::Turn, App::Time::Turn_10);
  clock.Start();
  fake->Advance(seconds(7));
  clock.End();
  PlayerTimer next(clock);
  EXPECT_EQ(next.GetTimeLeft(), seconds(3));

  // Start refills a turn clock from its full length, so the 3 s carried over by the copy are
  // dropped.
  next.Start();
  EXPECT_EQ(next.GetTimeLeft(), seconds(10));
  fake->Advance(seconds(2));
  EXPECT_EQ(next.GetTimeLeft(), seconds(8));
}

TEST(PlayerTimer, RestartAfterUndoGivesBackTheTimeOfTheUndoneTurn) {
  platform::ScopedFakeClock fake;
  PlayerTimer clock = MakeClock(App::Timer::Game, App::Time::Match_1);
  clock.Start();
  fake->Advance(seconds(20));
  clock.End();  // the turn was played; later boards were undone back to this one

  // Restart goes back to the 60 s the undone turn began with, not to the 40 s that End stored.
  // Five seconds later 55 are left.
  clock.Restart();
  EXPECT_EQ(clock.GetTimeLeft(), minutes(1));
  fake->Advance(seconds(5));
  EXPECT_EQ(clock.GetTimeLeft(), seconds(55));
}

TEST(PlayerTimer, RestartGivesATurnClockItsFullBudgetEvenOnACopy) {
  platform::ScopedFakeClock fake;
  PlayerTimer clock = MakeClock(App::Timer::Turn, App::Time::Turn_10);
  clock.Start();
  fake->Advance(seconds(7));
  clock.End();
  PlayerTimer copy(clock);  // reports the 3 s that turn left

  // The copy's startTimeLeft is 3 s, so going back to that value, as a game clock does, would
  // leave -1 s after the 4 s below. A turn clock has to restart from its full length instead.
  copy.Restart();
  EXPECT_EQ(copy.GetTimeLeft(), seconds(10));
  fake->Advance(seconds(4));
  EXPECT_EQ(copy.GetTimeLeft(), seconds(6));
  EXPECT_FALSE(copy.IsSpent());
}

TEST(PlayerTimer, TimeLeftThatIsSetWaitsThereUntilTheTurnStartsAgain) {
  platform::ScopedFakeClock fake;
  struct Case {
    App::Timer kind;
    App::Time length;
    PlayerTimer::Duration set;
    PlayerTimer::Duration afterRestart;  // and 5 s into the turn
  };
  // A game clock goes on from what was set; a move clock's turn starts with its full budget.
  const Case cases[] = {{App::Timer::Game, App::Time::Match_1, seconds(30), seconds(25)},
                        {App::Timer::Turn, App::Time::Turn_10, seconds(3), seconds(5)}};
  for (const Case& c : cases) {
    PlayerTimer clock = MakeClock(c.kind, c.length);
    clock.Start();
    fake->Advance(seconds(7));  // a turn that is running when the time is set
    // Setting the time also halts the running turn; otherwise the 4 s below would be taken off the
    // new value.
    clock.SetTimeLeft(c.set);
    EXPECT_EQ(clock.GetTimeLeft(), c.set);
    fake->Advance(seconds(4));
    EXPECT_EQ(clock.GetTimeLeft(), c.set) << "it waits while no turn runs";
    // Five seconds after the restart the game clock is at 30 - 5 = 25. The turn clock ignores the
    // 3 s that were set and is at 10 - 5 = 5.
    clock.Restart();
    fake->Advance(seconds(5));
    EXPECT_EQ(clock.GetTimeLeft(), c.afterRestart);
  }
}

TEST(PlayerTimer, UnlimitedGameClockCountsDownButIsNeverSpent) {
  platform::ScopedFakeClock fake;
  PlayerTimer clock = MakeClock(App::Timer::Game, App::Time::Match_1000000);
  EXPECT_TRUE(clock.IsUnlimited());
  clock.Start();
  // Twice the whole length passes, leaving minus a million minutes. The value keeps falling, so
  // callers must ask IsSpent and not compare the time left with zero themselves.
  fake->Advance(minutes(2'000'000));
  EXPECT_LT(clock.GetTimeLeft(), PlayerTimer::Duration::zero());
  EXPECT_FALSE(clock.IsSpent());
  EXPECT_FALSE(MakeClock(App::Timer::Game, App::Time::Match_30).IsUnlimited());
  EXPECT_FALSE(MakeClock(App::Timer::Turn, App::Time::Turn_10).IsUnlimited());
}

TEST(PlayerTimer, StopFreezesTheClock) {
  platform::ScopedFakeClock fake;
  PlayerTimer clock = MakeClock(App::Timer::Game, App::Time::Match_2);
  clock.Start();
  fake->Advance(seconds(30));
  // Unlike End, Stop leaves the clock showing what is left, 120 - 30 = 90 s, and not the value the
  // turn began with.
  clock.Stop();
  EXPECT_FALSE(clock.running);
  EXPECT_EQ(clock.GetTimeLeft(), seconds(90));

  fake->Advance(minutes(5));
  EXPECT_EQ(clock.GetTimeLeft(), seconds(90));
  // A second Stop must change nothing. Taking off the five minutes since the first would leave 90
  // - 300 = -210 s and a spent clock.
  clock.Stop();
  EXPECT_EQ(clock.GetTimeLeft(), seconds(90));
  EXPECT_FALSE(clock.IsSpent());
}

TEST(PlayerTimer, ChangingTheDeviceTimeMovesARunningTurn) {
  platform::ScopedFakeClock fake;
  PlayerTimer clock = MakeClock(App::Timer::Turn, App::Time::Turn_60);
  clock.Start();
  // Elapsed time follows the wall clock, so moving it forward 45 s leaves 15. Moving it back a
  // minute puts it 15 s before the turn's start, which gives 60 + 15 = 75, more than the full
  // budget.
  fake->SetWall(fake->WallNow() + seconds(45));
  EXPECT_EQ(clock.GetTimeLeft(), seconds(15));
  fake->SetWall(fake->WallNow() - minutes(1));  // set back behind the turn's start
  EXPECT_EQ(clock.GetTimeLeft(), seconds(75));
}

TEST(PlayerTimer, UntimedClockReportsZeroAndIsNeverSpent) {
  platform::ScopedFakeClock fake;
  // The kind decides, so the five minutes set here have no effect. Zero left would mean spent on a
  // timed clock, which is why IsSpent has to tell an untimed one apart.
  PlayerTimer clock = MakeClock(App::Timer::None, App::Time::Match_5);
  EXPECT_EQ(clock.FullLength(), PlayerTimer::Duration::zero());
  EXPECT_EQ(clock.GetTimeLeft(), PlayerTimer::Duration::zero());
  EXPECT_FALSE(clock.IsSpent());
  EXPECT_TRUE(clock.IsNotSpent());

  clock.Start();
  fake->Advance(minutes(10));
  EXPECT_EQ(clock.GetTimeLeft(), PlayerTimer::Duration::zero());
  EXPECT_FALSE(clock.IsSpent());
  clock.End();
  clock.Stop();
  EXPECT_EQ(PlayerTimer(clock).GetTimeLeft(), PlayerTimer::Duration::zero());
  EXPECT_FALSE(clock.IsSpent());
}

}  // namespace
