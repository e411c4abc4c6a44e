#include "platform/sdl/services.h"

#include <SDL.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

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

bool CanWriteFolder(const std::string& folder, std::string& why) {
  // Made as the settings files are (a new file in the folder, written, closed), under a name no
  // one else uses.
  std::string probe = folder + "/.kolumo-write-test-XXXXXX";
  const int fd = ::mkstemp(probe.data());
  if (fd < 0) {
    // A folder that is there yet answers "no such file" (as /proc does) takes no files at all.
    const int error = errno;
    why = error == ENOENT ? std::string("it takes no new files: ") + std::strerror(error)
                          : std::strerror(error);
    return false;
  }
  const bool written = ::write(fd, "k", 1) == 1;
  const int write_error = errno;
  const bool closed = ::close(fd) == 0;
  const int close_error = errno;
  ::unlink(probe.c_str());
  if (!written || !closed) {
    why = std::strerror(written ? close_error : write_error);
    return false;
  }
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
