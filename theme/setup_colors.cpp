/*
 * Fills the color registry with the default theme from a compile-time table. Load turns each row's
 * 0 to 255 channels into floats and registers the color through Add, which refuses duplicates. The
 * rows include all 14 colors the theme file keeps, so the theme can be saved as soon as Load has
 * finished.
 */
#include "theme/setup_colors.h"

#include <cstdint>
#include <string_view>

#include "core/defines.h"
#include "theme/color_registry.h"

namespace Kolumo {

namespace {

// A channel given as n of 255: the float nearest to n / 255 (IEEE division rounds correctly).
constexpr float Of255(std::uint8_t n) {
  // 255 gives exactly 1, and 51 gives the float nearest to 0.2.
  return static_cast<float>(n) / 255.0f;
}

// Alpha is a float because 0.3 and 0.5 would be 76.5 and 127.5 of 255. In the constant table, a
// channel such as 256 is a narrowing error at compile time.
struct Default {
  std::string_view key;
  std::uint8_t r, g, b;
  float a;
};

}  // namespace

// A second call throws at the first row. If only a later key is taken, the rows before it stay
// registered when the exception leaves.
void SetupColors::Load() {
  using App::Defines;
  // In this order; the alphas are the exact floats 0.3, 0.5 and 0.6, not multiples of 1/255.
  static constexpr Default defaults[] = {
      {Defines::PASSIVE_COLOR_KEY, 255, 51, 51, 1},
      {Defines::STEADY_COLOR_KEY, 255, 195, 55, 1},
      {Defines::PLAYING_COLOR_KEY, 0, 255, 0, 1},
      {Defines::FIRST_STONE_COLOR_KEY, 235, 55, 46, 1},
      {Defines::FIRST_STONE_DIM_COLOR_KEY, 235, 55, 46, 0.3f},
      {Defines::SECOND_STONE_COLOR_KEY, 250, 167, 28, 1},
      {Defines::SECOND_STONE_DIM_COLOR_KEY, 250, 167, 28, 0.3f},
      {Defines::FIRST_STONE_TEXT_COLOR_KEY, 255, 255, 255, 1},
      {Defines::SECOND_STONE_TEXT_COLOR_KEY, 0, 0, 0, 1},
      {Defines::MAIN_BG_COLOR_KEY, 7, 11, 29, 1},
      {Defines::SECONDARY_BG_COLOR_KEY, 255, 181, 70, 1},
      {Defines::MAIN_FG_COLOR_KEY, 230, 230, 230, 1},
      {Defines::SECONDARY_FG_COLOR_KEY, 0, 0, 0, 1},
      {Defines::MAIN_FG_INVERT_COLOR_KEY, 0, 0, 0, 1},
      {Defines::BUTTON_BOARD_ACTION_BG_COLOR_KEY, 255, 255, 255, 0.6f},
      {Defines::BUTTON_SPECIAL_BG_COLOR_KEY, 255, 187, 83, 1},
      {Defines::BUTTON_SPECIAL_FG_COLOR_KEY, 20, 20, 20, 1},
      {Defines::BUTTON_SHADOW_BG_COLOR_KEY, 54, 54, 102, 0.5f},
      {Defines::BUTTON_SPECIAL_SHADOW_BG_COLOR_KEY, 230, 180, 115, 0.5f},
      {Defines::BUTTON_BG_COLOR_KEY, 33, 23, 83, 1},
      {Defines::BUTTON_FG_COLOR_KEY, 230, 230, 230, 1},
      {Defines::BUTTON_SELECTED_BG_COLOR_KEY, 255, 83, 91, 1},
      {Defines::BUTTON_SELECTED_FG_COLOR_KEY, 20, 20, 20, 1},
      {Defines::ICON_BG_COLOR_KEY, 255, 83, 91, 1},
      {Defines::SLOT_BG_COLOR_KEY, 47, 33, 117, 1},
      {Defines::BOARD_BG_COLOR_KEY, 64, 46, 159, 1},
      {Defines::FIRST_PIECE_COLOR_KEY, 235, 55, 46, 1},
      {Defines::SECOND_PIECE_COLOR_KEY, 250, 167, 28, 1},
  };
  // Catches a row lost or added by accident, but not a repeated key, which shows only when Add
  // throws.
  static_assert(std::size(defaults) == 28);
  for (const Default& d : defaults)
    App::Settings::KColor::Add(d.key, {Of255(d.r), Of255(d.g), Of255(d.b), d.a});
}

}  // namespace Kolumo
