// The shared fixture really puts everything back. ctest runs every test in a process of its own,
// so each check dirties the state and resets it within one test: by ResetProcessState(), and by
// a second fixture made while the first one lives, as the next test of an executable would be.
#include "tests/common/fixture.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "core/file_manager.h"
#include "core/main.h"
#include "model/match_settings.h"
#include "opponent/bot.h"
#include "opponent/hand_over.h"
#include "opponent/native/bot_kolumo.h"
#include "opponent/native/kolumo_native.h"
#include "screens/common/screen_helpers.h"
#include "theme/color_registry.h"
#include "theme/colored_component.h"
#include "theme/setup_colors.h"

namespace {

using Engine::Scene::Match::MatchHandOver;
using MatchSetupMain = Engine::Scene::MatchSetup::MatchSetupSettings;

// Does nothing, since only its being subscribed matters: HasSubscribers() has to turn false again.
void Ignore(App::Events, const App::Payload&) {}

// Counts the runs of the registered step. Fixtures reset too when they are made and destroyed, so
// a test compares it with an earlier reading, not with a fixed number.
int extraResets = 0;
const kolumo_test::ResetStep countResets([] { ++extraResets; });

class Fixture : public kolumo_test::KolumoTest {};

// The next test's fixture, made inside this one.
struct NextTest : kolumo_test::KolumoTest {
  // Test declares TestBody pure virtual; this empty one lets a test make the fixture as a plain
  // object. The using lines open protected members to it.
  void TestBody() override {}
  using KolumoTest::DataFolder;
  using KolumoTest::Tasks;
};

// A value set here has to differ from the one ExpectEverythingAtItsStart looks for, or that check
// would pass without any reset.
void DirtyEverything() {
  App::Main::Subscribe(App::Handler::Of<&Ignore>());
  MatchSetupMain::Piece = App::Piece::Second;
  MatchSetupMain::Opponent = App::Opponent::Human;
  MatchSetupMain::Timer = App::Timer::Turn;
  MatchSetupMain::Time = App::Time::Turn_20;
  MatchSetupMain::AILevel = App::AILevel::AILevel_5;
  MatchSetupMain::Rules = static_cast<App::Rules>(1);
  MatchSetupMain::boardHeight = App::BoardHeight::BOARD_HEIGHT_9;
  MatchSetupMain::boardWidth = App::BoardWidth::BOARD_WIDTH_15;
  MatchSetupMain::winRow = App::WinRow::Row_5;
  MatchHandOver::gameIndex.store(41);
  // Leaves a result waiting in the mailbox, so that an empty Take() later proves it was cleared.
  MatchHandOver::Publish(MatchHandOver::BeginSearch(), 3);
  // Gives the native game another size and then a move, so its dimensions and its last column both
  // have something to be put back from.
  Kolumo::Bot::Reset(9, 9, 5);
  put(4);
  Kolumo::SetupColors::Load();
  App::Components::KColor::refreshedGlobalIndex = 12;
  App::Settings::Game::ShowStoneTurnText = false;
  DBG::message = "left over";
}

// Not a pure look: Take() empties the mailbox and Put() plays a move, so the function cleans up
// after itself before it goes on.
void ExpectEverythingAtItsStart() {
  EXPECT_FALSE(App::Main::HasSubscribers());
  EXPECT_EQ(MatchSetupMain::Piece, App::Piece::First);
  EXPECT_EQ(MatchSetupMain::Opponent, App::Opponent::AI);
  EXPECT_EQ(MatchSetupMain::Timer, App::Timer::Game);
  EXPECT_EQ(MatchSetupMain::Time, App::Time::Match_6);
  EXPECT_EQ(MatchSetupMain::AILevel, App::AILevel::AILevel_3);
  EXPECT_EQ(MatchSetupMain::Rules, App::Rules::None);
  EXPECT_EQ(MatchSetupMain::boardHeight, App::BoardHeight::BOARD_HEIGHT_6);
  EXPECT_EQ(MatchSetupMain::boardWidth, App::BoardWidth::BOARD_WIDTH_7);
  EXPECT_EQ(MatchSetupMain::winRow, App::WinRow::Row_4);
  EXPECT_EQ(MatchHandOver::gameIndex.load(), 0);
  EXPECT_EQ(MatchHandOver::turnIndex.load(), 0);
  EXPECT_EQ(MatchHandOver::Take(), std::nullopt);

  const native::ColumnGame game = native::copy_current_game();
  EXPECT_EQ(game.num_rows, 6);
  EXPECT_EQ(game.num_cols, 7);
  EXPECT_EQ(game.win_row, 4);
  EXPECT_EQ(game.last_col, -1);
  // The bridge is back to the native game's seven columns: an eighth is refused.
  EXPECT_EQ(Kolumo::Bot::Put(8), 0);
  // A column inside the seven is taken, which shows that the refusal above was about the width.
  // The accepted move is then wiped, or a later check would find it in last_col.
  EXPECT_EQ(Kolumo::Bot::Put(6), 1);
  Kolumo::Bot::ResetToStart();

  EXPECT_TRUE(App::Settings::KColor::Colors().empty());
  EXPECT_EQ(App::Components::KColor::refreshedGlobalIndex, 0);
  EXPECT_TRUE(App::Settings::Game::ShowStoneTurnText);
  EXPECT_EQ(DBG::message, std::nullopt);
}

TEST_F(Fixture, ResettingPutsEveryProcessWideStateBack) {
  DirtyEverything();
  // The file store remembers a name that is not a file, and writes nothing there for the run.
  const std::filesystem::path fifo = DataFolder() / "hands_off.json";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
  std::string text;
  ASSERT_FALSE(App::FileManager::LoadFromFile("hands_off.json", text));
  // With the pipe gone nothing on disk stands in the way, so the write below can fail only because
  // the store remembers the name.
  std::filesystem::remove(fifo);
  ASSERT_FALSE(App::FileManager::WriteToFile("hands_off.json", "{}"));
  const int before = extraResets;
  kolumo_test::ResetProcessState();
  ExpectEverythingAtItsStart();
  EXPECT_TRUE(App::FileManager::WriteToFile("hands_off.json", "{}")) << "forgotten";
  EXPECT_EQ(extraResets, before + 1) << "registered resets run too";
}

TEST_F(Fixture, TheNextTestStartsCleanInAFolderOfItsOwn) {
  ASSERT_TRUE(App::FileManager::WriteToFile("color_settings.json", "{}"));
  // Never run, so the last line of the test can tell whether the outer runner came back with its
  // queue intact.
  Tasks().Post([] {});
  DirtyEverything();
  std::filesystem::path inner;
  {
    // Its constructor installs a folder and a task runner over the outer ones and resets the
    // state; the end of the block resets again and then takes both away.
    NextTest next;
    ExpectEverythingAtItsStart();
    // Kept as a copy, because the check that the folder is gone runs after the fixture itself is.
    inner = next.DataFolder();
    EXPECT_NE(inner, DataFolder());
    EXPECT_EQ(App::FileManager::GetDataFolder(), inner) << "the file store follows it";
    EXPECT_TRUE(std::filesystem::is_empty(inner));
    EXPECT_EQ(next.Tasks().Pending(), 0u);
    // Dirtied a second time, so the check after the block tests the reset at a fixture's end and
    // not the one at its start.
    DirtyEverything();
  }
  ExpectEverythingAtItsStart();
  EXPECT_FALSE(std::filesystem::exists(inner)) << "its folder goes with it";
  EXPECT_EQ(App::FileManager::GetDataFolder(), DataFolder());
  EXPECT_TRUE(std::filesystem::exists(DataFolder() / "color_settings.json"));
  EXPECT_EQ(Tasks().Pending(), 1u);
}

TEST_F(Fixture, TheDriverIsMadeOnFirstUseAndEndedBeforeTheReset) {
  // Must come before Driver(), which makes the driver when there is none.
  EXPECT_FALSE(HasDriver());
  platform::Runtime& runtime = Driver().GetRuntime();
  EXPECT_EQ(&platform::Runtime::Current(), &runtime);
  EndDriver();
  // The runtime went with the driver and the reference above dangles now, so the test asks for
  // null and compares no addresses.
  EXPECT_EQ(platform::Runtime::CurrentOrNull(), nullptr);
}

}  // namespace
