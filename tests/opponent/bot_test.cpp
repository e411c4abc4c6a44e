#include "opponent/bot.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <mutex>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "model/match_settings.h"
#include "opponent/hand_over.h"
#include "opponent/native/bot_mcts.h"
#include "platform/services.h"
#include "platform/thread_pool.h"

namespace {

using Engine::Scene::Match::MatchHandOver;
using MatchSetupMain = Engine::Scene::MatchSetup::MatchSetupSettings;
using Kolumo::Bot;

// The limits that a match set up with the current settings passes to the search.
Kolumo::SearchLimits SettingsLimits() {
  return Bot::Limits(MatchSetupMain::AILevel, MatchSetupMain::Time);
}

struct LimitCase {
  App::AILevel level;
  App::Time time;
  const char* clock;  // the clock's name in the case's name: several Time members share a number
  int32_t max_time;
  int32_t max_iter;
};

// How a case reads in failures and in the test list.
void PrintTo(const LimitCase& c, std::ostream* os) {
  *os << "level " << App::ToInt(c.level) << ", clock " << c.clock << ": " << c.max_time << " s, "
      << c.max_iter << " iterations";
}

// "Level5_Turn10_Gives8s480000"
std::string LimitCaseName(const testing::TestParamInfo<LimitCase>& info) {
  const LimitCase& c = info.param;
  return "Level" + std::to_string(App::ToInt(c.level)) + "_" + c.clock + "_Gives" +
         std::to_string(c.max_time) + "s" + std::to_string(c.max_iter);
}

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
        LimitCase{AILevel::AILevel_1, Time::Match_6, "Match6", 3, 10000},
        LimitCase{AILevel::AILevel_2, Time::Match_6, "Match6", 3, 60000},
        LimitCase{AILevel::AILevel_3, Time::Match_6, "Match6", 8, 120000},
        LimitCase{AILevel::AILevel_4, Time::Match_6, "Match6", 8, 240000},
        LimitCase{AILevel::AILevel_5, Time::Match_6, "Match6", 18, 480000},
        LimitCase{AILevel::AILevel_0, Time::Match_6, "Match6", 0, 10000},
        LimitCase{AILevel::AILevel_6, Time::Match_6, "Match6", 0, 10000},
        LimitCase{AILevel::AILevel_10, Time::Turn_5, "Turn5", 0, 10000},
        // A turn clock shorter than the search time leaves two seconds.
        LimitCase{AILevel::AILevel_3, Time::Turn_5, "Turn5", 3, 120000},
        LimitCase{AILevel::AILevel_5, Time::Turn_10, "Turn10", 8, 480000},
        LimitCase{AILevel::AILevel_5, Time::Turn_20, "Turn20", 18, 480000},
        LimitCase{AILevel::AILevel_1, Time::Turn_5, "Turn5", 3, 10000},
        LimitCase{AILevel::AILevel_4, Time::Turn_10, "Turn10", 8, 240000},
        LimitCase{AILevel::AILevel_5, Time::Turn_80, "Turn80", 18, 480000},
        // Only the number counts: game clocks of 5, 10 and 30 minutes shorten too, others never.
        LimitCase{AILevel::AILevel_4, Time::Match_5, "Match5", 3, 240000},
        LimitCase{AILevel::AILevel_5, Time::Match_10, "Match10", 8, 480000},
        LimitCase{AILevel::AILevel_5, Time::Match_15, "Match15", 18, 480000},
        LimitCase{AILevel::AILevel_5, Time::Match_30, "Match30", 18, 480000},
        LimitCase{AILevel::AILevel_5, Time::Match_1, "Match1", 18, 480000},
        LimitCase{AILevel::AILevel_5, Time::None, "NoClock", 18, 480000}),
    LimitCaseName);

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
    ASSERT_EQ(Bot::Reset(6, 7, 4), 1);
    for (const int32_t col : {0, 0, 1, 1, 2, 2})
      ASSERT_EQ(Bot::Put(col), 1);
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

// Every bad input at the bridge: refused with one clear log line and a result of 0, without an
// exception and without touching the native game. The search plays 3 to 15 rows and columns.
TEST_F(BotSearch, BadInputIsRefusedWithALogLineAndLeavesTheNativeGameAlone) {
  const struct {
    const char* what;
    int32_t (*call)();
    const char* line;
  } cases[] = {
      {"Put(-1)", [] { return Bot::Put(-1); }, "move refused: column -1 is not on a board of 7"},
      {"Put(7)", [] { return Bot::Put(7); }, "move refused: column 7 is not on a board of 7"},
      {"Put into a full column", [] { return Bot::Put(2); }, "move refused: column 2 is full"},
      {"Reset(16, 7, 4)", [] { return Bot::Reset(16, 7, 4); },
       "board refused: 16 rows, 7 columns, 4 in a row"},
      {"Reset(6, 16, 4)", [] { return Bot::Reset(6, 16, 4); },
       "board refused: 6 rows, 16 columns, 4 in a row"},
      {"Reset(20, 20, 4)", [] { return Bot::Reset(20, 20, 4); },
       "board refused: 20 rows, 20 columns, 4 in a row"},
      {"Reset(2, 7, 4)", [] { return Bot::Reset(2, 7, 4); },
       "board refused: 2 rows, 7 columns, 4 in a row"},
      {"Reset(6, 7, 2)", [] { return Bot::Reset(6, 7, 2); },
       "board refused: 6 rows, 7 columns, 2 in a row"},
      {"Reset(6, 7, 21)", [] { return Bot::Reset(6, 7, 21); },
       "board refused: 6 rows, 7 columns, 21 in a row"},
  };
  platform::RecordingLog log;
  platform::ScopedService<platform::DebugLog> log_guard(log);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(Bot::Reset(6, 7, 4), 1);
    for (int32_t i = 0; i < 6; ++i)
      ASSERT_EQ(Bot::Put(2), 1);  // column 2 full, the game in progress
    const native::ColumnGame before = native::copy_current_game();
    log.Clear();
    testing::internal::CaptureStderr();  // the native module's own line for the full column
    int32_t result = -1;
    EXPECT_NO_THROW(result = c.call());
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(result, 0);
    EXPECT_EQ(log.Count("computer opponent: "), 1);
    EXPECT_TRUE(log.Contains(c.line)) << testing::PrintToString(log.Texts());
    const native::ColumnGame after = native::copy_current_game();
    EXPECT_EQ(after.board, before.board);
    EXPECT_EQ(after.num_rows, 6);
    EXPECT_EQ(after.num_cols, 7);
    EXPECT_EQ(after.win_row, 4);
    EXPECT_EQ(after.player_to_move, before.player_to_move);
  }
  // The largest board the settings allow is one the search plays.
  EXPECT_EQ(Bot::Reset(App::Defines::BOARD_SIZE_MAX, App::Defines::BOARD_SIZE_MAX,
                       App::Defines::KOLUMO_WINROW_SIZE_MAX),
            1);
  EXPECT_EQ(Bot::Put(App::Defines::BOARD_SIZE_MAX - 1), 1);
}

TEST_F(BotSearch, SearchPlaysTheWinningColumnWithTheSettingsLimits) {
  WinInColumnThree();
  EXPECT_EQ(Bot::Search(SettingsLimits()),
            3);  // level 1: 10,000 iterations per tree, long before 3 seconds
}

// The bridge hands its ticket to the trees: with a ticket gone stale the search stops before any
// tree grows and answers the smallest open column, not the win it finds for a current ticket.
TEST_F(BotSearch, SearchForAStaleTicketGrowsNoTree) {
  WinInColumnThree();
  MatchHandOver::NewGame();
  const Engine::Scene::Match::SearchTicket ticket = MatchHandOver::BeginSearch();
  EXPECT_EQ(Bot::Search(SettingsLimits(), ticket), 3);
  MatchHandOver::AbandonTurn();
  EXPECT_EQ(Bot::Search(SettingsLimits(), ticket), 0);
}

// Searching a decided game is a broken precondition of the native search: it answers no column
// instead of throwing through the C entry point, and the task publishes nothing.
TEST_F(BotSearch, SearchOfADecidedGameGivesNoColumnAndPublishesNothing) {
  platform::RecordingLog log;
  platform::ScopedService<platform::DebugLog> log_guard(log);
  platform::ScopedManualTaskRunner runner;
  WinInColumnThree();
  ASSERT_EQ(Bot::Put(3), 1);  // X wins
  testing::internal::CaptureStderr();
  int32_t column = 0;
  EXPECT_NO_THROW(column = Bot::Search(SettingsLimits()));
  MatchHandOver::NewGame();
  Bot::StartSearchTask(SettingsLimits());
  runner->RunAll();
  const std::string native_lines = testing::internal::GetCapturedStderr();
  EXPECT_EQ(column, -1);
  EXPECT_EQ(log.Count("computer opponent: the search found no column to play"), 2);
  EXPECT_NE(native_lines.find("search refused: Assertion failed: moves.size() > 0"),
            std::string::npos)
      << native_lines;
  EXPECT_EQ(MatchHandOver::playerMove.load(), -1);
  EXPECT_EQ(MatchHandOver::Take(), std::nullopt);
}

TEST_F(BotSearch, SingleLegalColumnIsReturnedAtOnceAtTheStrongestLevel) {
  MatchSetupMain::AILevel = App::AILevel::AILevel_5;
  ASSERT_EQ(Bot::Reset(3, 3, 4), 1);
  for (const int32_t col : {0, 0, 0, 2, 2, 2, 1, 1})
    ASSERT_EQ(Bot::Put(col), 1);
  EXPECT_EQ(Bot::Search(SettingsLimits()),
            1);  // no tree is grown, so the 18 seconds are never used
}

TEST_F(BotSearch, TaskPublishesTheColumnWithTheTicketOfItsTurn) {
  platform::ScopedManualTaskRunner runner;
  WinInColumnThree();
  MatchHandOver::NewGame();
  Bot::StartSearchTask(SettingsLimits());
  EXPECT_EQ(runner->Posted(), 1u);
  EXPECT_EQ(MatchHandOver::Take(), std::nullopt) << "nothing before the search has run";
  runner->RunAll();
  EXPECT_EQ(MatchHandOver::Take(), 3);
  EXPECT_EQ(MatchHandOver::playerMove.load(), -1);
}

TEST_F(BotSearch, ColumnOfAGameReplacedBeforeItsSearchRanIsDropped) {
  platform::ScopedManualTaskRunner runner;
  WinInColumnThree();
  Bot::StartSearchTask(SettingsLimits());
  // A new game starts before the old task even begins; its computer opens.
  MatchHandOver::NewGame();
  ASSERT_EQ(Bot::Reset(6, 7, 4), 1);
  Bot::StartSearchTask(SettingsLimits());
  ASSERT_EQ(runner->Posted(), 2u);
  runner->RunOne();  // the old game's task finds its ticket stale and does not search
  EXPECT_EQ(MatchHandOver::Take(), std::nullopt);
  runner->RunOne();
  const std::optional<int32_t> opening = MatchHandOver::Take();
  ASSERT_TRUE(opening.has_value()) << "the new game's own move is played";
  EXPECT_TRUE(0 <= *opening && *opening < 7);
}

// A TaskRunner over a real pool that notes which tasks have ended, in the order they were posted.
class EndingRunner final : public platform::TaskRunner {
 public:
  explicit EndingRunner(platform::ThreadPool& pool) : pool_(pool) {}
  void Post(Task task) override {
    std::lock_guard lock(mutex_);
    const std::size_t index = ended_.size();
    ended_.push_back(false);
    pool_.Post([this, index, task = std::move(task)] {
      task();
      std::lock_guard lock(mutex_);
      ended_[index] = true;
      ended_signal_.notify_all();
    });
  }
  // Waits until task `index` has ended; false when it has not within `limit`, a hang guard.
  bool WaitEnd(std::size_t index, std::chrono::seconds limit) {
    std::unique_lock lock(mutex_);
    return ended_signal_.wait_for(lock, limit, [&] { return ended_[index]; });
  }

 private:
  platform::ThreadPool& pool_;
  std::mutex mutex_;
  std::condition_variable ended_signal_;
  std::deque<bool> ended_;
};

// The threads of this process right now.
int32_t ThreadCount() {
  int32_t count = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/task"))
    ++count;
  return count;
}

// Polls `condition` until it holds; false after `limit`, a hang guard and no measure.
template <class Condition>
bool Eventually(Condition condition, std::chrono::seconds limit = std::chrono::seconds(20)) {
  const auto until = std::chrono::steady_clock::now() + limit;
  while (!condition()) {
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

int32_t AbandonedWhenStale(void* context) {
  return static_cast<const Engine::Scene::Match::SearchTicket*>(context)->Current() ? 0 : 1;
}

// A search's ticket check that counts what it was asked: the native search asks once before its
// trees start and then after every iteration of every tree, so the polls measure how much a
// search did, and the stale answers how it ended, without a clock.
struct WatchedTicket {
  explicit WatchedTicket(Engine::Scene::Match::SearchTicket t) : ticket(t) {}
  Engine::Scene::Match::SearchTicket ticket;
  std::atomic<int64_t> fresh{0};    // polls that found the ticket current
  std::atomic<int64_t> stale{0};    // polls that found it stale: each stops its tree
  std::atomic<int32_t> threads{0};  // threads that asked: the search's own and its trees
  native::SearchResult result;      // written by the search's task, read once it has ended

  int64_t Polls() const { return fresh.load() + stale.load(); }
  // The trees of the search, once it has ended: every tree asks at least once.
  int32_t Trees() const { return threads.load() - 1; }

  static int32_t Ask(void* context) {
    auto* self = static_cast<WatchedTicket*>(context);
    // A tree thread asks for one search only; the thread that starts a search asks once for it.
    thread_local const WatchedTicket* counted = nullptr;
    if (counted != self) {
      counted = self;
      self->threads.fetch_add(1);
    }
    const bool current = self->ticket.Current();
    (current ? self->fresh : self->stale).fetch_add(1);
    return current ? 0 : 1;
  }
};

// The search a computer turn runs for its ticket, with its statistics: what the bridge's task does,
// on the calling thread.
native::SearchResult SearchForTicket(Engine::Scene::Match::SearchTicket ticket) {
  const Kolumo::SearchLimits limits = Bot::Limits(MatchSetupMain::AILevel, MatchSetupMain::Time);
  return native::search_current_game(limits.max_time, limits.max_iter, &AbandonedWhenStale,
                                     &ticket);
}

// What the bridge's task does for a computer turn, through a watched ticket check: a stale
// ticket at the start means no search; the column goes out with the ticket.
void RunWatchedSearch(WatchedTicket& watch) {
  if (!watch.ticket.Current()) return;
  const Kolumo::SearchLimits limits = SettingsLimits();
  watch.result =
      native::search_current_game(limits.max_time, limits.max_iter, &WatchedTicket::Ask, &watch);
  MatchHandOver::Publish(watch.ticket, watch.result.move);
}

// The live game's position: a few moves into a 6 x 7 game.
void LivePosition() {
  ASSERT_EQ(Bot::Reset(6, 7, 4), 1);
  for (const int32_t col : {3, 3, 2, 4})
    ASSERT_EQ(Bot::Put(col), 1);
}

// The player restarts four times while the computer thinks at level 5 on 15 x 15 (18 seconds a
// move), each time once the search has done some work: each abandoned search stops on its
// ticket within an iteration of each tree, the threads stay those of one search, and the live
// game's search chooses exactly what it chooses undisturbed. The searches run as the bridge's
// task runs them, through a ticket check that counts its polls.
TEST_F(BotSearch, QuickRestartsStopEveryAbandonedSearchAndLeaveTheLiveSearchAlone) {
  LivePosition();
  MatchHandOver::NewGame();
  const native::SearchResult undisturbed = SearchForTicket(MatchHandOver::BeginSearch());
  ASSERT_EQ(undisturbed.games_played, 8 * 10000) << "level 1 ends by its iteration limit";

  platform::ThreadPool pool;
  EndingRunner runner(pool);
  platform::TaskRunner::InstallBackground(&runner);
  MatchSetupMain::AILevel = App::AILevel::AILevel_5;
  const int32_t idle_threads = ThreadCount();
  std::deque<WatchedTicket> searches;  // one per computer turn, in the order posted
  const auto start_search = [&] {
    ASSERT_EQ(Bot::Reset(15, 15, 5), 1);
    WatchedTicket& watch = searches.emplace_back(MatchHandOver::BeginSearch());
    runner.Post([&watch] { RunWatchedSearch(watch); });
  };
  MatchHandOver::NewGame();
  start_search();
  if (HasFatalFailure()) return;

  int32_t one_search = 0;  // threads: the task's worker and the trees
  for (std::size_t restart = 1; restart <= 4; ++restart) {
    SCOPED_TRACE("restart " + std::to_string(restart));
    WatchedTicket& abandoned = searches[restart - 1];
    // The search is under way: counted in the work it has done, a few iterations a tree.
    ASSERT_TRUE(Eventually([&] { return abandoned.Polls() > 100; }))
        << "the search never got going";
    MatchHandOver::NewGame();
    const int64_t polled_before = abandoned.fresh.load();
    if (restart < 4) start_search();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(runner.WaitEnd(restart - 1, std::chrono::seconds(60)))
        << "the old search never ended";
    const int32_t trees = abandoned.Trees();
    const int64_t polled_after = abandoned.Polls() - polled_before;
    std::printf("restart %zu: the abandoned search asked %lld more times on %d trees\n", restart,
                static_cast<long long>(polled_after), trees);
    // Each tree answers the poll it was making as the ticket went stale, and stops at the next:
    // at most two polls, so at most two iterations, a tree.
    EXPECT_GE(abandoned.stale.load(), 1) << "it ended by its ticket, not by its limits";
    EXPECT_LE(abandoned.stale.load(), trees) << "a tree that found its ticket stale went on";
    EXPECT_LE(polled_after, 2 * trees);
    EXPECT_LT(abandoned.result.games_played, int64_t{8} * 480000);
    if (restart == 1) one_search = abandoned.threads.load();
    // A joined thread can linger in /proc for a moment after its join returns.
    EXPECT_TRUE(Eventually([&] { return ThreadCount() <= idle_threads + one_search + 1; },
                           std::chrono::seconds(5)))
        << ThreadCount() << " threads against " << idle_threads << " idle and " << one_search + 1
        << ", one search's trees and workers, and the pool's one spare worker";
    EXPECT_LE(pool.WorkerCount(), 2u);
  }
  for (const WatchedTicket& watch : searches)
    EXPECT_EQ(watch.threads.load(), one_search) << "every search runs on as many threads";

  // The live game: the fourth abandoned search has just stopped, the pool keeps its workers.
  MatchSetupMain::AILevel = App::AILevel::AILevel_1;
  LivePosition();
  const native::SearchResult live = SearchForTicket(MatchHandOver::BeginSearch());
  EXPECT_EQ(live.move, undisturbed.move);
  EXPECT_EQ(live.games_played, undisturbed.games_played);
  EXPECT_EQ(live.visits, undisturbed.visits);
  EXPECT_EQ(live.half_wins, undisturbed.half_wins);
  // And through the bridge's own task.
  Bot::StartSearchTask(SettingsLimits());
  ASSERT_TRUE(runner.WaitEnd(4, std::chrono::seconds(60)));
  EXPECT_EQ(MatchHandOver::Take(), undisturbed.move);
  platform::TaskRunner::InstallBackground(nullptr);
  pool.Shutdown();
}

// The player undoes while the computer thinks: the undone turn's search stops and its column is
// never played, neither while it runs nor when it finished just before the undo.
TEST_F(BotSearch, UndoDuringAComputerSearchNeverLetsItsColumnBePlayed) {
  platform::ThreadPool pool;
  EndingRunner runner(pool);
  platform::TaskRunner::InstallBackground(&runner);
  MatchSetupMain::AILevel = App::AILevel::AILevel_5;
  MatchHandOver::NewGame();
  ASSERT_EQ(Bot::Reset(15, 15, 5), 1);
  const int32_t idle_threads = ThreadCount();
  Bot::StartSearchTask(SettingsLimits());
  // The computer thinks: its task's worker and at least one tree run.
  ASSERT_TRUE(Eventually([&] { return ThreadCount() >= idle_threads + 2; }));
  const int32_t game = MatchHandOver::gameIndex.load();
  MatchHandOver::AbandonTurn();  // the undo, before the board is replayed
  ASSERT_TRUE(runner.WaitEnd(0, std::chrono::seconds(20)));
  EXPECT_EQ(MatchHandOver::gameIndex.load(), game);
  EXPECT_EQ(MatchHandOver::playerMove.load(), -1) << "the stopped search published nothing";
  EXPECT_EQ(MatchHandOver::Take(), std::nullopt);

  // Finished and published just before the undo: the next frame drops it.
  platform::TaskRunner::InstallBackground(nullptr);
  platform::ScopedManualTaskRunner manual;
  MatchSetupMain::AILevel = App::AILevel::AILevel_1;
  WinInColumnThree();
  Bot::StartSearchTask(SettingsLimits());
  manual->RunAll();
  ASSERT_EQ(MatchHandOver::playerMove.load(), 3);
  MatchHandOver::AbandonTurn();
  EXPECT_EQ(MatchHandOver::Take(), std::nullopt);
  pool.Shutdown();
}

// Searches copy the native game while the main thread resets it and makes moves, and publish
// while the main thread takes: the ThreadSanitizer build checks that nothing races.
TEST_F(BotSearch, SearchesOverlapResetsPutsAndTakesWithoutARace) {
  MatchSetupMain::AILevel = App::AILevel::AILevel_0;  // one iteration per tree: quick searches
  ASSERT_EQ(Bot::Reset(6, 7, 4), 1);
  std::atomic<int32_t> finished{0};
  std::vector<std::thread> tasks;
  const Kolumo::SearchLimits limits = SettingsLimits();
  for (int32_t t = 0; t < 2; ++t) {
    tasks.emplace_back([&finished, limits] {
      for (int32_t i = 0; i < 10; ++i) {
        const Engine::Scene::Match::SearchTicket ticket{MatchHandOver::gameIndex.load(),
                                                        MatchHandOver::turnIndex.load()};
        MatchHandOver::Publish(ticket, Bot::Search(limits, ticket));
      }
      finished.fetch_add(1);
    });
  }
  // The main thread plays games until both tasks are through.
  while (finished.load() < 2) {
    MatchHandOver::NewGame();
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
// its 18 seconds, each tree at the end of the iteration it was in. Runs in a copy of the test
// program, since a shutdown cannot be undone.
TEST(BotShutdown, StopsARunningLevelFiveSearchAtOnce) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        Bot::Reset(15, 15, 7);  // 480,000 iterations here take far longer than a second
        WatchedTicket watch(MatchHandOver::BeginSearch());  // never stale: it only counts
        std::thread search([&watch] {
          watch.result = native::search_current_game(18, 480000, &WatchedTicket::Ask, &watch);
        });
        // The trees get going, counted in the work they have done.
        if (!Eventually([&] { return watch.Polls() > 100; })) std::exit(2);
        Bot::Shutdown();
        const int64_t polled_before = watch.Polls();
        search.join();
        // A tree checks for the stop after each iteration, before it asks for its ticket: only
        // one that was asking as the stop came asks once more.
        const int64_t polled_after = watch.Polls() - polled_before;
        const bool at_once = polled_after <= watch.Trees();
        const bool stopped =
            watch.result.games_played > 0 && watch.result.games_played < 8 * 480000;
        std::fprintf(stderr, "%lld polls after the stop on %d trees, %lld games played\n",
                     static_cast<long long>(polled_after), watch.Trees(),
                     static_cast<long long>(watch.result.games_played));
        std::exit(stopped && at_once ? 0 : 1);
      },
      testing::ExitedWithCode(0), "");
}

}  // namespace
