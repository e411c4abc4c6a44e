// Iterations per second of one tree, the real search against the plain one, and the level-5 move.
#include <benchmark/benchmark.h>

#include "opponent/native/bot_mcts.h"
#include "tests/opponent/native/literal_search.h"

namespace {

native::SearchOptions Options(int32_t trees, int32_t iterations) {
  native::SearchOptions options;
  options.thread_count = trees;
  options.max_iterations = iterations;
  options.max_time = 1e6;
  return options;
}

// One tree of 10,000 iterations on the empty 7 x 6 board.
void BM_OneTree(benchmark::State& state) {
  const native::ColumnGame game;
  for (auto _ : state)
    benchmark::DoNotOptimize(native::run_search(game, Options(1, 10000)));
  state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_OneTree)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_OneTreePlain(benchmark::State& state) {
  const native::ColumnGame game;
  for (auto _ : state)
    benchmark::DoNotOptimize(literal::choose_move(game, Options(1, 10000)));
  state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_OneTreePlain)->Unit(benchmark::kMillisecond)->UseRealTime();

// The level-5 move on the empty board: eight trees of 480,000 iterations.
void BM_LevelFiveMove(benchmark::State& state) {
  const native::ColumnGame game;
  for (auto _ : state)
    benchmark::DoNotOptimize(native::run_search(game, Options(8, 480000)));
  state.SetItemsProcessed(state.iterations() * 8 * 480000);
}
BENCHMARK(BM_LevelFiveMove)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
