// fuzz/script_fuzz.cpp - any bytes as a --script file, through the parser the program uses.
//
// Checked for every input:
//   - a refused script names the script and a line that exists ("fuzz.txt:LINE: ...");
//   - the message is safe to print: no control characters, whatever the script holds;
//   - an accepted one has its steps in line order, with the arguments their actions need
//     (a path, a key, a file ending in .png or .json with no NUL byte, which would cut the name
//     short, finite numbers, waits that count whole frames);
//   - the steps written back as text, one a line, parse again to the same steps.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/fuzz_check.h"
#include "platform/sdl/script.h"

namespace {

using platform::sdl::ParseScript;
using platform::sdl::Script;
using platform::sdl::ScriptStep;

int LineCount(std::string_view text) {
  int lines = 1;
  for (char c : text)
    lines += c == '\n';
  return lines;
}

// An argument of one line: a quoted one may hold blanks and '#'.
bool IsArgument(std::string_view word) {
  return !word.empty() && word.find('\n') == std::string_view::npos;
}

// What a terminal shows as it is: no control characters (the message of a refused script is
// printed, and the script may hold anything).
bool IsPrintable(std::string_view text) {
  for (unsigned char c : text)
    if (c < 0x20 || c == 0x7f) return false;
  return true;
}

void CheckRefusal(const std::string& error, int lines) {
  constexpr std::string_view PREFIX = "fuzz.txt:";
  FUZZ_CHECK(error.starts_with(PREFIX), "a refused script's message does not name the script");
  std::size_t i = PREFIX.size();
  long line = 0;
  while (i < error.size() && error[i] >= '0' && error[i] <= '9' && line <= lines)
    line = line * 10 + (error[i++] - '0');
  FUZZ_CHECK(line >= 1 && line <= lines, "a refused script's message names no line of it");
  FUZZ_CHECK(error.compare(i, 2, ": ") == 0 && error.size() > i + 2,
             "a refused script's message says nothing after its line");
  FUZZ_CHECK(IsPrintable(error), "a refused script's message holds control characters");
}

void CheckStep(const ScriptStep& step) {
  FUZZ_CHECK(!step.text.empty(), "a step has no text for its messages");
  switch (step.kind) {
    case ScriptStep::Kind::Tap:
    case ScriptStep::Kind::Key:
      FUZZ_CHECK(IsArgument(step.arg), "a tap or key step has no argument");
      break;
    case ScriptStep::Kind::Screenshot:
      FUZZ_CHECK(IsArgument(step.arg) && step.arg.ends_with(".png"),
                 "a screenshot step's file does not end in .png");
      FUZZ_CHECK(step.arg.find('\0') == std::string::npos,
                 "a screenshot step's file holds a NUL byte");
      break;
    case ScriptStep::Kind::Dump:
      FUZZ_CHECK(IsArgument(step.arg) && step.arg.ends_with(".json"),
                 "a dump step's file does not end in .json");
      FUZZ_CHECK(step.arg.find('\0') == std::string::npos, "a dump step's file holds a NUL byte");
      break;
    case ScriptStep::Kind::TapAt:
      FUZZ_CHECK(std::isfinite(step.x) && std::isfinite(step.y), "a tap-at point is not finite");
      break;
    case ScriptStep::Kind::Drag:
      FUZZ_CHECK(std::isfinite(step.x) && std::isfinite(step.y) && std::isfinite(step.x2) &&
                     std::isfinite(step.y2),
                 "a drag's points are not finite");
      [[fallthrough]];
    case ScriptStep::Kind::Wait:
    case ScriptStep::Kind::Idle:
      FUZZ_CHECK(std::isfinite(step.seconds) && step.seconds >= 0,
                 "a step's seconds are not 0 or more");
      FUZZ_CHECK(platform::sdl::FramesFor(step.seconds) >= 0,
                 "a wait lasts a negative number of frames");
      break;
    default:
      break;
  }
}

bool SameStep(const ScriptStep& a, const ScriptStep& b) {
  return a.kind == b.kind && a.arg == b.arg && a.text == b.text && a.x == b.x && a.y == b.y &&
         a.x2 == b.x2 && a.y2 == b.y2 && a.seconds == b.seconds;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view source(reinterpret_cast<const char*>(data), size);
  const int lines = LineCount(source);

  Script script;
  std::string error;
  if (!ParseScript(source, "fuzz.txt", script, error)) {
    CheckRefusal(error, lines);
    return 0;
  }
  FUZZ_CHECK(script.name == "fuzz.txt", "an accepted script lost its name");
  int previous = 0;
  std::string written;
  for (const ScriptStep& step : script.steps) {
    FUZZ_CHECK(step.line > previous && step.line <= lines, "steps are not in line order");
    previous = step.line;
    CheckStep(step);
    written += step.text;
    written += '\n';
  }

  Script again;
  std::string againError;
  FUZZ_CHECK(ParseScript(written, "fuzz.txt", again, againError),
             "the accepted steps written back are refused");
  FUZZ_CHECK(again.steps.size() == script.steps.size(),
             "the accepted steps written back parse to another number of steps");
  for (std::size_t i = 0; i < script.steps.size(); ++i)
    FUZZ_CHECK(SameStep(script.steps[i], again.steps[i]),
               "a step written back parses to another step");
  return 0;
}
