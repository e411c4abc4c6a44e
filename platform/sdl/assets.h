// platform/sdl/assets.h - where the shipped fonts and icons are found at run time.
#pragma once

#include <string>

namespace platform::sdl {

// The assets folder, found in this order: $KOLUMO_ASSETS_DIR; an "assets" folder beside the
// executable or up to four folders above it (an installed tree, or a build folder inside the
// source tree); the source tree the program was built from. A folder counts only if it holds the
// text font. Returns false with a sentence naming every place tried when none does.
bool FindAssets(std::string& folder, std::string& error);

// Paths of the shipped files inside the assets folder.
inline constexpr const char* TEXT_FONT_FILE = "fonts/DejaVuSans.ttf";
inline constexpr const char* BOLD_FONT_FILE = "fonts/DejaVuSans-Bold.ttf";
inline constexpr const char* ICON_FONT_FILE = "icons/fontawesome-webfont.ttf";
inline constexpr const char* ICON_NAMES_FILE = "icons/icon_names.txt";

}  // namespace platform::sdl
