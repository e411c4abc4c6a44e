// platform/sdl/services.h - the services SDL provides: the data folder and the browser.
#pragma once

#include <string>

namespace platform::sdl {

// The per-user folder the program may write to (SDL_GetPrefPath), created when missing.
bool PrefPath(const std::string& org, const std::string& app, std::string& folder,
              std::string& error);

// Whether files can be made in `folder`: a probe file is written and removed. False with the
// system's reason in `why` ("Permission denied", "Read-only file system").
bool CanWriteFolder(const std::string& folder, std::string& why);

// Opens `url` in the system's browser (SDL_OpenURL).
bool OpenUrl(const std::string& url, std::string& error);

}  // namespace platform::sdl
