// A solve on a background thread, stopped from the thread that started it, as a computer turn
// or a hint stops one when the game moves on.
#include <gtest/gtest.h>

#include <atomic>
#include <optional>
#include <thread>

#include "opponent/solver/solver.h"

namespace {

TEST(SolverThread, AFlagSetFromAnotherThreadStopsTheSolve) {
  std::atomic<bool> polled{false};
  std::atomic<bool> cancel{false};
  std::optional<int> result = 99;
  uint64_t nodes = 0;
  std::thread worker([&] {
    solver::Solver solver;
    // The empty 7x6 board takes minutes without the book: it cannot end before the flag.
    result = solver.Solve(*solver::Position::Empty(7, 6, 4), [&] {
      polled.store(true);
      return cancel.load();
    });
    nodes = solver.Nodes();
  });
  while (!polled.load()) std::this_thread::yield();
  cancel.store(true);
  worker.join();
  EXPECT_FALSE(result);
  EXPECT_GT(nodes, 0u);
}

TEST(SolverThread, SolversSharingATableAgreeWithOneAlone) {
  const auto table = std::make_shared<solver::TranspositionTable>(16);
  const char* games[] = {"6621566334225", "4464164367315", "2434545345361", "535457453564264"};
  std::optional<int> shared[4];
  std::thread workers[4];
  for (int i = 0; i < 4; ++i) {
    workers[i] = std::thread([&, i] {
      std::vector<int> cols;
      for (const char* d = games[i]; *d; ++d) cols.push_back(*d - '1');
      solver::Solver solver(solver::Options{}, table);
      shared[i] = solver.Solve(*solver::Position::FromColumns(7, 6, 4, cols));
    });
  }
  for (std::thread& w : workers) w.join();
  for (int i = 0; i < 4; ++i) {
    std::vector<int> cols;
    for (const char* d = games[i]; *d; ++d) cols.push_back(*d - '1');
    EXPECT_EQ(shared[i], solver::Solver().Solve(*solver::Position::FromColumns(7, 6, 4, cols)))
        << games[i];
  }
}

}  // namespace
