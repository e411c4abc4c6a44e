// platform/thread_pool.h - fire-and-forget background tasks.
//
// The game posts one task per computer turn and never waits for it. Tasks run on worker threads;
// a task that finds every worker busy gets a new one up to a fixed number of workers, and waits
// in line beyond that, so quick restarts cannot pile up threads. Two workers are enough for the
// game: the live turn's search and an abandoned one that is stopping (an abandoned search stops
// within an iteration, see opponent/hand_over.h). Posting happens on the main thread; workers
// touch only their task.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace platform {

class TaskRunner {
 public:
  using Task = std::function<void()>;
  virtual ~TaskRunner() = default;
  virtual void Post(Task task) = 0;
  // Tasks posted and not yet finished: queued or running. A script's `idle` waits for 0. Runners
  // that cannot tell report 0.
  virtual std::size_t Busy() const { return 0; }

  // The runner background work goes to: a process-wide ThreadPool unless one was installed.
  static TaskRunner& Background();
  // Installs `runner` (not owned); nullptr goes back to the process-wide pool.
  static void InstallBackground(TaskRunner* runner);
};

class ThreadPool final : public TaskRunner {
 public:
  static constexpr std::size_t kDefaultMaxWorkers = 2;

  explicit ThreadPool(std::size_t max_workers = kDefaultMaxWorkers);
  ~ThreadPool() override;  // Shutdown()
  ThreadPool(const ThreadPool&) = delete;
  ThreadPool& operator=(const ThreadPool&) = delete;

  void Post(Task task) override;
  std::size_t Busy() const override;
  // Drops tasks that have not started, waits for the running ones and joins every worker.
  // Running tasks must end promptly on their own (the search has its own stop for this).
  void Shutdown();

  // Worker threads started so far; never more than the limit given at construction.
  std::size_t WorkerCount() const;

 private:
  void Work();

  const std::size_t max_workers_;
  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<Task> queue_;
  std::vector<std::thread> workers_;
  std::size_t idle_ = 0;
  std::size_t running_ = 0;
  bool stopping_ = false;
};

// Test double: keeps posted tasks until the test runs them.
class ManualTaskRunner final : public TaskRunner {
 public:
  void Post(Task task) override {
    queue_.push_back(std::move(task));
    ++posted_;
  }
  std::size_t Posted() const { return posted_; }
  std::size_t Pending() const { return queue_.size(); }
  std::size_t Busy() const override { return queue_.size() + running_; }
  // Runs the oldest pending task; false when there is none.
  bool RunOne();
  void RunAll() {
    while (RunOne()) {
    }
  }

 private:
  std::deque<Task> queue_;
  std::size_t posted_ = 0;
  std::size_t running_ = 0;
};

// Installs a ManualTaskRunner as the background runner for the lifetime of the guard (tests).
class ScopedManualTaskRunner {
 public:
  ScopedManualTaskRunner() : previous_(&TaskRunner::Background()) {
    TaskRunner::InstallBackground(&runner_);
  }
  ~ScopedManualTaskRunner() { TaskRunner::InstallBackground(previous_); }
  ScopedManualTaskRunner(const ScopedManualTaskRunner&) = delete;
  ScopedManualTaskRunner& operator=(const ScopedManualTaskRunner&) = delete;

  ManualTaskRunner& operator*() { return runner_; }
  ManualTaskRunner* operator->() { return &runner_; }

 private:
  TaskRunner* previous_;
  ManualTaskRunner runner_;
};

}  // namespace platform
