// The statistics: how one game is counted into its opponent's and its board's tallies, every way a
// game ends for every opponent, the file and its refusals, and the process's copy of it.
#include "model/statistics.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/services.h"
#include "tests/common/fixture.h"
#include "tests/common/opponents.h"
#include "tests/common/program.h"

namespace {

namespace fs = std::filesystem;
using Engine::Scene::Match::CountedGame;
using Engine::Scene::Match::Statistics;
using Engine::Scene::Match::STATISTICS_PATH;
using Engine::Scene::Match::StatisticsStore;
using Engine::Scene::Match::Tally;
using For = CountedGame::For;

// A finished game with the given result; the board's size and win length keep the defaults of
// CountedGame unless a test sets them.
CountedGame Game(For result, App::Opponent opponent = App::Opponent::AI,
                 App::AILevel level = App::AILevel::AILevel_3, bool onTime = false) {
  CountedGame game;
  game.opponent = opponent;
  game.level = level;
  game.result = result;
  game.onTime = onTime;
  return game;
}

TEST(Tally, WinsMakeTheStreakAndADrawOrALossEndsIt) {
  struct Step {
    For result;
    bool onTime;
    Tally after;
  };
  // The numbers of a tally are won, drawn, lost, lost on time, streak and best streak. The best
  // stays at 2 while games 4 to 7 build a new streak up to 2, and moves to 3 with the third win in
  // a row in game 8.
  const std::vector<Step> steps = {
      {For::Won, false, {1, 0, 0, 0, 1, 1}},   {For::Won, false, {2, 0, 0, 0, 2, 2}},
      {For::Drawn, false, {2, 1, 0, 0, 0, 2}}, {For::Won, false, {3, 1, 0, 0, 1, 2}},
      {For::Lost, true, {3, 1, 1, 1, 0, 2}},   {For::Won, false, {4, 1, 1, 1, 1, 2}},
      {For::Won, false, {5, 1, 1, 1, 2, 2}},   {For::Won, false, {6, 1, 1, 1, 3, 3}},
      {For::Lost, false, {6, 1, 2, 1, 0, 3}},
  };
  Tally t;
  for (std::size_t i = 0; i < steps.size(); ++i) {
    t.Add(Game(steps[i].result, App::Opponent::AI, App::AILevel::AILevel_3, steps[i].onTime));
    EXPECT_EQ(t, steps[i].after) << "after game " << i + 1;
    EXPECT_TRUE(t.Valid());
  }
  // 6 won + 1 drawn + 2 lost. The loss on time is already among the losses and is not added again.
  EXPECT_EQ(t.Games(), 9);
}

// Every way a game ends, for every opponent: the opponent's tally and the board's both count it.
TEST(Statistics, EveryEndOfEveryOpponentCountsInItsTallyAndItsBoards) {
  const auto& opponents = kolumo_test::EveryOpponent();
  Statistics s;
  for (const kolumo_test::KeyedOpponent& o : opponents) {
    // The order matters for the streaks: a win comes first and last with other results between, so
    // one opponent ends with a streak of 1 and a best of 1.
    for (auto [result, onTime] : {std::pair{For::Won, false},
                                  {For::Lost, false},
                                  {For::Drawn, false},
                                  {For::Lost, true},
                                  {For::Won, true}}) {
      CountedGame game = Game(result, o.who, o.level, onTime);
      game.width = 5;
      game.height = 4;
      game.winRow = 3;
      s.Count(game);
    }
    const Tally& t = s.opponents.at(o.key);
    // Five games: two won, one drawn, two lost. The flag on the last win adds nothing to the
    // losses on time, which stay at 1.
    EXPECT_EQ(t, (Tally{2, 1, 2, 1, 1, 1})) << o.key;
  }
  ASSERT_EQ(s.boards.size(), 1u);
  // The key is width x height / win length. Eight opponents with five games each give 8 x 2 = 16
  // wins, 8 draws, 16 losses and 8 losses on time in this one tally.
  EXPECT_EQ(s.boards.at("5x4/3"), (Tally{16, 8, 16, 8, 1, 2}))
      << "a win ends one opponent and opens the next";
  EXPECT_EQ(s.opponents.size(), 8u);
  // Levels the game does not offer count for their board only.
  EXPECT_EQ(Statistics::OpponentKey(App::Opponent::AI, App::AILevel::AILevel_7), "");
}

TEST(Statistics, TheFileReadsBackToTheSameTallies) {
  Statistics s;
  s.Count(Game(For::Won));
  s.Count(Game(For::Lost, App::Opponent::Human));
  // The third game brings in another level and a board with two-digit sides, so the keys read back
  // are not all of one shape.
  CountedGame big = Game(For::Drawn, App::Opponent::AI, App::AILevel::AILevel_5);
  big.width = 15;
  big.height = 13;
  big.winRow = 7;
  s.Count(big);
  std::string why;
  const auto read = Statistics::FromJson(s.ToJson(), why);
  ASSERT_TRUE(read) << why;
  EXPECT_EQ(*read, s);
  // Even with nothing counted, the version and both objects are written; the reader refuses a file
  // that lacks the boards.
  EXPECT_EQ(Statistics().ToJson(), R"({"version":1,"opponents":{},"boards":{}})");
}

TEST(Statistics, ADamagedOrForeignFileIsRefusedWhole) {
  // A tally that keeps the rules between its numbers: losses on time within the losses, and a
  // streak no longer than the best.
  const std::string good =
      R"({"won":1,"drawn":0,"lost":2,"lostOnTime":1,"streak":0,"bestStreak":1})";
  const auto file = [&](const std::string& opponents, const std::string& boards = "{}") {
    return R"({"version":1,"opponents":)" + opponents + R"(,"boards":)" + boards + "}";
  };
  // Shows first that the helper and the good tally make an accepted file. The refusals below then
  // come from what a case changes and not from the shape they share.
  ASSERT_TRUE([&] {
    std::string why;
    return Statistics::FromJson(file(R"({"level2":)" + good + "}", R"({"7x6/4":)" + good + "}"),
                                why)
        .has_value();
  }());
  struct Case {
    const char* name;
    std::string text;
  };
  // The truncated text is cut after 40 characters, inside the name of the first count. Some cases
  // are well-formed JSON and fail on the rules alone, such as 2 losses on time among 1 loss.
  // Accepting 07x6/4 would give the board 7x6/4 a second key and split its tally.
  const std::vector<Case> cases = {
      {"not JSON", "statistics"},
      {"empty", ""},
      {"truncated", file(R"({"level2":)" + good + "}").substr(0, 40)},
      {"another version", R"({"version":2,"opponents":{},"boards":{}})"},
      {"no boards", R"({"version":1,"opponents":{}})"},
      {"a level of 6", file(R"({"level6":)" + good + "}")},
      {"a level by its number", file(R"({"level12":)" + good + "}")},
      {"a board of 99", file("{}", R"({"99x6/4":)" + good + "}")},
      {"a board without its line", file("{}", R"({"7x6":)" + good + "}")},
      {"a board written 07x6", file("{}", R"({"07x6/4":)" + good + "}")},
      {"a negative count", file(R"({"person":{"won":-1,"drawn":0,"lost":0,"lostOnTime":0,)"
                                R"("streak":0,"bestStreak":0}})")},
      {"a count that is not whole",
       file(
           R"({"person":{"won":1.5,"drawn":0,"lost":0,"lostOnTime":0,"streak":0,"bestStreak":0}})")},
      {"more losses on time than losses",
       file(R"({"person":{"won":0,"drawn":0,"lost":1,"lostOnTime":2,"streak":0,"bestStreak":0}})")},
      {"a streak longer than the best",
       file(R"({"person":{"won":3,"drawn":0,"lost":0,"lostOnTime":0,"streak":3,"bestStreak":2}})")},
      {"a count missing", file(R"({"person":{"won":3}})")},
  };
  for (const Case& c : cases) {
    std::string why;
    EXPECT_FALSE(Statistics::FromJson(c.text, why).has_value()) << c.name;
    // A refusal must come with a reason for the caller to report.
    EXPECT_FALSE(why.empty()) << c.name;
  }
}

// ---- The process's copy
// ---------------------------------------------------------------------------

class Store : public kolumo_test::KolumoTest {
 protected:
  fs::path File() const { return DataFolder() / std::string(STATISTICS_PATH); }
};

TEST_F(Store, CountingWritesTheFileAndANewRunReadsItBack) {
  // The first look finds no file, which counts as empty statistics and not as an error.
  EXPECT_TRUE(StatisticsStore::Get().Empty());
  EXPECT_FALSE(fs::exists(File())) << "looking writes nothing";
  StatisticsStore::Count(Game(For::Won));
  StatisticsStore::Count(Game(For::Won));
  std::string why;
  // Parses the bytes on disk, since Get could answer from the copy in memory and hide a write that
  // did not happen.
  const auto onDisk = Statistics::FromJson(kolumo_test::ReadBytes(File()), why);
  ASSERT_TRUE(onDisk) << why;
  EXPECT_EQ(onDisk->opponents.at("level3").won, 2);

  // Drops the copy in memory but leaves the file, so the next Get has to load it. The streak of 2
  // from the two wins shows that the whole tally came back.
  StatisticsStore::Reset();  // as a new run would start
  EXPECT_EQ(StatisticsStore::Get().opponents.at("level3").streak, 2);
  // Clear empties the copy and the file alike; the file stays in place with the text of empty
  // statistics.
  StatisticsStore::Clear();
  EXPECT_TRUE(StatisticsStore::Get().Empty());
  EXPECT_EQ(kolumo_test::ReadBytes(File()), Statistics().ToJson());
}

TEST_F(Store, ADamagedFileIsMovedAsideWithOneLogLineAndCountingStartsAgain) {
  platform::RecordingLog log;
  platform::ScopedService<platform::DebugLog> logging(log);
  // Well-formed JSON of the right version, refused for its contents: level9 is not a known
  // opponent and its tally has no counts.
  std::ofstream(File()) << R"({"version":1,"opponents":{"level9":{}},"boards":{}})";
  // A neighbour in the same folder, there to show that moving the statistics aside leaves other
  // files as they are.
  std::ofstream(DataFolder() / "match_settings.json") << "settings";
  // This first look does the work: it reads the file, refuses it, moves it aside and logs the line
  // checked below.
  EXPECT_TRUE(StatisticsStore::Get().Empty());
  EXPECT_FALSE(fs::exists(File()));
  EXPECT_EQ(kolumo_test::ReadBytes(DataFolder() / "statistics.json.bad"),
            R"({"version":1,"opponents":{"level9":{}},"boards":{}})");
  EXPECT_EQ(log.Count("statistics.json"), 1) << "one line";
  EXPECT_EQ(kolumo_test::ReadBytes(DataFolder() / "match_settings.json"), "settings");
  StatisticsStore::Count(Game(For::Drawn));
  EXPECT_EQ(StatisticsStore::Get().opponents.at("level3").drawn, 1);
  // Still one after a further count and look, because both work on the copy in memory and do not
  // go back to the refused file.
  EXPECT_EQ(log.Count("statistics.json"), 1) << "the file is read once a run";
}

TEST_F(Store, CountsSurviveAWriteThatFailsForTheRestOfTheRun) {
  StatisticsStore::Count(Game(For::Won));
  fs::remove_all(DataFolder());  // the folder is gone: every write fails from now on
  // The game has to be added to the copy in memory whether or not the file can be written.
  StatisticsStore::Count(Game(For::Won));
  // Proves that the write did fail; without this the total below would say nothing about surviving
  // a failure.
  EXPECT_FALSE(Writer().Flush());
  // One win from before the folder went and one from after it.
  EXPECT_EQ(StatisticsStore::Get().opponents.at("level3").won, 2);
}

}  // namespace
