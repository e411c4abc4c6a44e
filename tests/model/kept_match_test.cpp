// The process's kept match: what the data folder holds is offered, moved aside or counted, the
// match last kept is what is offered afterwards, and Continue hands it to the match screen.
#include "model/kept_match.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "model/match_settings.h"
#include "platform/services.h"
#include "tests/common/fixture.h"
#include "tests/common/program.h"

namespace {

namespace fs = std::filesystem;
using Engine::Scene::Match::KeptMatch;
using Engine::Scene::Match::MatchRecord;
using Engine::Scene::Match::StatisticsStore;
using Settings = Engine::Scene::MatchSetup::MatchSetupSettings;
using kolumo_test::ReadBytes;

// Four moves on 7 x 6 against level 2, the first side to move.
constexpr const char* UNFINISHED =
    R"({"version":1,"width":7,"height":6,"winRow":4,"opponent":2,"level":2,"piece":2,)"
    R"("timer":1,"time":6,"moves":[[3,359000],[3,358000],[4,357000],[2,355000]],)"
    R"("timeLeftMs":[355000,356500],"toMove":1,"score":[1,0,2]})";
// The first side (holding the first piece) made a line of four in column 0.
constexpr const char* WON =
    R"({"version":1,"width":7,"height":6,"winRow":4,"opponent":2,"level":5,"piece":1,)"
    R"("timer":1,"time":6,"moves":[[0,359000],[1,359000],[0,358000],[1,358000],[0,357000],)"
    R"([1,357000],[0,356000]],"timeLeftMs":[356000,357000],"toMove":1,"score":[0,0,0]})";
constexpr const char* MATCH_SETTINGS =
    R"({"Piece":1,"Opponent":1,"Timer":2,"Time":30,"AITime":0,"Rules":0,"boardHeight":8,)"
    R"("boardWidth":9,"winRow":5})";
constexpr const char* THEME = R"({"bg_main":{"key":"bg_main","r":0.1,"g":0.2,"b":0.3,"a":1}})";

class Kept : public kolumo_test::KolumoTest {
 protected:
  void SetUp() override {
    std::ofstream(DataFolder() / "match_settings.json") << MATCH_SETTINGS;
    std::ofstream(DataFolder() / "color_settings.json") << THEME;
  }
  void Put(const std::string& text) { std::ofstream(File(), std::ios::binary) << text; }
  fs::path File() const { return DataFolder() / "match_in_progress.json"; }
  fs::path Aside() const { return DataFolder() / "match_in_progress.json.bad"; }
  void ExpectSettingsFilesUntouched() {
    EXPECT_EQ(ReadBytes(DataFolder() / "match_settings.json"), MATCH_SETTINGS);
    EXPECT_EQ(ReadBytes(DataFolder() / "color_settings.json"), THEME);
  }
};

TEST_F(Kept, AnUnfinishedMatchIsOfferedAndNothingIsWritten) {
  Put(UNFINISHED);
  const MatchRecord* kept = KeptMatch::Unfinished();
  ASSERT_NE(kept, nullptr);
  EXPECT_EQ(kept->Describe(), "7x6, against level 2, move 5");
  EXPECT_EQ(ReadBytes(File()), UNFINISHED);
  EXPECT_EQ(Writer().Writes(), 0u);
  ExpectSettingsFilesUntouched();
}

// The table of damaged files: none is offered, each is moved aside (replacing an older one) with
// one log line, and neither settings file is read or written.
TEST_F(Kept, ADamagedOrForeignFileIsMovedAsideWithOneLogLineAndNothingIsOffered) {
  const std::string unfinished = UNFINISHED;
  std::string fullColumn = unfinished;
  fullColumn.replace(fullColumn.find("[[3,359000],[3,358000],[4,357000],[2,355000]]"), 45,
                     "[[3,359000],[3,358000],[3,357000],[3,355000],[3,354000],[3,353000],"
                     "[3,352000]]");
  std::string afterWin = WON;
  afterWin.replace(afterWin.find("[0,356000]]"), 11, "[0,356000],[2,356500]]");
  struct Case {
    const char* name;
    std::string text;
  };
  const std::vector<Case> cases = {
      {"not JSON", "this is not a match"},
      {"another version", std::string(R"({"version":2)") + unfinished.substr(unfinished.find(','))},
      {"a move into a full column", fullColumn},
      {"a move after a win", afterWin},
      {"a board of 99", unfinished.substr(0, unfinished.find("\"width\":7")) + "\"width\":99" +
                            unfinished.substr(unfinished.find("\"width\":7") + 9)},
      {"a truncated file", unfinished.substr(0, 60)},
      {"an empty file", ""},
  };
  for (const Case& c : cases) {
    kolumo_test::ResetProcessState();
    platform::RecordingLog log;
    platform::ScopedService<platform::DebugLog> logging(log);
    std::ofstream(Aside()) << "an older damaged file";
    Put(c.text);
    EXPECT_EQ(KeptMatch::Unfinished(), nullptr) << c.name;
    EXPECT_FALSE(fs::exists(File())) << c.name;
    EXPECT_EQ(ReadBytes(Aside()), c.text) << c.name;
    EXPECT_EQ(log.Lines().size(), 1u) << c.name;
    if (!log.Lines().empty()) {
      EXPECT_NE(log.Lines()[0].text.find("match_in_progress.json"), std::string::npos) << c.name;
    }
    EXPECT_TRUE(StatisticsStore::Get().Empty()) << c.name;
    ExpectSettingsFilesUntouched();
  }
}

// A program ended (kill -9) after the end of a game, before the players moved on: the next run
// counts it once and keeps no file.
TEST_F(Kept, AFinishedGameFoundAtTheStartIsCountedOnceAndTheFileGoes) {
  Put(WON);
  EXPECT_EQ(KeptMatch::Unfinished(), nullptr);
  EXPECT_FALSE(fs::exists(File()));
  EXPECT_FALSE(fs::exists(Aside()));
  const auto& stats = StatisticsStore::Get();
  ASSERT_EQ(stats.opponents.count("level5"), 1u);
  EXPECT_EQ(stats.opponents.at("level5").won, 1);
  EXPECT_EQ(stats.boards.at("7x6/4").won, 1);
  EXPECT_EQ(KeptMatch::Unfinished(), nullptr);
  EXPECT_EQ(StatisticsStore::Get().opponents.at("level5").won, 1) << "counted once";
  ExpectSettingsFilesUntouched();
}

TEST_F(Kept, TheMatchLastKeptIsOfferedEvenWhenItsWriteFailed) {
  std::string why;
  const auto record = MatchRecord::FromJson(UNFINISHED, why);
  ASSERT_TRUE(record) << why;
  EXPECT_EQ(KeptMatch::Unfinished(), nullptr);
  fs::remove_all(DataFolder());  // from now on every write fails
  KeptMatch::Keep(*record);
  EXPECT_FALSE(KeptMatch::Flush());
  ASSERT_NE(KeptMatch::Unfinished(), nullptr);
  EXPECT_EQ(*KeptMatch::Unfinished(), *record);
  KeptMatch::Forget();
  EXPECT_EQ(KeptMatch::Unfinished(), nullptr);
}

TEST_F(Kept, KeepingWritesTheFileAndForgettingRemovesIt) {
  std::string why;
  const auto record = MatchRecord::FromJson(UNFINISHED, why);
  ASSERT_TRUE(record) << why;
  KeptMatch::Keep(*record);
  EXPECT_EQ(ReadBytes(File()), record->ToJson());
  KeptMatch::Reset();  // a new run reads it from the file
  ASSERT_NE(KeptMatch::Unfinished(), nullptr);
  KeptMatch::Forget();
  EXPECT_FALSE(fs::exists(File()));
  ExpectSettingsFilesUntouched();
}

TEST_F(Kept, ContinueHandsTheMatchOverOnceAndSetsTheSettingsInMemoryOnly) {
  Put(UNFINISHED);
  ASSERT_NE(KeptMatch::Unfinished(), nullptr);
  KeptMatch::Resume(*KeptMatch::Unfinished());
  EXPECT_EQ(Settings::Opponent, App::Opponent::AI);
  EXPECT_EQ(Settings::AILevel, App::AILevel::AILevel_2);
  EXPECT_EQ(Settings::Piece, App::Piece::Second);
  EXPECT_EQ(Settings::boardWidth, App::BoardWidth::BOARD_WIDTH_7);
  EXPECT_EQ(Settings::Timer, App::Timer::Game);
  const auto taken = KeptMatch::TakeResume();
  ASSERT_TRUE(taken);
  EXPECT_EQ(taken->moves.size(), 4u);
  EXPECT_FALSE(KeptMatch::TakeResume()) << "handed over once";
  ExpectSettingsFilesUntouched();
}

}  // namespace
