// fuzz/theme_fuzz.cpp - any bytes as color_settings.json, read by the theme registry.
//
// The input is written as the theme file of a real temporary data folder and read by
// App::Settings::KColor::Load(), as the start scene reads it. Checked after every read:
//   - a refused file leaves every color of the registry exactly as it was (bit for bit);
//   - an applied one was a JSON object naming all 14 kept colors; it changes only those and the
//     two dim piece colors, each to a finite fraction from 0 to 1, the dim ones to their piece's
//     hue at alpha 0.5, and leaves the other twelve colors and the set of keys as they were;
//   - the theme written back from the registry reads in again to the same registry.
// Each input starts from the defaults or from a registry whose every color was changed, so that
// a reader that falls back to the defaults instead of keeping what was there is caught.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "core/defines.h"
#include "fuzz/fuzz_check.h"
#include "platform/json.h"
#include "platform/services.h"
#include "theme/color_records.h"
#include "theme/color_registry.h"
#include "theme/setup_colors.h"

namespace {

using App::Defines;
using App::Settings::ColorSerialize;
using App::Settings::KColor;
using platform::Color;

class QuietLog final : public platform::DebugLog {
 public:
  void Write(platform::LogLevel, std::string_view) override {}
};

struct Folder {
  platform::TemporaryDataFolder folder;
  platform::ScopedService<platform::DataFolder> guard{folder};
};

bool SameBits(const Color& a, const Color& b) {
  return std::memcmp(&a, &b, sizeof(Color)) == 0;
}

bool SameRegistry(const KColor::Dictionary& a, const KColor::Dictionary& b) {
  if (a.size() != b.size()) return false;
  for (auto i = a.begin(), j = b.begin(); i != a.end(); ++i, ++j)
    if (i->first != j->first || !SameBits(i->second, j->second)) return false;
  return true;
}

bool IsFraction(float v) {
  return std::isfinite(v) && v >= 0.0f && v <= 1.0f;
}

void WriteThemeFile(const Folder& folder, std::string_view bytes) {
  std::ofstream out(folder.folder.Path() / Defines::COLOR_SETTINGS_PATH,
                    std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  FUZZ_CHECK(out.good(), "the fuzz input could not be written as the theme file");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Folder folder;
  // The reader logs each value it refuses; a million inputs need no million lines.
  static QuietLog log;
  static platform::ScopedService<platform::DebugLog> quiet{log};
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  WriteThemeFile(folder, bytes);

  KColor::Clear();
  Kolumo::SetupColors::Load();
  if (size % 2) {
    // Every color moved off its default, to a value no file can hold (alpha 0.25 dims too).
    for (const auto& [key, color] : KColor::Dictionary(KColor::Colors()))
      KColor::Set(key, {color.g, color.b, color.r, 0.25f});
  }
  const KColor::Dictionary before = KColor::Colors();

  const bool applied = KColor::Load();
  const KColor::Dictionary after = KColor::Colors();
  if (!applied) {
    FUZZ_CHECK(SameRegistry(before, after), "a refused theme file changed the registry");
    return 0;
  }

  std::string_view text = bytes;
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  const std::optional<platform::FloatJson> json = platform::ParseFloatJson(text);
  FUZZ_CHECK(json && json->is_object(), "a theme was applied from a file that is not an object");

  std::set<std::string, std::less<>> changeable;
  for (const ColorSerialize::Field& field : ColorSerialize::Fields()) {
    const auto member = json->find(field.member);
    FUZZ_CHECK(member != json->end() && member->is_object(),
               "a theme was applied from a file that lacks one of the 14 colors");
    changeable.emplace(field.key);
    const Color c = after.at(std::string(field.key));
    FUZZ_CHECK(IsFraction(c.r) && IsFraction(c.g) && IsFraction(c.b) && IsFraction(c.a),
               "an applied theme color is not made of fractions from 0 to 1");
    for (const char* channel : {"r", "g", "b", "a"})
      FUZZ_CHECK(member->contains(channel), "an applied theme color lacks a channel in the file");
  }
  for (auto [piece, dim] :
       {std::pair{Defines::FIRST_STONE_COLOR_KEY, Defines::FIRST_STONE_DIM_COLOR_KEY},
        std::pair{Defines::SECOND_STONE_COLOR_KEY, Defines::SECOND_STONE_DIM_COLOR_KEY}}) {
    changeable.emplace(dim);
    const Color p = after.at(std::string(piece));
    const Color d = after.at(std::string(dim));
    FUZZ_CHECK(d.r == p.r && d.g == p.g && d.b == p.b && d.a == 0.5f,
               "a dim piece color is not its piece's hue at alpha 0.5");
  }
  FUZZ_CHECK(before.size() == after.size(), "applying a theme added or removed colors");
  for (const auto& [key, color] : before)
    if (!changeable.contains(key))
      FUZZ_CHECK(SameBits(after.at(key), color), "a theme file changed a color it does not keep");

  // What the settings screen would save now reads back to the same registry.
  const std::optional<std::string> saved = KColor::SerializedTheme();
  FUZZ_CHECK(saved.has_value(), "the applied theme cannot be written");
  WriteThemeFile(folder, *saved);
  FUZZ_CHECK(KColor::Load(), "the written theme is refused");
  FUZZ_CHECK(SameRegistry(KColor::Colors(), after), "the written theme reads back differently");
  return 0;
}
