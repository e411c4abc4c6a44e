#include "screens/menu/menu_main.h"

namespace App::Scenes::MainMenu {

void Main::Start() {
  ClearOverlay();
  App::Main::Subscribe(Handler::Of<&Main::MainHandler>(this));
}

void Main::OnDestroy() {
  App::Main::Unsubscribe(Handler::Of<&Main::MainHandler>(this));
}

void Main::MainHandler(Events e, const Payload&) {
  switch (e) {
    case Events::MatchLocalSetupStartClick:
      Leave(&Main::ShowMatchSetup);
      break;
    case Events::ShowSettingsClick:
      Leave(&Main::ShowSettings);
      break;
    case Events::ShowCreditsClick:
      Leave(&Main::ShowCredits);
      break;
    default:
      break;
  }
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
