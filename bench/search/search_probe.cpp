// One search per run, for measurements that need a whole process:
//   kolumo_search_probe real|plain TREES ITERATIONS [ROWS COLUMNS WIN]
//                                                     search an empty board, 7 x 6 with four in a
//                                                     row unless given (callgrind)
//   kolumo_search_probe memory                        peak memory of a level-5 search per node
//   kolumo_search_probe signature                     games and columns over fixed positions
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>

#include "opponent/native/bot_mcts.h"
#include "tests/opponent/native/literal_search.h"

namespace {

// A level-5 time limit by default; the instruction counts use one out of reach, since a search
// under valgrind runs many times slower and must still end by its iteration limit.
native::SearchOptions Options(int32_t trees, int32_t iterations, double max_time = 18) {
  native::SearchOptions options;
  options.thread_count = trees;
  options.max_iterations = iterations;
  options.max_time = max_time;
  return options;
}

double CpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
}

long PeakKilobytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

int Memory() {
  const native::ColumnGame game;
  // The idle process: threads started once, tiny trees.
  native::run_search(game, Options(8, 10));
  const long idle = PeakKilobytes();
  const double cpu_start = CpuSeconds();
  const auto start = std::chrono::steady_clock::now();
  const native::SearchResult result = native::run_search(game, Options(8, 480000));
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  const double cpu_per_tree = (CpuSeconds() - cpu_start) / 8;
  const long peak = PeakKilobytes();
  std::printf("level-5 move on the empty 7x6 board: column %d in %.3f s, %lld games\n", result.move,
              seconds, static_cast<long long>(result.games_played));
  std::printf("processor time per tree %.3f s: %.0f iterations per second per tree\n", cpu_per_tree,
              480000 / cpu_per_tree);
  std::printf("peak %ld KiB, idle %ld KiB, %lld nodes: %.1f bytes per node\n", peak, idle,
              static_cast<long long>(result.nodes), (peak - idle) * 1024.0 / result.nodes);
  std::printf("node storage of all trees together: %.1f bytes per node\n",
              static_cast<double>(result.node_bytes) / result.nodes);
  return 0;
}

// A change that alters any choice changes this output.
int Signature() {
  std::mt19937_64 random(1);
  long long games = 0;
  std::printf("columns:");
  for (int i = 0; i < 40; ++i) {
    native::ColumnGame game(std::uniform_int_distribution<int>(4, 12)(random),
                            std::uniform_int_distribution<int>(4, 12)(random),
                            std::uniform_int_distribution<int>(3, 5)(random));
    const int prefix = std::uniform_int_distribution<int>(0, game.num_cols)(random);
    for (int m = 0; m < prefix && game.can_move(); ++m)
      game.random_drop(random);
    if (game.legal_moves().size() < 2) continue;
    const native::SearchResult result = native::run_search(game, Options(8, 2000));
    games += result.games_played;
    std::printf(" %d", result.move);
  }
  std::printf("\ngames played: %lld\n", games);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::strcmp(argv[1], "memory") == 0) return Memory();
  if (argc == 2 && std::strcmp(argv[1], "signature") == 0) return Signature();
  if (argc == 4 || argc == 7) {
    const native::ColumnGame game =
        argc == 7 ? native::ColumnGame(std::atoi(argv[4]), std::atoi(argv[5]), std::atoi(argv[6]))
                  : native::ColumnGame();
    const native::SearchOptions options = Options(std::atoi(argv[2]), std::atoi(argv[3]), 1e6);
    if (std::strcmp(argv[1], "real") == 0) {
      std::printf("column %d\n", native::run_search(game, options).move);
      return 0;
    }
    if (std::strcmp(argv[1], "plain") == 0) {
      std::printf("column %d\n", literal::choose_move(game, options).move);
      return 0;
    }
  }
  std::fprintf(stderr,
               "usage: %s real|plain TREES ITERATIONS [ROWS COLUMNS WIN] | memory | signature\n",
               argv[0]);
  return 2;
}
