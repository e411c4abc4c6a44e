// app/main.cpp - the kolumo program: reads the command line, registers the scenes and runs them
// in an SDL window (or offscreen) until the player or a script ends the run.
#include <cstdio>
#include <string>
#include <vector>

#include "app/analyse.h"
#include "app/scenes.h"
#include "core/file_manager.h"
#include "opponent/bot.h"
#include "platform/sdl/assets.h"
#include "platform/sdl/backend.h"
#include "platform/services.h"
#include "platform/thread_pool.h"
#include "screens/common/scene_names.h"

int main(int argc, char** argv) {
  if (kolumo_app::WantsAnalysis(argc, argv)) {
    std::string out;
    std::string err;
    const int status =
        kolumo_app::Analyse(std::vector<std::string>(argv + 1, argv + argc), out, err);
    std::fputs(out.c_str(), stdout);
    std::fputs(err.c_str(), stderr);
    Kolumo::Bot::Shutdown();
    return status;
  }
  platform::sdl::Options options;
  std::string error;
  if (!platform::sdl::ParseOptions(argc, argv, options, error)) {
    std::fprintf(stderr, "kolumo: %s\n%s", error.c_str(), platform::sdl::Usage("kolumo").c_str());
    return 2;
  }
  if (options.help) {
    std::fputs(platform::sdl::Usage("kolumo").c_str(), stdout);
    return 0;
  }
  if (options.version) {
    std::printf("kolumo %s\n", KOLUMO_VERSION);
    return 0;
  }

  platform::sdl::AppInfo info;
  info.first_scene = kolumo_scenes::START_SCENE;
  const int status = platform::sdl::Run(options, info, [](platform::Runtime& runtime) {
    // The settings files live in the folder the backend chose (or --data-dir).
    App::FileManager::SetDataFolder(platform::DataFolder::Current().Path());
    // The opening book sits with the fonts.
    if (std::string assets, why; platform::sdl::FindAssets(assets, why))
      Kolumo::SetAssetsFolder(assets);
    kolumo_app::RegisterScenes(runtime);
  });
  // A computer move may still be searching: its trees stop within an iteration. Wait for that
  // before leaving main, because the statics the search reads are destroyed once main returns.
  Kolumo::Bot::Shutdown();
  if (auto* pool = dynamic_cast<platform::ThreadPool*>(&platform::TaskRunner::Background()))
    pool->Shutdown();
  return status;
}
