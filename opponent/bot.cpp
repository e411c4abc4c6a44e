#include "opponent/bot.h"

#include <atomic>
#include <string>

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
  if (put(move) < 0) {
    platform::LogError("computer opponent: move refused: column " + std::to_string(move) +
                       " is full");
    return 0;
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
  return 1;
}

SearchLimits Bot::Limits(App::AILevel level, App::Time time) {
  SearchLimits limits{0, 10000};
  switch (level) {
    case App::AILevel::AILevel_1:
      limits = {3, 10000};
      break;
    case App::AILevel::AILevel_2:
      limits = {3, 60000};
      break;
    case App::AILevel::AILevel_3:
      limits = {8, 120000};
      break;
    case App::AILevel::AILevel_4:
      limits = {8, 240000};
      break;
    case App::AILevel::AILevel_5:
      limits = {18, 480000};
      break;
    default:
      break;
  }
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

void Bot::ResetToStart() {
  Reset(native::start_rows, native::start_columns, native::start_win_row);
}

void Bot::Shutdown() {
  stop_all_searches();
}

}  // namespace Kolumo
