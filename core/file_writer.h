// core/file_writer.h - the game's file writes, taken off the main thread.
//
// A write with its flush costs a phone's (or a desktop's) disk several milliseconds, far more than
// a frame can spare, so the files that change during play (the kept match, the statistics) are
// handed to a writer: the main thread gives the whole new text of a file, and the writer replaces
// the file with FileManager's atomic write (temporary file, flush, rename), exactly as the main
// thread would have. Only the newest text of each file is kept: one handed over while an older
// one still waits replaces it, so the file always ends as the last text given, and a burst of
// moves costs one write. A removal is ordered with the writes of its file the same way. Flush()
// waits until everything handed over is on disk: the program's stop, benchmarks and tests.
//
// The folder is taken on the main thread when the text is handed over, so the writer reads no
// service and a folder that changes later (tests) never receives an older folder's file.
//
// Who runs what: Write(), Remove() and Flush() are called on the main thread. ThreadFileWriter
// runs the writes on one thread of its own (not the search's pool: a long search never delays a
// save, and a save never takes a search's worker). The pending texts and the writer's state are
// guarded by one mutex; the writer holds it only to take the next text and to report that it is
// done, never while it writes.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

namespace App {

class FileWriter {
 public:
  virtual ~FileWriter() = default;

  // `text` is to become the whole file `name` in `folder`.
  virtual void Write(const std::filesystem::path& folder, std::string_view name,
                     std::string text) = 0;
  // The file `name` in `folder` is to go.
  virtual void Remove(const std::filesystem::path& folder, std::string_view name) = 0;
  // Waits until everything handed over is done. False when a write or removal failed since the
  // last Flush() (the old file, if any, is then as it was).
  virtual bool Flush() = 0;

  // The same, into the data folder in force now (FileManager::GetDataFolder()).
  static void WriteFile(std::string_view name, std::string text);
  static void RemoveFile(std::string_view name);

  // The writer in force: a process-wide ThreadFileWriter unless one was installed.
  static FileWriter& Current();
  // Installs `writer` (not owned); nullptr goes back to the process-wide one.
  static void Install(FileWriter* writer);
};

class ThreadFileWriter final : public FileWriter {
 public:
  ThreadFileWriter() = default;
  ~ThreadFileWriter() override;  // Shutdown()
  ThreadFileWriter(const ThreadFileWriter&) = delete;
  ThreadFileWriter& operator=(const ThreadFileWriter&) = delete;

  void Write(const std::filesystem::path& folder, std::string_view name, std::string text) override;
  void Remove(const std::filesystem::path& folder, std::string_view name) override;
  bool Flush() override;
  // Does what is pending, then ends the thread. Handing over afterwards starts it again.
  void Shutdown();

  // Files written or removed so far, and texts dropped because a newer one came first.
  std::size_t Done() const;
  std::size_t Replaced() const;

 private:
  struct Job {
    std::filesystem::path folder;
    std::string name;
    bool remove = false;
    std::string text;
  };
  void Hand(Job job);
  void Work();

  mutable std::mutex mutex_;
  std::condition_variable wake_;        // something to do, or stop
  std::condition_variable idle_;        // a job finished
  std::map<std::string, Job> pending_;  // by full path; the newest job of each file
  bool working_ = false;                // a job is being done outside the lock
  bool stopping_ = false;
  bool failed_ = false;
  std::size_t done_ = 0;
  std::size_t replaced_ = 0;
  std::thread thread_;
};

// Test double: does every write and removal at once, on the calling thread.
class InlineFileWriter final : public FileWriter {
 public:
  void Write(const std::filesystem::path& folder, std::string_view name, std::string text) override;
  void Remove(const std::filesystem::path& folder, std::string_view name) override;
  bool Flush() override;
  std::size_t Writes() const { return writes_; }

 private:
  bool failed_ = false;
  std::size_t writes_ = 0;
};

}  // namespace App
