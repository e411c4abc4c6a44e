#include "screens/flow/scene_manager.h"

#include "platform/runtime.h"
#include "theme/color_registry.h"
#include "theme/setup_colors.h"

namespace App {

void SceneManager::Load() {
  // The defaults go into an empty registry; a second start scene in one process (tests) must
  // not find the first one's colors there.
  Settings::KColor::Clear();
  Kolumo::SetupColors::Load();
  Settings::KColor::Start();
}

std::optional<std::string> SceneManager::SceneFor(Events e) const {
  switch (e) {
    case Events::Local_Match_Start:
      return matchScene;
    case Events::ShowMatchSetup:
      return matchSetupScene;
    case Events::ShowSettings:
      return settingsScene;
    case Events::ShowCredits:
      return creditsScene;
    case Events::ShowStatistics:
      return statisticsScene;
    case Events::CloseSettings:
    case Events::CloseMatchSetup:
    case Events::ShowMainMenu:
    case Events::CloseCredits:
    case Events::CloseStatistics:
      return mainScene;
    default:
      return std::nullopt;
  }
}

void SceneManager::Start() {
  Load();
  GetRuntime().LoadScene(mainScene);
  Main::Subscribe(Handler::Of<&SceneManager::MainHandler>(this));
}

void SceneManager::OnDestroy() {
  Main::Unsubscribe(Handler::Of<&SceneManager::MainHandler>(this));
}

void SceneManager::MainHandler(Events e, const Payload&) {
  // The load completes at the end of the frame, after this raise has reached everyone.
  if (const auto scene = SceneFor(e)) GetRuntime().LoadScene(*scene);
}

}  // namespace App
