// The shared fixture really puts everything back: each pair of tests below dirties the state in
// the first test and checks it in the second. gtest runs tests in the order they are declared, and
// the checks also hold when a test runs alone.
#include "tests/common/fixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "controller/hand_over.h"
#include "frame/file_manager.h"
#include "frame/main.h"
#include "opponent/native/bot_kolumo.h"
#include "opponent/native/kolumo_native.h"
#include "setup/match_setup_main.h"

namespace {

using Engine::Scene::Match::MatchHandOver;
using Engine::Scene::MatchSetup::MatchSetupMain;

void Ignore(App::Events, const App::Payload&) {}

int extraResets = 0;
const kolumo_test::ResetStep countResets([] { ++extraResets; });

std::filesystem::path firstFolder;

class Fixture : public kolumo_test::KolumoTest {};

TEST_F(Fixture, A_DirtiesEveryProcessWideState) {
  App::Main::Subscribe(App::Handler::Of<&Ignore>());
  MatchSetupMain::boardWidth = App::BoardWidth::BOARD_WIDTH_15;
  MatchSetupMain::Opponent = App::Opponent::Human;
  MatchHandOver::gameIndex.store(41);
  MatchHandOver::Publish(MatchHandOver::BeginSearch(), 3);
  reset(9, 9, 5);
  put(4);
  ASSERT_TRUE(App::FileManager::WriteToFile("color_settings.json", "{}"));
  firstFolder = DataFolder();
  Tasks().Post([] {});
  EXPECT_EQ(Tasks().Pending(), 1u);
}

TEST_F(Fixture, B_FindsEveryProcessWideStateAtItsStart) {
  EXPECT_FALSE(App::Main::HasSubscribers());
  EXPECT_EQ(MatchSetupMain::boardWidth, App::BoardWidth::BOARD_WIDTH_7);
  EXPECT_EQ(MatchSetupMain::Opponent, App::Opponent::AI);
  EXPECT_EQ(MatchHandOver::gameIndex.load(), 0);
  EXPECT_EQ(MatchHandOver::turnIndex.load(), 0);
  EXPECT_EQ(MatchHandOver::Take(), std::nullopt);

  const native::ColumnGame game = native::copy_current_game();
  EXPECT_EQ(game.num_rows, 6);
  EXPECT_EQ(game.num_cols, 7);
  EXPECT_EQ(game.win_row, 4);
  EXPECT_EQ(game.last_col, -1);

  EXPECT_NE(DataFolder(), firstFolder) << "a fresh folder for every test";
  EXPECT_EQ(App::FileManager::GetDataFolder(), DataFolder()) << "the file store follows it";
  EXPECT_TRUE(std::filesystem::is_empty(DataFolder()));
  if (!firstFolder.empty()) {
    EXPECT_FALSE(std::filesystem::exists(firstFolder));
  }
  EXPECT_EQ(Tasks().Pending(), 0u);
  EXPECT_GE(extraResets, 1) << "registered resets run too";
}

TEST_F(Fixture, TheDriverIsMadeOnFirstUseAndEndedBeforeTheReset) {
  EXPECT_FALSE(HasDriver());
  platform::Runtime& runtime = Driver().GetRuntime();
  EXPECT_EQ(&platform::Runtime::Current(), &runtime);
  EndDriver();
  EXPECT_EQ(platform::Runtime::CurrentOrNull(), nullptr);
}

}  // namespace
