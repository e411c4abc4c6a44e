// platform/sdl/script.h - the scripted runs of the program (--script FILE).
//
// One action a line, '#' starts a comment, blank lines are skipped:
//   tap PATH            taps the object at that path of names from the scene root (MainMenu/Play)
//   tap-at X Y          taps at a point in window pixels
//   wait SECONDS        advances that much game time, in frames at 60 per second
//   key NAME            presses and releases a key by its SDL key name (Return, U, Left)
//   screenshot FILE.png saves the current frame
//   quit                ends the run with status 0
// Parsing checks the form of every line before anything runs, so a typo fails at once.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace platform::sdl {

struct ScriptStep {
  enum class Kind {
    Tap,         // path
    TapAt,       // x, y
    Wait,        // seconds
    Key,         // name
    Screenshot,  // file
    Quit,
  };
  Kind kind = Kind::Quit;
  int line = 0;      // 1-based line in the script file
  std::string text;  // the line as written, without its comment, for messages
  std::string arg;   // path, key name or file
  float x = 0;       // tap-at, window pixels
  float y = 0;
  double seconds = 0;  // wait
};

struct Script {
  std::string name;  // the file name, for messages
  std::vector<ScriptStep> steps;
};

// Parses a whole script. On a malformed line returns false and sets `error` to
// "NAME:LINE: what is wrong", leaving `script` partly filled.
bool ParseScript(std::string_view source, std::string name, Script& script, std::string& error);

// Reads and parses a script file; a file that cannot be read is an error too.
bool LoadScript(const std::string& path, Script& script, std::string& error);

// The number of 60-per-second frames that `seconds` of game time takes (at least 0, rounded).
int FramesFor(double seconds);

}  // namespace platform::sdl
