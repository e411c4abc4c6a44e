/*
 * Puts process-wide state back by calling each holder's own reset and then the steps that test
 * sources registered. ResetStep constructors fill one list, and ResetProcessState walks it on
 * every call without emptying it.
 */
#include "tests/common/process_state.h"

#include <vector>

#include "core/file_manager.h"
#include "core/main.h"
#include "model/match_settings.h"
#include "model/preferences.h"
#include "opponent/bot.h"
#include "opponent/hand_over.h"
#include "screens/common/screen_helpers.h"
#include "theme/color_registry.h"
#include "theme/colored_component.h"

namespace kolumo_test {

namespace {

std::vector<ResetStep::Function>& ExtraSteps() {
  // Built on first use, because a static ResetStep in another source file may be constructed
  // before this file's statics.
  static std::vector<ResetStep::Function> steps;
  return steps;
}

}  // namespace

ResetStep::ResetStep(Function reset) {
  ExtraSteps().push_back(reset);
}

void ResetProcessState() {
  App::Main::Reset();
  App::FileManager::Reset();
  Engine::Scene::MatchSetup::MatchSetupSettings::Reset();
  Engine::Scene::MatchSetup::Preferences::Reset();
  Engine::Scene::Match::MatchHandOver::Reset();
  Kolumo::Bot::ResetToStart();
  App::Settings::KColor::Reset();
  App::Settings::Game::Reset();
  App::Components::KColor::Reset();
  DBG::Reset();
  for (ResetStep::Function step : ExtraSteps())
    step();
}

}  // namespace kolumo_test
