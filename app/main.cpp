// app/main.cpp - the kolumo program: reads the command line, registers the scenes and runs them
// in an SDL window (or offscreen) until the player or a script ends the run.
#include <cstdio>
#include <string>

#include "app/scenes.h"
#include "core/file_manager.h"
#include "opponent/bot.h"
#include "platform/sdl/backend.h"
#include "platform/services.h"
#include "platform/thread_pool.h"
#include "screens/common/scene_names.h"

int main(int argc, char** argv) {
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
    kolumo_app::RegisterScenes(runtime);
  });
  // A computer move may still be searching: its trees stop within an iteration. Wait for that
  // before leaving main, because the statics the search reads are destroyed once main returns.
  Kolumo::Bot::Shutdown();
  if (auto* pool = dynamic_cast<platform::ThreadPool*>(&platform::TaskRunner::Background()))
    pool->Shutdown();
  return status;
}
