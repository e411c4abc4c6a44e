#include "platform/thread_pool.h"

#include <atomic>
#include <exception>
#include <string>
#include <system_error>

#include "platform/services.h"

namespace platform {

namespace {
std::atomic<TaskRunner*> installed{nullptr};
}  // namespace

TaskRunner& TaskRunner::Background() {
  if (TaskRunner* runner = installed.load(std::memory_order_acquire)) return *runner;
  static ThreadPool pool;
  return pool;
}

void TaskRunner::InstallBackground(TaskRunner* runner) {
  installed.store(runner, std::memory_order_release);
}

ThreadPool::ThreadPool(std::size_t max_workers) : max_workers_(max_workers > 0 ? max_workers : 1) {}

ThreadPool::~ThreadPool() {
  Shutdown();
}

void ThreadPool::Post(Task task) {
  std::lock_guard lock(mutex_);
  if (stopping_) return;
  queue_.push_back(std::move(task));
  if (idle_ >= queue_.size() || workers_.size() >= max_workers_) {
    wake_.notify_one();
  } else {
    try {
      workers_.emplace_back([this] { Work(); });
    } catch (const std::system_error& error) {
      // No thread to be had: the task waits for a worker that is already running, if any.
      LogError(std::string("background task: no new worker: ") + error.what());
    }
  }
}

std::size_t ThreadPool::Busy() const {
  std::lock_guard lock(mutex_);
  return queue_.size() + running_;
}

std::size_t ThreadPool::WorkerCount() const {
  std::lock_guard lock(mutex_);
  return workers_.size();
}

void ThreadPool::Shutdown() {
  std::vector<std::thread> workers;
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
    queue_.clear();
    workers.swap(workers_);
  }
  wake_.notify_all();
  for (std::thread& worker : workers)
    worker.join();
}

void ThreadPool::Work() {
  std::unique_lock lock(mutex_);
  for (;;) {
    ++idle_;
    wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
    --idle_;
    if (stopping_) return;
    Task task = std::move(queue_.front());
    queue_.pop_front();
    ++running_;
    lock.unlock();
    // A task's failure is logged and ends only that task: left to escape, it would end the
    // whole program from a thread nobody watches.
    try {
      task();
    } catch (const std::exception& error) {
      LogError(std::string("background task failed: ") + error.what());
    } catch (...) {
      LogError("background task failed");
    }
    task = nullptr;  // what the task holds goes before it counts as done
    lock.lock();
    --running_;
  }
}

bool ManualTaskRunner::RunOne() {
  if (queue_.empty()) return false;
  Task task = std::move(queue_.front());
  queue_.pop_front();
  ++running_;
  struct Done {
    std::size_t& running;
    ~Done() { --running; }
  } done{running_};
  task();
  return true;
}

}  // namespace platform
