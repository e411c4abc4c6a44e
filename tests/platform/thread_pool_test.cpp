/*
 * Checks when background tasks run, wait or are dropped, both on real worker threads and on a
 * runner that the test steps by hand. The thread tests hold tasks at a shared future until the
 * test sets its promise, so the order of events is forced instead of being left to timing. A
 * second promise tells the test that a task has started or run. The manual runner needs none of
 * this, because its tasks run inside RunOne() or RunAll() on the calling thread.
 */
#include "platform/thread_pool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <stdexcept>
#include <thread>

#include "platform/services.h"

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
  // Shutdown keeps only tasks that are already running, so the test must first know that this one
  // has started.
  started.get_future().wait();

  // Shutdown blocks until the held task ends, so it gets a thread of its own while this one
  // releases the task.
  auto shutdown = std::async(std::launch::async, [&] { pool.Shutdown(); });
  release.set_value();
  shutdown.get();
  EXPECT_EQ(ran, 1);

  pool.Post([&] { ++ran; });  // after shutdown: dropped, not run
  EXPECT_EQ(ran, 1);
}

// Generous: only a pool that never runs the task gets anywhere near it.
constexpr auto kLongWait = std::chrono::seconds(20);

TEST(ThreadPool, ATaskThatFindsEveryWorkerBusyGetsItsOwn) {
  platform::ThreadPool pool;
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  std::promise<void> second;
  // The future is captured by value: pool is declared first and so destroyed last, and the task
  // may still be using its copy when the local one is gone.
  pool.Post([released] { released.wait(); });  // an abandoned search still stopping
  pool.Post([&] { second.set_value(); });
  // Ran although the first task still holds its worker.
  EXPECT_EQ(second.get_future().wait_for(kLongWait), std::future_status::ready);
  EXPECT_EQ(pool.WorkerCount(), 2u);
  release.set_value();
}

TEST(ThreadPool, WorkersStopAtTheLimitAndLaterTasksWaitInLine) {
  platform::ThreadPool pool(2);
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  std::atomic<int> ran{0};
  for (int i = 0; i < 2; ++i)
    pool.Post([released, &ran] {
      released.wait();
      ++ran;
    });
  std::promise<void> third;
  pool.Post([&] { third.set_value(); });
  std::future<void> third_ran = third.get_future();
  // A task that must not run can only be watched for a while, hence the short wait here and the
  // long one for tasks that must run.
  EXPECT_EQ(third_ran.wait_for(std::chrono::milliseconds(100)), std::future_status::timeout)
      << "both workers are busy, so the third task waits";
  EXPECT_EQ(pool.WorkerCount(), 2u);
  release.set_value();
  EXPECT_EQ(third_ran.wait_for(kLongWait), std::future_status::ready);
  EXPECT_EQ(pool.WorkerCount(), 2u) << "the freed worker ran it";
  // The third task can run as soon as one worker is free, perhaps before the other has counted.
  // Shutdown waits for running tasks, which makes the count final.
  pool.Shutdown();
  EXPECT_EQ(ran, 2);
}

TEST(ThreadPool, AFailingTaskIsLoggedAndTheWorkerGoesOn) {
  platform::RecordingLog log;
  // Declared before the pool, so the log is still installed while the pool is being destroyed.
  platform::ScopedService<platform::DebugLog> log_guard(log);
  platform::ThreadPool pool;
  pool.Post([] { throw std::runtime_error("Assertion failed: moves.size() > 0"); });
  // An int is not a std::exception and carries no message, yet it must be caught and logged too.
  pool.Post([] { throw 7; });
  std::promise<void> after;
  pool.Post([&] { after.set_value(); });
  after.get_future().wait();
  // Another worker may still be logging a failure when the last task has run, so the log is read
  // only after Shutdown.
  pool.Shutdown();
  EXPECT_EQ(log.Count("background task failed"), 2);
  EXPECT_TRUE(log.Contains("Assertion failed: moves.size() > 0"));
}

TEST(ManualTaskRunner, KeepsTasksUntilTheTestRunsThem) {
  platform::ScopedManualTaskRunner runner;
  int ran = 0;
  platform::TaskRunner::Background().Post([&] { ++ran; });
  EXPECT_EQ(runner->Pending(), 1u);
  EXPECT_EQ(ran, 0);
  runner->RunAll();
  EXPECT_EQ(ran, 1);
  // Posted() still counts the task after it has run, unlike Pending().
  EXPECT_EQ(runner->Posted(), 1u);
}

}  // namespace

namespace {

TEST(ThreadPool, BusyCountsTasksUntilTheyHaveFinished) {
  platform::ThreadPool pool;
  EXPECT_EQ(pool.Busy(), 0u);
  std::promise<void> started, release;
  std::shared_future<void> released = release.get_future().share();
  pool.Post([&] {
    started.set_value();
    released.wait();
  });
  started.get_future().wait();
  EXPECT_EQ(pool.Busy(), 1u);  // running
  release.set_value();
  // Done only once the task has returned; the worker then goes idle.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  // Setting the promise only lets the task go on; its worker lowers the count a little later. The
  // test therefore polls, with a deadline so that a stuck count fails instead of hanging.
  while (pool.Busy() != 0 && std::chrono::steady_clock::now() < deadline)
    std::this_thread::yield();
  EXPECT_EQ(pool.Busy(), 0u);
}

TEST(ManualTaskRunner, BusyCountsPendingAndRunningTasks) {
  platform::ManualTaskRunner runner;
  std::size_t seen_inside = 0;
  runner.Post([&] { seen_inside = runner.Busy(); });
  runner.Post([] {});
  EXPECT_EQ(runner.Busy(), 2u);
  // Runs the oldest task, which reads Busy() from inside itself. It is still counted at that point
  // and drops out once it returns, taking the count from 2 to 1.
  EXPECT_TRUE(runner.RunOne());
  EXPECT_EQ(seen_inside, 2u);  // itself, running, and the one still queued
  EXPECT_EQ(runner.Busy(), 1u);
  runner.RunAll();
  EXPECT_EQ(runner.Busy(), 0u);
}

}  // namespace
