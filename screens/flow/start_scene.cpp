#include "screens/flow/start_scene.h"

#include "screens/common/scene_names.h"
#include "screens/common/widgets.h"
#include "screens/flow/ads.h"
#include "screens/flow/scene_manager.h"

namespace kolumo_scenes {

void BuildStart(platform::Scene& scene) {
  // The flow outlives this scene: it answers navigation for the rest of the run.
  platform::Object& flow_root = scene.CreateObject("SceneFlow");
  scene.GetRuntime().KeepAcrossScenes(flow_root);
  auto& flow = flow_root.AddComponent<App::SceneManager>();
  flow.loadingScreenScene = START_SCENE;
  flow.mainScene = MAIN_MENU_SCENE;
  flow.matchSetupScene = MATCH_SETUP_SCENE;
  flow.matchScene = MATCH_SCENE;
  flow.settingsScene = SETTINGS_SCENE;
  flow.creditsScene = CREDITS_SCENE;
  flow.statisticsScene = STATISTICS_SCENE;
  flow_root.AddComponent<App::Components::Ads>();

  // What shows for the one frame before the main menu replaces it.
  platform::Object& splash = scene.CreateObject("Start");
  splash.Rect().SetStretch(true);
  splash.AddComponent<platform::Image>().raycastTarget = false;
  Themed(splash, App::Defines::MAIN_BG_COLOR_KEY);
}

}  // namespace kolumo_scenes
