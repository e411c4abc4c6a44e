// The web build draws with fonts cut down to web/font_characters.txt and to the icons the
// sources name (web/subset_fonts.py). This plays through every screen headless, with the choices,
// moves, a won game, a spent clock and the color dialog, and checks that everything drawn on the
// way is in the cut-down fonts.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "app/scenes.h"
#include "platform/object.h"
#include "platform/ui.h"
#include "tests/common/fixture.h"

namespace {

namespace fs = std::filesystem;

std::string ReadAll(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// A hexadecimal number at the start of `text`, which then begins after it; false for none.
bool Hex(std::string_view& text, char32_t& value) {
  std::size_t n = 0;
  value = 0;
  for (; n < text.size() && n < 6 && std::isxdigit(static_cast<unsigned char>(text[n])); ++n)
    value = value * 16 + std::stoul(std::string(1, text[n]), nullptr, 16);
  text.remove_prefix(n);
  return n >= 4;
}

// The code points of web/font_characters.txt: lines "U+XXXX" or "U+XXXX-YYYY", then a blank.
std::set<char32_t> KeptCharacters() {
  std::set<char32_t> kept;
  std::istringstream lines(ReadAll(fs::path(KOLUMO_WEB_DIR) / "font_characters.txt"));
  for (std::string line; std::getline(lines, line);) {
    std::string_view rest(line);
    if (!rest.starts_with("U+")) continue;
    rest.remove_prefix(2);
    char32_t first = 0, last = 0;
    if (!Hex(rest, first)) continue;
    last = first;
    if (rest.starts_with("-")) {
      rest.remove_prefix(1);
      if (!Hex(rest, last)) continue;
    }
    for (char32_t c = first; c <= last; ++c)
      kept.insert(c);
  }
  return kept;
}

// The icon names that appear as string literals in the game's sources ("undo", "cog"): what
// the web build's icon font keeps.
std::set<std::string> NamedIcons() {
  std::set<std::string> names;
  auto name_char = [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-';
  };
  for (const char* dir : {"app", "core", "frame", "model", "engine", "screens", "scenes", "screen",
                          "setup", "controller", "theme", "ui", "opponent", "platform"}) {
    const fs::path folder = fs::path(KOLUMO_SOURCE_DIR) / dir;
    if (!fs::is_directory(folder)) continue;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
      const std::string ext = entry.path().extension().string();
      if (ext != ".cpp" && ext != ".h") continue;
      const std::string text = ReadAll(entry.path());
      for (std::size_t open = text.find('"'); open != std::string::npos;) {
        std::size_t end = open + 1;
        while (end < text.size() && name_char(text[end]))
          ++end;
        if (end < text.size() && text[end] == '"' && end > open + 1)
          names.insert(text.substr(open + 1, end - open - 1));
        open = text.find('"', end);
      }
    }
  }
  return names;
}

// UTF-8 to code points; a broken sequence gives U+FFFD, as the text renderer shows it.
std::vector<char32_t> CodePoints(const std::string& text) {
  std::vector<char32_t> out;
  for (std::size_t i = 0; i < text.size();) {
    const unsigned char c = text[i];
    const int extra = c < 0x80         ? 0
                      : (c >> 5) == 6  ? 1
                      : (c >> 4) == 14 ? 2
                      : (c >> 3) == 30 ? 3
                                       : -1;
    if (extra < 0 || i + extra >= text.size()) {
      out.push_back(0xFFFD);
      ++i;
      continue;
    }
    char32_t code = extra == 0 ? c : c & (0x3F >> extra);
    bool ok = true;
    for (int k = 1; k <= extra; ++k) {
      const unsigned char next = text[i + k];
      ok = ok && (next >> 6) == 2;
      code = (code << 6) | (next & 0x3F);
    }
    out.push_back(ok ? code : 0xFFFD);
    i += ok ? extra + 1 : 1;
  }
  return out;
}

class FontCoverage : public kolumo_test::KolumoTest {
 protected:
  FontCoverage() {
    kolumo_app::RegisterScenes(driver.GetRuntime());
    EXPECT_TRUE(driver.Load("Start"));
    Wait();
  }

  // Runs half a second of frames, looking at what is drawn after each.
  void Wait(float seconds = 0.5f) {
    for (float t = 0; t < seconds; t += 1.0f / 60) {
      driver.Step();
      Look();
    }
  }
  void TapAndWait(const std::string& path) {
    ASSERT_TRUE(driver.Tap(path)) << driver.LastError();
    Look();
    Wait();
  }
  // Notes every text and icon on an active object, wherever it is.
  void Look() {
    std::function<void(platform::Object&)> visit = [&](platform::Object& o) {
      if (!o.ActiveInHierarchy()) return;
      if (const platform::Text* text = o.GetText(); text && text->enabled)
        texts.emplace(text->text, o.Path());
      if (const platform::Image* image = o.GetImage();
          image && image->enabled && image->sprite.shape == platform::SpriteShape::Icon)
        icons.emplace(image->sprite.icon, o.Path());
      for (std::size_t i = 0; i < o.ChildCount(); ++i)
        visit(o.Child(i));
    };
    platform::Runtime& runtime = driver.GetRuntime();
    for (std::size_t i = 0; i < runtime.RootCount(); ++i)
      visit(runtime.Root(i));
  }

  platform::HeadlessDriver& driver = Driver();
  std::map<std::string, std::string> texts;  // text -> the first object that showed it
  std::map<std::string, std::string> icons;
};

TEST_F(FontCoverage, EveryTextAndIconTheScreensDrawIsInTheWebFonts) {
  // Every setup choice, then games: a won one between two people, one whose clock runs out,
  // and one against the computer.
  TapAndWait("MainMenu/Page/Buttons/Play");
  for (const char* path :
       {"Opponent/Buttons/Person", "Piece/Buttons/Second", "Piece/Buttons/First",
        "Width/Buttons/15", "Width/Buttons/7", "Height/Buttons/15", "Height/Buttons/6",
        "WinRow/Buttons/7", "WinRow/Buttons/4", "GameClock/Buttons/Unlimited",
        "GameClock/Buttons/1", "TurnClock/Buttons/5"})
    TapAndWait(std::string("MatchSetup/Page/") + path);
  TapAndWait("MatchSetup/Page/Start");
  for (int column : {0, 1, 0, 1, 0, 1, 0})  // four in column 0: the first side wins
    TapAndWait("Match/Board/Frame/Empty/Row 0/Cell " + std::to_string(column));
  TapAndWait("Match/Actions/Back");
  TapAndWait("Match/Actions/Forward");
  TapAndWait("Match/Actions/Restart");
  Wait(7);  // the five-second move clock runs out
  TapAndWait("Match/Actions/Undo");
  TapAndWait("Match/Actions/Close");

  TapAndWait("MainMenu/Page/Buttons/Play");
  TapAndWait("MatchSetup/Page/Opponent/Buttons/Computer");
  TapAndWait("MatchSetup/Page/Level/Buttons/1");
  TapAndWait("MatchSetup/Page/Start");
  TapAndWait("Match/Board/Frame/Empty/Row 0/Cell 3");
  TapAndWait("Match/Actions/Close");

  TapAndWait("MainMenu/Page/Buttons/Settings");
  TapAndWait("Settings/Page/Colors/Line1/Background");
  TapAndWait("Settings/ColorDialog/Content/Done");
  TapAndWait("Settings/Page/Header/Back");
  TapAndWait("MainMenu/Page/Buttons/Credits");
  TapAndWait("Credits/Page/Header/Back");

  ASSERT_GT(texts.size(), 50u) << "the walk saw hardly any text";
  const std::set<char32_t> kept = KeptCharacters();
  ASSERT_TRUE(kept.count(U'A') && kept.count(U'0')) << "web/font_characters.txt was not read";
  for (const auto& [text, where] : texts)
    for (const char32_t c : CodePoints(text))
      EXPECT_TRUE(kept.count(c)) << where << " draws \"" << text << "\" with U+" << std::hex
                                 << static_cast<unsigned>(c)
                                 << ", which web/font_characters.txt leaves out of the web fonts.";
  const std::set<std::string> named = NamedIcons();
  for (const auto& [icon, where] : icons)
    EXPECT_TRUE(named.count(icon)) << where << " draws the icon \"" << icon
                                   << "\", whose name is not a string literal in the sources, so "
                                      "the web build's icon font leaves it out.";
}

}  // namespace
