/*
 * Turns a handed-over file change into a disk write by way of a map of waiting jobs. The static
 * entry points pair the data folder with the writer in force; the threaded writer's Write and
 * Remove both go through Hand, which stores the job and wakes Work, which carries it out with
 * FileManager. Work reports back through counters and a failure flag that stays set until Flush
 * reads it. The inline writer keeps the same flag but has no queue.
 */
#include "core/file_writer.h"

#include <utility>

#include "core/file_manager.h"

namespace App {

namespace {

FileWriter*& Installed() {
  static FileWriter* installed = nullptr;
  return installed;
}

}  // namespace

FileWriter& FileWriter::Current() {
  // Made on first use and joined at exit, after its last write: nothing is left half done.
  static ThreadFileWriter process_writer;
  FileWriter* installed = Installed();
  return installed ? *installed : process_writer;
}

void FileWriter::Install(FileWriter* writer) {
  Installed() = writer;
}

void FileWriter::WriteFile(std::string_view name, std::string text) {
  Current().Write(FileManager::GetDataFolder(), name, std::move(text));
}

void FileWriter::RemoveFile(std::string_view name) {
  Current().Remove(FileManager::GetDataFolder(), name);
}

// ---- ThreadFileWriter -------------------------------------------------------------------------

ThreadFileWriter::~ThreadFileWriter() {
  Shutdown();
}

void ThreadFileWriter::Write(const std::filesystem::path& folder, std::string_view name,
                             std::string text) {
  Hand(Job{folder, std::string(name), false, std::move(text)});
}

void ThreadFileWriter::Remove(const std::filesystem::path& folder, std::string_view name) {
  Hand(Job{folder, std::string(name), true, {}});
}

void ThreadFileWriter::Hand(Job job) {
  const std::string key = (job.folder / job.name).string();
  {
    const std::lock_guard lock(mutex_);
    // Three texts for one file handed over while it waits leave one job: replaced_ grows by 2 and
    // done_ later by 1. A removal replaces a waiting write too, and the reverse.
    auto [at, added] = pending_.try_emplace(key);
    if (!added) ++replaced_;
    at->second = std::move(job);
    if (!thread_.joinable()) {
      // Still true after a Shutdown; left so, the new thread would end as soon as the map was
      // empty.
      stopping_ = false;
      thread_ = std::thread(&ThreadFileWriter::Work, this);
    }
  }
  wake_.notify_one();
}

bool ThreadFileWriter::Flush() {
  std::unique_lock lock(mutex_);
  // An empty map is not enough: Work takes a job out before writing it, so working_ covers that
  // gap.
  idle_.wait(lock, [this] { return pending_.empty() && !working_; });
  const bool ok = !failed_;
  failed_ = false;
  return ok;
}

void ThreadFileWriter::Shutdown() {
  {
    std::unique_lock lock(mutex_);
    if (!thread_.joinable()) return;
    // The thread does what is pending before it looks at `stopping_`.
    stopping_ = true;
  }
  wake_.notify_one();
  // Joined without the lock, which Work needs to finish its last jobs.
  thread_.join();
}

std::size_t ThreadFileWriter::Done() const {
  const std::lock_guard lock(mutex_);
  return done_;
}

std::size_t ThreadFileWriter::Replaced() const {
  const std::lock_guard lock(mutex_);
  return replaced_;
}

void ThreadFileWriter::Work() {
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return !pending_.empty() || stopping_; });
    if (pending_.empty()) return;  // stopping, with nothing left
    // Taken in path order, not in the order handed over. Once erased, a newer text for the same
    // file becomes a fresh entry and is written after this one.
    Job job = std::move(pending_.begin()->second);
    pending_.erase(pending_.begin());
    working_ = true;
    lock.unlock();
    const bool ok =
        static_cast<bool>(job.remove ? FileManager::RemoveFileIn(job.folder, job.name)
                                     : FileManager::WriteToFileIn(job.folder, job.name, job.text));
    lock.lock();
    working_ = false;
    ++done_;
    if (!ok) failed_ = true;
    idle_.notify_all();
  }
}

// ---- InlineFileWriter -------------------------------------------------------------------------

void InlineFileWriter::Write(const std::filesystem::path& folder, std::string_view name,
                             std::string text) {
  ++writes_;
  if (!FileManager::WriteToFileIn(folder, name, text)) failed_ = true;
}

void InlineFileWriter::Remove(const std::filesystem::path& folder, std::string_view name) {
  ++writes_;
  if (!FileManager::RemoveFileIn(folder, name)) failed_ = true;
}

bool InlineFileWriter::Flush() {
  const bool ok = !failed_;
  failed_ = false;
  return ok;
}

}  // namespace App
