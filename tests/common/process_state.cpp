#include "tests/common/process_state.h"

#include <vector>

#include "core/main.h"
#include "model/match_settings.h"
#include "opponent/hand_over.h"
#include "opponent/native/kolumo_native.h"
#include "screens/common/screen_helpers.h"
#include "theme/color_registry.h"
#include "theme/colored_component.h"

namespace kolumo_test {

namespace {

std::vector<ResetStep::Function>& ExtraSteps() {
  static std::vector<ResetStep::Function> steps;
  return steps;
}

void ResetBus() {
  for (const App::Handler& handler : App::Main::Handlers())
    App::Main::Unsubscribe(handler);
}

void ResetMatchSettings() {
  using MatchSetupMain = Engine::Scene::MatchSetup::MatchSetupSettings;
  MatchSetupMain::Piece = App::Piece::First;
  MatchSetupMain::Opponent = App::Opponent::AI;
  MatchSetupMain::Timer = App::Timer::Game;
  MatchSetupMain::Time = App::Time::Match_6;
  MatchSetupMain::AILevel = App::AILevel::AILevel_3;
  MatchSetupMain::Rules = App::Rules::None;
  MatchSetupMain::boardHeight = App::BoardHeight::BOARD_HEIGHT_6;
  MatchSetupMain::boardWidth = App::BoardWidth::BOARD_WIDTH_7;
  MatchSetupMain::winRow = App::WinRow::Row_4;
}

void ResetHandOver() {
  using Engine::Scene::Match::MatchHandOver;
  MatchHandOver::gameIndex.store(0);
  MatchHandOver::turnIndex.store(0);
  MatchHandOver::playerMove.store(-1);
  MatchHandOver::playerMoveGameIndex.store(0);
  MatchHandOver::playerMoveTurnIndex.store(0);
}

void ResetTheme() {
  App::Settings::KColor::Clear();
  App::Settings::Game::ShowStoneTurnText = true;
  App::Components::KColor::refreshedGlobalIndex = 0;
}

}  // namespace

ResetStep::ResetStep(Function reset) {
  ExtraSteps().push_back(reset);
}

void ResetProcessState() {
  ResetBus();
  ResetMatchSettings();
  ResetHandOver();
  ResetTheme();
  DBG::message.reset();
  // The native game as the module builds it at program load.
  reset(6, 7, 4);
  for (ResetStep::Function step : ExtraSteps())
    step();
}

}  // namespace kolumo_test
