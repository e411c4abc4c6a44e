// model/preferences.h - the player's choices that are not match settings, and their file.
//
// preferences.json holds one JSON object, {"vary":false}; later choices of the kind join it as
// keys of their own. It is read once by Load() (the setup screen's start) and written whole and
// atomically by Save() whenever a choice changes. A file the game cannot use (not JSON, not an
// object, or a key of the wrong type) is ignored with one log line and moved aside to
// preferences.json.bad, and the defaults are written in its place; a key that is missing keeps
// its default. Main thread only (the values may be read from any thread).
#pragma once

#include <string>
#include <string_view>

#include "core/relaxed_atomic.h"

namespace Engine::Scene::MatchSetup {

struct Preferences {
  struct Defaults {
    static constexpr bool vary = false;
  };
  // Every game seeds the computer's search differently (off: the fixed seeds of every level).
  static inline App::RelaxedAtomic<bool> vary{Defaults::vary};

  // Reads the file; false when there was none or it could not be used (the defaults then stand).
  static bool Load();
  // Writes the file; false (with a log line) when it could not be written.
  static bool Save();
  static std::string ToJson();
  // The values the text holds; false, with `why`, for a text the file may not hold.
  static bool FromJson(std::string_view text, std::string* why = nullptr);
  // The defaults (tests; main thread).
  static void Reset() { vary = Defaults::vary; }
};

}  // namespace Engine::Scene::MatchSetup
