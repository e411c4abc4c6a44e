#include "opponent/hand_over.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <utility>
#include <vector>

namespace {

using Engine::Scene::Match::MatchHandOver;
using Engine::Scene::Match::SearchTicket;

// The fields are process-wide: every test starts from an empty mailbox and a fresh game.
class HandOver : public testing::Test {
 protected:
  void SetUp() override {
    MatchHandOver::Take();
    MatchHandOver::NewGame();
  }
  static int32_t Game() { return MatchHandOver::gameIndex.load(); }
  static void NewGame() { MatchHandOver::NewGame(); }
  // What a computer turn's search is started with.
  static SearchTicket Search() { return MatchHandOver::BeginSearch(); }
};

TEST_F(HandOver, FrameWithNothingPublishedPlaysNothing) {
  EXPECT_EQ(MatchHandOver::Take(), std::nullopt);
  EXPECT_EQ(MatchHandOver::playerMove.load(), -1);
}

TEST_F(HandOver, ColumnOfThePresentGameIsTakenOnce) {
  MatchHandOver::Publish(Search(), 4);
  EXPECT_EQ(MatchHandOver::playerMoveGameIndex.load(), Game());
  EXPECT_EQ(MatchHandOver::Take(), 4);
  EXPECT_EQ(MatchHandOver::Take(), std::nullopt);
  EXPECT_EQ(MatchHandOver::playerMove.load(), -1);
}

TEST_F(HandOver, ColumnWaitingWhenANewGameBeginsIsDropped) {
  // Published for the old game, then the scene was left or restarted before a frame took it.
  MatchHandOver::Publish(Search(), 2);
  NewGame();
  EXPECT_EQ(MatchHandOver::Take(), std::nullopt);
  EXPECT_EQ(MatchHandOver::playerMove.load(), -1) << "emptied, whether or not played";
  // The new game's own move goes through.
  MatchHandOver::Publish(Search(), 5);
  EXPECT_EQ(MatchHandOver::Take(), 5);
}

// Every way a search goes stale: its game replaced, its turn undone, the match left, a newer
// search started. Its ticket stops being current and its column is never published.
TEST_F(HandOver, SearchThatWentStaleDoesNotPublish) {
  const std::vector<std::pair<const char*, void (*)()>> cases = {
      {"new game", &MatchHandOver::NewGame},
      {"undo or leaving the match", &MatchHandOver::AbandonTurn},
      {"a newer search", [] { MatchHandOver::BeginSearch(); }},
  };
  for (const auto& [what, make_stale] : cases) {
    SCOPED_TRACE(what);
    const SearchTicket ticket = Search();
    EXPECT_TRUE(ticket.Current());
    make_stale();
    EXPECT_FALSE(ticket.Current());
    MatchHandOver::Publish(ticket, 2);
    EXPECT_EQ(MatchHandOver::playerMove.load(), -1);
    EXPECT_EQ(MatchHandOver::Take(), std::nullopt);
  }
}

TEST_F(HandOver, ColumnOfAnUndoneTurnWaitingInTheMailboxIsDropped) {
  // The search finished and published just before the player's undo, before a frame took it.
  MatchHandOver::Publish(Search(), 3);
  const int32_t game = Game();
  MatchHandOver::AbandonTurn();
  EXPECT_EQ(Game(), game) << "an undo keeps the game";
  EXPECT_EQ(MatchHandOver::Take(), std::nullopt);
  EXPECT_EQ(MatchHandOver::playerMove.load(), -1);
  // The restored turn's own search goes through.
  MatchHandOver::Publish(Search(), 4);
  EXPECT_EQ(MatchHandOver::Take(), 4);
}

TEST_F(HandOver, NoMoveIsNeverPublished) {
  MatchHandOver::Publish(Search(), -1);
  EXPECT_EQ(MatchHandOver::Take(), std::nullopt);
}

TEST_F(HandOver, LateColumnOfAnOldGameLeavesTheNewGamesMoveWaiting) {
  const SearchTicket old_game = Search();
  NewGame();
  // Between two frames the new game's quick search finishes, then the old game's slow one.
  MatchHandOver::Publish(Search(), 6);
  MatchHandOver::Publish(old_game, 1);
  EXPECT_EQ(MatchHandOver::Take(), 6);
}

TEST_F(HandOver, LaterPublishOfTheSameSearchIsTheOneSeen) {
  const SearchTicket ticket = Search();
  MatchHandOver::Publish(ticket, 1);
  MatchHandOver::Publish(ticket, 3);
  EXPECT_EQ(MatchHandOver::Take(), 3);
  EXPECT_EQ(MatchHandOver::Take(), std::nullopt);
}

// A publisher thread and the taking thread: every column taken is one that was published for the
// game being played, and none is lost (the tsan build checks the orderings too).
TEST_F(HandOver, ColumnsPublishedFromAnotherThreadAreAllTaken) {
  constexpr int32_t kMoves = 2000;
  const SearchTicket game = Search();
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

// The abandoned turn's search and the new turn's search publish at the same time while the main
// thread takes and alternately starts new games and undoes turns: a column is only ever taken in
// the game and turn it was searched for. Each publisher sends its own turn as the column, so a
// mismatch shows.
TEST_F(HandOver, TwoTurnsPublishingAtOnceNeverMixTheirColumnAndTicket) {
  constexpr int32_t kGames = 300;
  std::atomic<bool> done{false};
  std::atomic<int32_t> current_game{Game()};
  std::atomic<int32_t> current_turn{MatchHandOver::turnIndex.load()};
  auto publisher = [&](int32_t age) {
    while (!done.load()) {
      const SearchTicket ticket{current_game.load(), current_turn.load() - age};
      MatchHandOver::Publish(ticket, ticket.turn);
    }
  };
  std::thread old_search(publisher, 1);
  std::thread new_search(publisher, 0);
  int32_t mixed = 0;
  for (int32_t g = 0; g < kGames; ++g) {
    for (int32_t frame = 0; frame < 50; ++frame) {
      const std::optional<int32_t> column = MatchHandOver::Take();
      if (column && *column != MatchHandOver::turnIndex.load()) ++mixed;
    }
    if (g % 2 == 0) {
      NewGame();
    } else {
      MatchHandOver::AbandonTurn();
    }
    current_game.store(Game());
    current_turn.store(MatchHandOver::turnIndex.load());
  }
  done.store(true);
  old_search.join();
  new_search.join();
  EXPECT_EQ(mixed, 0) << "columns taken in a turn they were not searched for";
}

}  // namespace
