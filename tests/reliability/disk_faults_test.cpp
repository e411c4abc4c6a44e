// Disk faults under the game's own writes: a full disk, a read-only disk and a size limit that
// cuts a write short. Each must leave the old settings file byte for byte, leave no temporary
// file behind, let the match start with the settings in memory, and let the next visit to the
// setup screen read the old values. Once the fault is gone, the next write succeeds.
// The first two are real tmpfs mounts (root only; they skip elsewhere); the size limit works for
// anyone.
#include <sys/resource.h>

#include <gtest/gtest.h>

#include <cctype>
#include <csignal>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "frame/file_manager.h"
#include "frame/main.h"
#include "setup/match_setup_main.h"
#include "tests/common/event_recorder.h"
#include "tests/common/fixture.h"
#include "tests/reliability/scratch_disk.h"

namespace kolumo_test {
namespace {

namespace fs = std::filesystem;
using App::Events;
using Engine::Scene::MatchSetup::MatchSetupMain;

constexpr const char* SETTINGS = "match_settings.json";

// Limits the size of any file this process writes, as a nearly full disk would; SIGXFSZ is
// ignored meanwhile so the write fails with EFBIG instead of ending the process.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    ::getrlimit(RLIMIT_FSIZE, &saved_);
    previous_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = saved_;
    limit.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &saved_);
    std::signal(SIGXFSZ, previous_);
  }

 private:
  rlimit saved_{};
  void (*previous_)(int) = nullptr;
};

// One fault: where the data folder is, how the fault starts and how it ends.
struct Fault {
  const char* name;
  std::function<void()> start;
  std::function<void()> end;
  std::string extraFiles;  // what the fault itself leaves in the folder
};

class DiskFaults : public KolumoTest, public ::testing::WithParamInterface<const char*> {
 protected:
  // Sets up the fault named by the test's parameter; skips when this machine cannot make it.
  void MakeFault() {
    const std::string kind = GetParam();
    if (kind == "size limit") {
      folder_ = DataFolder();
      fault_ = {"size limit", [this] { limit_ = std::make_unique<FileSizeLimit>(16); },
                [this] { limit_.reset(); }, ""};
      return;
    }
    std::string why;
    disk_ = ScratchDisk::Mount(64 * 1024, why);
    if (!disk_) GTEST_SKIP() << why;
    folder_ = disk_->Path();
    installed_ = std::make_unique<platform::DirectoryDataFolder>(folder_);
    guard_ = std::make_unique<platform::ScopedService<platform::DataFolder>>(*installed_);
    if (kind == "full disk")
      fault_ = {"full disk", [this] { ASSERT_TRUE(disk_->Fill()); }, [this] { disk_->Free(); },
                "filler"};
    else
      fault_ = {"read-only disk", [this] { ASSERT_TRUE(disk_->SetReadOnly(true)); },
                [this] { ASSERT_TRUE(disk_->SetReadOnly(false)); }, ""};
  }

  static void Choose(App::Piece piece, App::BoardWidth width, App::WinRow win) {
    MatchSetupMain::Piece = piece;
    MatchSetupMain::boardWidth = width;
    MatchSetupMain::winRow = win;
  }
  static void StartMatch() { App::Main::Handle(Events::Local_Match_Start); }

  fs::path folder_;
  Fault fault_;

 private:
  std::unique_ptr<ScratchDisk> disk_;
  std::unique_ptr<platform::DirectoryDataFolder> installed_;
  std::unique_ptr<platform::ScopedService<platform::DataFolder>> guard_;
  std::unique_ptr<FileSizeLimit> limit_;
};

TEST_P(DiskFaults, AFailedSaveKeepsTheOldFileAndTheMatchStillStarts) {
  MakeFault();
  if (IsSkipped()) return;
  ASSERT_EQ(App::FileManager::GetDataFolder(), folder_);

  // A first match writes the file that must survive.
  MatchSetupMain::Load();
  Choose(App::Piece::Second, App::BoardWidth::BOARD_WIDTH_9, App::WinRow::Row_5);
  StartMatch();
  const std::string old = ReadBytes(folder_ / SETTINGS);
  ASSERT_NE(old.find("\"boardWidth\":9"), std::string::npos) << old;

  fault_.start();
  if (HasFatalFailure()) return;
  Choose(App::Piece::First, App::BoardWidth::BOARD_WIDTH_12, App::WinRow::Row_6);
  EventRecorder afterTheSave;  // subscribed after the setting handlers: hears the same raise
  EXPECT_NO_THROW(StartMatch());
  EXPECT_EQ(afterTheSave.Of(Events::Local_Match_Start).size(), 1u)
      << "the raise that loads the match went on past the failed save";
  EXPECT_EQ(ReadBytes(folder_ / SETTINGS), old) << fault_.name;
  const std::string expected = fault_.extraFiles.empty()
                                   ? std::string(SETTINGS)
                                   : fault_.extraFiles + " " + std::string(SETTINGS);
  EXPECT_EQ(Listing(folder_), expected) << "no temporary file is left behind";
  EXPECT_EQ(MatchSetupMain::boardWidth, App::BoardWidth::BOARD_WIDTH_12)
      << "the match plays with the settings chosen";

  // The next visit to the setup screen reads what the file still holds.
  MatchSetupMain::Load();
  EXPECT_EQ(MatchSetupMain::boardWidth, App::BoardWidth::BOARD_WIDTH_9);
  EXPECT_EQ(MatchSetupMain::winRow, App::WinRow::Row_5);
  EXPECT_EQ(MatchSetupMain::Piece, App::Piece::Second);

  // Once the disk has room again, the next match start writes.
  fault_.end();
  if (HasFatalFailure()) return;
  Choose(App::Piece::First, App::BoardWidth::BOARD_WIDTH_12, App::WinRow::Row_6);
  StartMatch();
  EXPECT_NE(ReadBytes(folder_ / SETTINGS).find("\"boardWidth\":12"), std::string::npos);
  EXPECT_EQ(Listing(folder_), SETTINGS);
}

INSTANTIATE_TEST_SUITE_P(Faults, DiskFaults,
                         ::testing::Values("full disk", "read-only disk", "size limit"),
                         [](const auto& info) {
                           // "read-only disk" -> ReadOnlyDisk
                           std::string name;
                           bool upper = true;
                           for (const char* c = info.param; *c; ++c) {
                             if (*c == ' ' || *c == '-') {
                               upper = true;
                             } else {
                               name += upper ? static_cast<char>(std::toupper(*c)) : *c;
                               upper = false;
                             }
                           }
                           return name;
                         });

}  // namespace
}  // namespace kolumo_test
