/*
 * Tries candidate folders in order and stops at the first that holds the text font; each try is
 * recorded, so a failure can list them all, and `folder` is written only on success.
 */
#include "platform/sdl/assets.h"

#include <SDL.h>

#include <cstdlib>
#include <filesystem>
#include <vector>

#ifndef KOLUMO_SOURCE_ASSETS
#define KOLUMO_SOURCE_ASSETS ""
#endif

namespace platform::sdl {

namespace fs = std::filesystem;

bool FindAssets(std::string& folder, std::string& error) {
  std::vector<fs::path> tried;
  auto holds_font = [&](const fs::path& dir) {
    tried.push_back(dir);
    // With an error code, a folder that cannot be examined counts as a miss instead of throwing.
    std::error_code ec;
    return fs::is_regular_file(dir / TEXT_FONT_FILE, ec);
  };
  auto accept = [&](const fs::path& dir) {
    std::error_code ec;
    fs::path canonical = fs::weakly_canonical(dir, ec);
    folder = (ec ? dir : canonical).string();
    return true;
  };

  if (const char* env = std::getenv("KOLUMO_ASSETS_DIR"); env && *env) {
    if (holds_font(env)) return accept(env);
  }
  if (char* base = SDL_GetBasePath()) {
    std::string path(base);
    SDL_free(base);
    // SDL ends the base path with a separator, and the parent of "/opt/app/" is "/opt/app", so
    // keeping it would waste the first step up.
    while (path.size() > 1 && path.back() == '/')
      path.pop_back();
    fs::path dir(path);
    for (int up = 0; up <= 4 && !dir.empty(); ++up) {
      if (holds_font(dir / "assets")) return accept(dir / "assets");
      // The root is its own parent, so going on would only try it again.
      if (dir == dir.parent_path()) break;
      dir = dir.parent_path();
    }
  }
  if (*KOLUMO_SOURCE_ASSETS && holds_font(KOLUMO_SOURCE_ASSETS))
    return accept(KOLUMO_SOURCE_ASSETS);

  error = "cannot find the assets folder (a folder holding " + std::string(TEXT_FONT_FILE) +
          "); tried:";
  for (const auto& dir : tried)
    error += " \"" + dir.string() + "\"";
  error += ". Set KOLUMO_ASSETS_DIR to the assets folder.";
  return false;
}

}  // namespace platform::sdl
