#include "screens/menu/menu_main.h"

namespace App::Scenes::MainMenu {

void Main::Start() {
  if (sceneOverlay) sceneOverlay->SetTrigger("Empty");
  App::Main::Subscribe(Handler::Of<&Main::MainHandler>(this));
}

void Main::OnDestroy() {
  App::Main::Unsubscribe(Handler::Of<&Main::MainHandler>(this));
}

void Main::MainHandler(Events e, const Payload&) {
  switch (e) {
    case Events::MatchLocalSetupStartClick:
      Invoke(&Main::ShowMatchSetup, LEAVE_DELAY);
      break;
    case Events::ShowSettingsClick:
      Invoke(&Main::ShowSettings, LEAVE_DELAY);
      break;
    case Events::ShowCreditsClick:
      Invoke(&Main::ShowCredits, LEAVE_DELAY);
      break;
    default:
      return;
  }
  if (sceneOverlay) sceneOverlay->SetTrigger("Fill");
}

void Main::ShowMatchSetup() {
  App::Main::Handle(Events::ShowMatchSetup);
}
void Main::ShowSettings() {
  App::Main::Handle(Events::ShowSettings);
}
void Main::ShowCredits() {
  App::Main::Handle(Events::ShowCredits);
}

}  // namespace App::Scenes::MainMenu
