#include "opponent/bot.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <random>
#include <string>
#include <utility>

#include "opponent/hint_hand_over.h"
#include "opponent/native/bot_kolumo.h"
#include "opponent/native/kolumo_native.h"
#include "platform/services.h"
#include "platform/thread_pool.h"

namespace Kolumo {

static_assert(App::Defines::BOARD_SIZE_MAX <= native::max_board_size,
              "the settings must not allow a board larger than the search's grid");

namespace {

using Engine::Scene::Match::MatchHandOver;
using Engine::Scene::Match::SearchTicket;

// The width of the native game as of the last accepted Reset; the native module starts with 7.
// Written and read on the main thread, atomic so a test's search thread may read it too.
std::atomic<int32_t> native_columns{native::start_columns};

// The moves the native game took since its last reset, for the levels that play on a record of
// the game rather than on the native game. Changed on the main thread; a lock because a test's
// thread may read it too.
std::mutex record_mutex;
GameRecord& TheRecord() {
  static GameRecord record{native::start_rows, native::start_columns, native::start_win_row, {}};
  return record;
}

// Where the games' seeds start (vary on): random for every run unless a test fixes it.
std::atomic<uint64_t> seed_salt{std::random_device{}() * 0x9e3779b97f4a7c15ULL};

// The hint's budget off 7x6, and on 7x6 the solver's (the hint is exact there).
constexpr double HINT_SECONDS = 1.0;
constexpr double STANDARD_HINT_SOLVER_SECONDS = 5.0;

bool InRange(int32_t value, int32_t low, int32_t high) {
  return low <= value && value <= high;
}

// The native callback: non-zero once the ticket is stale.
int32_t TicketAbandoned(void* context) {
  return static_cast<const SearchTicket*>(context)->Current() ? 0 : 1;
}

int32_t Searched(int32_t column) {
  // The native module has written why on the standard error stream (no legal move, no thread).
  if (column < 0) platform::LogError("computer opponent: the search found no column to play");
  return column;
}

// Both searches: the native search (which `search` is with no callback).
int32_t SearchWith(SearchLimits limits, int32_t (*abandoned)(void* context), void* context) {
  return Searched(search_abandonable(limits.max_time, limits.max_iter, abandoned, context));
}

}  // namespace

int32_t Bot::Put(int32_t move) {
  const int32_t columns = native_columns.load(std::memory_order_relaxed);
  if (!InRange(move, 0, columns - 1)) {
    platform::LogError("computer opponent: move refused: column " + std::to_string(move) +
                       " is not on a board of " + std::to_string(columns) + " columns");
    return 0;
  }
  const int32_t made = put(move);
  if (made < 0) {
    platform::LogError("computer opponent: move refused: column " + std::to_string(move) +
                       " is full");
    return 0;
  }
  if (made == 1) {
    const std::lock_guard lock(record_mutex);
    TheRecord().moves.push_back(move);
  }
  return 1;
}

int32_t Bot::Reset(int32_t rows, int32_t columns, int32_t win_row) {
  using App::Defines;
  const bool size_ok = InRange(rows, Defines::BOARD_SIZE_MIN, Defines::BOARD_SIZE_MAX) &&
                       InRange(columns, Defines::BOARD_SIZE_MIN, Defines::BOARD_SIZE_MAX);
  const bool win_ok =
      InRange(win_row, Defines::KOLUMO_WINROW_SIZE_MIN, Defines::KOLUMO_WINROW_SIZE_MAX);
  if (!size_ok || !win_ok || reset(rows, columns, win_row) != 1) {
    platform::LogError("computer opponent: board refused: " + std::to_string(rows) + " rows, " +
                       std::to_string(columns) + " columns, " + std::to_string(win_row) +
                       " in a row (the search plays " + std::to_string(Defines::BOARD_SIZE_MIN) +
                       " to " + std::to_string(Defines::BOARD_SIZE_MAX) + " rows and columns, " +
                       std::to_string(Defines::KOLUMO_WINROW_SIZE_MIN) + " to " +
                       std::to_string(Defines::KOLUMO_WINROW_SIZE_MAX) + " in a row)");
    return 0;
  }
  native_columns.store(columns, std::memory_order_relaxed);
  const std::lock_guard lock(record_mutex);
  TheRecord() = GameRecord{rows, columns, win_row, {}};
  return 1;
}

GameRecord Bot::Record() {
  const std::lock_guard lock(record_mutex);
  return TheRecord();
}

void Bot::SetSeedSalt(uint64_t salt) {
  seed_salt.store(salt, std::memory_order_relaxed);
}

SearchLimits Bot::Limits(App::AILevel level, App::Time time) {
  const LevelLimits level_limits = SearchLevelLimits(level);
  SearchLimits limits{level_limits.max_time, level_limits.max_iter};
  // A turn clock shorter than the search leaves two seconds to spare. Only the number is looked
  // at, so game clocks of 5, 10, 20 and 30 minutes count as well.
  const int32_t number = App::ToInt(time);
  const bool turn_length = number == 5 || (number % 10 == 0 && 10 <= number && number <= 80);
  if (turn_length && number < limits.max_time) limits.max_time = number - 2;
  return limits;
}

int32_t Bot::Search(SearchLimits limits) {
  return SearchWith(limits, nullptr, nullptr);
}

int32_t Bot::Search(SearchLimits limits, const SearchTicket& ticket) {
  SearchTicket watched = ticket;
  return SearchWith(limits, &TicketAbandoned, &watched);
}

void Bot::StartSearchTask(SearchLimits limits) {
  // Taken here rather than when the task begins: a task that begins only after a new game or an
  // undo must still carry its own turn's ticket, or its column would be played in the new turn.
  const SearchTicket ticket = MatchHandOver::BeginSearch();
  platform::TaskRunner::Background().Post([limits, ticket] {
    if (!ticket.Current()) return;  // abandoned before it began: not worth a search
    MatchHandOver::Publish(ticket, Search(limits, ticket));
  });
}

Bot::TurnPlan Bot::Plan(App::AILevel level, App::Time time, bool vary) {
  TurnPlan plan;
  plan.level = level;
  plan.limits = Limits(level, time);
  plan.vary = vary;
  const auto game = static_cast<uint64_t>(MatchHandOver::gameIndex.load(std::memory_order_relaxed));
  plan.seed = seed_salt.load(std::memory_order_relaxed) + game * 0xd1b54a32d192ed03ULL;
  return plan;
}

void Bot::StartTurnTask(const TurnPlan& plan) {
  const bool own_strategy =
      plan.level == App::AILevel::Beginner || plan.level == App::AILevel::Master;
  if (!own_strategy && !plan.vary) {
    StartSearchTask(plan.limits);
    return;
  }
  const SearchTicket ticket = MatchHandOver::BeginSearch();
  GameRecord record = Record();
  platform::TaskRunner::Background().Post([plan, ticket, record = std::move(record)] {
    if (!ticket.Current()) return;
    PlayOptions options;
    options.vary = plan.vary;
    options.seed = plan.seed;
    options.master_seconds = std::max(1, plan.limits.max_time);
    options.cancel = [ticket] { return !ticket.Current(); };
    const MoveChoice choice = ChooseMove(plan.level, record, options);
    MatchHandOver::Publish(ticket, Searched(choice.column));
  });
}

void Bot::StartHintTask() {
  const HintTicket ticket = HintHandOver::Begin();
  HintHandOver::MarkPending(ticket);
  GameRecord record = Record();
  platform::TaskRunner::Background().Post([ticket, record = std::move(record)] {
    if (!ticket.Current()) return;
    PlayOptions options;
    options.cancel = [ticket] { return !ticket.Current(); };
    if (record.IsStandard()) {
      options.master_seconds = STANDARD_HINT_SOLVER_SECONDS + HINT_SECONDS;
      options.solver_share = STANDARD_HINT_SOLVER_SECONDS / options.master_seconds;
    } else {
      options.master_seconds = HINT_SECONDS;
    }
    const MoveChoice choice = ChooseMove(App::AILevel::Master, record, options);
    HintHandOver::Publish(ticket, Hint{choice.column, choice.outcome});
  });
}

void Bot::ResetToStart() {
  Reset(native::start_rows, native::start_columns, native::start_win_row);
  HintHandOver::Reset();
}

void Bot::Shutdown() {
  stop_all_searches();
}

}  // namespace Kolumo
