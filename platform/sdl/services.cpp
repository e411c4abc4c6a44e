#include "platform/sdl/services.h"

#include <SDL.h>

namespace platform::sdl {

bool PrefPath(const std::string& org, const std::string& app, std::string& folder,
              std::string& error) {
  char* path = SDL_GetPrefPath(org.c_str(), app.c_str());
  if (!path) {
    error = std::string("cannot find or create the data folder: ") + SDL_GetError() + ".";
    return false;
  }
  folder = path;
  SDL_free(path);
  return true;
}

bool OpenUrl(const std::string& url, std::string& error) {
  if (SDL_OpenURL(url.c_str()) != 0) {
    error = "cannot open \"" + url + "\" in the browser: " + SDL_GetError() + ".";
    return false;
  }
  return true;
}

}  // namespace platform::sdl
