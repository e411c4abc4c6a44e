// The real program on a full disk and on a read-only disk: it starts, a match is started from the
// setup screen and played, a color is picked and the color screen left, so both settings files
// are saved and both saves fail; it plays on and quits with status 0, logging no error and no
// sanitizer report, and both old files are there byte for byte. Needs root to mount the disks;
// skips elsewhere (tests/reliability/disk_faults_test.cpp has a fault that needs no root).
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <memory>
#include <string>

#include "platform/json.h"
#include "platform/services.h"
#include "tests/common/program.h"
#include "tests/reliability/scratch_disk.h"

namespace kolumo_test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr const char* OLD_MATCH_SETTINGS =
    R"({"Piece":2,"Opponent":2,"Timer":2,"Time":30,"AITime":0,"Rules":0,"boardHeight":8,)"
    R"("boardWidth":9,"winRow":5})";
constexpr const char* OLD_THEME =
    R"({"bg_main":{"key":"bg_main","r":0.1,"g":0.1,"b":0.1,"a":1}})";  // kept whatever it holds

class ProgramOnAFaultyDisk : public ::testing::TestWithParam<const char*> {};

TEST_P(ProgramOnAFaultyDisk, PlaysOnAndKeepsTheOldSettingsFiles) {
  std::string why;
  const std::unique_ptr<ScratchDisk> disk = ScratchDisk::Mount(64 * 1024, why);
  if (!disk) GTEST_SKIP() << why;
  const fs::path data = disk->Path();
  std::ofstream(data / "match_settings.json") << OLD_MATCH_SETTINGS;
  std::ofstream(data / "color_settings.json") << OLD_THEME;
  if (std::string(GetParam()) == "full")
    ASSERT_TRUE(disk->Fill());
  else
    ASSERT_TRUE(disk->SetReadOnly(true));
  const std::string before = Listing(data);

  platform::TemporaryDataFolder work;
  const fs::path played = work.Path() / "played.png";
  const fs::path back = work.Path() / "back.png";
  const fs::path menu = work.Path() / "menu.json";
  std::ofstream(work.Path() / "run.txt") << "wait 0.5\n"
                                            "tap MainMenu/Page/Buttons/Play\n"
                                            "wait 0.5\n"
                                            "tap MatchSetup/Page/Opponent/Buttons/Person\n"
                                            "tap MatchSetup/Page/Width/Buttons/5\n"
                                            "tap MatchSetup/Page/Start\n"
                                            "wait 0.5\n"
                                            "key 3\n"
                                            "wait 0.3\n"
                                            "key 4\n"
                                            "wait 0.3\n"
                                            "screenshot "
                                         << played.string()
                                         << "\n"
                                            "tap Match/Actions/Close\n"
                                            "wait 0.5\n"
                                            "dump "
                                         << menu.string()
                                         << "\n"
                                            "tap MainMenu/Page/Buttons/Settings\n"
                                            "wait 0.5\n"
                                            "tap Settings/Page/Colors/Line6/Board\n"
                                            "wait 0.4\n"
                                            "tap Settings/ColorDialog/Content/Picker\n"
                                            "wait 0.2\n"
                                            "tap Settings/ColorDialog/Content/Done\n"
                                            "wait 0.4\n"
                                            "tap Settings/Page/Header/Back\n"
                                            "wait 0.5\n"
                                            "screenshot "
                                         << back.string() << "\nquit\n";

  Program program;
  const fs::path log = work.Path() / "kolumo.log";
  ASSERT_TRUE(program.Start(
      KOLUMO_EXE,
      {"--offscreen", "--data-dir", data.string(), "--script", (work.Path() / "run.txt").string()},
      log, why))
      << why;
  const Program::Exit exit = program.Wait(60s);
  const std::string output = ReadBytes(log);
  EXPECT_TRUE(exit.exited) << output;
  EXPECT_EQ(exit.status, 0) << output;
  EXPECT_EQ(SanitizerReport(log), "");
  EXPECT_EQ(output.find("error"), std::string::npos) << output;
  EXPECT_TRUE(fs::exists(played)) << "the match was played";
  EXPECT_TRUE(fs::exists(back)) << "the color screen was left";
  EXPECT_EQ(ReadBytes(data / "match_settings.json"), OLD_MATCH_SETTINGS);
  EXPECT_EQ(ReadBytes(data / "color_settings.json"), OLD_THEME);
  EXPECT_EQ(Listing(data), before) << "no temporary file is left behind";
  // The match the disk could not keep is still offered for the rest of the run.
  const auto dumped = platform::ParseOrderedJson(ReadBytes(menu));
  ASSERT_TRUE(dumped) << ReadBytes(menu);
  bool offered = false;
  for (const auto& object : (*dumped)["objects"])
    if (object.value("path", "") == "MainMenu/Page/Buttons/Continue")
      offered = object.value("active", false);
  EXPECT_TRUE(offered) << "Continue is not offered after the match was closed";
}

INSTANTIATE_TEST_SUITE_P(Disks, ProgramOnAFaultyDisk, ::testing::Values("full", "readonly"),
                         [](const auto& info) {
                           return std::string(info.param) == "full" ? "Full" : "ReadOnly";
                         });

}  // namespace
}  // namespace kolumo_test
