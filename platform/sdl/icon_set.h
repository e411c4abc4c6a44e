// platform/sdl/icon_set.h - what the game ships for text and icons, for the credits screen too.
// Header only and free of SDL, so any screen may include it without linking the backend.
#pragma once

#include <string_view>

namespace platform::sdl {

// The icon font: Font Awesome 4.7 (SIL Open Font License 1.1), assets/icons/.
inline constexpr std::string_view ICON_SET_NAME = "Font Awesome 4.7";
inline constexpr std::string_view ICON_SET_WEBSITE = "https://fontawesome.com/v4/";
inline constexpr std::string_view ICON_SET_LICENSE = "SIL Open Font License 1.1";

// The text font: DejaVu Sans (Bitstream Vera licence), assets/fonts/.
inline constexpr std::string_view TEXT_FONT_NAME = "DejaVu Sans";
inline constexpr std::string_view TEXT_FONT_WEBSITE = "https://dejavu-fonts.github.io/";

}  // namespace platform::sdl
