// screens/menu/menu_main.h - the controller of the main menu.
//
// When the scene starts the overlay clears and the controller subscribes; a tap on one of its
// buttons leaves the screen (screens/common/screen_main.h) with the navigation event (empty
// payload) that the scene flow answers; when the scene goes, the controller unsubscribes.
#pragma once

#include "core/main.h"
#include "platform/animator.h"
#include "screens/common/screen_main.h"

namespace App::Scenes::MainMenu {

class Main : public Engine::Scene::Main {
 public:
  void Start() override;
  void OnDestroy() override;
  // MatchLocalSetupStartClick, ShowSettingsClick, ShowCreditsClick.
  void MainHandler(Events e, const Payload& p);
  void ShowMatchSetup();
  void ShowSettings();
  void ShowCredits();
};

}  // namespace App::Scenes::MainMenu
