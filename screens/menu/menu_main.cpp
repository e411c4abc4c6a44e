/*
 * Turns taps on the menu's buttons into departures from the screen. MainHandler picks a step and
 * passes it to Leave, and the step raises the navigation event on the bus. While the replace
 * question is open, only its two answers have an effect.
 */
#include "screens/menu/menu_main.h"

#include "model/kept_match.h"

namespace App::Scenes::MainMenu {

using Engine::Scene::Match::KeptMatch;

void Main::Start() {
  ClearOverlay();
  App::Main::Subscribe(Handler::Of<&Main::MainHandler>(this));
}

void Main::OnDestroy() {
  // Built from the same method and object as in Start, so it names the same subscription.
  App::Main::Unsubscribe(Handler::Of<&Main::MainHandler>(this));
}

void Main::MainHandler(Events e, const Payload&) {
  const bool asking = replaceQuestion && replaceQuestion->IsOpen();
  switch (e) {
    case Events::MatchLocalSetupStartClick:
      if (asking) break;
      // Without a question object, Play goes straight to the setup even when a match is kept.
      if (replaceQuestion && KeptMatch::Unfinished()) {
        replaceQuestion->Ask();
      } else {
        Leave(&Main::ShowMatchSetup);
      }
      break;
    case Events::DialogYesClick:
      // The question closes only if Leave returns true; otherwise it stays open for another
      // answer.
      if (asking && Leave(&Main::ShowMatchSetup)) replaceQuestion->Close();
      break;
    case Events::DialogNoClick:
      if (asking) replaceQuestion->Close();
      break;
    case Events::ContinueMatchClick:
      if (!asking && KeptMatch::Unfinished()) Leave(&Main::ContinueMatch);
      break;
    case Events::ShowStatisticsClick:
      if (!asking) Leave(&Main::ShowStatistics);
      break;
    case Events::ShowSettingsClick:
      if (!asking) Leave(&Main::ShowSettings);
      break;
    case Events::ShowCreditsClick:
      if (!asking) Leave(&Main::ShowCredits);
      break;
    default:
      break;
  }
}

void Main::ShowMatchSetup() {
  App::Main::Handle(Events::ShowMatchSetup);
}

void Main::ContinueMatch() {
  // Looked up again: only what the folder keeps now is continued.
  if (const auto* kept = KeptMatch::Unfinished()) KeptMatch::Resume(*kept);
  // Raised after Resume, so the kept match is handed over before any handler hears the start.
  App::Main::Handle(Events::Local_Match_Start);
}

void Main::ShowStatistics() {
  App::Main::Handle(Events::ShowStatistics);
}
void Main::ShowSettings() {
  App::Main::Handle(Events::ShowSettings);
}
void Main::ShowCredits() {
  App::Main::Handle(Events::ShowCredits);
}

}  // namespace App::Scenes::MainMenu
