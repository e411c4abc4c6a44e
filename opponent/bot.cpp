#include "opponent/bot.h"

#include "controller/hand_over.h"
#include "opponent/native/kolumo_native.h"
#include "platform/thread_pool.h"
#include "setup/match_settings.h"

namespace Kolumo {

int32_t Bot::Put(int32_t move) {
  put(move);
  return 1;
}

int32_t Bot::Reset(int32_t rows, int32_t columns, int32_t win_row) {
  reset(rows, columns, win_row);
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

int32_t Bot::Search() {
  using MatchSetupMain = Engine::Scene::MatchSetup::MatchSetupSettings;
  const SearchLimits limits = Limits(MatchSetupMain::AILevel, MatchSetupMain::Time);
  return search(limits.max_time, limits.max_iter);
}

void Bot::StartSearchTask() {
  using Engine::Scene::Match::MatchHandOver;
  // Read here rather than when the task begins: a task that begins only after a new game has
  // started must still carry its own game's index, or its column would be played in the new game.
  const int32_t game = MatchHandOver::gameIndex.load(std::memory_order_relaxed);
  platform::TaskRunner::Background().Post([game] { MatchHandOver::Publish(game, Search()); });
}

void Bot::Shutdown() {
  stop_all_searches();
}

}  // namespace Kolumo
