#include "platform/thread_pool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>

namespace {

TEST(ThreadPool, ShutdownWaitsOnlyForRunningTasksAndDropsLaterOnes) {
  platform::ThreadPool pool;
  std::promise<void> started, release;
  std::shared_future<void> released = release.get_future().share();
  std::atomic<int> ran{0};
  pool.Post([&] {
    started.set_value();
    released.wait();
    ++ran;
  });
  started.get_future().wait();

  auto shutdown = std::async(std::launch::async, [&] { pool.Shutdown(); });
  release.set_value();
  shutdown.get();
  EXPECT_EQ(ran, 1);

  pool.Post([&] { ++ran; });  // after shutdown: dropped, not run
  EXPECT_EQ(ran, 1);
}

TEST(ThreadPool, ATaskThatFindsEveryWorkerBusyGetsItsOwn) {
  platform::ThreadPool pool;
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  std::promise<void> second;
  pool.Post([released] { released.wait(); });  // an abandoned search still running
  pool.Post([&] { second.set_value(); });
  second.get_future().wait();  // ran although the first task still holds its worker
  release.set_value();
}

TEST(ManualTaskRunner, KeepsTasksUntilTheTestRunsThem) {
  platform::ScopedManualTaskRunner runner;
  int ran = 0;
  platform::TaskRunner::Background().Post([&] { ++ran; });
  EXPECT_EQ(runner->Pending(), 1u);
  EXPECT_EQ(ran, 0);
  runner->RunAll();
  EXPECT_EQ(ran, 1);
  EXPECT_EQ(runner->Posted(), 1u);
}

}  // namespace
