#include "screens/credits/credits_main.h"

#include "screens/common/screen_main.h"

namespace Engine::Scene::Credits {

using App::Events;
using App::Handler;

void CreditsSceneMain::Start() {
  if (sceneOverlay) sceneOverlay->SetTrigger("Empty");
  App::Main::Subscribe(Handler::Of<&CreditsSceneMain::MainHandler>(this));
}

void CreditsSceneMain::OnDestroy() {
  App::Main::Unsubscribe(Handler::Of<&CreditsSceneMain::MainHandler>(this));
}

void CreditsSceneMain::MainHandler(Events e, const App::Payload&) {
  if (e != Events::CloseCreditsClick) return;
  Invoke(&CreditsSceneMain::UnLoadScene, Main::LEAVE_DELAY);
  if (sceneOverlay) sceneOverlay->SetTrigger("Fill");
}

void CreditsSceneMain::UnLoadScene() {
  App::Main::Handle(Events::CloseCredits);
}

}  // namespace Engine::Scene::Credits
