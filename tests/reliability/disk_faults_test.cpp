// Disk faults under the game's own writes: a full disk, a read-only disk and a size limit that
// cuts a write short, while a match is started (match_settings.json) and the settings screen is
// left (color_settings.json). Each must leave both old files byte for byte, leave no temporary
// file behind, let the game go on with the settings in memory, and let the next read of each
// file find the old values. Once the fault is gone, the next writes succeed.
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
#include <vector>

#include "core/file_manager.h"
#include "core/main.h"
#include "screens/setup/match_setup_main.h"
#include "tests/common/event_recorder.h"
#include "tests/common/fixture.h"
#include "tests/common/program.h"
#include "tests/reliability/scratch_disk.h"
#include "theme/color_registry.h"
#include "theme/setup_colors.h"

namespace kolumo_test {
namespace {

namespace fs = std::filesystem;
using App::Events;

using App::Settings::KColor;
using Engine::Scene::MatchSetup::MatchSetupMain;

constexpr const char* SETTINGS = "match_settings.json";
constexpr const char* THEME = "color_settings.json";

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
  // What the settings screen does with a picked color when it is left.
  static void PickBoardColor(platform::Color color) {
    KColor::Set(App::Defines::BOARD_BG_COLOR_KEY, color);
    KColor::Save();
  }
  static platform::Color BoardColor() { return KColor::Get(App::Defines::BOARD_BG_COLOR_KEY); }

  fs::path folder_;
  Fault fault_;

 private:
  std::unique_ptr<ScratchDisk> disk_;
  std::unique_ptr<platform::DirectoryDataFolder> installed_;
  std::unique_ptr<platform::ScopedService<platform::DataFolder>> guard_;
  std::unique_ptr<FileSizeLimit> limit_;
};

TEST_P(DiskFaults, FailedSavesKeepTheOldFilesAndTheGameGoesOn) {
  MakeFault();
  if (IsSkipped()) return;
  ASSERT_EQ(App::FileManager::GetDataFolder(), folder_);
  Kolumo::SetupColors::Load();

  // A first match and a first visit to the settings screen write the files that must survive.
  MatchSetupMain::Load();
  Choose(App::Piece::Second, App::BoardWidth::BOARD_WIDTH_9, App::WinRow::Row_5);
  StartMatch();
  PickBoardColor({0.25f, 0.5f, 0.75f, 1});
  const std::string oldSettings = ReadBytes(folder_ / SETTINGS);
  const std::string oldTheme = ReadBytes(folder_ / THEME);
  ASSERT_NE(oldSettings.find("\"boardWidth\":9"), std::string::npos) << oldSettings;
  ASSERT_NE(oldTheme.find("\"r\":0.25,\"g\":0.5,\"b\":0.75"), std::string::npos) << oldTheme;

  fault_.start();
  if (HasFatalFailure()) return;
  Choose(App::Piece::First, App::BoardWidth::BOARD_WIDTH_12, App::WinRow::Row_6);
  EventRecorder afterTheSave;  // subscribed after the setting handlers: hears the same raise
  EXPECT_NO_THROW(StartMatch());
  EXPECT_EQ(afterTheSave.Of(Events::Local_Match_Start).size(), 1u)
      << "the raise that loads the match went on past the failed save";
  EXPECT_NO_THROW(PickBoardColor({1, 0, 0, 1}));
  EXPECT_EQ(ReadBytes(folder_ / SETTINGS), oldSettings) << fault_.name;
  EXPECT_EQ(ReadBytes(folder_ / THEME), oldTheme) << fault_.name;
  std::vector<std::string> expected{SETTINGS, THEME};
  if (!fault_.extraFiles.empty()) expected.push_back(fault_.extraFiles);
  EXPECT_EQ(Listing(folder_), Names(expected)) << "no temporary file is left behind";
  EXPECT_EQ(MatchSetupMain::boardWidth, App::BoardWidth::BOARD_WIDTH_12)
      << "the match plays with the settings chosen";
  EXPECT_EQ(BoardColor(), (platform::Color{1, 0, 0, 1})) << "the screens show the color picked";

  // The next visit to the setup screen, and the next start, read what the files still hold.
  MatchSetupMain::Load();
  EXPECT_EQ(MatchSetupMain::boardWidth, App::BoardWidth::BOARD_WIDTH_9);
  EXPECT_EQ(MatchSetupMain::winRow, App::WinRow::Row_5);
  EXPECT_EQ(MatchSetupMain::Piece, App::Piece::Second);
  EXPECT_TRUE(KColor::Load());
  EXPECT_EQ(BoardColor(), (platform::Color{0.25f, 0.5f, 0.75f, 1}));

  // Once the disk has room again, the next writes succeed.
  fault_.end();
  if (HasFatalFailure()) return;
  Choose(App::Piece::First, App::BoardWidth::BOARD_WIDTH_12, App::WinRow::Row_6);
  StartMatch();
  PickBoardColor({1, 0, 0, 1});
  EXPECT_NE(ReadBytes(folder_ / SETTINGS).find("\"boardWidth\":12"), std::string::npos);
  EXPECT_NE(ReadBytes(folder_ / THEME).find("\"r\":1,\"g\":0,\"b\":0"), std::string::npos);
  EXPECT_EQ(Listing(folder_), Names({SETTINGS, THEME}));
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
