// frame/flow/screen_controllers.h - the controllers of the main menu and the credits screen.
//
// Both follow the pattern every screen controller shares: when the scene starts, the overlay
// clears ("Empty") and the controller subscribes; a tap on one of its buttons covers the screen
// at once ("Fill") and 0.2 s later raises the navigation event (empty payload) that the scene
// flow answers; when the scene goes, the controller unsubscribes.
#pragma once

#include "core/main.h"
#include "platform/animator.h"
#include "platform/component.h"

namespace Engine::Scene {

// A controller base with nothing of its own: its start and frame hooks do nothing.
class Main : public platform::Component {
 public:
  // Seconds between a tap and the navigation event: the overlay's fade.
  static constexpr float LEAVE_DELAY = 0.2f;
};

}  // namespace Engine::Scene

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

namespace Engine::Scene::Credits {

class CreditsSceneMain : public platform::Component {
 public:
  platform::Animator* sceneOverlay = nullptr;

  void Start() override;
  void OnDestroy() override;
  // CloseCreditsClick.
  void MainHandler(App::Events e, const App::Payload& p);
  void UnLoadScene();
};

}  // namespace Engine::Scene::Credits
