/*
 * Checks how a player's turn drives its own clock and, for a computer player, the launch of a
 * search. The fake clock moves by the amounts the test gives it, so the times left can be compared
 * exactly. The manual runner holds posted tasks without running them, which lets a test count
 * launches while no search touches the game. Both are set up before the first turn starts.
 */
#include "model/player.h"

#include <gtest/gtest.h>

#include <chrono>

#include "platform/clock.h"
#include "platform/thread_pool.h"

namespace {

using Engine::Scene::Match::Player;
using std::chrono::seconds;

// A player with a one-minute game clock. ResetTimeLeft comes last, once the kind and length it
// works from are set.
Player MakePlayer(App::PlayerType type) {
  Player player;
  player.SetPiece(App::Piece::First);
  player.SetPlayerType(type);
  player.GetTimer().SetTimer(App::Timer::Game);
  player.GetTimer().SetTime(App::Time::Match_1);
  player.GetTimer().ResetTimeLeft();
  return player;
}

TEST(Player, NewPlayerIsAPersonWithoutPieceOrTurn) {
  const Player player;
  EXPECT_FALSE(player.IsTurn());
  EXPECT_TRUE(player.IsHuman());
  EXPECT_EQ(player.GetPiece(), App::Piece::None);
  EXPECT_FALSE(player.GetTimer().running);
}

TEST(Player, TurnsStartAndEndTheClock) {
  platform::ScopedFakeClock fake;
  platform::ScopedManualTaskRunner tasks;
  Player player = MakePlayer(App::PlayerType::Human);

  player.Kolumo_StartTurn();
  EXPECT_TRUE(player.IsTurn());
  fake->Advance(seconds(10));
  player.Engine_EndTurn();
  EXPECT_FALSE(player.IsTurn());
  EXPECT_EQ(player.GetTimer().timeLeft, seconds(50));

  player.Kolumo_StartTurn();  // the next turn goes on from what is left
  fake->Advance(seconds(5));
  player.Engine_EndTurn();
  EXPECT_EQ(player.GetTimer().timeLeft, seconds(45));

  player.Kolumo_RestartTurn();  // after an undo: the undone turn's time is given back
  EXPECT_TRUE(player.IsTurn());
  fake->Advance(seconds(4));
  player.Engine_EndGame();
  EXPECT_FALSE(player.IsTurn());
  EXPECT_FALSE(player.GetTimer().running);
  fake->Advance(seconds(4));
  // The undone turn had begun at 50 s, so the restart counts from 50 and not from 45. Four seconds
  // of play leave 46, and the four after the game's end cost nothing.
  EXPECT_EQ(player.GetTimer().GetTimeLeft(), seconds(46));
}

TEST(Player, CopyOwnsItsOwnClock) {
  platform::ScopedFakeClock fake;
  platform::ScopedManualTaskRunner tasks;
  Player source = MakePlayer(App::PlayerType::AI);
  source.Kolumo_StartTurn();
  fake->Advance(seconds(5));

  Player copy(source);
  EXPECT_TRUE(copy.IsTurn());
  EXPECT_EQ(copy.GetPiece(), App::Piece::First);
  EXPECT_FALSE(copy.IsHuman());
  EXPECT_NE(&copy.GetTimer(), &source.GetTimer());

  copy.Kolumo_StartTurn();
  fake->Advance(seconds(5));
  copy.Engine_EndTurn();
  copy.Engine_EndGame();

  // Ending the turn and the game on the copy must leave the source running. Its clock has seen
  // both advances: 60 - 5 - 5 = 50.
  EXPECT_TRUE(source.IsTurn());
  EXPECT_TRUE(source.GetTimer().running);
  EXPECT_NE(source.GetTimer().startTime, Engine::Scene::Match::PlayerTimer::TimePoint());
  EXPECT_EQ(source.GetTimer().GetTimeLeft(), seconds(50));
}

TEST(Player, OnlyAComputerTurnStartLaunchesASearch) {
  struct Case {
    App::PlayerType type;
    size_t searchesPerStart;
  };
  for (const Case c : {Case{App::PlayerType::AI, 1}, Case{App::PlayerType::Human, 0}}) {
    SCOPED_TRACE(App::ToInt(c.type));
    // A new runner for each case starts the count of posted tasks at zero again.
    platform::ScopedFakeClock fake;
    platform::ScopedManualTaskRunner tasks;
    Player player = MakePlayer(c.type);

    player.Kolumo_StartTurn();
    EXPECT_EQ(tasks->Posted(), c.searchesPerStart);
    player.Engine_EndTurn();
    player.Kolumo_StartTurn();
    EXPECT_EQ(tasks->Posted(), 2 * c.searchesPerStart);
    // A restarted turn launches a search just as a started one does, so a computer player is now
    // at three and a person still at zero.
    player.Kolumo_RestartTurn();
    EXPECT_EQ(tasks->Posted(), 3 * c.searchesPerStart);

    player.Engine_EndTurn();  // ending a turn or the game launches nothing
    player.Engine_EndGame();
    EXPECT_EQ(tasks->Posted(), 3 * c.searchesPerStart);
  }
}

}  // namespace
