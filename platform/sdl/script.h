// platform/sdl/script.h - the scripted runs of the program (--script FILE).
//
// One action a line, '#' starts a comment, blank lines are skipped:
//   tap PATH            taps the object at that path of names from the scene root (MainMenu/Play)
//   tap-at X Y          taps at a point in window pixels
//   drag X1 Y1 X2 Y2 [SECONDS]
//                       presses at one window pixel, moves in a straight line to the other over
//                       SECONDS of game time (0.25 unless given), a move a frame, and releases
//   wait SECONDS        advances that much game time, in frames at 60 per second
//   idle SECONDS        runs frames until no background task runs and no animation moves (one
//                       that loops for ever does not count), at real speed; fails when that
//                       takes more than SECONDS of real time. Delayed calls are not waited for
//                       (a screen's 0.2 s hand-over to the next scene): `wait` covers those
//   key NAME            presses and releases a key by its SDL key name (Return, U, Left)
//   screenshot FILE.png saves the current frame
//   dump FILE.json      saves the scene tree: paths, rectangles, texts, controls, what a tap
//                       would reach (platform/tree_dump.h); both write a new or a regular file
//                       only, and a name with a NUL is refused
//   quit                ends the run with status 0
// A word in double quotes may hold blanks and '#' (tap "Board/Row 5/Cell 3"); inside the quotes
// \" is a quote and \\ a backslash. A byte-order mark at the start is skipped. Parsing checks the
// form of every line before anything runs, so a typo fails at once.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace platform::sdl {

// The longest `wait` or `idle`: a million seconds (11 days and a bit), far more than any run
// needs ("wait until killed") and far below where a count of frames could overflow.
inline constexpr double MAX_SCRIPT_SECONDS = 1'000'000;

// The longest script file read.
inline constexpr std::size_t MAX_SCRIPT_BYTES = std::size_t{16} << 20;

struct ScriptStep {
  enum class Kind {
    Tap,         // path
    TapAt,       // x, y
    Drag,        // x, y to x2, y2 over seconds
    Wait,        // seconds
    Idle,        // seconds
    Key,         // name
    Screenshot,  // file
    Dump,        // file
    Quit,
  };
  Kind kind = Kind::Quit;
  int line = 0;      // 1-based line in the script file
  std::string text;  // the line as written, without its comment, for messages
  std::string arg;   // path, key name or file
  float x = 0;       // tap-at and drag, window pixels
  float y = 0;
  float x2 = 0;  // drag: where it ends
  float y2 = 0;
  double seconds = 0;  // wait, idle, drag
};

struct Script {
  std::string name;  // the file name, for messages
  std::vector<ScriptStep> steps;
};

// Parses a whole script. On a malformed line returns false and sets `error` to
// "NAME:LINE: what is wrong", leaving `script` partly filled.
bool ParseScript(std::string_view source, std::string name, Script& script, std::string& error);

// Reads and parses a script file. Anything but a regular file (a folder, a FIFO, a device: it is
// never waited on), a file that cannot be opened or read are errors that say why ("No such file
// or directory").
bool LoadScript(const std::string& path, Script& script, std::string& error);

// Opens the file a screenshot or a dump is written to: a new file, or a regular one that is then
// replaced. Anything else (a FIFO, a device, a folder) is refused, and nothing is waited on.
// nullptr with a sentence in `why`; the caller closes the stream.
std::FILE* OpenOutput(const std::string& path, std::string& why);

// The number of 60-per-second frames that `seconds` of game time takes (at least 0, rounded).
std::int64_t FramesFor(double seconds);

// `text` safe to print on a terminal: control characters (C0, DEL and C1) and bytes that are not
// UTF-8 become \xNN (\u0085 for C1); everything else, UTF-8 included, is kept.
std::string Printable(std::string_view text);

}  // namespace platform::sdl
