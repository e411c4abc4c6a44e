/*
 * Checks the color registry and the theme file behind it: defaults are registered once, a file is
 * laid over them as a whole or not at all, and a save writes fourteen of the colors back. Most
 * tests write a file, call Load or Start, and compare the registry with a copy taken before;
 * others call Save and examine the text. The registry and the repaint counter are static, so each
 * test depends on the fixture to begin with the defaults alone and the counter at 0. A start is
 * repeated inside a test by Clear, then the defaults, then the file.
 */
#include "theme/color_registry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/defines.h"
#include "platform/json.h"
#include "platform/services.h"
#include "tests/common/fixture.h"
#include "theme/color_records.h"
#include "theme/colored_component.h"
#include "theme/setup_colors.h"

namespace {

namespace fs = std::filesystem;
using App::Defines;
using App::Settings::ColorSerialize;
using App::Settings::ColorToRGBA;
using Registry = App::Settings::KColor;
using platform::Color;

// Both numbers are exact as floats, so the division gives the float nearest to n/255. That lets
// the tests compare with == instead of a tolerance.
constexpr float Of255(int n) {
  return static_cast<float>(n) / 255.0f;
}

// The keys the theme file carries, and the two it derives.
const std::set<std::string> FILE_KEYS = {"bg_main",
                                         "bg_secondary",
                                         "fg_main",
                                         "fg_secondary",
                                         "board_bg",
                                         "slot_bg",
                                         "first_stone",
                                         "second_stone",
                                         "bg_button",
                                         "fg_button",
                                         "bg_button_special",
                                         "fg_button_special",
                                         "bg_button_selected",
                                         "fg_button_selected"};
// These two are not in the file. Load makes them from the records "first_piece" and
// "second_piece".
const std::set<std::string> DIM_KEYS = {"first_stone_dim", "second_stone_dim"};

// Loading the defaults throws when a key is already registered, so the registry has to be empty
// when SetUp runs.
class Theme : public kolumo_test::KolumoTest {
 protected:
  void SetUp() override { Kolumo::SetupColors::Load(); }

  fs::path ThemeFile() const { return DataFolder() / "color_settings.json"; }
  // Replaces whatever the file held before, which lets a test write several files in a row. The
  // stream closes with the statement, so Load sees the full text.
  void WriteThemeFile(const std::string& text) const {
    std::ofstream(ThemeFile(), std::ios::binary) << text;
  }
  std::string ReadThemeFile() const {
    std::ifstream in(ThemeFile(), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  // A complete theme whose record i has the channels (i+1)/100, (i+2)/100, (i+3)/100, alpha a.
  static platform::OrderedJson DistinctTheme(float alpha = 1) {
    platform::OrderedJson file = platform::OrderedJson::object();
    int i = 0;
    for (const ColorSerialize::Field& field : ColorSerialize::Fields()) {
      // Record 0 gets 0.01, 0.02, 0.03 and record 4 gets 0.05, 0.06, 0.07. No two records are
      // equal and no two channels within one are, so a mixed-up field or channel shows in a
      // comparison.
      file[std::string(field.member)] = {{"key", std::string(field.key)},
                                         {"r", (i + 1) / 100.0},
                                         {"g", (i + 2) / 100.0},
                                         {"b", (i + 3) / 100.0},
                                         {"a", alpha}};
      ++i;
    }
    return file;
  }
  // The color that record i of DistinctTheme should give. The division is done in double and
  // narrowed afterwards, as happens to the numbers in the file, so exact comparison holds.
  static Color DistinctColor(int i, float alpha = 1) {
    return {static_cast<float>((i + 1) / 100.0), static_cast<float>((i + 2) / 100.0),
            static_cast<float>((i + 3) / 100.0), alpha};
  }
  static int FieldIndex(std::string_view member) {
    const auto& fields = ColorSerialize::Fields();
    for (std::size_t i = 0; i < fields.size(); ++i)
      if (fields[i].member == member) return static_cast<int>(i);
    // An unknown member name fails the test here by name; the -1 only lets the function return,
    // and the color made from it means nothing.
    ADD_FAILURE() << "no field " << member;
    return -1;
  }
};

// ---- Defaults -----------------------------------------------------------------------------------

TEST_F(Theme, WithoutAFileTheRegistryHoldsExactlyTheDefaults) {
  // A copy, not a reference, or the comparison after Load would compare the registry with itself.
  const Registry::Dictionary before = Registry::Colors();
  EXPECT_FALSE(Registry::Load());
  EXPECT_EQ(Registry::Colors(), before) << "no file changes nothing";

  const std::vector<std::string_view> keys = {
      Defines::PASSIVE_COLOR_KEY,
      Defines::STEADY_COLOR_KEY,
      Defines::PLAYING_COLOR_KEY,
      Defines::FIRST_STONE_COLOR_KEY,
      Defines::FIRST_STONE_DIM_COLOR_KEY,
      Defines::SECOND_STONE_COLOR_KEY,
      Defines::SECOND_STONE_DIM_COLOR_KEY,
      Defines::FIRST_STONE_TEXT_COLOR_KEY,
      Defines::SECOND_STONE_TEXT_COLOR_KEY,
      Defines::MAIN_BG_COLOR_KEY,
      Defines::SECONDARY_BG_COLOR_KEY,
      Defines::MAIN_FG_COLOR_KEY,
      Defines::SECONDARY_FG_COLOR_KEY,
      Defines::MAIN_FG_INVERT_COLOR_KEY,
      Defines::BUTTON_BOARD_ACTION_BG_COLOR_KEY,
      Defines::BUTTON_SPECIAL_BG_COLOR_KEY,
      Defines::BUTTON_SPECIAL_FG_COLOR_KEY,
      Defines::BUTTON_SHADOW_BG_COLOR_KEY,
      Defines::BUTTON_SPECIAL_SHADOW_BG_COLOR_KEY,
      Defines::BUTTON_BG_COLOR_KEY,
      Defines::BUTTON_FG_COLOR_KEY,
      Defines::BUTTON_SELECTED_BG_COLOR_KEY,
      Defines::BUTTON_SELECTED_FG_COLOR_KEY,
      Defines::ICON_BG_COLOR_KEY,
      Defines::SLOT_BG_COLOR_KEY,
      Defines::BOARD_BG_COLOR_KEY,
      Defines::FIRST_PIECE_COLOR_KEY,
      Defines::SECOND_PIECE_COLOR_KEY,
  };
  // The list above has 28 different keys. With the size equal and each of them present, there is
  // no room for an unlisted key.
  EXPECT_EQ(Registry::Colors().size(), 28u);
  for (std::string_view key : keys)
    EXPECT_TRUE(Registry::Has(key)) << key;
  EXPECT_FALSE(Registry::Has(Defines::BOARD_TOP_BG_COLOR_KEY)) << "declared, not registered";
  EXPECT_FALSE(Registry::Has(Defines::BOARD_BOTTOM_BG_COLOR_KEY));

  // Every channel is the float nearest n/255; alphas are the exact floats written.
  for (const auto& [key, color] : Registry::Colors()) {
    // Alpha is left out because it need not be a multiple of 1/255: 0.3 would be 76.5/255.
    for (float channel : {color.r, color.g, color.b}) {
      // Rounding finds the n the channel must have come from; the exact comparison then fails for
      // a channel that is merely close to n/255.
      const int n = static_cast<int>(std::lround(channel * 255.0f));
      EXPECT_EQ(channel, Of255(n)) << key;
    }
  }
  EXPECT_EQ(Registry::Get("steady"), (Color{1, Of255(195), Of255(55), 1}));
  EXPECT_EQ(Of255(195), 0.7647059f);
  EXPECT_EQ(Registry::Get("bg_main"), (Color{Of255(7), Of255(11), Of255(29), 1}));
  // By default a dim color has alpha 0.3. One derived from a theme file gets 0.5 instead, as the
  // tests of Load show.
  EXPECT_EQ(Registry::Get("first_stone_dim"), (Color{Of255(235), Of255(55), Of255(46), 0.3f}));
  EXPECT_EQ(Registry::Get("second_stone_dim"), (Color{Of255(250), Of255(167), Of255(28), 0.3f}));
  EXPECT_EQ(Registry::Get("board_action_button").a, 0.6f);
  EXPECT_EQ(Registry::Get("bg_button_shadow").a, 0.5f);
  EXPECT_EQ(Registry::Get("bg_button_special_shadow").a, 0.5f);
  EXPECT_EQ(Registry::Get("first_piece"), Registry::Get("first_stone"));
}

TEST_F(Theme, AddRefusesARegisteredKeyAndGetAnUnregisteredOne) {
  // Add is for new keys only and throws on one that is present, whereas Set below takes both
  // kinds: it registers "board_top_bg" and replaces "bg_main".
  EXPECT_THROW(Registry::Add("bg_main", {}), std::invalid_argument);
  EXPECT_THROW(Kolumo::SetupColors::Load(), std::invalid_argument) << "defaults go in once";
  EXPECT_THROW(Registry::Get("board_top_bg"), std::out_of_range);

  Registry::Set("board_top_bg", {0.1f, 0.2f, 0.3f, 1});
  Registry::Set("bg_main", {0, 0, 0, 0});
  EXPECT_EQ(Registry::Get("board_top_bg"), (Color{0.1f, 0.2f, 0.3f, 1}));
  EXPECT_EQ(Registry::Get("bg_main"), (Color{0, 0, 0, 0}));

  // Only the key counts for Remove: the color passed here differs from the stored one and the
  // entry still goes. Removing a key that is not there does nothing.
  Registry::Remove("board_top_bg", {9, 9, 9, 9});
  Registry::Remove("never_registered");
  EXPECT_FALSE(Registry::Has("board_top_bg"));
  // "board_top_bg" came and went, and "bg_main" was replaced rather than added, so the size is
  // what it was.
  EXPECT_EQ(Registry::Colors().size(), 28u);
  Registry::Clear();
  EXPECT_TRUE(Registry::Colors().empty());
}

// ---- Reading the file ---------------------------------------------------------------------------

TEST_F(Theme, ASavedFileReplacesSixteenEntriesAndDerivesBothDimKeys) {
  const Registry::Dictionary defaults = Registry::Colors();
  WriteThemeFile(DistinctTheme().dump());

  EXPECT_TRUE(Registry::Load());

  int changed = 0;
  for (const auto& [key, color] : Registry::Colors())
    if (color != defaults.at(key)) ++changed;
  // Fourteen entries come from the file and two dim ones are derived from it. The count works
  // because the small values of DistinctTheme differ from the defaults they replace.
  EXPECT_EQ(changed, 16);
  EXPECT_EQ(Registry::Colors().size(), 28u) << "nothing is added";
  for (const ColorSerialize::Field& field : ColorSerialize::Fields()) {
    EXPECT_EQ(Registry::Get(field.key), DistinctColor(FieldIndex(field.member))) << field.member;
  }
  // Mind the two uses of the name: "first_piece" is here the member of the file, whose color goes
  // to the key "first_stone". The registry's own key "first_piece" is another entry, which the
  // file leaves alone, as the next check shows.
  EXPECT_EQ(Registry::Get("first_stone_dim"), DistinctColor(FieldIndex("first_piece"), 0.5f));
  EXPECT_EQ(Registry::Get("second_stone_dim"), DistinctColor(FieldIndex("second_piece"), 0.5f));
  for (const char* untouched : {"first_piece", "second_piece", "passive", "icon_bg"})
    EXPECT_EQ(Registry::Get(untouched), defaults.at(untouched)) << untouched;
  // The counter tells the screens to repaint and goes up with Save. Load leaves it at 0.
  EXPECT_EQ(App::Components::KColor::refreshedGlobalIndex, 0) << "reading bumps no counter";
}

TEST_F(Theme, SavedAlphasSurviveReadingExceptForTheDimKeys) {
  // 0.25 is exact in binary, so it passes through the text unchanged. It also differs from the 0.5
  // that the dim keys get regardless of the record's alpha.
  WriteThemeFile(DistinctTheme(0.25f).dump());
  ASSERT_TRUE(Registry::Load());
  for (const std::string& key : FILE_KEYS)
    EXPECT_EQ(Registry::Get(key).a, 0.25f) << key;
  for (const std::string& key : DIM_KEYS)
    EXPECT_EQ(Registry::Get(key).a, 0.5f) << key;
}

TEST_F(Theme, ARecordIsReadByItsFieldWhateverItsKeySays) {
  platform::OrderedJson file = DistinctTheme();
  // The name of the member decides where a color goes. If the "key" inside were followed, the
  // board's color would land in "bg_main". The next lines show that the key may be absent or of
  // the wrong type, and that additional members are passed over.
  file["board"]["key"] = "bg_main";
  file["bg_main"].erase("key");
  file["fg_main"]["key"] = 42;
  file["board_slot"]["extra"] = "ignored";
  WriteThemeFile(file.dump());

  ASSERT_TRUE(Registry::Load());
  EXPECT_EQ(Registry::Get("board_bg"), DistinctColor(FieldIndex("board")));
  EXPECT_EQ(Registry::Get("bg_main"), DistinctColor(FieldIndex("bg_main")));
  EXPECT_EQ(Registry::Get("fg_main"), DistinctColor(FieldIndex("fg_main")));
}

TEST_F(Theme, AnyJsonNumberFormIsReadInAnyMemberOrder) {
  platform::OrderedJson reversed = platform::OrderedJson::object();
  const auto& fields = ColorSerialize::Fields();
  // The members and the channels both come in reverse, the whole numbers 1 and 0 stand beside
  // fractions, and the records have no "key" at all.
  for (auto field = fields.rbegin(); field != fields.rend(); ++field)
    reversed[std::string(field->member)] = {{"a", 1}, {"b", 0}, {"g", 5e-1}, {"r", 0.25}};
  // With a byte-order mark and spaces around, as an editor might save it.
  std::string text = "\xEF\xBB\xBF\n  " + reversed.dump(2) + "\n";
  WriteThemeFile(text);

  ASSERT_TRUE(Registry::Load());
  EXPECT_EQ(Registry::Get("bg_main"), (Color{0.25f, 0.5f, 0, 1}));
  EXPECT_EQ(Registry::Get("fg_button_selected"), (Color{0.25f, 0.5f, 0, 1}));
}

// A theme file that is not a complete, valid theme is not applied at all.
TEST_F(Theme, BrokenFilesLeaveEveryColorAsItWas) {
  const std::string valid = DistinctTheme().dump();
  // Both helpers start from a complete theme and change one thing, so a refusal can come only from
  // that change.
  const auto without = [](const char* member) {
    platform::OrderedJson file = DistinctTheme();
    file.erase(member);
    return file.dump();
  };
  // With a channel name the value replaces that one channel; with a null channel it replaces the
  // whole record.
  const auto with = [](const char* member, const char* channel, platform::OrderedJson value) {
    platform::OrderedJson file = DistinctTheme();
    if (channel)
      file[member][channel] = std::move(value);
    else
      file[member] = std::move(value);
    return file.dump();
  };
  const std::pair<const char*, std::string> cases[] = {
      {"empty", ""},
      {"only spaces", "   \n"},
      {"malformed", "{\"bg_main\":{\"r\":0.5,,}}"},
      {"truncated", valid.substr(0, valid.size() / 2)},
      {"one brace short", valid.substr(0, valid.size() - 1)},
      {"an array", "[1,2,3]"},
      {"a number", "0.5"},
      {"null", "null"},
      {"an empty object", "{}"},
      {"a missing member", without("button_selected_fg")},
      {"a member that is a number", with("board", nullptr, 3)},
      {"a member that is null", with("first_piece", nullptr, nullptr)},
      {"a channel that is a string", with("fg_main", "r", "0.5")},
      {"a channel that is null", with("fg_main", "g", nullptr)},
      {"a channel that is a bool", with("fg_main", "b", true)},
      {"a missing channel",
       [] {
         platform::OrderedJson file = DistinctTheme();
         file["second_piece"].erase("a");
         return file.dump();
       }()},
      {"a channel above 1", with("bg_secondary", "r", 1.5)},
      {"a negative channel", with("bg_secondary", "a", -0.1)},
      {"a channel too large for a float", with("bg_secondary", "g", 1e300)},
      {"text after the object", valid + "x"},
  };
  // This color is neither the default nor what DistinctTheme holds, so a partly applied file and a
  // fall back to the defaults would both be noticed.
  Registry::Set("bg_main", {0.1f, 0.2f, 0.3f, 0.4f});  // a pick the file must not undo
  const Registry::Dictionary before = Registry::Colors();
  for (const auto& [what, text] : cases) {
    SCOPED_TRACE(what);
    WriteThemeFile(text);
    EXPECT_FALSE(Registry::Load());
    EXPECT_EQ(Registry::Colors(), before);
    // Start meets the same broken file and must not throw. Whether it changed a color is seen by
    // the comparison in the next round, and after the last round by the one below the loop.
    Registry::Start();  // the start-up goes on
  }
  EXPECT_EQ(Registry::Colors(), before);
}

// A refused theme says why, value by value, and is kept: the next save moves it aside.
TEST_F(Theme, EachRefusedValueIsLoggedAndARefusedFileIsKeptAsideAtTheNextSave) {
  // Five faults in five different records: out of range, wrong type, missing record, missing
  // channel, and a record that is not an object. Each must give its own log line, which shows that
  // the reading goes on after the first fault.
  platform::OrderedJson file = DistinctTheme();
  file["bg_secondary"]["r"] = 1.5;
  file["fg_main"]["g"] = "x";
  file.erase("board");
  file["first_piece"].erase("a");
  // Long enough for the log to cut it: the expected line ends the value with "..." instead of
  // printing all 100 letters.
  file["second_piece"] = std::string(100, 'z');
  const std::string text = file.dump();
  WriteThemeFile(text);
  platform::RecordingLog log;
  // Declared after the log, so it is destroyed first and the log is no longer the service in use
  // when it goes away.
  platform::ScopedService<platform::DebugLog> guard(log);
  EXPECT_FALSE(Registry::Load());
  for (const char* line : {
           R"(color_settings.json: "bg_secondary"."r" is 1.5, not a fraction from 0 to 1.)",
           R"(color_settings.json: "fg_main"."g" is "x", not a number.)",
           R"(color_settings.json: "board" is missing.)",
           R"(color_settings.json: "first_piece"."a" is missing.)",
           R"(color_settings.json: "second_piece" is "zzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzz..., not a color.)",
       })
    EXPECT_EQ(log.Count(line), 1) << line << "\n" << ::testing::PrintToString(log.Texts());
  EXPECT_EQ(log.Count("cannot be used (5 values are missing or wrong)"), 1);
  // Load only reads. The refused file stays where it is until Save needs its place.
  EXPECT_EQ(ReadThemeFile(), text) << "kept until a save";

  Registry::Save();
  std::ifstream aside(DataFolder() / "color_settings.json.bad", std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(aside), {}), text);
  // If the registry could not be serialized, the "?" would make this comparison fail plainly
  // instead of throwing.
  EXPECT_EQ(ReadThemeFile(), Registry::SerializedTheme().value_or("?"));
}

TEST_F(Theme, AFileThatIsNotJsonOrNotAnObjectIsKeptAsideWithItsReason) {
  const std::pair<std::string, const char*> cases[] = {
      {R"({"bg_main":{"r":0.5)", "it is not valid JSON"},
      {"[1,2,3]", "it is JSON, but not an object of colors"},
  };
  // Both rounds share one data folder. In the second a ".bad" file from the first is already
  // there, and it has to be replaced by the newer refused text.
  for (const auto& [text, reason] : cases) {
    SCOPED_TRACE(text);
    WriteThemeFile(text);
    platform::RecordingLog log;
    platform::ScopedService<platform::DebugLog> guard(log);
    EXPECT_FALSE(Registry::Load());
    EXPECT_EQ(log.Count(std::string("cannot be used (") + reason + ")"), 1);
    Registry::Save();
    std::ifstream aside(DataFolder() / "color_settings.json.bad", std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(aside), {}), text);
  }
}

TEST_F(Theme, AFolderInPlaceOfTheFileIsLikeNoFile) {
  // The path exists but is no regular file. Load answers false, as it does when there is nothing
  // there.
  fs::create_directory(ThemeFile());
  const Registry::Dictionary before = Registry::Colors();
  EXPECT_FALSE(Registry::Load());
  EXPECT_EQ(Registry::Colors(), before);
}

// ---- Writing the file ---------------------------------------------------------------------------

TEST_F(Theme, SavingWritesTheFourteenColorsCompactlyInTheirOrder) {
  // Chosen for their printed forms: 0.92156863 is 235/255, and a third has no short decimal, so
  // its text has to stop at 0.33333334, the fewest digits that still give the same float.
  Registry::Set("board_bg", {0.92156863f, 0.1f, 1.0f / 3.0f, 0.3f});
  Registry::Save();

  const std::string text = ReadThemeFile();
  EXPECT_EQ(text.find_first_of(" \n\t\r"), std::string::npos) << "compact";
  const std::optional<platform::FloatJson> parsed = platform::ParseFloatJson(text);
  ASSERT_TRUE(parsed);
  std::vector<std::string> members;
  // The names are gathered in the order of the file, so the comparison below checks the sequence
  // as well as the set.
  for (const auto& item : parsed->items())
    members.push_back(item.key());
  const std::vector<std::string> order = {"bg_main",
                                          "bg_secondary",
                                          "fg_main",
                                          "fg_secondary",
                                          "board",
                                          "board_slot",
                                          "first_piece",
                                          "second_piece",
                                          "button_common_bg",
                                          "button_common_fg",
                                          "button_special_bg",
                                          "button_special_fg",
                                          "button_selected_bg",
                                          "button_selected_fg"};
  EXPECT_EQ(members, order);
  for (const ColorSerialize::Field& field : ColorSerialize::Fields()) {
    const auto& record = (*parsed)[std::string(field.member)];
    std::vector<std::string> inner;
    for (const auto& item : record.items())
      inner.push_back(item.key());
    EXPECT_EQ(inner, (std::vector<std::string>{"key", "r", "g", "b", "a"}));
    EXPECT_EQ(record["key"], std::string(field.key));
    // Compared with the registry as exact floats: the printed digits must lead back to the very
    // value that was stored.
    const Color color = Registry::Get(field.key);
    EXPECT_EQ(record["r"].get<float>(), color.r) << field.member << ": reads back the same float";
    EXPECT_EQ(record["g"].get<float>(), color.g);
    EXPECT_EQ(record["b"].get<float>(), color.b);
    EXPECT_EQ(record["a"].get<float>(), color.a);
  }
  EXPECT_NE(
      text.find(R"("board":{"key":"board_bg","r":0.92156863,"g":0.1,"b":0.33333334,"a":0.3})"),
      std::string::npos)
      << "the shortest form of each float: " << text;
  // An untouched default, 7/255, 11/255, 29/255. The alpha is written as 1, not 1.0.
  EXPECT_NE(
      text.find(
          R"("bg_main":{"key":"bg_main","r":0.02745098,"g":0.043137256,"b":0.11372549,"a":1})"),
      std::string::npos)
      << text;
  // Enough as a check of the whole text, because none of the stored member names or keys contains
  // "dim".
  EXPECT_EQ(text.find("dim"), std::string::npos) << "dim colors are never stored";
}

TEST_F(Theme, SavingTwiceWritesTheSameTextAndBumpsTheCounterEachTime) {
  Registry::Save();
  const std::string first = ReadThemeFile();
  Registry::Save();
  EXPECT_EQ(ReadThemeFile(), first);
  // The second save changes nothing in the file but counts all the same: the counter follows the
  // calls of Save, not differences in color.
  EXPECT_EQ(App::Components::KColor::refreshedGlobalIndex, 2);
}

TEST_F(Theme, APickedPieceColorReachesItsDimKeyOnlyAtTheNextStart) {
  const Color picked{0.2f, 0.4f, 0.6f, 1};
  const Color firstPiece = Registry::Get("first_piece");
  const Color dim = Registry::Get("first_stone_dim");
  Registry::Set("first_stone", picked);
  // Set touches the one key it is given. Until a file is read again, the dim color and the piece
  // color may therefore belong to different picks.
  EXPECT_EQ(Registry::Get("first_stone_dim"), dim);
  Registry::Save();
  EXPECT_EQ(Registry::Get("first_stone_dim"), dim) << "saving derives nothing";

  // The next start: defaults, then the file over them.
  Registry::Clear();
  // Works only because the registry was cleared just before; on registered keys it throws.
  Kolumo::SetupColors::Load();
  Registry::Start();
  EXPECT_EQ(Registry::Get("first_stone"), picked);
  // The channels now follow the picked color, and the alpha is the derived 0.5 instead of the
  // default's 0.3.
  EXPECT_EQ(Registry::Get("first_stone_dim"), (Color{0.2f, 0.4f, 0.6f, 0.5f}));
  EXPECT_EQ(Registry::Get("first_piece"), firstPiece) << "the panels' key is not in the file";
}

TEST_F(Theme, WhatIsSavedIsReadBackExactly) {
  // Awkward floats: the shortest text of each must still read back to the very same float.
  const std::vector<float> awkward = {1e-8f,       0.1f, 0.3f, 1.0f / 3.0f,
                                      0.99999994f, 0,    1,    std::nextafter(0.5f, 1.0f)};
  std::size_t i = 0;
  std::map<std::string, Color> saved;
  for (const std::string& key : FILE_KEYS) {
    // The offsets 0, 3, 5 and 7 give the four channels different values; key 0 gets 1e-8, a third,
    // 0 and the float just above 0.5. With 14 keys and 8 values, each value appears in each
    // channel at least once.
    const Color c{awkward[i % awkward.size()], awkward[(i + 3) % awkward.size()],
                  awkward[(i + 5) % awkward.size()], awkward[(i + 7) % awkward.size()]};
    Registry::Set(key, c);
    saved[key] = c;
    ++i;
  }
  Registry::Save();
  // Empties the registry so that the colors compared below can have come only from the file.
  Registry::Clear();
  Kolumo::SetupColors::Load();
  ASSERT_TRUE(Registry::Load());
  for (const auto& [key, color] : saved)
    EXPECT_EQ(Registry::Get(key), color) << key;
}

TEST_F(Theme, AFailedWriteKeepsTheColorsAndTheOldFile) {
  Registry::Save();
  const std::string old = ReadThemeFile();
  Registry::Set("bg_main", {0.5f, 0.5f, 0.5f, 1});
  const Registry::Dictionary picked = Registry::Colors();
  {
    // This folder is never created, so the write has nowhere to go. The guard's block ends before
    // the file is read again, because ReadThemeFile goes by the data folder of the test.
    platform::DirectoryDataFolder gone(DataFolder() / "missing");
    platform::ScopedService<platform::DataFolder> guard(gone);
    Registry::Save();  // nothing to write into; no throw
  }
  EXPECT_EQ(Registry::Colors(), picked);
  EXPECT_EQ(ReadThemeFile(), old);
  // One for the save that worked and one for the save that failed: the colors in memory are what
  // the screens show, whatever happened to the file.
  EXPECT_EQ(App::Components::KColor::refreshedGlobalIndex, 2) << "the screens repaint anyway";
}

TEST_F(Theme, AnIncompleteRegistryIsNotSavedOverAGoodFile) {
  Registry::Save();
  const std::string good = ReadThemeFile();
  platform::RecordingLog log;
  platform::ScopedService<platform::DebugLog> guard(log);
  // One missing key out of the fourteen is enough: SerializedTheme then gives nothing, and Save
  // leaves the file alone rather than writing a theme that Load would refuse.
  Registry::Remove("slot_bg");

  EXPECT_EQ(Registry::SerializedTheme(), std::nullopt);
  Registry::Save();

  EXPECT_EQ(ReadThemeFile(), good);
  EXPECT_TRUE(log.Contains("The theme was not saved"));
}

TEST_F(Theme, RecordsCopyTheirChannelsAndDimColorsGetHalfAlpha) {
  const ColorToRGBA record("first_stone", {0.1f, 0.2f, 0.3f, 0.7f});
  EXPECT_EQ(record.key, "first_stone");
  EXPECT_EQ(App::Settings::RGBAToColor(record, false).color, (Color{0.1f, 0.2f, 0.3f, 0.7f}));
  // With true the alpha becomes 0.5 whatever it was, here 0.7, and is not halved to 0.35. The key
  // stays "first_stone", so storing the result under the dim key is left to the caller.
  EXPECT_EQ(App::Settings::RGBAToColor(record, true).color, (Color{0.1f, 0.2f, 0.3f, 0.5f}));
  EXPECT_EQ(App::Settings::RGBAToColor(record, true).key, "first_stone");
}

TEST(GameSettings, TurnNumbersShowFromTheStart) {
  EXPECT_TRUE(App::Settings::Game::ShowStoneTurnText);
}

}  // namespace
