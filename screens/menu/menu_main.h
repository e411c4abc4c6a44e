// screens/menu/menu_main.h - the controller of the main menu.
//
// When the scene starts the overlay clears and the controller subscribes; a tap on one of its
// buttons leaves the screen (screens/common/screen_main.h) with the navigation event (empty
// payload) that the scene flow answers; when the scene goes, the controller unsubscribes.
//
// A match kept in the data folder (model/kept_match.h) is offered by Continue, which hands it to
// the match screen. Play while a match is kept asks first whether to replace it; the kept match
// stays until a new match actually starts.
#pragma once

#include "core/main.h"
#include "platform/animator.h"
#include "screens/common/question.h"
#include "screens/common/screen_main.h"

namespace App::Scenes::MainMenu {

class Main : public Engine::Scene::Main {
 public:
  // "Replace the game in progress?", asked by Play while a match is kept; set by the builder.
  kolumo_scenes::Question* replaceQuestion = nullptr;

  void Start() override;
  void OnDestroy() override;
  // MatchLocalSetupStartClick, ContinueMatchClick, ShowStatisticsClick, ShowSettingsClick,
  // ShowCreditsClick, and the question's DialogYesClick and DialogNoClick.
  void MainHandler(Events e, const Payload& p);
  void ShowMatchSetup();
  void ContinueMatch();
  void ShowStatistics();
  void ShowSettings();
  void ShowCredits();
};

}  // namespace App::Scenes::MainMenu
