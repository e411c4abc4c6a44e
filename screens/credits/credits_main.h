// screens/credits/credits_main.h - the controller of the credits screen: the overlay clears when
// it opens; Back covers it and 0.2 s later raises CloseCredits.
#pragma once

#include "core/main.h"
#include "screens/common/screen_main.h"

namespace Engine::Scene::Credits {

class CreditsSceneMain : public Engine::Scene::Main {
 public:
  void Start() override;
  void OnDestroy() override;
  // CloseCreditsClick.
  void MainHandler(App::Events e, const App::Payload& p);
  void UnLoadScene();
};

}  // namespace Engine::Scene::Credits
