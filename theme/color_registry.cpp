/*
 * Keeps the named theme colors in one map and moves 14 of them to and from JSON text. One table of
 * fields drives both directions: SerializedTheme writes each key's color under its member name,
 * and ParseTheme finds each member name in the text and fills a separate record. Load copies that
 * record into the map once the whole text has passed; keys the file does not keep hold their
 * earlier color, apart from the two dim ones it derives. Save writes the text, then raises the
 * counter that makes colored components repaint.
 */
#include "theme/color_registry.h"

#include <cmath>
#include <optional>
#include <stdexcept>

#include "core/defines.h"
#include "core/file_manager.h"
#include "platform/json.h"
#include "platform/services.h"
#include "theme/color_records.h"
#include "theme/colored_component.h"

namespace App::Settings {

using App::FileResult;
using platform::Color;

// The row order is the order of the members in the written text. A row left out still compiles:
// the array's last element is then value-initialized, with empty names and a null member pointer.
// Load does not walk this table, so a color added here also needs its own line there.
const std::array<ColorSerialize::Field, 14>& ColorSerialize::Fields() {
  static const std::array<Field, 14> fields{{
      {"bg_main", Defines::MAIN_BG_COLOR_KEY, &ColorSerialize::bg_main},
      {"bg_secondary", Defines::SECONDARY_BG_COLOR_KEY, &ColorSerialize::bg_secondary},
      {"fg_main", Defines::MAIN_FG_COLOR_KEY, &ColorSerialize::fg_main},
      {"fg_secondary", Defines::SECONDARY_FG_COLOR_KEY, &ColorSerialize::fg_secondary},
      {"board", Defines::BOARD_BG_COLOR_KEY, &ColorSerialize::board},
      {"board_slot", Defines::SLOT_BG_COLOR_KEY, &ColorSerialize::board_slot},
      {"first_piece", Defines::FIRST_STONE_COLOR_KEY, &ColorSerialize::first_piece},
      {"second_piece", Defines::SECOND_STONE_COLOR_KEY, &ColorSerialize::second_piece},
      {"button_common_bg", Defines::BUTTON_BG_COLOR_KEY, &ColorSerialize::button_common_bg},
      {"button_common_fg", Defines::BUTTON_FG_COLOR_KEY, &ColorSerialize::button_common_fg},
      {"button_special_bg", Defines::BUTTON_SPECIAL_BG_COLOR_KEY,
       &ColorSerialize::button_special_bg},
      {"button_special_fg", Defines::BUTTON_SPECIAL_FG_COLOR_KEY,
       &ColorSerialize::button_special_fg},
      {"button_selected_bg", Defines::BUTTON_SELECTED_BG_COLOR_KEY,
       &ColorSerialize::button_selected_bg},
      {"button_selected_fg", Defines::BUTTON_SELECTED_FG_COLOR_KEY,
       &ColorSerialize::button_selected_fg},
  }};
  return fields;
}

// ---- The registry -----------------------------------------------------------------------------

KColor::Dictionary& KColor::colors() {
  // Built on the first call, so code that runs during another source file's static initialization
  // finds a constructed map.
  static Dictionary registry;
  return registry;
}

void KColor::Add(std::string_view key, Color value) {
  // emplace leaves an existing entry untouched and reports false, so the old color survives the
  // exception.
  if (!colors().emplace(std::string(key), value).second) {
    throw std::invalid_argument("the theme color \"" + std::string(key) +
                                "\" is registered already; Set replaces a color");
  }
}

void KColor::Set(std::string_view key, Color color) {
  const auto found = colors().find(key);
  if (found != colors().end()) {
    // Assigning in place keeps the map node, so a pointer from Find stays valid and sees the new
    // color.
    found->second = color;
  } else {
    colors().emplace(std::string(key), color);
  }
}

bool KColor::Has(std::string_view key) {
  return colors().find(key) != colors().end();
}

Color KColor::Get(std::string_view key) {
  const auto found = colors().find(key);
  if (found == colors().end()) {
    throw std::out_of_range("no theme color is registered under \"" + std::string(key) + "\"");
  }
  return found->second;
}

// Map nodes do not move, so the pointer outlives insertions and the removal of other keys;
// removing this key or clearing the registry ends it.
const Color* KColor::Find(std::string_view key) {
  const auto found = colors().find(key);
  return found == colors().end() ? nullptr : &found->second;
}

void KColor::Remove(std::string_view key, Color) {
  const auto found = colors().find(key);
  if (found != colors().end()) colors().erase(found);
}

void KColor::Clear() {
  colors().clear();
}

// ---- The theme file ---------------------------------------------------------------------------

namespace {

// JSON has no form for infinities or NaN; such a channel (which no picker gives) is saved as 0.
std::string Channel(float value) {
  return platform::ShortestFloat(std::isfinite(value) ? value : 0.0f);
}

void AppendRecord(std::string& out, const ColorToRGBA& record) {
  // The keys are the game's own constants: plain ASCII names that need no escaping.
  out += "{\"key\":\"" + record.key + "\",\"r\":" + Channel(record.r) +
         ",\"g\":" + Channel(record.g) + ",\"b\":" + Channel(record.b) +
         ",\"a\":" + Channel(record.a) + "}";
}

// A member's value as the log shows it: its JSON, cut short when long.
std::string Shown(const platform::FloatJson& value) {
  // dump prints a non-finite number as null, which would hide from the log what was wrong.
  if (value.is_number_float() && !std::isfinite(value.get<float>()))
    return "a number too large for a float";
  // Indent -1 keeps the text on one line, and the replace handler substitutes invalid UTF-8 where
  // the default one would throw.
  std::string text = value.dump(-1, ' ', false, platform::FloatJson::error_handler_t::replace);
  // 41 bytes become 37 plus three dots, 40 in all; a text of exactly 40 stays whole.
  if (text.size() > 40) text = text.substr(0, 37) + "...";
  return text;
}

// The reader says each value it refuses, in one line: where, what and why.
void Refuse(std::string_view where, std::string_view what) {
  platform::LogWarning(std::string(Defines::COLOR_SETTINGS_PATH) + ": " + std::string(where) +
                       " " + std::string(what) + ".");
}

// A channel of a saved record: any JSON number that makes a finite fraction from 0 to 1.
std::optional<float> ReadChannel(const platform::FloatJson& record, std::string_view member,
                                 const char* name) {
  const std::string where = "\"" + std::string(member) + "\".\"" + name + "\"";
  const auto found = record.find(name);
  if (found == record.end()) {
    Refuse(where, "is missing");
    return std::nullopt;
  }
  if (!found->is_number()) {
    Refuse(where, "is " + Shown(*found) + ", not a number");
    return std::nullopt;
  }
  // The range is judged after the conversion to float: 1.00000001 rounds to 1 and passes, 1.001 is
  // refused.
  const float value = found->get<float>();
  // NaN needs the isfinite test, because both comparisons are false for it; the bounds 0 and 1
  // themselves pass.
  if (!std::isfinite(value) || value < 0.0f || value > 1.0f) {
    Refuse(where, "is " + Shown(*found) + ", not a fraction from 0 to 1");
    return std::nullopt;
  }
  return value;
}

// The whole file as a fresh record, or nullopt with the reason in `why` when anything of it is
// missing or wrong; every value refused is logged.
std::optional<ColorSerialize> ParseTheme(std::string_view text, std::string& why) {
  const std::optional<platform::FloatJson> parsed = platform::ParseFloatJson(text);
  if (!parsed) {
    why = "it is not valid JSON";
    return std::nullopt;
  }
  if (!parsed->is_object()) {
    why = "it is JSON, but not an object of colors";
    return std::nullopt;
  }
  ColorSerialize theme;
  // Bad members are counted and skipped rather than ending the loop, so one pass logs every
  // refused value. Members the table does not name are ignored.
  int refused = 0;
  for (const ColorSerialize::Field& field : ColorSerialize::Fields()) {
    const std::string where = "\"" + std::string(field.member) + "\"";
    const auto member = parsed->find(field.member);
    if (member == parsed->end()) {
      Refuse(where, "is missing");
      ++refused;
      continue;
    }
    if (!member->is_object()) {
      Refuse(where, "is " + Shown(*member) + ", not a color");
      ++refused;
      continue;
    }
    ColorToRGBA& record = theme.*field.record;
    const auto key = member->find("key");
    // A missing or non-string "key" is no refusal: the record's key just stays empty, and Load
    // picks the registry keys itself.
    if (key != member->end() && key->is_string()) record.key = key->get<std::string>();
    // All four channels are read before any is tested, so each bad one gets its own log line.
    const auto r = ReadChannel(*member, field.member, "r");
    const auto g = ReadChannel(*member, field.member, "g");
    const auto b = ReadChannel(*member, field.member, "b");
    const auto a = ReadChannel(*member, field.member, "a");
    if (!r || !g || !b || !a) {
      // Each empty channel adds 1: a record without "r" and with an "a" of 1.5 adds 2, while a
      // member that is no object at all counts once.
      refused += !r + !g + !b + !a;
      continue;
    }
    record.r = *r;
    record.g = *g;
    record.b = *b;
    record.a = *a;
  }
  if (refused > 0) {
    why = std::to_string(refused) + (refused == 1 ? " value is" : " values are") +
          " missing or wrong";
    return std::nullopt;
  }
  return theme;
}

}  // namespace

std::optional<std::string> KColor::SerializedTheme() {
  ColorSerialize theme;
  for (const ColorSerialize::Field& field : ColorSerialize::Fields()) {
    // One absent key gives up before any text is built, so a caller gets all 14 members or
    // nothing.
    if (!Has(field.key)) return std::nullopt;
    theme.*field.record = ColorToRGBA(std::string(field.key), Get(field.key));
  }

  std::string out = "{";
  for (const ColorSerialize::Field& field : ColorSerialize::Fields()) {
    // A size above 1 means a member already follows the opening brace, so the comma goes before
    // every member but the first.
    if (out.size() > 1) out += ',';
    out += '"';
    out += field.member;
    out += "\":";
    AppendRecord(out, theme.*field.record);
  }
  out += '}';
  return out;
}

void KColor::Save() {
  if (const std::optional<std::string> text = SerializedTheme()) {
    // A failed write keeps the old file; the screens show the new colors either way.
    if (const FileResult written = FileManager::WriteToFile(Defines::COLOR_SETTINGS_PATH, *text);
        !written)
      platform::LogWarning(std::string("The theme was not saved to ") +
                           std::string(Defines::COLOR_SETTINGS_PATH) + ": " + written.why + ".");
  } else {
    platform::LogError(
        "The theme was not saved: the registry lacks one of the 14 colors the file keeps; "
        "install the defaults with SetupColors::Load() first.");
  }
  // Reached after a good write, a failed one and none at all, because the components show the
  // registry's colors and not the file's.
  ++App::Components::KColor::refreshedGlobalIndex;
}

bool KColor::Load() {
  std::string text;
  // A missing file is the first start; the store itself reports a file it cannot read.
  if (!FileManager::LoadFromFile(Defines::COLOR_SETTINGS_PATH, text)) return false;
  // Read into a fresh record first: a file that is not a complete, valid theme changes nothing,
  // rather than leaving half the colors read and the rest lost. It is kept, not saved over.
  std::string why;
  const std::optional<ColorSerialize> theme = ParseTheme(text, why);
  if (!theme) {
    FileManager::MarkUnusable(Defines::COLOR_SETTINGS_PATH, why);
    return false;
  }

  // Set, not Add, since the defaults normally hold these keys already and Add would throw. Each
  // piece record is used twice; the dim copy takes its red, green and blue but a fixed alpha, so a
  // piece saved at alpha 0.8 gets a dim color at 0.5, not 0.4.
  const auto set = [](std::string_view key, const ColorToRGBA& record, bool dim) {
    Set(key, RGBAToColor(record, dim).color);
  };
  set(Defines::MAIN_BG_COLOR_KEY, theme->bg_main, false);
  set(Defines::SECONDARY_BG_COLOR_KEY, theme->bg_secondary, false);
  set(Defines::MAIN_FG_COLOR_KEY, theme->fg_main, false);
  set(Defines::SECONDARY_FG_COLOR_KEY, theme->fg_secondary, false);
  set(Defines::BOARD_BG_COLOR_KEY, theme->board, false);
  set(Defines::FIRST_STONE_COLOR_KEY, theme->first_piece, false);
  set(Defines::SECOND_STONE_COLOR_KEY, theme->second_piece, false);
  set(Defines::SECOND_STONE_DIM_COLOR_KEY, theme->second_piece, true);
  set(Defines::FIRST_STONE_DIM_COLOR_KEY, theme->first_piece, true);
  set(Defines::SLOT_BG_COLOR_KEY, theme->board_slot, false);
  set(Defines::BUTTON_BG_COLOR_KEY, theme->button_common_bg, false);
  set(Defines::BUTTON_FG_COLOR_KEY, theme->button_common_fg, false);
  set(Defines::BUTTON_SPECIAL_BG_COLOR_KEY, theme->button_special_bg, false);
  set(Defines::BUTTON_SPECIAL_FG_COLOR_KEY, theme->button_special_fg, false);
  set(Defines::BUTTON_SELECTED_BG_COLOR_KEY, theme->button_selected_bg, false);
  set(Defines::BUTTON_SELECTED_FG_COLOR_KEY, theme->button_selected_fg, false);
  // The change counter is not raised here: components that start later pick up the new colors, but
  // those already painted keep the old ones until the counter changes or they are refreshed.
  return true;
}

}  // namespace App::Settings
