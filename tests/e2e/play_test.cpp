// Whole games through the real program, offscreen: taps and keys on the real screens, as a
// player would. Every run keeps its screenshots, scene dumps and data folder in
// <build>/e2e-artifacts/<test>/, which a passing run leaves in place for a look.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/scenes.h"
#include "core/file_writer.h"
#include "model/kept_match.h"
#include "model/match_settings.h"
#include "platform/headless_driver.h"
#include "platform/json.h"
#include "platform/sdl/png.h"
#include "screens/common/scene_names.h"
#include "tests/common/program.h"

namespace {

namespace fs = std::filesystem;
using platform::sdl::RgbImage;

// All texts of a dump, one string.
std::string DumpTexts(const fs::path& dump) {
  const auto json = platform::ParseOrderedJson(kolumo_test::ReadBytes(dump));
  std::string all;
  if (!json || !json->contains("objects")) return all;
  for (const auto& object : (*json)["objects"])
    if (object.contains("text")) all += object.value("text", "") + "\n";
  return all;
}

// The text of the object at `path` in a dump, or "<none>".
std::string TextAt(const fs::path& dump, const std::string& path) {
  const auto json = platform::ParseOrderedJson(kolumo_test::ReadBytes(dump));
  if (!json || !json->contains("objects")) return "<none>";
  for (const auto& object : (*json)["objects"])
    if (object.value("path", "") == path) return object.value("text", "<none>");
  return "<none>";
}

// Where an object of a screen is drawn in a window of `size`, worked out by the same scenes run
// headless: the center of its rectangle in window pixels.
struct Spot {
  int x = 0, y = 0, width = 0;
};
Spot WhereIs(const char* scene, const std::string& path, platform::PixelSize size = {540, 960}) {
  // A folder of its own, empty: the menu it draws offers no kept match, as a first run's does.
  platform::TemporaryDataFolder folder;
  platform::ScopedService<platform::DataFolder> in_folder(folder);
  App::InlineFileWriter writer;
  platform::ScopedService<App::FileWriter> writes(writer);
  Engine::Scene::Match::KeptMatch::Reset();
  platform::HeadlessDriver driver(size);
  kolumo_app::RegisterScenes(driver.GetRuntime());
  driver.Load(scene);
  driver.Run(0.5f);
  const platform::Rect r = driver.RectOf(path);
  const auto& canvas = driver.GetRuntime().GetCanvas();
  const platform::Vector2 center = canvas.CanvasToPixel({r.x + r.width / 2, r.y - r.height / 2});
  return {static_cast<int>(center.x), static_cast<int>(center.y),
          static_cast<int>(r.width * canvas.ScaleFactor())};
}

struct Rgb {
  int r, g, b;
};

Rgb PixelAt(const fs::path& png, int x, int y) {
  RgbImage image;
  std::string error;
  if (!platform::sdl::ReadPng(png.string(), image, error)) return {-1, -1, -1};
  const auto p = image.At(x, y);
  return {p.r, p.g, p.b};
}

bool Near(Rgb got, Rgb want, int tolerance = 12) {
  return std::abs(got.r - want.r) <= tolerance && std::abs(got.g - want.g) <= tolerance &&
         std::abs(got.b - want.b) <= tolerance;
}

// The default theme's colors that the checks look for.
constexpr Rgb MAIN_BACKGROUND{7, 11, 29};
constexpr Rgb SELECTED_BUTTON{255, 83, 91};
constexpr Rgb SPECIAL_BUTTON{255, 187, 83};
constexpr Rgb FIRST_PIECE{235, 55, 46};
constexpr Rgb SECOND_PIECE{250, 167, 28};

using Settings = Engine::Scene::MatchSetup::MatchSetupSettings;

// The board of a 5 x 4 match to three in a row, as the setup screen will choose it.
struct SmallBoard {
  SmallBoard() {
    Settings::boardWidth = App::BoardWidth::BOARD_WIDTH_5;
    Settings::boardHeight = App::BoardHeight::BOARD_HEIGHT_4;
    Settings::winRow = App::WinRow::Row_3;
    Settings::Opponent = App::Opponent::Human;
  }
  ~SmallBoard() {
    Settings::boardWidth = App::BoardWidth::BOARD_WIDTH_7;
    Settings::boardHeight = App::BoardHeight::BOARD_HEIGHT_6;
    Settings::winRow = App::WinRow::Row_4;
    Settings::Opponent = App::Opponent::AI;
  }
};

std::string Cell(int row, int column) {
  return "Match/Board/Frame/Empty/Row " + std::to_string(row) + "/Cell " + std::to_string(column);
}

// A tap at the window pixel of a board cell.
std::string TapCell(const Spot& spot) {
  return "tap-at " + std::to_string(spot.x) + " " + std::to_string(spot.y) + "\n";
}

class Play : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir_ = fs::path(KOLUMO_E2E_ARTIFACTS) / info->name();
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "data");
  }

  fs::path Artifact(const std::string& name) const { return dir_ / name; }
  // Whether a choice of the setup screen is lit in a screenshot of it.
  bool Lit(const std::string& png, const std::string& choice) const {
    const Spot spot =
        WhereIs(kolumo_scenes::MATCH_SETUP_SCENE, "MatchSetup/Page/" + choice + "/Face");
    return Near(PixelAt(Artifact(png), spot.x - spot.width / 3, spot.y), SELECTED_BUTTON);
  }

  // Runs the program offscreen on a fresh data folder with `script` (artifact names in it are
  // written as @name); returns its exit status and keeps what it printed.
  int Run(std::string script, const std::string& size = "540x960",
          const std::string& options = "") {
    for (std::size_t at; (at = script.find('@')) != std::string::npos;) {
      std::size_t end = script.find_first_of(" \n", at);
      const std::string name = script.substr(at + 1, end - at - 1);
      script.replace(at, end - at, Artifact(name).string());
    }
    const fs::path file = Artifact("script.txt");
    std::ofstream(file) << script;
    const std::string command =
        "timeout 240 '" + std::string(KOLUMO_EXE) + "' --offscreen " + options + " --size " + size +
        " --data-dir '" + (dir_ / "data").string() + "' --script '" + file.string() + "' 2>&1";
    return kolumo_test::RunShell(command, output_);
  }

  std::string SettingsFile() const {
    return kolumo_test::ReadBytes(dir_ / "data" / "match_settings.json");
  }

  fs::path dir_;
  std::string output_;
};

TEST_F(Play, TheMenuSetupAndBackRoadKeepsTheFileOfTheLastStartedMatchOnly) {
  ASSERT_EQ(Run(R"(wait 0.5
screenshot @menu.png
tap MainMenu/Page/Buttons/Play
wait 0.5
tap MatchSetup/Page/Width/Buttons/5
tap MatchSetup/Page/WinRow/Buttons/3
wait 0.3
screenshot @setup.png
tap MatchSetup/Page/Header/Back
wait 0.5
screenshot @menu-again.png
quit
)"),
            0)
      << output_;
  EXPECT_FALSE(fs::exists(dir_ / "data" / "match_settings.json")) << "Back writes nothing";

  const Spot play = WhereIs(kolumo_scenes::START_SCENE, "MainMenu/Page/Buttons/Play/Face");
  EXPECT_TRUE(Near(PixelAt(Artifact("menu.png"), play.x + play.width / 3, play.y), SPECIAL_BUTTON));
  EXPECT_TRUE(Near(PixelAt(Artifact("menu.png"), 5, 5), MAIN_BACKGROUND));
  const Spot five =
      WhereIs(kolumo_scenes::MATCH_SETUP_SCENE, "MatchSetup/Page/Width/Buttons/5/Face");
  EXPECT_TRUE(Near(PixelAt(Artifact("setup.png"), five.x, five.y - 10), SELECTED_BUTTON));
  EXPECT_TRUE(fs::exists(Artifact("menu-again.png")));
}

// A normal run prints nothing unless something is wrong; the debug log's lines (a board build,
// the advertising stand-in) show with --verbose.
TEST_F(Play, ANormalRunPrintsNothingAndVerboseShowsTheDebugLog) {
  const std::string script = R"(wait 0.5
tap MainMenu/Page/Buttons/Play
wait 0.5
tap MatchSetup/Page/Start
wait 0.6
quit
)";
  ASSERT_EQ(Run(script), 0) << output_;
  EXPECT_EQ(output_, "");
  ASSERT_EQ(Run(script, "540x960", "--verbose"), 0) << output_;
  EXPECT_NE(output_.find("Refreshing"), std::string::npos) << output_;
  EXPECT_NE(output_.find("Advertising SDK stand-in initialized"), std::string::npos) << output_;
}

TEST_F(Play, TheLevelLastsForTheRunButANewRunStartsAtThree) {
  ASSERT_EQ(Run(R"(wait 0.5
tap MainMenu/Page/Buttons/Play
wait 0.5
tap MatchSetup/Page/Level/Buttons/5
tap MatchSetup/Page/Header/Back
wait 0.5
tap MainMenu/Page/Buttons/Play
wait 0.5
screenshot @same-run.png
quit
)"),
            0)
      << output_;
  EXPECT_TRUE(Lit("same-run.png", "Level/Buttons/5"));
  EXPECT_FALSE(Lit("same-run.png", "Level/Buttons/3"));

  ASSERT_EQ(Run(R"(wait 0.5
tap MainMenu/Page/Buttons/Play
wait 0.5
screenshot @next-run.png
quit
)"),
            0)
      << output_;
  EXPECT_TRUE(Lit("next-run.png", "Level/Buttons/3"));
  EXPECT_FALSE(Lit("next-run.png", "Level/Buttons/5"));
}

// Main menu, setup of a 5 x 4 board to three in a row against a person, a game won with taps on
// the cells, and back to the menu; each screen's picture is kept.
TEST_F(Play, APersonAgainstAPersonWinsOnASmallBoardAndReturnsToTheMenu) {
  Spot cells[4][5];
  {
    SmallBoard board;
    for (int c = 0; c < 5; ++c)
      for (int r = 0; r < 4; ++r)
        cells[r][c] = WhereIs(kolumo_scenes::MATCH_SCENE, Cell(r, c));
  }
  std::string script = R"(wait 0.5
screenshot @1-menu.png
tap MainMenu/Page/Buttons/Play
wait 0.5
tap MatchSetup/Page/Width/Buttons/5
tap MatchSetup/Page/Height/Buttons/4
tap MatchSetup/Page/WinRow/Buttons/3
tap MatchSetup/Page/Opponent/Buttons/Person
wait 0.3
screenshot @2-setup.png
tap MatchSetup/Page/Start
wait 0.6
screenshot @3-match.png
)";
  // First piece in column 0 three times, second piece in column 1 in between: a column of three.
  for (int column : {0, 1, 0, 1, 0})
    script += TapCell(cells[0][column]) + "wait 0.5\n";
  script += R"(wait 0.5
screenshot @4-won.png
dump @4-won.json
tap Match/Actions/Close
wait 0.6
screenshot @5-menu.png
quit
)";
  ASSERT_EQ(Run(script), 0) << output_;

  EXPECT_EQ(SettingsFile(), R"({"Piece":1,"Opponent":1,"Timer":1,"Time":6,"AITime":0,"Rules":0,)"
                            R"("boardHeight":4,"boardWidth":5,"winRow":3})");
  // The board: three first pieces up column 0 (the bottom row is 3), two second pieces beside.
  // The end banner lies over the board's top rows: the third piece, in row 1, is seen by its
  // move number on the first piece's layer.
  const std::string won = "4-won.png";
  for (int r : {3, 2}) {
    const Rgb p = PixelAt(Artifact(won), cells[r][0].x, cells[r][0].y + cells[r][0].width / 4);
    EXPECT_TRUE(Near(p, FIRST_PIECE, 40)) << "row " << r << ": " << p.r << "," << p.g << "," << p.b;
  }
  EXPECT_EQ(TextAt(Artifact("4-won.json"), "Match/Board/Frame/First/Row 1/Cell 0/Piece"), "5");
  EXPECT_EQ(TextAt(Artifact("4-won.json"), "Match/Banner/Title"), "Player 1 wins");
  for (int r : {3, 2}) {
    const Rgb p = PixelAt(Artifact(won), cells[r][1].x, cells[r][1].y + cells[r][1].width / 4);
    EXPECT_TRUE(Near(p, SECOND_PIECE, 40))
        << "row " << r << ": " << p.r << "," << p.g << "," << p.b;
  }
  const Rgb empty = PixelAt(Artifact(won), cells[0][0].x, cells[0][0].y);
  EXPECT_FALSE(Near(empty, FIRST_PIECE, 40));
  const Rgb before = PixelAt(Artifact("3-match.png"), cells[3][0].x, cells[3][0].y);
  EXPECT_FALSE(Near(before, FIRST_PIECE, 40)) << "the board starts empty";

  const Spot play = WhereIs(kolumo_scenes::START_SCENE, "MainMenu/Page/Buttons/Play/Face");
  EXPECT_TRUE(
      Near(PixelAt(Artifact("5-menu.png"), play.x + play.width / 3, play.y), SPECIAL_BUTTON))
      << "back on the menu";
}

// Two games in a row between two people on a 5 x 4 board to three in a row: the first won by
// the first side, Play again on the end banner, the rematch opened by the second side and won by
// it. The banner says who won and keeps the sitting's score; the stored setting of who moves
// first stays as it was.
TEST_F(Play, TwoGamesInARowWithPlayAgainKeepTheScoreAndAlternateWhoStarts) {
  std::string script = R"(wait 0.5
tap MainMenu/Page/Buttons/Play
wait 0.5
tap MatchSetup/Page/Width/Buttons/5
tap MatchSetup/Page/Height/Buttons/4
tap MatchSetup/Page/WinRow/Buttons/3
tap MatchSetup/Page/Opponent/Buttons/Person
tap MatchSetup/Page/Start
wait 0.6
dump @1-start.json
)";
  // Keys 1 and 2 drop in columns 0 and 1: whoever opens makes three up column 0.
  const std::string game =
      "key 1\nwait 0.3\nkey 2\nwait 0.3\nkey 1\nwait 0.3\nkey 2\nwait 0.3\n"
      "key 1\nwait 1.5\n";
  script += game + R"(dump @2-first-won.json
screenshot @2-first-won.png
tap Match/Banner/PlayAgain
wait 0.6
dump @3-rematch.json
)" + game + R"(dump @4-second-won.json
screenshot @4-second-won.png
quit
)";
  ASSERT_EQ(Run(script), 0) << output_;

  const auto text = [this](const char* dump, const std::string& path) {
    return TextAt(Artifact(dump), path);
  };
  const std::string firstStatus = "Match/Header/First/Face/Status";
  const std::string secondStatus = "Match/Header/Second/Face/Status";
  EXPECT_EQ(text("1-start.json", firstStatus), "Your move") << "the first side opens";
  EXPECT_EQ(text("2-first-won.json", "Match/Banner/Title"), "Player 1 wins");
  EXPECT_EQ(text("2-first-won.json", "Match/Banner/Score"), "Player 1: 1 \xC2\xB7 Player 2: 0");
  EXPECT_EQ(text("3-rematch.json", secondStatus), "Your move") << "the second side opens";
  EXPECT_EQ(text("3-rematch.json", firstStatus), "");
  EXPECT_EQ(text("4-second-won.json", "Match/Banner/Title"), "Player 2 wins");
  EXPECT_EQ(text("4-second-won.json", "Match/Banner/Score"), "Player 1: 1 \xC2\xB7 Player 2: 1");
  EXPECT_EQ(text("4-second-won.json", secondStatus), "Wins!");
  // Whoever opens holds the opening piece: move 1, the first side's then, the second side's now,
  // and the second side's move 2 in the other piece beside it.
  for (const char* dump : {"2-first-won.json", "4-second-won.json"}) {
    EXPECT_EQ(text(dump, "Match/Board/Frame/First/Row 3/Cell 0/Piece"), "1") << dump;
    EXPECT_EQ(text(dump, "Match/Board/Frame/Second/Row 3/Cell 1/Piece"), "2") << dump;
  }
  // Play again changes no stored setting: the first side still moves first next time.
  EXPECT_EQ(SettingsFile(), R"({"Piece":1,"Opponent":1,"Timer":1,"Time":6,"AITime":0,"Rules":0,)"
                            R"("boardHeight":4,"boardWidth":5,"winRow":3})");
}

// A whole game against the computer at level 1: the person taps the columns in turn, and each
// computer move is waited for with the idle step, until the game is over.
TEST_F(Play, AWholeGameAgainstTheComputerAtLevelOne) {
  Spot cells[5];
  {
    SmallBoard board;
    Settings::Opponent = App::Opponent::AI;
    for (int c = 0; c < 5; ++c)
      cells[c] = WhereIs(kolumo_scenes::MATCH_SCENE, Cell(0, c));
  }
  std::string script = R"(wait 0.5
tap MainMenu/Page/Buttons/Play
wait 0.5
tap MatchSetup/Page/Width/Buttons/5
tap MatchSetup/Page/Height/Buttons/4
tap MatchSetup/Page/WinRow/Buttons/3
tap MatchSetup/Page/Opponent/Buttons/Computer
tap MatchSetup/Page/Level/Buttons/1
drag 270 760 270 360 0.4
tap MatchSetup/Page/GameClock/Buttons/Unlimited
tap MatchSetup/Page/Start
wait 0.6
)";
  // Taps on a full column or after the end change nothing, so cycling the columns long enough
  // plays the game out.
  for (int i = 0; i < 50; ++i)
    script += TapCell(cells[i % 5]) + "idle 60\nwait 0.2\n";
  script += "wait 1\nscreenshot @final.png\ndump @final.json\nquit\n";
  ASSERT_EQ(Run(script), 0) << output_;
  const std::string texts = DumpTexts(Artifact("final.json"));
  EXPECT_TRUE(texts.find("Wins!") != std::string::npos || texts.find("Draw") != std::string::npos)
      << texts;
  EXPECT_EQ(texts.find("Your move"), std::string::npos) << "the game is over";
  EXPECT_EQ(texts.find("Thinking"), std::string::npos) << "the game is over";
  EXPECT_NE(SettingsFile().find(R"("Opponent":2)"), std::string::npos);
}

}  // namespace
