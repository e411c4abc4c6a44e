// platform/sdl/backend.h - runs the program's scenes in an SDL window.
//
// The one entry point app/main.cpp needs; it includes no SDL. Run() opens the window, installs
// the real services (window screen size, data folder, browser), lets the caller register its
// scenes on a fresh Runtime, loads the first scene and runs the frame loop until the window is
// closed, SIGTERM, SIGINT, SIGHUP or SIGQUIT arrives, the game asks to quit, or a script ends. In
// a browser the page's frame callback drives the program instead, and Run() returns at once
// (with -1 when the program is under way; the page ends it). However the run ends, and whenever
// the program is put away, the runtime's stop notice (Runtime::NotifyStopping) lets the screen
// keep what is not saved yet.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/runtime.h"

namespace platform::sdl {

// What a run did, for tests and benchmarks.
struct FrameStats {
  std::int64_t frames = 0;        // frames the runtime stepped
  std::int64_t presented = 0;     // of those, frames drawn and presented (the picture had changed)
  double last_frame_seconds = 0;  // the last frame's step, drawing and present
  double longest_wait_seconds = 0;  // the longest sleep the loop meant to take (not for ever)
};

struct Options {
  std::string script;    // --script FILE: run these actions, then exit (see script.h)
  std::string data_dir;  // --data-dir DIR: the data folder instead of the per-user one
  std::string scene;     // --scene NAME: the first scene instead of the caller's default
  bool offscreen =
      false;              // --offscreen: no display at all (SDL's offscreen driver); needs --script
  bool software = false;  // --software: SDL's software renderer even with a GPU
  int width = 540;        // --size WxH: the window's size (before high-DPI scaling)
  int height = 960;
  bool verbose = false;         // --verbose: the debug log's lines on standard error too
  bool help = false;            // --help
  bool version = false;         // --version
  FrameStats* stats = nullptr;  // not an option: counted into as the run goes, when set
};

// In a browser, the data folder: the page's pre-run script (web/pre.js) mounts the browser's
// storage there, reads it in before main() starts, and writes it back after every file saved.
inline constexpr const char* WEB_DATA_FOLDER = "/data";

// The command line's options. On a bad option returns false with a sentence in `error`.
bool ParseOptions(int argc, const char* const* argv, Options& options, std::string& error);
std::string Usage(const std::string& program);

struct AppInfo {
  std::string title = "Kolumo";  // the window's title
  std::string org = "Kolumo";    // the per-user data folder is <prefs>/<org>/<app>/
  std::string app = "Kolumo";
  std::string first_scene;  // loaded first unless --scene names another
};

// Registers the program's scenes on the runtime; Run() then loads the first one.
using SceneSetup = std::function<void(Runtime& runtime)>;

// Runs the program. Returns the process's exit status: 0 after a normal end or a script's
// quit, 1 when the platform fails (what SDL said is printed) or a script step cannot be done
// (the line and what was missing are printed), 2 when there is no display and `offscreen` was
// not asked for (SDL would otherwise draw, unseen, into its offscreen or dummy driver).
int Run(const Options& options, const AppInfo& info, const SceneSetup& setup);

}  // namespace platform::sdl
