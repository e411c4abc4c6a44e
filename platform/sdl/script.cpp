#include "platform/sdl/script.h"

#include <charconv>
#include <cmath>
#include <fstream>
#include <sstream>

namespace platform::sdl {

namespace {

std::vector<std::string_view> Words(std::string_view line) {
  std::vector<std::string_view> words;
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r'))
      ++i;
    std::size_t start = i;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r')
      ++i;
    if (i > start) words.push_back(line.substr(start, i - start));
  }
  return words;
}

template <typename T>
bool Number(std::string_view word, T& value) {
  const char* end = word.data() + word.size();
  auto [ptr, ec] = std::from_chars(word.data(), end, value);
  return ec == std::errc() && ptr == end && std::isfinite(static_cast<double>(value));
}

std::string Join(const std::vector<std::string_view>& words) {
  std::string text;
  for (auto w : words) {
    if (!text.empty()) text += ' ';
    text += w;
  }
  return text;
}

}  // namespace

bool ParseScript(std::string_view source, std::string name, Script& script, std::string& error) {
  script.name = std::move(name);
  script.steps.clear();
  int line_number = 0;
  std::size_t pos = 0;
  while (pos <= source.size()) {
    std::size_t eol = source.find('\n', pos);
    if (eol == std::string_view::npos) eol = source.size();
    std::string_view line = source.substr(pos, eol - pos);
    pos = eol + 1;
    ++line_number;
    if (auto hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
    auto words = Words(line);
    if (words.empty()) continue;

    ScriptStep step;
    step.line = line_number;
    step.text = Join(words);
    auto fail = [&](const std::string& what) {
      error = script.name + ":" + std::to_string(line_number) + ": " + what;
      return false;
    };
    const std::string_view verb = words[0];
    const std::size_t args = words.size() - 1;
    if (verb == "tap") {
      if (args != 1) return fail("\"tap\" takes one path of names, as in \"tap MainMenu/Play\".");
      step.kind = ScriptStep::Kind::Tap;
      step.arg = words[1];
    } else if (verb == "tap-at") {
      if (args != 2 || !Number(words[1], step.x) || !Number(words[2], step.y))
        return fail("\"tap-at\" takes two numbers, the window pixel X and Y.");
      step.kind = ScriptStep::Kind::TapAt;
    } else if (verb == "wait") {
      if (args != 1 || !Number(words[1], step.seconds) || step.seconds < 0)
        return fail("\"wait\" takes one number of seconds, 0 or more.");
      step.kind = ScriptStep::Kind::Wait;
    } else if (verb == "key") {
      if (args != 1) return fail("\"key\" takes one key name, as in \"key Return\".");
      step.kind = ScriptStep::Kind::Key;
      step.arg = words[1];
    } else if (verb == "screenshot") {
      if (args != 1) return fail("\"screenshot\" takes one file name ending in .png.");
      std::string_view file = words[1];
      if (file.size() < 5 || file.substr(file.size() - 4) != ".png")
        return fail("the screenshot file \"" + std::string(file) + "\" does not end in .png.");
      step.kind = ScriptStep::Kind::Screenshot;
      step.arg = file;
    } else if (verb == "quit") {
      if (args != 0) return fail("\"quit\" takes nothing after it.");
      step.kind = ScriptStep::Kind::Quit;
    } else {
      return fail("unknown action \"" + std::string(verb) +
                  "\"; the actions are tap, tap-at, wait, key, screenshot and quit.");
    }
    script.steps.push_back(std::move(step));
  }
  return true;
}

bool LoadScript(const std::string& path, Script& script, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "cannot read the script file \"" + path + "\".";
    return false;
  }
  std::ostringstream text;
  text << in.rdbuf();
  return ParseScript(text.str(), path, script, error);
}

int FramesFor(double seconds) {
  if (!(seconds > 0)) return 0;
  return static_cast<int>(std::lround(seconds * 60.0));
}

}  // namespace platform::sdl
