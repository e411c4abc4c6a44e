// The statistics screen, through the program's own screens run headless: what its bars and lines
// say for every way a game ends against every opponent, a game played and left showing up there,
// Reset after asking, and texts that read on a phone.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "app/scenes.h"
#include "model/statistics.h"
#include "platform/draw.h"
#include "platform/headless_driver.h"
#include "platform/ui.h"
#include "screens/common/scene_names.h"
#include "tests/common/event_recorder.h"
#include "tests/common/fixture.h"
#include "tests/common/opponents.h"
#include "tests/common/program.h"

namespace {

using Engine::Scene::Match::CountedGame;
using Engine::Scene::Match::Statistics;
using Engine::Scene::Match::StatisticsStore;
using For = CountedGame::For;

constexpr const char* PAGE = "Statistics/Page";

// Tests bring counts in by one of two ways, straight through StatisticsStore::Count or by playing
// a match with taps, and then read the screen's objects by path below PAGE.
class StatisticsScreen : public kolumo_test::KolumoTest {
 protected:
  // Registration has to come before Load, which finds a scene by its name. The half second
  // afterwards lets the main menu become ready for the first tap.
  void Start() {
    kolumo_app::RegisterScenes(Driver().GetRuntime());
    ASSERT_TRUE(Driver().Load(kolumo_scenes::START_SCENE));
    Driver().Run(0.5f);
  }
  // Tests that need counts put them into StatisticsStore before they call this. A failed ASSERT
  // here or in TapAndWait ends only the helper, so the test itself runs on and may report
  // follow-up failures.
  void Open() {
    Start();
    TapAndWait("MainMenu/Page/Buttons/Statistics");
    ASSERT_EQ(Shown(), kolumo_scenes::STATISTICS_SCENE);
  }
  std::string Shown() { return Driver().GetRuntime().ActiveSceneName(); }
  void TapAndWait(const std::string& path) {
    ASSERT_TRUE(Driver().Tap(path)) << Driver().LastError();
    Driver().Run(0.5f);
  }
  std::string Row(const std::string& row) { return std::string(PAGE) + "/" + row; }
  // A segment's share of the bar, when it is shown.
  float Share(const std::string& row, const char* part) {
    const std::string path = Row(row) + "/Bar/" + part;
    // A hidden segment may still have a rectangle, so its state is asked first and it counts as 0.
    // The division by the bar's own width makes the result a fraction: 3 wins in 6 games give 0.5
    // at whatever size the bar is drawn.
    if (!Driver().Get(path).ActiveInHierarchy()) return 0;
    return Driver().RectOf(path).width / Driver().RectOf(Row(row) + "/Bar").width;
  }
  // Gives "-" for a hidden segment, so that a segment shown with the text "0" is told apart from
  // one that is put away.
  std::string Count(const std::string& row, const char* part) {
    const std::string path = Row(row) + "/Bar/" + part;
    return Driver().Get(path).ActiveInHierarchy() ? Driver().TextOf(path + "/Count") : "-";
  }
};

TEST_F(StatisticsScreen, BeforeAnyGameEveryBarIsEmptyAndNoBoardIsListed) {
  Open();
  for (const char* key :
       {"person", "beginner", "level1", "level2", "level3", "level4", "level5", "master"}) {
    const std::string row = std::string("Opponents/") + key;
    EXPECT_EQ(Driver().TextOf(Row(row) + "/Detail"), "no games yet") << key;
    for (const char* part : {"Won", "Drawn", "Lost"})
      EXPECT_EQ(Count(row, part), "-") << key << " " << part;
  }
  EXPECT_EQ(Driver().TextOf(Row("Opponents/level3/Name")), "Level 3");
  EXPECT_FALSE(Driver().Get(Row("Boards/Board 1")).ActiveInHierarchy());
  EXPECT_TRUE(Driver().Get(Row("Boards/None")).ActiveInHierarchy());
  EXPECT_FALSE(std::filesystem::exists(DataFolder() / "statistics.json"))
      << "looking writes nothing";
}

// Every way a game ends, against every opponent, as the bars and the lines show it.
TEST_F(StatisticsScreen, EveryWayAGameEndsShowsInItsOpponentsBarAndItsBoards) {
  const auto& opponents = kolumo_test::EveryOpponent();
  // Each opponent gets the same six games, so one set of expected numbers serves every row: 3 won,
  // 1 drawn, 2 lost. The order matters for the streaks: the draw ends the run of two wins (best
  // 2), and the single win after the losses leaves a current streak of 1.
  for (const kolumo_test::KeyedOpponent& o : opponents) {
    // Two wins in a row, a draw, a loss on the board, a loss on time, and a win last.
    for (auto [result, onTime] : {std::pair{For::Won, false},
                                  {For::Won, false},
                                  {For::Drawn, false},
                                  {For::Lost, false},
                                  {For::Lost, true},
                                  {For::Won, false}}) {
      // Left as it is made, a game is on a 7x6 board with 4 in a row. All games except those
      // against Human therefore fall under one shape.
      CountedGame game;
      game.opponent = o.who;
      game.level = o.level;
      game.result = result;
      game.onTime = onTime;
      if (o.who == App::Opponent::Human) {  // people play on a smaller board here
        // The second shape gives the board list something to sort: 6 games here against 42 on the
        // larger board.
        game.width = 5;
        game.height = 4;
        game.winRow = 3;
      }
      StatisticsStore::Count(game);
    }
  }
  Open();
  for (const kolumo_test::KeyedOpponent& o : opponents) {
    const std::string row = std::string("Opponents/") + o.key;
    EXPECT_EQ(Count(row, "Won"), "3") << o.key;
    EXPECT_EQ(Count(row, "Drawn"), "1") << o.key;
    // Six games make shares of 3/6, 1/6 and 2/6. The tolerance of 0.02 leaves room for the gaps
    // between the segments, yet is far smaller than one game's share of about 0.17.
    EXPECT_EQ(Count(row, "Lost"), "2") << o.key;
    // The shares follow the counts (a small gap between the segments).
    EXPECT_NEAR(Share(row, "Won"), 0.5f, 0.02f) << o.key;
    EXPECT_NEAR(Share(row, "Drawn"), 1.0f / 6, 0.02f) << o.key;
    EXPECT_NEAR(Share(row, "Lost"), 1.0f / 3, 0.02f) << o.key;
    // Between two people a win is Player 1's and a loss Player 2's, so the line names both and
    // leaves out streaks and losses on time.
    EXPECT_EQ(Driver().TextOf(Row(row) + "/Detail"), o.who == App::Opponent::Human
                                                         ? "Player 1 won 3 · Player 2 won 2"
                                                         : "1 lost on time · streak 1 · best 2")
        << o.key;
  }
  // The shape played most comes first.
  EXPECT_EQ(Driver().TextOf(Row("Boards/Board 1/Name")), "7x6, 4 in a row");
  // Seven computer opponents share this shape: 7 times 3 wins make 21, and 7 times 2 losses make
  // 14. Of those losses one per opponent was on time, hence the 7 in the detail line.
  EXPECT_EQ(Count("Boards/Board 1", "Won"), "21");
  EXPECT_EQ(Count("Boards/Board 1", "Lost"), "14");
  // The last win against one level and the first two against the next make three in a row.
  EXPECT_EQ(Driver().TextOf(Row("Boards/Board 1/Detail")), "7 lost on time · streak 1 · best 3");
  // Only the games against Human were played on this shape, so its numbers equal that one
  // opponent's.
  EXPECT_EQ(Driver().TextOf(Row("Boards/Board 2/Name")), "5x4, 3 in a row");
  EXPECT_EQ(Count("Boards/Board 2", "Won"), "3");
  EXPECT_EQ(Count("Boards/Board 2", "Drawn"), "1");
  EXPECT_FALSE(Driver().Get(Row("Boards/None")).ActiveInHierarchy());
}

TEST_F(StatisticsScreen, AGamePlayedToItsEndAndLeftShowsUpThere) {
  Start();
  TapAndWait("MainMenu/Page/Buttons/Play");
  TapAndWait("MatchSetup/Page/Opponent/Buttons/Person");
  TapAndWait("MatchSetup/Page/Width/Buttons/5");
  TapAndWait("MatchSetup/Page/Height/Buttons/4");
  TapAndWait("MatchSetup/Page/WinRow/Buttons/3");
  TapAndWait("MatchSetup/Page/Start");
  // Player 1 drops into column 0 and Player 2 into column 1. The fifth stone is Player 1's third
  // in column 0 and wins with 3 in a row, so a sixth tap would come after the end.
  for (int column : {0, 1, 0, 1, 0})
    ASSERT_TRUE(Driver().Tap("Match/Board/Frame/Empty/Row 0/Cell " + std::to_string(column)));
  TapAndWait("Match/Actions/Close");
  TapAndWait("MainMenu/Page/Buttons/Statistics");
  EXPECT_EQ(Count("Opponents/person", "Won"), "1");
  EXPECT_EQ(Driver().TextOf(Row("Opponents/person/Detail")), "Player 1 won 1 · Player 2 won 0");
  EXPECT_EQ(Driver().TextOf(Row("Boards/Board 1/Name")), "5x4, 3 in a row");
}

TEST_F(StatisticsScreen, ResetAsksFirstAndOnlyAYesClearsTheCountsAndTheFile) {
  // Apart from the result the game keeps its default opponent and level, which put it in the
  // "level3" row checked below.
  CountedGame game;
  game.result = For::Won;
  StatisticsStore::Count(game);
  Open();
  TapAndWait(Row("Reset"));
  EXPECT_EQ(Driver().TextOf("Statistics/Question/Content/Text"),
            "Reset statistics? Every count goes back to 0.");
  TapAndWait("Statistics/Question/Content/Answers/No");
  // After No both sides are checked, the text on the screen and the store behind it, since either
  // could change without the other.
  EXPECT_EQ(Count("Opponents/level3", "Won"), "1");
  EXPECT_EQ(StatisticsStore::Get().opponents.at("level3").won, 1);

  TapAndWait(Row("Reset"));
  TapAndWait("Statistics/Question/Content/Answers/Yes");
  EXPECT_EQ(Count("Opponents/level3", "Won"), "-");
  EXPECT_EQ(Driver().TextOf(Row("Opponents/level3/Detail")), "no games yet");
  EXPECT_TRUE(Driver().Get(Row("Boards/None")).ActiveInHierarchy());
  EXPECT_TRUE(StatisticsStore::Get().Empty());
  // Yes does not delete the file: it is rewritten with the JSON of an empty Statistics.
  EXPECT_EQ(kolumo_test::ReadBytes(DataFolder() / "statistics.json"), Statistics().ToJson());
  EXPECT_EQ(Shown(), kolumo_scenes::STATISTICS_SCENE) << "the screen stays";
}

TEST_F(StatisticsScreen, EscapeAnswersTheQuestionFirstThenGoesBack) {
  Open();
  TapAndWait(Row("Reset"));
  // Created only after the question is open, so that the recorder holds nothing but what the two
  // key presses cause.
  kolumo_test::EventRecorder events;
  platform::KeyEvent escape;
  escape.name = "Escape";
  // The first Escape counts as No and closes the question, the second leaves the screen. One event
  // of each kind shows that a single press does not do both; the wait between them lets the
  // question go away.
  for (int i = 0; i < 2; ++i) {
    Driver().GetRuntime().Key(escape);
    Driver().Run(0.5f);
  }
  EXPECT_EQ(events.Of(App::Events::DialogNoClick).size(), 1u);
  EXPECT_EQ(events.Of(App::Events::CloseStatistics).size(), 1u);
  EXPECT_EQ(Shown(), kolumo_scenes::MAIN_MENU_SCENE);
}

// Every text reads at 12 px or more and lies inside the window, on a small phone, a larger one
// and a landscape window.
TEST_F(StatisticsScreen, EveryTextReadsOnAPhoneAndStaysInTheWindow) {
  CountedGame game;
  game.result = For::Lost;
  game.onTime = true;
  // Twelve games make the counts two digits wide, so the texts are measured longer than after a
  // single game.
  for (int i = 0; i < 12; ++i)
    StatisticsStore::Count(game);
  Open();
  for (const platform::PixelSize window :
       {platform::PixelSize{360, 640}, {540, 960}, {1280, 720}, {720, 1280}, {1080, 1920}}) {
    Driver().Screen().Resize(window);
    // The layout follows the new window size only after a step, so the rectangles must not be read
    // before it.
    Driver().Step();
    const platform::Canvas& canvas = Driver().GetRuntime().GetCanvas();
    const std::string where = std::to_string(window.width) + "x" + std::to_string(window.height);
    // Counts the texts measured. Without the check after the loop, a screen that draws nothing
    // would pass.
    int texts = 0;
    platform::ForEachDrawn(Driver().GetRuntime(), [&](const platform::DrawItem& item) {
      if (!item.text || item.text->text.empty() || item.alpha < 0.01f) return;
      ++texts;
      const std::string path = item.object->Path();
      // Font size times the item's scale times the canvas factor gives window pixels: a size of 24
      // at scale 1 and factor 0.5 is exactly 12 and still passes.
      EXPECT_GE(item.text->fontSize * item.scale * canvas.ScaleFactor(), 12.0f) << path << where;
      const platform::Vector2 top_left = canvas.CanvasToPixel({item.rect.x, item.rect.y});
      // On the canvas y grows upwards and rect.y is the top edge, so the bottom edge is y minus
      // the height. In window pixels y grows downwards, which is why the bottom is compared with
      // the window's height. Half a pixel on each side allows for rounding.
      const platform::Vector2 bottom_right =
          canvas.CanvasToPixel({item.rect.x + item.rect.width, item.rect.y - item.rect.height});
      EXPECT_GE(top_left.x, -0.5f) << path << where;
      EXPECT_GE(top_left.y, -0.5f) << path << where;
      EXPECT_LE(bottom_right.x, static_cast<float>(window.width) + 0.5f) << path << where;
      EXPECT_LE(bottom_right.y, static_cast<float>(window.height) + 0.5f) << path << where;
    });
    EXPECT_GT(texts, 20) << where;
  }
}

}  // namespace
