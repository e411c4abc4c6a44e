/*
 * Listens for application events from Start to OnDestroy and turns the close click into a delayed
 * exit through Leave.
 */
#include "screens/credits/credits_main.h"

namespace Engine::Scene::Credits {

using App::Events;
using App::Handler;

void CreditsSceneMain::Start() {
  ClearOverlay();
  App::Main::Subscribe(Handler::Of<&CreditsSceneMain::MainHandler>(this));
}

void CreditsSceneMain::OnDestroy() {
  // Pairs with the Subscribe in Start, so no event reaches a destroyed controller.
  App::Main::Unsubscribe(Handler::Of<&CreditsSceneMain::MainHandler>(this));
}

void CreditsSceneMain::MainHandler(Events e, const App::Payload&) {
  if (e == Events::CloseCreditsClick) Leave(&CreditsSceneMain::UnLoadScene);
}

void CreditsSceneMain::UnLoadScene() {
  App::Main::Handle(Events::CloseCredits);
}

}  // namespace Engine::Scene::Credits
