#include "controller/hand_over.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

using Engine::Scene::Match::MatchHandOver;

// The fields are process-wide: every test starts from an empty mailbox and a fresh game.
class HandOver : public testing::Test {
 protected:
  void SetUp() override {
    MatchHandOver::Take();
    MatchHandOver::gameIndex.fetch_add(1);
  }
  static int32_t Game() { return MatchHandOver::gameIndex.load(); }
  static void NewGame() { MatchHandOver::gameIndex.fetch_add(1); }
};

TEST_F(HandOver, FrameWithNothingPublishedPlaysNothing) {
  EXPECT_EQ(MatchHandOver::Take(), std::nullopt);
  EXPECT_EQ(MatchHandOver::playerMove.load(), -1);
}

TEST_F(HandOver, ColumnOfThePresentGameIsTakenOnce) {
  MatchHandOver::Publish(Game(), 4);
  EXPECT_EQ(MatchHandOver::playerMoveGameIndex.load(), Game());
  EXPECT_EQ(MatchHandOver::Take(), 4);
  EXPECT_EQ(MatchHandOver::Take(), std::nullopt);
  EXPECT_EQ(MatchHandOver::playerMove.load(), -1);
}

TEST_F(HandOver, ColumnWaitingWhenANewGameBeginsIsDropped) {
  // Published for the old game, then the scene was left or restarted before a frame took it.
  MatchHandOver::Publish(Game(), 2);
  NewGame();
  EXPECT_EQ(MatchHandOver::Take(), std::nullopt);
  EXPECT_EQ(MatchHandOver::playerMove.load(), -1) << "emptied, whether or not played";
  // The new game's own move goes through.
  MatchHandOver::Publish(Game(), 5);
  EXPECT_EQ(MatchHandOver::Take(), 5);
}

TEST_F(HandOver, SearchOfAReplacedGameDoesNotPublish) {
  const int32_t old_game = Game();
  NewGame();
  MatchHandOver::Publish(old_game, 2);
  EXPECT_EQ(MatchHandOver::playerMove.load(), -1);
  EXPECT_EQ(MatchHandOver::Take(), std::nullopt);
}

TEST_F(HandOver, LateColumnOfAnOldGameLeavesTheNewGamesMoveWaiting) {
  const int32_t old_game = Game();
  NewGame();
  // Between two frames the new game's quick search finishes, then the old game's slow one.
  MatchHandOver::Publish(Game(), 6);
  MatchHandOver::Publish(old_game, 1);
  EXPECT_EQ(MatchHandOver::Take(), 6);
}

TEST_F(HandOver, LaterPublishOfTheSameGameIsTheOneSeen) {
  MatchHandOver::Publish(Game(), 1);
  MatchHandOver::Publish(Game(), 3);
  EXPECT_EQ(MatchHandOver::Take(), 3);
  EXPECT_EQ(MatchHandOver::Take(), std::nullopt);
}

// A publisher thread and the taking thread: every column taken is one that was published for the
// game being played, and none is lost (the tsan build checks the orderings too).
TEST_F(HandOver, ColumnsPublishedFromAnotherThreadAreAllTaken) {
  constexpr int32_t kMoves = 2000;
  const int32_t game = Game();
  std::atomic<int32_t> taken_count{0};
  std::thread publisher([game, &taken_count] {
    for (int32_t i = 0; i < kMoves; ++i) {
      MatchHandOver::Publish(game, i % 7);
      // The next move is searched only after the previous one was played.
      while (taken_count.load() <= i)
        std::this_thread::yield();
    }
  });
  int32_t expected = 0;
  while (expected < kMoves) {
    if (const std::optional<int32_t> column = MatchHandOver::Take()) {
      EXPECT_EQ(*column, expected % 7);
      ++expected;
      taken_count.store(expected);
    }
  }
  publisher.join();
}

// The abandoned game's search and the new game's search publish at the same time while the main
// thread takes: a column is only ever taken in the game it was searched for. Each publisher sends
// its own game's index as the column, so a mismatch shows.
TEST_F(HandOver, TwoGamesPublishingAtOnceNeverMixTheirColumnAndIndex) {
  constexpr int32_t kGames = 300;
  std::atomic<bool> done{false};
  std::atomic<int32_t> current{Game()};
  auto publisher = [&](int32_t age) {
    while (!done.load()) {
      const int32_t game = current.load() - age;
      MatchHandOver::Publish(game, game);
    }
  };
  std::thread old_search(publisher, 1);
  std::thread new_search(publisher, 0);
  int32_t mixed = 0;
  for (int32_t g = 0; g < kGames; ++g) {
    for (int32_t frame = 0; frame < 50; ++frame) {
      const std::optional<int32_t> column = MatchHandOver::Take();
      if (column && *column != Game()) ++mixed;
    }
    NewGame();
    current.store(Game());
  }
  done.store(true);
  old_search.join();
  new_search.join();
  EXPECT_EQ(mixed, 0) << "columns taken in a game they were not searched for";
}

}  // namespace
