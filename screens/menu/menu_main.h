// screens/menu/menu_main.h - the controller of the main menu.
//
// It follows the pattern every screen controller shares: when the scene starts, the overlay
// clears ("Empty") and the controller subscribes; a tap on one of its buttons covers the screen
// at once ("Fill") and 0.2 s later raises the navigation event (empty payload) that the scene
// flow answers; when the scene goes, the controller unsubscribes.
#pragma once

#include "core/main.h"
#include "platform/animator.h"
#include "screens/common/screen_main.h"

namespace App::Scenes::MainMenu {

class Main : public Engine::Scene::Main {
 public:
  platform::Animator* sceneOverlay = nullptr;

  void Start() override;
  void OnDestroy() override;
  // MatchLocalSetupStartClick, ShowSettingsClick, ShowCreditsClick.
  void MainHandler(Events e, const Payload& p);
  void ShowMatchSetup();
  void ShowSettings();
  void ShowCredits();
};

}  // namespace App::Scenes::MainMenu
