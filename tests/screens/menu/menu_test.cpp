// The main menu and the kept match, through the program's own screens run headless: Continue is
// offered only for an unfinished match and says what it is, it opens that match, Play asks before
// a new match replaces it, and a damaged file leaves a menu without Continue.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/scenes.h"
#include "model/kept_match.h"
#include "model/match_record.h"
#include "model/statistics.h"
#include "platform/headless_driver.h"
#include "screens/common/scene_names.h"
#include "screens/match/match_main.h"
#include "tests/common/fixture.h"
#include "tests/common/program.h"

namespace {

namespace fs = std::filesystem;
using Engine::Scene::Match::MatchRecord;
using Engine::Scene::Match::StatisticsStore;
using kolumo_test::ReadBytes;

// Five moves on 7 x 6 against level 3: the person opened, so the computer is to move.
constexpr const char* KEPT =
    R"({"version":1,"width":7,"height":6,"winRow":4,"opponent":2,"level":3,"piece":1,)"
    R"("timer":1,"time":6,"moves":[[3,359000],[3,358000],[4,357000],[2,355000],[5,356000]],)"
    R"("timeLeftMs":[356000,354000],"toMove":1,"score":[2,1,0]})";
// Differs on purpose from the kept match, with a 5 x 5 board and three in a row, so a continued
// match that took its size from the settings would show.
constexpr const char* MATCH_SETTINGS =
    R"({"Piece":1,"Opponent":1,"Timer":1,"Time":10,"AITime":0,"Rules":0,"boardHeight":5,)"
    R"("boardWidth":5,"winRow":3})";

class Menu : public kolumo_test::KolumoTest {
 protected:
  // The stream is a temporary and closes at the end of the statement, so the file is complete
  // before any scene reads it.
  void SetUp() override { std::ofstream(DataFolder() / "match_settings.json") << MATCH_SETTINGS; }
  // Starts the program's scenes with `kept` (if not empty) in the data folder.
  void Start(const std::string& kept = {}) {
    // Written before the scenes load, and in binary, so that later comparisons with ReadBytes hold
    // byte for byte.
    if (!kept.empty()) std::ofstream(File(), std::ios::binary) << kept;
    kolumo_app::RegisterScenes(Driver().GetRuntime());
    ASSERT_TRUE(Driver().Load(kolumo_scenes::START_SCENE));
    // Half a second lets the start scene hand over to the main menu, which the next line makes
    // sure of.
    Driver().Run(0.5f);
    ASSERT_EQ(Shown(), kolumo_scenes::MAIN_MENU_SCENE);
  }
  std::string Shown() { return Driver().GetRuntime().ActiveSceneName(); }
  // Asks for the whole hierarchy, so a button under a hidden parent counts as not offered.
  bool Offered() { return Driver().Get("MainMenu/Page/Buttons/Continue").ActiveInHierarchy(); }
  void TapAndWait(const std::string& path) {
    ASSERT_TRUE(Driver().Tap(path)) << Driver().LastError();
    Driver().Run(0.5f);
  }
  // Sends a press and then a release of the same key, as a real keystroke does, and waits for any
  // change of scene.
  void Key(const std::string& name) {
    platform::KeyEvent key;
    key.name = name;
    Driver().GetRuntime().Key(key);
    key.down = false;
    Driver().GetRuntime().Key(key);
    Driver().Run(0.5f);
  }
  fs::path File() const { return DataFolder() / "match_in_progress.json"; }
};

TEST_F(Menu, WithoutAKeptMatchPlayLeadsStraightToTheSetup) {
  Start();
  EXPECT_FALSE(Offered());
  EXPECT_EQ(Driver().TextOf("MainMenu/Page/Buttons/Play/Face/Label"), "Play");
  TapAndWait("MainMenu/Page/Buttons/Play");
  EXPECT_EQ(Shown(), kolumo_scenes::MATCH_SETUP_SCENE);
}

TEST_F(Menu, ContinueSaysWhatItContinuesAndOpensThatMatchAsItWas) {
  Start(KEPT);
  ASSERT_TRUE(Offered());
  // Five moves are in the file, so the match goes on with move 6.
  EXPECT_EQ(Driver().TextOf("MainMenu/Page/Buttons/Kept"), "7x6, against level 3, move 6");
  EXPECT_EQ(Driver().TextOf("MainMenu/Page/Buttons/Play/Face/Label"), "New game");
  // Counted before the tap, so that only a search started by continuing adds to it.
  const std::size_t searches = Tasks().Posted();
  TapAndWait("MainMenu/Page/Buttons/Continue");
  ASSERT_EQ(Shown(), kolumo_scenes::MATCH_SCENE);
  const auto& match = *Driver().Get("Match").GetComponent<Engine::Scene::Match::Main>();
  const auto& last = match.board->GetLastBoard();
  EXPECT_EQ(last.width, 7);
  EXPECT_EQ(last.history.size(), 5u);
  EXPECT_EQ(last.turn, 6);
  EXPECT_EQ(match.score.firstWins, 2);
  EXPECT_EQ(Tasks().Posted(), searches + 1) << "the computer's search starts again";
  // The file leaves the first side 356000 ms, which is 5 min 56 s.
  EXPECT_EQ(Driver().TextOf("Match/Header/First/Face/Time"), "05:56");
  EXPECT_EQ(Driver().TextOf("Match/Header/Second/Face/Status"), "Thinking");
  EXPECT_EQ(ReadBytes(DataFolder() / "match_settings.json"), MATCH_SETTINGS);
}

TEST_F(Menu, ReturnContinuesAKeptMatch) {
  Start(KEPT);
  Key("Return");
  EXPECT_EQ(Shown(), kolumo_scenes::MATCH_SCENE);
}

TEST_F(Menu, PlayAsksBeforeANewMatchReplacesTheKeptOne) {
  Start(KEPT);
  TapAndWait("MainMenu/Page/Buttons/Play");
  EXPECT_EQ(Shown(), kolumo_scenes::MAIN_MENU_SCENE);
  EXPECT_EQ(Driver().TextOf("MainMenu/Question/Content/Text"), "Replace the game in progress?");
  // While it asks, the menu below takes no tap.
  EXPECT_FALSE(Driver().Tap("MainMenu/Page/Buttons/Continue"));
  TapAndWait("MainMenu/Question/Content/Answers/No");
  EXPECT_EQ(Shown(), kolumo_scenes::MAIN_MENU_SCENE);
  // This tap opens the question again, which gives the Escape below something to answer. With the
  // question open, Escape must not quit the program.
  EXPECT_TRUE(Driver().Tap("MainMenu/Page/Buttons/Play")) << "the question is gone";
  Driver().Run(0.5f);
  Key("Escape");  // Escape answers no
  EXPECT_EQ(Shown(), kolumo_scenes::MAIN_MENU_SCENE);
  EXPECT_FALSE(Driver().GetRuntime().QuitRequested());
  EXPECT_EQ(ReadBytes(File()), KEPT);

  TapAndWait("MainMenu/Page/Buttons/Play");
  TapAndWait("MainMenu/Question/Content/Answers/Yes");
  ASSERT_EQ(Shown(), kolumo_scenes::MATCH_SETUP_SCENE);
  // Yes only leads to the setup. The kept match is replaced when Start is tapped, so going back
  // from the setup loses nothing.
  EXPECT_EQ(ReadBytes(File()), KEPT) << "nothing is replaced before a new match starts";
  TapAndWait("MatchSetup/Page/Header/Back");
  EXPECT_TRUE(Offered()) << "backing out of the setup keeps the match";

  TapAndWait("MainMenu/Page/Buttons/Play");
  TapAndWait("MainMenu/Question/Content/Answers/Yes");
  TapAndWait("MatchSetup/Page/Start");
  ASSERT_EQ(Shown(), kolumo_scenes::MATCH_SCENE);
  std::string why;
  // Reads the file through the program's own parser. If that fails, `why` ends up in the test's
  // message.
  const auto now = MatchRecord::FromJson(ReadBytes(File()), why);
  ASSERT_TRUE(now) << why;
  EXPECT_TRUE(now->moves.empty()) << "the new match is kept in its place";
  EXPECT_EQ(now->score, (Engine::Scene::Match::SittingScore{})) << "a new sitting";
  EXPECT_TRUE(StatisticsStore::Get().Empty()) << "the replaced match was unfinished";
}

TEST_F(Menu, ADamagedFileLeavesAMenuWithoutContinueAndTheSettingsFilesAlone) {
  // The first 100 characters break off in the middle of the JSON, so it can't be parsed.
  Start(std::string(KEPT).substr(0, 100));
  EXPECT_FALSE(Offered());
  EXPECT_FALSE(fs::exists(File()));
  // The unreadable file is set aside under another name with its bytes unchanged, and the log
  // mentions it once.
  EXPECT_EQ(ReadBytes(DataFolder() / "match_in_progress.json.bad"),
            std::string(KEPT).substr(0, 100));
  EXPECT_EQ(Driver().Log().Count("match_in_progress.json"), 1);
  EXPECT_EQ(ReadBytes(DataFolder() / "match_settings.json"), MATCH_SETTINGS);
  EXPECT_FALSE(fs::exists(DataFolder() / "color_settings.json"));
  TapAndWait("MainMenu/Page/Buttons/Play");
  EXPECT_EQ(Shown(), kolumo_scenes::MATCH_SETUP_SCENE) << "nothing to ask about";
}

TEST_F(Menu, AFinishedMatchLeftBehindIsCountedAndNotOffered) {
  std::string won = KEPT;
  // The person's fourth piece in a row of the bottom line: 2, 3, 4, 5 and then 6.
  won.replace(won.find("[5,356000]]"), 11, "[5,356000],[0,353000],[6,355000]]");
  // Columns now run 3, 3, 4, 2, 5, 0, 6 with the sides in turn, so the person holds 3, 4, 5 and 6
  // on the bottom row. The times left are brought in line with each side's last move, 355000 and
  // 353000. After seven moves the second side is still next, so toMove stays 1.
  won.replace(won.find(R"("timeLeftMs":[356000,354000],"toMove":1)"),
              std::string(R"("timeLeftMs":[356000,354000],"toMove":1)").size(),
              R"("timeLeftMs":[355000,353000],"toMove":1)");
  Start(won);
  EXPECT_FALSE(Offered());
  // With the file gone, the next start can't count the same win again.
  EXPECT_FALSE(fs::exists(File()));
  EXPECT_EQ(StatisticsStore::Get().opponents.at("level3").won, 1);
}

}  // namespace
