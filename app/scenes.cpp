/*
 * Ties each scene name to the function that builds the scene. main calls this from the callback it
 * hands to platform::sdl::Run, whose first scene is START_SCENE.
 */
#include "app/scenes.h"

#include "platform/examples/demo_scene.h"
#include "screens/colors/colors_scene.h"
#include "screens/common/scene_names.h"
#include "screens/credits/credits_scene.h"
#include "screens/flow/start_scene.h"
#include "screens/match/match_scene.h"
#include "screens/menu/menu_scene.h"
#include "screens/setup/setup_scene.h"
#include "screens/stats/stats_scene.h"

namespace kolumo_app {

void RegisterScenes(platform::Runtime& runtime) {
  using namespace kolumo_scenes;
  // The builders are passed on, not called, here. START_SCENE must stay registered, since main
  // names it as the scene to open first.
  runtime.RegisterScene(START_SCENE, BuildStart);
  runtime.RegisterScene(MAIN_MENU_SCENE, BuildMainMenu);
  runtime.RegisterScene(CREDITS_SCENE, BuildCredits);
  runtime.RegisterScene(MATCH_SETUP_SCENE, BuildMatchSetup);
  runtime.RegisterScene(SETTINGS_SCENE, BuildSettings);
  runtime.RegisterScene(MATCH_SCENE, BuildMatch);
  runtime.RegisterScene(STATISTICS_SCENE, BuildStatistics);
  platform::examples::RegisterDemoScene(runtime);
}

}  // namespace kolumo_app
