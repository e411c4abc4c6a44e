// theme/color_registry.h - the theme: a process-wide registry of named colors and its file.
//
// How a screen uses it: screens do not hold colors; an element names a theme key (the
// `_COLOR_KEY` constants of App::Defines) and an App::Components::KColor on it paints it with
// KColor::Get(key) (theme/colored_component.h). The start scene installs the defaults with
// Kolumo::SetupColors::Load() and then runs KColor::Start(), which overlays the saved file. The
// settings screen changes colors with Set, bumps the colored components' change counter, and
// calls Save() when it is left.
//
// The file "color_settings.json" keeps 14 of the colors (the records of theme/color_records.h).
// A file that is missing, unreadable or not a complete valid theme changes nothing: it is read
// into a fresh record, and only a complete, valid record is applied. Each value refused is
// logged (where, what, why), and a file that exists but is not a theme is kept: the file store
// moves it aside before a save replaces it.
//
// Main thread only; nothing is locked.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "platform/math.h"

namespace App::Settings {

class KColor {
 public:
  using Color = platform::Color;
  using Dictionary = std::map<std::string, Color, std::less<>>;

  // The registry, empty until the defaults are installed.
  static const Dictionary& Colors() { return colors(); }

  // Adds a new entry; a key that is already registered throws std::invalid_argument.
  static void Add(std::string_view key, Color value);
  // Adds the entry or replaces its color.
  static void Set(std::string_view key, Color color);
  static bool Has(std::string_view key);
  // The registered color; an unregistered key throws std::out_of_range (ask Has first).
  static Color Get(std::string_view key);
  // The registered color, or nullptr: Has and Get in one lookup. Valid until the entry goes.
  static const Color* Find(std::string_view key);
  // Removes the entry; the color is not looked at, an unregistered key does nothing.
  static void Remove(std::string_view key, Color value = {});
  static void Clear();
  // The registry as at program load: empty (tests; main thread). The start scene installs the
  // defaults (SetupColors::Load).
  static void Reset() { Clear(); }

  // Writes the 14 kept colors to the theme file (a failed write is logged, nothing more: the
  // screens already show the colors), then bumps the colored components' change counter.
  // A registry without one of the 14 (the defaults were never installed) writes nothing and
  // logs an error, so an incomplete theme never replaces a good file.
  static void Save();
  // Overlays the saved colors, and derives both dim piece colors from them with alpha 0.5.
  // Returns whether a theme was applied; a missing or invalid file leaves every color as it was.
  static bool Load();
  // The start-up step after the defaults: Load().
  static void Start() { Load(); }

  // The text Save() writes for the current colors: compact, members in their fixed order, each
  // channel in the shortest form that reads back to the same float. nullopt when one of the 14
  // kept colors is not registered.
  static std::optional<std::string> SerializedTheme();

 private:
  static Dictionary& colors();
};

// Display switches the pieces read.
class Game {
 public:
  // While true, a piece on the board shows its turn number.
  static constexpr bool SHOW_STONE_TURN_TEXT = true;
  static inline bool ShowStoneTurnText = SHOW_STONE_TURN_TEXT;

  // Every switch back to its default (tests; main thread).
  static void Reset() { ShowStoneTurnText = SHOW_STONE_TURN_TEXT; }
};

}  // namespace App::Settings
