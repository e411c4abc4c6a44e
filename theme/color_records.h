// theme/color_records.h - the records of the theme file "color_settings.json".
//
// How it is used: only the registry (theme/color_registry.cpp) reads and writes them; they are
// public so that tests and tools can build a theme file field by field.
//
// One JSON object, written compactly, with the 14 members of ColorSerialize in their order; each
// member is {"key":..., "r":..., "g":..., "b":..., "a":...}. The "key" is informational: the
// reader maps every field to its registry key by the field's name and never looks at it.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "platform/math.h"

namespace App::Settings {

// One saved color.
struct ColorToRGBA {
  std::string key;
  float r = 0;
  float g = 0;
  float b = 0;
  float a = 0;

  ColorToRGBA() = default;
  ColorToRGBA(std::string _key, platform::Color color)
      : key(std::move(_key)), r(color.r), g(color.g), b(color.b), a(color.a) {}
};

// A saved color on its way back into the registry. A dim color is the same hue at alpha 0.5.
struct RGBAToColor {
  std::string key;
  platform::Color color;

  RGBAToColor(const ColorToRGBA& _color, bool dim)
      : key(_color.key), color{_color.r, _color.g, _color.b, dim ? 0.5f : _color.a} {}
};

// The whole file.
struct ColorSerialize {
  ColorToRGBA bg_main;
  ColorToRGBA bg_secondary;
  ColorToRGBA fg_main;
  ColorToRGBA fg_secondary;
  ColorToRGBA board;
  ColorToRGBA board_slot;
  ColorToRGBA first_piece;
  ColorToRGBA second_piece;
  ColorToRGBA button_common_bg;
  ColorToRGBA button_common_fg;
  ColorToRGBA button_special_bg;
  ColorToRGBA button_special_fg;
  ColorToRGBA button_selected_bg;
  ColorToRGBA button_selected_fg;

  // A field of the file: its member name, its registry key, and where it lives in the record.
  struct Field {
    std::string_view member;
    std::string_view key;
    ColorToRGBA ColorSerialize::*record;
  };
  // The fields in the file's order.
  static const std::array<Field, 14>& Fields();
};

}  // namespace App::Settings
