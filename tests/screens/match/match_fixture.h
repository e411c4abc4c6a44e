// tests/screens/match/match_fixture.h - a match scene run by the headless driver, for controller
// tests: fake clock, manual task runner for the computer's searches, and an event recorder.
#pragma once

#include <gtest/gtest.h>

#include <any>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/main.h"
#include "platform/headless_driver.h"
#include "platform/thread_pool.h"
#include "screens/match/match_main.h"
#include "screens/match/match_scene.h"
#include "screens/setup/match_setup_main.h"
#include "tests/common/event_recorder.h"
#include "tests/common/fixture.h"

namespace kolumo_test {

using App::Events;
using App::Piece;
using Engine::Scene::Match::Main;
using Engine::Scene::MatchSetup::MatchSetupMain;

inline constexpr const char* TEST_MATCH_SCENE = "TestMatch";

// Settings of one test; the defaults are the game's own, against a person.
struct MatchSettings {
  Piece piece = Piece::First;
  App::Opponent opponent = App::Opponent::Human;
  App::Timer timer = App::Timer::Game;
  App::Time time = App::Time::Match_6;
  App::AILevel level = App::AILevel::AILevel_1;
  int rows = 6;
  int columns = 7;
  int winRow = 4;
  // Seeds the draw of sides (for a piece setting without a side) before the screen starts.
  std::optional<std::uint64_t> sideDraw = std::nullopt;
};

class MatchTest : public KolumoTest {
 protected:
  // Applies the settings and opens the match scene: after this the first game is set up.
  void Open(const MatchSettings& s = {}) {
    MatchSetupMain::Piece = s.piece;
    MatchSetupMain::Opponent = s.opponent;
    MatchSetupMain::Timer = s.timer;
    MatchSetupMain::Time = s.time;
    MatchSetupMain::AILevel = s.level;
    MatchSetupMain::boardHeight = static_cast<App::BoardHeight>(s.rows);
    MatchSetupMain::boardWidth = static_cast<App::BoardWidth>(s.columns);
    MatchSetupMain::winRow = static_cast<App::WinRow>(s.winRow);
    OpenAsSet(s.sideDraw);
  }
  // Opens the match scene with the settings as they are (Continue sets them itself).
  void OpenAsSet(std::optional<std::uint64_t> sideDraw = std::nullopt) {
    recorder_.reset();
    EndDriver();  // one runtime at a time
    RegisterScene(Driver(), sideDraw);
    recorder_ = std::make_unique<EventRecorder>();
    ASSERT_TRUE(Driver().Load(TEST_MATCH_SCENE)) << Driver().Log().Texts().back();
    main_ = FindMain();
    ASSERT_NE(main_, nullptr);
    Driver().Step();  // the first frame: the board is fitted to the window
  }

  // The scene the tests run: the game's own match screen.
  void RegisterScene(platform::HeadlessDriver& driver,
                     std::optional<std::uint64_t> sideDraw = std::nullopt) {
    driver.Register(TEST_MATCH_SCENE, [sideDraw](platform::Scene& scene) {
      kolumo_scenes::BuildMatch(scene);
      if (sideDraw) scene.GetRuntime().Find("Match")->GetComponent<Main>()->SeedSideDraw(*sideDraw);
    });
  }
  Main* FindMain() { return Driver().Get("Match").GetComponent<Main>(); }

  Main& M() { return *main_; }
  EventRecorder& Recorded() { return *recorder_; }

  // A person's tap on the top cell of a column of the board, then one frame. A column outside
  // the board has no cell: its event is raised as a cell would raise it.
  void TapColumn(int32_t column, int32_t row = 0) {
    const auto& first = *main_->board->history.front();
    if (column < 0 || column >= first.width || row < 0 || row >= first.height) {
      App::Main::Handle(Events::SlotColumn_Click, App::Payload{row, column});
      Driver().Step();
      return;
    }
    const std::string cell =
        "Match/Board/Frame/Empty/Row " + std::to_string(row) + "/Cell " + std::to_string(column);
    ASSERT_TRUE(Driver().Tap(cell)) << Driver().LastError();
  }
  // A tap on a button of the action strip: Restart, Undo, Back, Forward, Close.
  void TapAction(const std::string& name) {
    ASSERT_TRUE(Driver().Tap("Match/Actions/" + name)) << Driver().LastError();
  }
  void Raise(Events e) {
    App::Main::Handle(e, App::Payload{std::any{}});
    Driver().Step();
  }
  // Runs the oldest waiting search (the real one) and the frame that takes its column.
  bool RunSearch() {
    if (!Tasks().RunOne()) return false;
    Driver().Step();
    return true;
  }
  // Hands the computer `column` as its search would, and runs the frame that takes it.
  void ComputerPlays(int32_t column) {
    Main::Publish(
        Engine::Scene::Match::SearchTicket{Main::gameIndex.load(), Main::turnIndex.load()}, column);
    Driver().Step();
  }

  std::size_t Boards() const { return main_->board->history.size(); }
  int32_t Index() const { return main_->board->index; }
  Engine::Scene::Match::Board& Last() { return main_->board->GetLastBoard(); }

 private:
  std::unique_ptr<EventRecorder> recorder_;
  Main* main_ = nullptr;
};

// The controller's own process-wide flag goes back to its start with the rest.
inline const ResetStep resetPlaying(&Main::ResetPlaying);

// Payload readers.
inline int32_t IntAt(const App::Payload& p, std::size_t i) {
  return std::any_cast<int32_t>(p.at(i));
}
inline Piece PieceAt(const App::Payload& p, std::size_t i) {
  return std::any_cast<Piece>(p.at(i));
}

}  // namespace kolumo_test
