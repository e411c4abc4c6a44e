// Placeholder until the native search lands: keeps the interface linkable.
#include "opponent/bot.h"

#include "controller/hand_over.h"
#include "platform/thread_pool.h"

namespace Kolumo {

int32_t Bot::Put(int32_t) { return 1; }
int32_t Bot::Reset(int32_t, int32_t, int32_t) { return 1; }
int32_t Bot::Search() { return 0; }
SearchLimits Bot::Limits(App::AILevel, App::Time) { return {0, 10000}; }

void Bot::StartSearchTask() {
  using Engine::Scene::Match::MatchHandOver;
  const int32_t game = MatchHandOver::gameIndex.load(std::memory_order_relaxed);
  platform::TaskRunner::Background().Post([game] { MatchHandOver::Publish(game, Search()); });
}

void Bot::Shutdown() {}

}  // namespace Kolumo
