// tests/common/fixture.h - the fixture of tests that touch the game's process-wide state.
//
// How a test uses it: `class MyTest : public kolumo_test::KolumoTest {};` (or TEST_F on
// KolumoTest itself). For every test it
//   - resets every process-wide state before and after the test (process_state.h),
//   - installs a fresh temporary data folder, so FileManager and the settings files read and
//     write real files that no other test sees (DataFolder() is its path),
//   - installs a manual task runner in place of the thread pool (Tasks() runs what was posted),
//   - installs a file writer that writes at once, so the kept match and the statistics are on
//     disk as soon as the game hands them over (Writer() counts the writes),
//   - makes a headless driver on first use of Driver() (fake clock, screen, log, browser, ads),
//     destroyed before the state is reset again, so every OnDestroy still finds its bus.
// Services the test installs itself on top of these must be removed by the test.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "core/file_writer.h"
#include "platform/headless_driver.h"
#include "platform/services.h"
#include "platform/thread_pool.h"
#include "tests/common/process_state.h"

namespace kolumo_test {

class KolumoTest : public ::testing::Test {
 protected:
  KolumoTest() { ResetProcessState(); }
  ~KolumoTest() override {
    driver_.reset();
    ResetProcessState();
  }

  platform::HeadlessDriver& Driver() {
    if (!driver_) driver_ = std::make_unique<platform::HeadlessDriver>();
    return *driver_;
  }
  bool HasDriver() const { return driver_ != nullptr; }
  // Ends the driver now (every OnDestroy runs); the next Driver() makes a fresh one.
  void EndDriver() { driver_.reset(); }

  std::filesystem::path DataFolder() const { return folder_.Path(); }
  platform::ManualTaskRunner& Tasks() { return *tasks_; }
  App::InlineFileWriter& Writer() { return writer_; }

 private:
  platform::TemporaryDataFolder folder_;
  platform::ScopedService<platform::DataFolder> folderGuard_{folder_};
  platform::ScopedManualTaskRunner tasks_;
  App::InlineFileWriter writer_;
  platform::ScopedService<App::FileWriter> writerGuard_{writer_};
  std::unique_ptr<platform::HeadlessDriver> driver_;
};

}  // namespace kolumo_test
