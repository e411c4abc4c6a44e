#include "opponent/bot.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <thread>
#include <vector>

#include "controller/hand_over.h"
#include "opponent/native/bot_mcts.h"
#include "platform/thread_pool.h"
#include "setup/match_settings.h"

namespace {

using Engine::Scene::Match::MatchHandOver;
using MatchSetupMain = Engine::Scene::MatchSetup::MatchSetupSettings;
using Kolumo::Bot;

struct LimitCase {
  App::AILevel level;
  App::Time time;
  int32_t max_time;
  int32_t max_iter;
};

class BotLimits : public testing::TestWithParam<LimitCase> {};

TEST_P(BotLimits, LevelAndClockGiveTheSearchLimits) {
  const Kolumo::SearchLimits limits = Bot::Limits(GetParam().level, GetParam().time);
  EXPECT_EQ(limits.max_time, GetParam().max_time);
  EXPECT_EQ(limits.max_iter, GetParam().max_iter);
}

using App::AILevel;
using App::Time;
INSTANTIATE_TEST_SUITE_P(
    Table, BotLimits,
    testing::Values(
        // The table, with a clock that shortens nothing.
        LimitCase{AILevel::AILevel_1, Time::Match_6, 3, 10000},
        LimitCase{AILevel::AILevel_2, Time::Match_6, 3, 60000},
        LimitCase{AILevel::AILevel_3, Time::Match_6, 8, 120000},
        LimitCase{AILevel::AILevel_4, Time::Match_6, 8, 240000},
        LimitCase{AILevel::AILevel_5, Time::Match_6, 18, 480000},
        LimitCase{AILevel::AILevel_0, Time::Match_6, 0, 10000},
        LimitCase{AILevel::AILevel_6, Time::Match_6, 0, 10000},
        LimitCase{AILevel::AILevel_10, Time::Turn_5, 0, 10000},
        // A turn clock shorter than the search time leaves two seconds.
        LimitCase{AILevel::AILevel_3, Time::Turn_5, 3, 120000},
        LimitCase{AILevel::AILevel_5, Time::Turn_10, 8, 480000},
        LimitCase{AILevel::AILevel_5, Time::Turn_20, 18, 480000},
        LimitCase{AILevel::AILevel_1, Time::Turn_5, 3, 10000},
        LimitCase{AILevel::AILevel_4, Time::Turn_10, 8, 240000},
        LimitCase{AILevel::AILevel_5, Time::Turn_80, 18, 480000},
        // Only the number counts: game clocks of 5, 10 and 30 minutes shorten too, others never.
        LimitCase{AILevel::AILevel_4, Time::Match_5, 3, 240000},
        LimitCase{AILevel::AILevel_5, Time::Match_10, 8, 480000},
        LimitCase{AILevel::AILevel_5, Time::Match_15, 18, 480000},
        LimitCase{AILevel::AILevel_5, Time::Match_30, 18, 480000},
        LimitCase{AILevel::AILevel_5, Time::Match_1, 18, 480000},
        LimitCase{AILevel::AILevel_5, Time::None, 18, 480000}));

// Settings and hand-over fields are process-wide; each test sets what it uses.
class BotSearch : public testing::Test {
 protected:
  void SetUp() override {
    MatchSetupMain::AILevel = App::AILevel::AILevel_1;
    MatchSetupMain::Time = App::Time::Match_6;
    MatchHandOver::Take();  // an empty mailbox
  }
  void TearDown() override {
    MatchSetupMain::AILevel = App::AILevel::AILevel_3;
    MatchSetupMain::Time = App::Time::Match_6;
  }
  // A 6 x 7 game in which the side to move (X) wins in column 3.
  static void WinInColumnThree() {
    Bot::Reset(6, 7, 4);
    for (const int32_t col : {0, 0, 1, 1, 2, 2})
      Bot::Put(col);
  }
};

TEST_F(BotSearch, PutAndResetReturnOneEvenWhenTheMoveIsIgnored) {
  WinInColumnThree();
  EXPECT_EQ(Bot::Put(3), 1);  // X wins
  EXPECT_EQ(Bot::Put(4), 1);  // ignored by the decided game
  EXPECT_EQ(native::copy_current_game().last_col, 3);
  EXPECT_EQ(Bot::Reset(5, 5, 3), 1);
  EXPECT_EQ(native::copy_current_game().num_cols, 5);
}

TEST_F(BotSearch, SearchPlaysTheWinningColumnWithTheSettingsLimits) {
  WinInColumnThree();
  EXPECT_EQ(Bot::Search(), 3);  // level 1: 10,000 iterations per tree, long before 3 seconds
}

TEST_F(BotSearch, SingleLegalColumnIsReturnedAtOnceAtTheStrongestLevel) {
  MatchSetupMain::AILevel = App::AILevel::AILevel_5;
  Bot::Reset(1, 3, 4);
  Bot::Put(0);
  Bot::Put(2);
  EXPECT_EQ(Bot::Search(), 1);  // no tree is grown, so the 18 seconds are never used
}

TEST_F(BotSearch, TaskPublishesTheColumnWithTheGameOfItsTurn) {
  platform::ScopedManualTaskRunner runner;
  WinInColumnThree();
  MatchHandOver::gameIndex.fetch_add(1);
  Bot::StartSearchTask();
  EXPECT_EQ(runner->Posted(), 1u);
  EXPECT_EQ(MatchHandOver::Take(), std::nullopt) << "nothing before the search has run";
  runner->RunAll();
  EXPECT_EQ(MatchHandOver::Take(), 3);
  EXPECT_EQ(MatchHandOver::playerMove.load(), -1);
}

TEST_F(BotSearch, ColumnOfAGameReplacedBeforeItsSearchRanIsDropped) {
  platform::ScopedManualTaskRunner runner;
  WinInColumnThree();
  Bot::StartSearchTask();
  // A new game starts before the old task even begins; its computer opens.
  MatchHandOver::gameIndex.fetch_add(1);
  Bot::Reset(6, 7, 4);
  Bot::StartSearchTask();
  ASSERT_EQ(runner->Posted(), 2u);
  runner->RunOne();  // the old game's task searches the new board but keeps its own game
  EXPECT_EQ(MatchHandOver::Take(), std::nullopt);
  runner->RunOne();
  const std::optional<int32_t> opening = MatchHandOver::Take();
  ASSERT_TRUE(opening.has_value()) << "the new game's own move is played";
  EXPECT_TRUE(0 <= *opening && *opening < 7);
}

// Searches copy the native game while the main thread resets it and makes moves, and publish
// while the main thread takes: the ThreadSanitizer build checks that nothing races.
TEST_F(BotSearch, SearchesOverlapResetsPutsAndTakesWithoutARace) {
  MatchSetupMain::AILevel = App::AILevel::AILevel_0;  // one iteration per tree: quick searches
  Bot::Reset(6, 7, 4);
  std::atomic<int32_t> finished{0};
  std::vector<std::thread> tasks;
  for (int32_t t = 0; t < 2; ++t) {
    tasks.emplace_back([&finished] {
      for (int32_t i = 0; i < 10; ++i) {
        const int32_t game = MatchHandOver::gameIndex.load();
        MatchHandOver::Publish(game, Bot::Search());
      }
      finished.fetch_add(1);
    });
  }
  // The main thread plays games until both tasks are through.
  while (finished.load() < 2) {
    MatchHandOver::gameIndex.fetch_add(1);
    Bot::Reset(6, 7, 4);
    // Two rows, each alternating X and O: never a line of four, never a full column.
    for (int32_t move = 0; move < 14; ++move) {
      Bot::Put(move % 7);
      if (const std::optional<int32_t> column = MatchHandOver::Take()) {
        EXPECT_TRUE(0 <= *column && *column < 7);
      }
    }
  }
  for (std::thread& task : tasks)
    task.join();
}

// Leaving the program during a level-5 search: the search returns at once instead of running
// its 18 seconds. Runs in a copy of the test program, since a shutdown cannot be undone.
TEST(BotShutdown, StopsARunningLevelFiveSearchAtOnce) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        Bot::Reset(15, 15, 7);  // 480,000 iterations here take far longer than a second
        native::SearchResult result;
        std::thread search([&result] { result = native::search_current_game(18, 480000); });
        // Not a timing assertion: this only lets the trees get going before the stop.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        const auto stop = std::chrono::steady_clock::now();
        Bot::Shutdown();
        search.join();
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - stop).count();
        // The target is well under a second; 5 leaves room for a loaded sanitizer build.
        const bool stopped = result.games_played > 0 && result.games_played < 8 * 480000;
        std::exit(stopped && seconds < 5 ? 0 : 1);
      },
      testing::ExitedWithCode(0), "");
}

}  // namespace
