// platform/sdl/backend.cpp - the program's main loop on SDL.
//
// Index
//   [SECTION] Command line
//   [SECTION] Services
//   [SECTION] Script player
//   [SECTION] Signals
//   [SECTION] Program: set up, one frame (script, events, step, draw when changed), wait, clean up
//   [SECTION] The page: the browser's frame callback, sleeping, the tree for tests
#include "platform/sdl/backend.h"

#include <SDL.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#include <emscripten/eventloop.h>
#include <emscripten/html5.h>
#endif

#include <atomic>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <thread>

#include "platform/animator.h"
#include "platform/canvas.h"
#include "platform/clock.h"
#include "platform/json.h"
#include "platform/object.h"
#include "platform/quoted.h"
#include "platform/sdl/assets.h"
#include "platform/sdl/frame_loop.h"
#include "platform/sdl/input.h"
#include "platform/sdl/scene_renderer.h"
#include "platform/sdl/script.h"
#include "platform/sdl/services.h"
#include "platform/sdl/window.h"
#include "platform/services.h"
#include "platform/thread_pool.h"
#include "platform/tree_dump.h"
#include "platform/ui.h"

namespace platform::sdl {

//-------------------------------------------------------------------------------------------------
// [SECTION] Command line
//-------------------------------------------------------------------------------------------------

namespace {

bool ParseSize(std::string_view text, int& w, int& h) {
  const auto x = text.find('x');
  if (x == std::string_view::npos) return false;
  auto number = [](std::string_view t, int& v) {
    auto [p, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
    return ec == std::errc() && p == t.data() + t.size() && v >= 64 && v <= 16384;
  };
  return number(text.substr(0, x), w) && number(text.substr(x + 1), h);
}

}  // namespace

bool ParseOptions(int argc, const char* const* argv, Options& options, std::string& error) {
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    std::string_view value;
    bool has_value = false;
    if (arg.substr(0, 2) == "--") {
      if (auto eq = arg.find('='); eq != std::string_view::npos) {
        value = arg.substr(eq + 1);
        arg = arg.substr(0, eq);
        has_value = true;
      }
    }
    auto take = [&](std::string& out) {
      if (!has_value) {
        if (i + 1 >= argc) {
          error = Quoted(arg) + " needs a value after it.";
          return false;
        }
        value = argv[++i];
      }
      if (value.empty()) {
        error = Quoted(arg) + " needs a value that is not empty.";
        return false;
      }
      out = value;
      return true;
    };
    if (arg == "--script") {
      if (!take(options.script)) return false;
    } else if (arg == "--data-dir") {
      if (!take(options.data_dir)) return false;
    } else if (arg == "--scene") {
      if (!take(options.scene)) return false;
    } else if (arg == "--size") {
      std::string size;
      if (!take(size)) return false;
      if (!ParseSize(size, options.width, options.height)) {
        error = "\"--size\" takes WIDTHxHEIGHT, each from 64 to 16384, as in 540x960; got " +
                Quoted(size) + ".";
        return false;
      }
    } else if (arg == "--offscreen" && !has_value) {
      options.offscreen = true;
    } else if (arg == "--software" && !has_value) {
      options.software = true;
    } else if ((arg == "--help" || arg == "-h") && !has_value) {
      options.help = true;
    } else if (arg == "--version" && !has_value) {
      options.version = true;
    } else if (arg == "--verbose" && !has_value) {
      options.verbose = true;
    } else {
      error = "unknown option " + Quoted(argv[i]) + ".";
      return false;
    }
  }
  if (options.offscreen && options.script.empty() && !options.help && !options.version) {
    error =
        "\"--offscreen\" runs without a display, where nothing can be seen or tapped; it is for "
        "playing a script: --offscreen --script FILE.";
    return false;
  }
  return true;
}

std::string Usage(const std::string& program) {
  return "usage: " + program +
         " [--script FILE] [--data-dir DIR] [--scene NAME] [--size WxH] [--offscreen]"
         " [--software] [--verbose] [--version] [--help]\n"
         "  --script FILE   run the actions in FILE (tap PATH, tap-at X Y, drag X1 Y1 X2 Y2 [S],\n"
         "                  wait SECONDS, idle SECONDS, key NAME, screenshot FILE.png,\n"
         "                  dump FILE.json, quit), then exit; 1 when a step fails or the run\n"
         "                  is cut short\n"
         "  --data-dir DIR  keep the settings files in DIR instead of the per-user folder\n"
         "  --scene NAME    start with the scene NAME\n"
         "  --size WxH      the window's size (default 540x960)\n"
         "  --offscreen     run without a display (SDL's offscreen video driver), with --script\n"
         "  --software      draw with SDL's software renderer even where there is a GPU\n"
         "  --verbose       print the debug log's lines too (a normal run prints only what is\n"
         "                  wrong)\n"
         "  --version       print the version and exit\n"
         "  --help, -h      print this help and exit\n";
}

//-------------------------------------------------------------------------------------------------
// [SECTION] Services
//-------------------------------------------------------------------------------------------------

namespace {

class SdlBrowser final : public Browser {
 public:
  bool OpenUrl(const std::string& url) override {
    std::string error;
    if (sdl::OpenUrl(url, error)) return true;
    LogWarning(error);
    return false;
  }
};

}  // namespace

//-------------------------------------------------------------------------------------------------
// [SECTION] Script player
//-------------------------------------------------------------------------------------------------

namespace {

// Where a finger would tap the object at `path`, in window pixels: the runtime's tap rule,
// the same as the headless driver's.
std::optional<Vector2> ScriptTapPoint(Runtime& runtime, const std::string& path, std::string& why) {
  const std::optional<Vector2> point = runtime.TapPointOf(path, &why);
  if (!point) return std::nullopt;
  return runtime.GetCanvas().CanvasToPixel(*point);
}

// The scene tree as JSON (platform/tree_dump.h), with the window's drawable size: what the script
// step `dump` writes and the page asks for in a browser.
std::string TreeJson(Runtime& runtime, const Window& window) {
  const WindowMetrics m = window.Metrics();
  return DumpTree(runtime, {static_cast<float>(m.pixel_w), static_cast<float>(m.pixel_h)});
}

// Plays a script one step at a time between frames. Taps and keys are pushed into SDL's event
// queue, so they travel the same road as a real finger or keyboard: the event filter, then the
// runtime's press-and-release rule and hit-testing. The player knows which step is in progress,
// so a run cut short can say where it stopped.
class ScriptPlayer {
 public:
  enum class Result {
    RunFrames,  // run FramesLeft() frames, then ask again
    Quit,       // the script is done: exit with 0
    Failed,     // exit with 1; the message is in `error`
  };

  explicit ScriptPlayer(Script script) : script_(std::move(script)) {}

  // Does steps until one needs frames to pass. `screenshot` draws the current state and saves it.
  Result Next(Runtime& runtime, const Window& window,
              const std::function<bool(const std::string&, std::string&)>& screenshot,
              std::string& error) {
    if (drag_) {
      // One move a frame, then the release at the end point, as a finger does.
      if (++drag_->move <= drag_->moves) {
        PushMouse(window, SDL_MOUSEMOTION,
                  StepAlong(drag_->from, drag_->to, drag_->move, drag_->moves));
      } else {
        PushMouse(window, SDL_MOUSEBUTTONUP, drag_->to);
        drag_.reset();
      }
      frames_left_ = 1;
      return Result::RunFrames;
    }
    if (idle_) {
      switch (Idle(runtime, error)) {
        case Result::RunFrames:
          frames_left_ = 1;
          return Result::RunFrames;
        case Result::Failed:
          return Result::Failed;
        case Result::Quit:
          idle_ = false;  // quiet: on with the next step
          break;
      }
    }
    while (next_ < script_.steps.size()) {
      const ScriptStep& step = script_.steps[next_++];
      auto fail = [&](const std::string& what) {
        error = Where(step) + ": " + what;
        return Result::Failed;
      };
      auto run = [&](std::int64_t frames) {
        frames_left_ = frames;
        return Result::RunFrames;
      };
      switch (step.kind) {
        case ScriptStep::Kind::Tap: {
          std::string why;
          std::optional<Vector2> pixel = ScriptTapPoint(runtime, step.arg, why);
          if (!pixel) return fail(why);
          PushClick(window, *pixel);
          return run(1);
        }
        case ScriptStep::Kind::TapAt: {
          const WindowMetrics m = window.Metrics();
          if (step.x < 0 || step.y < 0 || step.x >= m.pixel_w || step.y >= m.pixel_h)
            return fail("the point is outside the " + std::to_string(m.pixel_w) + "x" +
                        std::to_string(m.pixel_h) + " window.");
          PushClick(window, {step.x, step.y});
          return run(1);
        }
        case ScriptStep::Kind::Drag: {
          const WindowMetrics m = window.Metrics();
          for (const Vector2 p : {Vector2{step.x, step.y}, Vector2{step.x2, step.y2}})
            if (p.x < 0 || p.y < 0 || p.x >= m.pixel_w || p.y >= m.pixel_h)
              return fail("the point " + FormatSeconds(p.x) + " " + FormatSeconds(p.y) +
                          " is outside the " + std::to_string(m.pixel_w) + "x" +
                          std::to_string(m.pixel_h) + " window.");
          drag_ = DragInProgress{{step.x, step.y},
                                 {step.x2, step.y2},
                                 std::max<std::int64_t>(1, FramesFor(step.seconds)),
                                 0};
          PushMouse(window, SDL_MOUSEBUTTONDOWN, drag_->from);
          return run(1);
        }
        case ScriptStep::Kind::Wait:
          if (const std::int64_t frames = FramesFor(step.seconds); frames > 0) return run(frames);
          break;
        case ScriptStep::Kind::Idle:
          idle_ = true;
          idle_quiet_ = 0;
          idle_since_ = std::chrono::steady_clock::now();
          return run(1);
        case ScriptStep::Kind::Key: {
          const SDL_Keycode key = SDL_GetKeyFromName(step.arg.c_str());
          if (key == SDLK_UNKNOWN)
            return fail("SDL knows no key named " + Quoted(step.arg) +
                        " (names look like Return, Escape, U, Left).");
          PushKey(window, key);
          return run(1);
        }
        case ScriptStep::Kind::Screenshot: {
          std::string why;
          if (!screenshot(step.arg, why)) return fail(why);
          break;
        }
        case ScriptStep::Kind::Dump: {
          std::string why;
          if (!Dump(runtime, window, step.arg, why)) return fail(why);
          break;
        }
        case ScriptStep::Kind::Quit:
          quit_ = true;
          return Result::Quit;
      }
    }
    return Result::Quit;
  }

  std::int64_t FramesLeft() const { return frames_left_; }
  void FrameRan() {
    if (frames_left_ > 0) --frames_left_;
  }
  // `idle` runs its frames at real speed, so that game time keeps pace with a background task
  // (the computer's clock runs in game time while its search runs in real time).
  bool RealTime() const { return idle_; }

  // Whether every step has been played (or a `quit` step reached).
  bool Done() const { return quit_ || (next_ == script_.steps.size() && !InProgress()); }
  // Where a run that is not Done() stopped and why: "run.txt:4: wait 3600: cut short by SIGTERM
  // (2 steps not played).", counting the step in progress.
  std::string Stopped(const std::string& cause) const {
    const bool in_progress = next_ > 0 && InProgress();
    const std::size_t at = in_progress ? next_ - 1 : next_;
    const std::size_t left = script_.steps.size() - at;
    const std::string where = at < script_.steps.size() ? Where(script_.steps[at])
                                                        : Printable(script_.name) + ": the end";
    return where + ": cut short by " + cause + " (" + std::to_string(left) +
           (left == 1 ? " step" : " steps") + " not played).";
  }

 private:
  // A step still has frames to run: a wait, a tap's frame, an idle or a drag.
  bool InProgress() const { return frames_left_ > 0 || idle_ || drag_.has_value(); }

  std::string Where(const ScriptStep& step) const {
    return Printable(script_.name) + ":" + std::to_string(step.line) + ": " + Printable(step.text);
  }

  // One check of an `idle` step, after a frame: Quit once nothing has been going on for a whole
  // frame (quiet at two checks in a row, so that a result a task published just after one frame's
  // updates is taken up by the next), RunFrames while something is, Failed after its time.
  Result Idle(Runtime& runtime, std::string& error) {
    const ScriptStep& step = script_.steps[next_ - 1];
    std::string busy;
    if (const std::size_t tasks = TaskRunner::Background().Busy(); tasks > 0)
      busy = std::to_string(tasks) +
             (tasks == 1 ? " background task is" : " background tasks are") + " still running";
    else if (const Animator* animator = runtime.MovingAnimator(false))
      busy = "the animator on " + Quoted(animator->GetObject().Path()) + " is still playing " +
             Quoted(animator->CurrentState());
    else if (runtime.IsLoadPending())
      busy = "a scene is still loading";
    if (busy.empty()) return ++idle_quiet_ >= 2 ? Result::Quit : Result::RunFrames;
    idle_quiet_ = 0;
    const auto spent = std::chrono::steady_clock::now() - idle_since_;
    if (spent <= std::chrono::duration<double>(step.seconds)) return Result::RunFrames;
    error = Where(step) + ": still busy after " + FormatSeconds(step.seconds) +
            " s: " + Printable(busy) + ".";
    return Result::Failed;
  }

  static std::string FormatSeconds(double seconds) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", seconds);
    return text;
  }

  // One mouse event of the left button at a window pixel; a motion carries the held button.
  static void PushMouse(const Window& window, Uint32 type, Vector2 pixel) {
    const SDL_Point at = PixelToWindow(pixel.x, pixel.y, window.Metrics());
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
      e.motion.windowID = SDL_GetWindowID(window.sdl_window());
      e.motion.which = 0;  // a real mouse, not SDL_TOUCH_MOUSEID
      e.motion.state = SDL_BUTTON_LMASK;
      e.motion.x = at.x;
      e.motion.y = at.y;
    } else {
      e.button.windowID = SDL_GetWindowID(window.sdl_window());
      e.button.which = 0;
      e.button.button = SDL_BUTTON_LEFT;
      e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
      e.button.clicks = 1;
      e.button.x = at.x;
      e.button.y = at.y;
    }
    SDL_PushEvent(&e);
  }

  static void PushClick(const Window& window, Vector2 pixel) {
    for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP})
      PushMouse(window, type, pixel);
  }

  static void PushKey(const Window& window, SDL_Keycode key) {
    for (Uint32 type : {SDL_KEYDOWN, SDL_KEYUP}) {
      SDL_Event e{};
      e.type = type;
      e.key.windowID = SDL_GetWindowID(window.sdl_window());
      e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
      e.key.keysym.sym = key;
      e.key.keysym.scancode = SDL_GetScancodeFromKey(key);
      SDL_PushEvent(&e);
    }
  }

  static bool Dump(Runtime& runtime, const Window& window, const std::string& file,
                   std::string& why) {
    return WriteFile(file, TreeJson(runtime, window), why);
  }

  static bool WriteFile(const std::string& file, const std::string& text, std::string& why) {
    std::error_code ec;
    const std::filesystem::path parent = std::filesystem::path(file).parent_path();
    if (!parent.empty()) std::filesystem::create_directories(parent, ec);
    std::FILE* out = OpenOutput(file, why);
    if (!out) return false;
    errno = 0;
    bool ok = std::fwrite(text.data(), 1, text.size(), out) == text.size();
    if (std::fclose(out) != 0) ok = false;
    if (!ok)
      why = "cannot write " + Quoted(file) + ": " +
            (errno ? std::strerror(errno) : "the write failed") + ".";
    return ok;
  }

  Script script_;
  std::size_t next_ = 0;
  std::int64_t frames_left_ = 0;
  bool quit_ = false;
  bool idle_ = false;
  int idle_quiet_ = 0;
  struct DragInProgress {
    Vector2 from, to;
    std::int64_t moves = 1;  // motion events, one a frame
    std::int64_t move = 0;   // the last one pushed
  };
  std::optional<DragInProgress> drag_;
  std::chrono::steady_clock::time_point idle_since_{};
};

}  // namespace

//-------------------------------------------------------------------------------------------------
// [SECTION] Signals
//-------------------------------------------------------------------------------------------------

namespace {

// SDL turns SIGTERM and SIGINT into a quit event, which looks like a closed window; SIGHUP (the
// terminal went away) and SIGQUIT would end the program on the spot, with nothing saved. All four
// end the run the same orderly way. To say which ended a run, the signal is noted (on its way to
// SDL's own handler, for the two SDL handles). The handler may run on any thread (a search's,
// say), so the note is a lock-free atomic, which a signal handler may write.
std::atomic<int> last_signal{0};
static_assert(std::atomic<int>::is_always_lock_free);
constexpr int STOP_SIGNALS[] = {SIGTERM, SIGINT, SIGHUP, SIGQUIT};
struct sigaction previous_actions[std::size(STOP_SIGNALS)]{};
// A signal must end any sleep of the loop at once, not when the sleep is over: the note also
// writes a byte into this pipe, which every sleep watches (write() is safe in a signal handler).
// It is not drained during a run, so that every later sleep ends at once too. Made once and never
// closed: a handler on another thread may be writing to it as a run ends, and a closed
// descriptor's number may be another file's by then.
std::atomic<int> wake_read{-1};
std::atomic<int> wake_write{-1};

const struct sigaction* PreviousAction(int signal) {
  for (std::size_t i = 0; i < std::size(STOP_SIGNALS); ++i)
    if (STOP_SIGNALS[i] == signal) return &previous_actions[i];
  return nullptr;
}

extern "C" void NoteSignal(int signal) {
  last_signal.store(signal, std::memory_order_relaxed);
  if (const int fd = wake_write.load(std::memory_order_relaxed); fd >= 0) {
    const int saved = errno;
    const char byte = 1;
    [[maybe_unused]] const ssize_t wrote = ::write(fd, &byte, 1);
    errno = saved;
  }
  const struct sigaction* previous = PreviousAction(signal);
  if (!previous) return;
  if (previous->sa_flags & SA_SIGINFO) {
    if (previous->sa_sigaction) previous->sa_sigaction(signal, nullptr, nullptr);
  } else if (previous->sa_handler != SIG_DFL && previous->sa_handler != SIG_IGN) {
    previous->sa_handler(signal);
  }
}

// Notes the four for the guard's lifetime, then puts the previous handlers back. A signal the
// program was started ignoring (SIGINT in a shell's background job, SIGHUP under nohup) stays
// ignored.
class SignalNotes {
 public:
  SignalNotes() {
    last_signal.store(0, std::memory_order_relaxed);
#ifndef __EMSCRIPTEN__  // a page has no signals, and its loop never sleeps here
    if (int fds[2]; wake_read.load() < 0 && ::pipe2(fds, O_NONBLOCK | O_CLOEXEC) == 0) {
      wake_read.store(fds[0]);
      wake_write.store(fds[1]);
    }
    // What an earlier run in this process left there (its signal, its waker's stop) would end
    // every sleep of this one.
    if (const int fd = wake_read.load(); fd >= 0)
      for (char drained[64]; ::read(fd, drained, sizeof drained) > 0;) {
      }
#endif
    struct sigaction note {};
    note.sa_handler = NoteSignal;
    sigemptyset(&note.sa_mask);
    for (std::size_t i = 0; i < std::size(STOP_SIGNALS); ++i) {
      sigaction(STOP_SIGNALS[i], nullptr, &previous_actions[i]);
      if (previous_actions[i].sa_handler != SIG_IGN) sigaction(STOP_SIGNALS[i], &note, nullptr);
    }
  }
  ~SignalNotes() {
    if (waker_.joinable()) {
      stopping_.store(true);
      const char byte = 0;
      [[maybe_unused]] const ssize_t wrote = ::write(wake_write.load(), &byte, 1);
      waker_.join();
    }
    for (std::size_t i = 0; i < std::size(STOP_SIGNALS); ++i)
      sigaction(STOP_SIGNALS[i], &previous_actions[i], nullptr);
  }
  SignalNotes(const SignalNotes&) = delete;
  SignalNotes& operator=(const SignalNotes&) = delete;

  // "SIGTERM", "SIGINT", "SIGHUP", "SIGQUIT", or empty when none has come.
  static std::string Last() {
    switch (last_signal.load(std::memory_order_relaxed)) {
      case SIGTERM:
        return "SIGTERM";
      case SIGINT:
        return "SIGINT";
      case SIGHUP:
        return "SIGHUP";
      case SIGQUIT:
        return "SIGQUIT";
      default:
        return "";
    }
  }

  // In a window the loop waits for events inside SDL, which knows nothing of the pipe: a thread
  // waits on it instead and wakes SDL's wait with an event of its own, which the loop ignores
  // (it then sees the noted signal). SDL_PushEvent may be called from any thread, unlike from a
  // signal handler.
  void WakeSdlOnSignal() {
    if (waker_.joinable() || wake_read.load() < 0) return;
    const Uint32 type = SDL_RegisterEvents(1);
    if (type == static_cast<Uint32>(-1)) return;
    waker_ = std::thread([this, type] {
      pollfd ready{wake_read.load(), POLLIN, 0};
      while (::poll(&ready, 1, -1) < 0 && errno == EINTR) {
      }
      if (stopping_.load()) return;
      SDL_Event wake{};
      wake.type = type;
      SDL_PushEvent(&wake);
    });
  }

  // Sleeps until `deadline` (TimePoint::max(): until a signal) or until a signal comes, whichever
  // is first; a signal that came earlier ends it at once.
  static void SleepUntil(FramePacer::TimePoint deadline) {
    for (;;) {
      if (last_signal.load(std::memory_order_relaxed) != 0) return;
      const auto now = FramePacer::SteadyClock::now();
      if (now >= deadline) return;
      timespec left{};
      const timespec* timeout = nullptr;
      if (deadline != FramePacer::TimePoint::max()) {
        const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(deadline - now);
        left.tv_sec = static_cast<time_t>(ns.count() / 1'000'000'000);
        left.tv_nsec = static_cast<long>(ns.count() % 1'000'000'000);
        timeout = &left;
      }
#ifdef __EMSCRIPTEN__
      (void)timeout;
      std::this_thread::sleep_until(deadline);
      return;
#else
      pollfd ready{wake_read.load(), POLLIN, 0};
      // Without the pipe the sleep still ends with EINTR, and the note is looked at above.
      if (::ppoll(&ready, ready.fd >= 0 ? 1 : 0, timeout, nullptr) > 0) return;
#endif
    }
  }

 private:
  std::thread waker_;
  std::atomic<bool> stopping_{false};
};

}  // namespace

//-------------------------------------------------------------------------------------------------
// [SECTION] Program: set up, one frame (script, events, step, draw when changed), wait, clean up
//-------------------------------------------------------------------------------------------------

namespace {

// The whole run as one object, so that a loop of Frame() and WaitForNextFrame() drives it, and a
// browser's frame callback could call Frame() alone. Members are declared in the order they are
// made; the scene goes first at the end (Close), then the textures, then the window.
class Program {
 public:
  Program(const Options& options, const AppInfo& info, const SceneSetup& setup)
      : options_(options), info_(info), setup_(setup) {}
  ~Program() {
    if (watching_) SDL_DelEventWatch(WatchLifecycle, this);
    runtime_.reset();
  }
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  // Sets everything up and asks for the first scene. -1 when the run can begin; otherwise the
  // exit status of a failure, which has been printed.
  int Open();
  // One frame: the script's next steps, the events, the runtime's step when one is due, and the
  // picture presented when it changed. False once the run is over (Close() tells how).
  bool Frame();
  // Sleeps until the next frame is due: the next refresh while anything moves or a script plays,
  // else until an input event or the next delayed call.
  void WaitForNextFrame();
  // Ends the run; returns the exit status.
  int Close();

  // What the web's frame callback needs to know after a frame.
  const FramePacer::Wait& NextWait() const { return wait_; }
  Runtime& GetRuntime() { return *runtime_; }
  const Window& GetWindow() const { return window_; }
  // The program is put away (a hidden page, a minimised window, an app sent to the background)
  // or back in view. Putting away is a stop notice, and stops the clock until it is back.
  void PutAway();
  void ComeBack();

 private:
  int Failed(const std::string& what) {
    std::fprintf(stderr, "kolumo: %s\n", Printable(what).c_str());
    return 1;
  }
  bool PollEvents();  // true when an event may change what a frame does
  // The data folder to use: --data-dir or the per-user one, made when missing. When it cannot be
  // made, a warning says why and what to do, and the path is empty: the game plays on without
  // its settings files.
  std::filesystem::path UsableDataFolder();
  void UseWindowSize(const WindowMetrics& now);
  bool Screenshot(const std::string& file, std::string& why);
  bool Draw();  // draws and presents; true when presenting waited for the display
  // Whether the run ends now: the game asked to quit, or a signal or the window said to stop.
  bool StopWanted();
  // SDL's synchronous look at every event as it is queued: a browser runs no frame while its
  // page is hidden, and a phone may end an app in the background before the next frame.
  static int SDLCALL WatchLifecycle(void* self, SDL_Event* event);

  // Copies: in a browser, main() returns while the program goes on.
  const Options options_;
  const AppInfo info_;
  const SceneSetup setup_;
  std::string error_;
  int status_ = 0;

  std::unique_ptr<ScriptPlayer> player_;
  Window window_;
  std::optional<SignalNotes> signals_;
  std::unique_ptr<SceneRenderer> renderer_;
  WindowScreen& screen_ = WindowScreen::Instance();
  std::optional<ScopedService<Screen>> screen_guard_;
  std::unique_ptr<DirectoryDataFolder> data_folder_;
  std::optional<ScopedService<DataFolder>> data_guard_;
  SdlBrowser browser_;
  std::optional<ScopedService<Browser>> browser_guard_;
  // A script plays in game time: every frame is 1/60 s long however fast it is drawn.
  FakeClock script_clock_;
  // Otherwise real time, which stands still while the program is put away.
  SystemClock system_clock_;
  PausableClock pausable_clock_{system_clock_};
  std::optional<ScopedService<Clock>> clock_guard_;
  bool watching_ = false;
  bool away_ = false;
  std::unique_ptr<Runtime> runtime_;

  WindowMetrics metrics_;
  PixelFrame frame_;  // the frame being drawn, in pixels
  DrawnFrame drawn_;  // the frame presented last
  FramePacer pacer_;
  FramePacer::Wait wait_;
  bool first_frame_ = true;
  bool need_frame_ = true;  // the last frame asked for one at the next refresh
  std::uint64_t scenes_built_ = 0;
  // A new scene's textures are made in frames of their own, at most this long each and this
  // many of them before its first picture is drawn anyway.
  static constexpr auto PREPARING_BUDGET = std::chrono::milliseconds(8);
  static constexpr int MAX_PREPARING_FRAMES = 6;
  int preparing_ = 0;  // frames left before a new scene's first picture
  std::int64_t scripted_frames_ = 0;
  std::string stop_cause_ = "the game, which asked to quit";
};

int Program::Open() {
  // The script, read before anything opens so that a typo costs no window.
  if (!options_.script.empty()) {
    Script script;
    if (!LoadScript(options_.script, script, error_)) return Failed(error_);
    player_ = std::make_unique<ScriptPlayer>(std::move(script));
  }

  // Window and renderer.
  WindowOptions window_options;
  window_options.title = info_.title;
  window_options.width = options_.width;
  window_options.height = options_.height;
#ifdef __EMSCRIPTEN__
  // The page sizes the canvas (the whole viewport); the window starts at that size.
  if (double w = 0, h = 0;
      emscripten_get_element_css_size("#canvas", &w, &h) == 0 && w >= 1 && h >= 1) {
    window_options.width = static_cast<int>(w);
    window_options.height = static_cast<int>(h);
  }
#endif
  window_options.offscreen = options_.offscreen;
  window_options.software = options_.software;
  if (!window_.Open(window_options, error_)) {
    if (!window_.no_display()) return Failed(error_);
    std::fprintf(stderr, "kolumo: no display; run with --offscreen --script FILE\nkolumo: %s\n",
                 error_.c_str());
    return 2;
  }
  signals_.emplace();
  if (!window_.headless()) signals_->WakeSdlOnSignal();
  // A script in a window plays at 60 frames a second, one frame of game time each.
  pacer_.SetPeriod(player_ ? RefreshPeriod(60) : RefreshPeriod(window_.RefreshRate()));

  // Assets and fonts.
  std::string assets;
  if (!FindAssets(assets, error_)) return Failed(error_);
  renderer_ = std::make_unique<SceneRenderer>(window_.renderer(), assets);
  if (!renderer_->Check(error_)) return Failed(error_);
  // A driver sets up each way of drawing the first time it presents it (Mesa's software OpenGL
  // compiles a shader for it: 40 to 60 ms in all); one black frame of them now keeps that out of
  // the first scene's frames.
  renderer_->WarmUp();
  SDL_RenderPresent(window_.renderer());

  // Services: the window's size, the data folder, the browser, the clock.
  screen_guard_.emplace(screen_);
  // The game goes on without its settings files, but says so now rather than losing them later;
  // without a folder (an empty path) the file store writes nothing.
  data_folder_ = std::make_unique<DirectoryDataFolder>(UsableDataFolder());
  data_guard_.emplace(*data_folder_);
  browser_guard_.emplace(browser_);
  clock_guard_.emplace(player_ ? static_cast<Clock&>(script_clock_) : pausable_clock_);
  SDL_AddEventWatch(WatchLifecycle, this);
  watching_ = true;

  // The runtime and the scenes.
  runtime_ = std::make_unique<Runtime>();
  UseWindowSize(window_.Metrics());
  setup_(*runtime_);
  const std::string first = options_.scene.empty() ? info_.first_scene : options_.scene;
  if (!first.empty()) {
    if (!runtime_->HasScene(first)) {
      std::string names;
      for (const auto& name : runtime_->SceneNames())
        names += (names.empty() ? "" : ", ") + name;
      return Failed("there is no scene named " + Quoted(first) + "; the scenes are: " + names +
                    ".");
    }
    runtime_->LoadScene(first);
  }
  return -1;
}

std::filesystem::path Program::UsableDataFolder() {
  auto warn = [](const std::string& what) {
    std::fprintf(stderr, "kolumo: warning: %s; settings will not be kept.\n",
                 Printable(what).c_str());
  };
  std::string path = options_.data_dir;
#ifdef __EMSCRIPTEN__
  // The page mounts the browser's storage there and reads it in before main() starts.
  if (path.empty()) path = WEB_DATA_FOLDER;
#endif
  std::string why;
  if (path.empty() && !PrefPath(info_.org, info_.app, path, why)) {
    warn(why + " Choose a folder with --data-dir DIR");
    return {};
  }
  while (path.size() > 1 && path.back() == '/')
    path.pop_back();
  if (!DirectoryDataFolder(path).Create(why)) {
    // Most often a file has the folder's name, or the name of a folder on the way to it.
    std::error_code ec;
    std::filesystem::path in_the_way = path;
    while (!in_the_way.empty() && !std::filesystem::exists(in_the_way, ec) &&
           in_the_way != in_the_way.parent_path())
      in_the_way = in_the_way.parent_path();
    if (std::filesystem::exists(in_the_way, ec) && !std::filesystem::is_directory(in_the_way, ec))
      warn("the data folder " + Quoted(path) + " cannot be made: " + Quoted(in_the_way.string()) +
           " is there and is not a folder. Move it away, or choose another folder with "
           "--data-dir DIR");
    else
      warn(why + ". Choose another folder with --data-dir DIR");
    return {};
  }
  if (!CanWriteFolder(path, why))
    warn("cannot write to the data folder " + Quoted(path) + " (" + why + ")");
  return path;
}

// The screen service and the canvas take the window's size at start and after every resize.
void Program::UseWindowSize(const WindowMetrics& now) {
  metrics_ = now;
  // A high-density display (or a phone's browser) draws more pixels than window units.
  screen_.Report({metrics_.pixel_w, metrics_.pixel_h},
                 static_cast<float>(metrics_.pixel_w) / static_cast<float>(metrics_.window_w));
  runtime_->GetCanvas().SetPixelSize(
      {static_cast<float>(metrics_.pixel_w), static_cast<float>(metrics_.pixel_h)});
  runtime_->MarkLayoutDirty();
}

bool Program::Screenshot(const std::string& file, std::string& why) {
  renderer_->Draw(*runtime_);
  RgbImage image;
  if (!window_.ReadPixels(image, why)) return false;
  std::error_code ec;
  const std::filesystem::path parent = std::filesystem::path(file).parent_path();
  if (!parent.empty()) std::filesystem::create_directories(parent, ec);
  std::FILE* out = OpenOutput(file, why);
  if (!out) return false;
  const bool written = WritePng(out, file, image, why);
  if (std::fclose(out) != 0 && written) {
    why = "cannot write " + Quoted(file) + ": " + std::strerror(errno) + ".";
    return false;
  }
  return written;
}

bool Program::PollEvents() {
  bool input = false;
  SDL_Event event;
  while (SDL_PollEvent(&event)) {
    if (event.type == SDL_QUIT) {
      // The window's close button, SIGTERM or SIGINT.
      const std::string signal = SignalNotes::Last();
      stop_cause_ = signal.empty() ? "closing the window" : signal;
      runtime_->RequestQuit();
    } else if (event.type == SDL_APP_TERMINATING) {
      stop_cause_ = "the system, which ended the program";
      runtime_->RequestQuit();
    } else if (event.type == SDL_APP_WILLENTERBACKGROUND) {
      // A phone may end a program in the background without a word: keep what is unsaved now.
      runtime_->NotifyStopping();
    } else if (event.type == SDL_WINDOWEVENT) {
      // Shown, exposed, resized, moved to another display: draw again, at the new size (at once,
      // so that clicks queued after it map to the canvas as it is drawn) and refresh rate. The
      // pointer entering or leaving, focus and moves change nothing drawn.
      switch (event.window.event) {
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_RESIZED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_MAXIMIZED:
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_DISPLAY_CHANGED:
          break;
        default:
          continue;
      }
      const WindowMetrics now = window_.Metrics();
      if (now.pixel_w != metrics_.pixel_w || now.pixel_h != metrics_.pixel_h ||
          now.window_w != metrics_.window_w || now.window_h != metrics_.window_h)
        UseWindowSize(now);
      if (!player_) pacer_.SetPeriod(RefreshPeriod(window_.RefreshRate()));
      drawn_.Invalidate();
      input = true;
    } else if (event.type == SDL_RENDER_TARGETS_RESET || event.type == SDL_RENDER_DEVICE_RESET) {
      drawn_.Invalidate();
      input = true;
    } else if (auto pointer = ToPointer(event, metrics_)) {
      QueuePointer(*pointer, *runtime_);
      input = true;
    } else if (auto key = ToKey(event)) {
      runtime_->Key(std::move(*key));
      input = true;
    }
  }
  // SIGHUP and SIGQUIT, and SIGTERM and SIGINT without SDL's handlers
  // (SDL_HINT_NO_SIGNAL_HANDLERS): a noted signal is the only sign.
  if (const std::string signal = SignalNotes::Last(); !signal.empty()) {
    stop_cause_ = signal;
    runtime_->RequestQuit();
  }
  return input;
}

bool Program::Draw() {
  renderer_->Draw(frame_);
  const auto before = FramePacer::SteadyClock::now();
  SDL_RenderPresent(window_.renderer());
  const auto took = FramePacer::SteadyClock::now() - before;
  renderer_->EndFrame();
  if (options_.stats) ++options_.stats->presented;
  return window_.vsync() && pacer_.Blocked(took);
}

bool Program::Frame() {
  const auto start = FramePacer::SteadyClock::now();

  // The script's next steps, once the frames of the last one have run. The first frame runs
  // before any step, so the first scene is built and drawn when the script starts.
  if (player_ && !first_frame_ && player_->FramesLeft() == 0) {
    const auto result = player_->Next(
        *runtime_, window_,
        [this](const std::string& file, std::string& why) { return Screenshot(file, why); },
        error_);
    if (result == ScriptPlayer::Result::Failed) {
      status_ = Failed(error_);
      return false;
    }
    if (result == ScriptPlayer::Result::Quit) return false;
  }

  // After a sleep (not one a signal ended), a frame at one refresh before now, in which nothing
  // can happen (no input is queued yet and nothing that was waited for was due), so that the
  // frame that takes the input or the call that woke the loop is one refresh long: a tween it
  // starts plays from its start instead of leaping over the whole sleep.
  // It comes a refresh before the wake when that was overslept by more, so the wake is due only
  // in the frame at now, which always follows.
  bool woke = false;
  if (!player_ && !first_frame_ && !need_frame_ && SignalNotes::Last().empty()) {
    SDL_PumpEvents();
    const auto now = Clock::Current().MonotonicNow();
    const auto wake = runtime_->NextWake();
    if (SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT) || (wake && *wake <= now)) {
      runtime_->Step((wake ? std::min(*wake, now) : now) - pacer_.Period());
      if (options_.stats) ++options_.stats->frames;
      woke = true;
    }
  }

  const bool input = PollEvents();
  if (StopWanted()) return false;

  // The runtime's frame, when one is due: a script plays every frame; otherwise input, a frame
  // the last one asked for, or a delayed call or wake request that has come due.
  const std::optional<Clock::MonotonicPoint> wake = runtime_->NextWake();
  const bool wake_due = wake && *wake <= Clock::Current().MonotonicNow();
  const auto steady = [&](std::optional<Clock::MonotonicPoint> at) {
    return at ? std::optional(start + (*at - Clock::Current().MonotonicNow())) : std::nullopt;
  };
  if (!(player_ || first_frame_ || input || need_frame_ || wake_due || woke)) {
    wait_ = pacer_.After({start, false, false, steady(wake)});
    return true;  // woken early with nothing to do
  }
  if (player_ && !first_frame_) {
    // Frame k ends at exactly k/60 s, so 60 frames are one second to the nanosecond and a call
    // due at the end of a `wait` has run when the next step begins.
    const auto end = [](std::int64_t k) { return k * 1'000'000'000 / 60; };
    script_clock_.Advance(
        std::chrono::nanoseconds(end(scripted_frames_ + 1) - end(scripted_frames_)));
    ++scripted_frames_;
  }
  runtime_->Step();
  if (options_.stats) ++options_.stats->frames;
  first_frame_ = false;
  if (player_) player_->FrameRan();
  if (StopWanted()) return false;

  // A new scene is shown once its textures are made: building it is this frame's work, and
  // making its textures that of the frames after it, a few milliseconds each, so that no frame
  // of a scene change stalls. Its opening overlay covers the switch, and the last picture stays
  // up meanwhile (at most a few frames).
  if (runtime_->ScenesLoaded() != scenes_built_) {
    scenes_built_ = runtime_->ScenesLoaded();
    preparing_ = 1 + MAX_PREPARING_FRAMES;
  }

  // Draw and present, when the picture's pixels changed.
  bool present_blocked = false;
  bool presented = false;
  const bool visible = !(SDL_GetWindowFlags(window_.sdl_window()) & SDL_WINDOW_MINIMIZED);
  if (preparing_ > MAX_PREPARING_FRAMES) {
    --preparing_;  // the frame that built it
  } else if (preparing_ > 0) {
    renderer_->Resolve(*runtime_, Color{0, 0, 0, 1}, frame_);
    const bool ready = renderer_->Prepare(frame_, start + PREPARING_BUDGET);
    preparing_ = ready ? 0 : preparing_ - 1;
  } else if (visible || window_.headless()) {
    renderer_->Resolve(*runtime_, Color{0, 0, 0, 1}, frame_);
    if (drawn_.Changed(frame_)) {
      present_blocked = Draw();
      presented = true;
    }
  } else {
    drawn_.Invalidate();  // draw once it shows again
  }
  if (options_.stats)
    options_.stats->last_frame_seconds =
        std::chrono::duration<double>(FramePacer::SteadyClock::now() - start).count();

  // What comes next: a frame at the next refresh while the runtime needs one, else a sleep until
  // input or what the runtime waits for.
  need_frame_ = player_ || preparing_ > 0 || runtime_->NeedsNextFrame(presented);
  wait_ = pacer_.After({start, need_frame_, present_blocked, steady(runtime_->NextWake())});
  return true;
}

void Program::WaitForNextFrame() {
  // A script offscreen runs flat out, but for `idle`, whose frames keep pace with real time.
  if (player_ && window_.headless() && !player_->RealTime()) return;
  if (wait_.now) return;
  const FramePacer::TimePoint until =
      wait_.for_events ? std::max(wait_.until, wait_.not_before) : wait_.until;
  if (options_.stats && until != FramePacer::TimePoint::max())
    options_.stats->longest_wait_seconds =
        std::max(options_.stats->longest_wait_seconds,
                 std::chrono::duration<double>(until - FramePacer::SteadyClock::now()).count());
  // Drivers without a display cannot wait for events (SDL would poll every millisecond), and
  // nothing but a signal comes there: a plain sleep, which a signal ends.
  if (!wait_.for_events || window_.headless()) {
    SignalNotes::SleepUntil(until);
    return;
  }
  // Nothing moves: sleep until an event, a signal (turned into an event) or the next delayed
  // call or wake request, then keep to one frame a refresh.
  const auto now = FramePacer::SteadyClock::now();
  if (wait_.until == FramePacer::TimePoint::max()) {
    SDL_WaitEvent(nullptr);
  } else if (wait_.until > now) {
    // Rounded up: waking a millisecond early would only mean a second wait.
    const auto ms = std::chrono::ceil<std::chrono::milliseconds>(wait_.until - now).count();
    SDL_WaitEventTimeout(nullptr, static_cast<int>(std::min<std::int64_t>(ms, INT32_MAX)));
  }
  SignalNotes::SleepUntil(wait_.not_before);
}

bool Program::StopWanted() {
  if (!runtime_->QuitRequested()) return false;
#ifdef __EMSCRIPTEN__
  // A page cannot close itself (Escape on the main menu, say): what a stop saves is saved, and
  // the page stays, as a phone's app stays until the system ends it.
  runtime_->CancelQuit();
  runtime_->NotifyStopping();
  return false;
#else
  return true;
#endif
}

void Program::PutAway() {
  if (away_ || !runtime_) return;
  away_ = true;
  pausable_clock_.Pause();
  runtime_->NotifyStopping();
}

void Program::ComeBack() {
  if (!away_) return;
  away_ = false;
  pausable_clock_.Resume();
  drawn_.Invalidate();
}

int SDLCALL Program::WatchLifecycle(void* self, SDL_Event* event) {
  auto& program = *static_cast<Program*>(self);
  // Nothing hides a window without a display; a script keeps its own game time.
  if (program.window_.headless() || program.player_) return 0;
  // These come from the main thread (the video and the application's event handlers); other
  // events, such as a quit a signal handler queues, are left alone here.
  switch (event->type) {
    case SDL_APP_WILLENTERBACKGROUND:
    case SDL_APP_TERMINATING:
      program.PutAway();
      break;
    case SDL_APP_DIDENTERFOREGROUND:
      program.ComeBack();
      break;
    case SDL_WINDOWEVENT:
      switch (event->window.event) {
        case SDL_WINDOWEVENT_HIDDEN:
        case SDL_WINDOWEVENT_MINIMIZED:
          program.PutAway();
          break;
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
          program.ComeBack();
          break;
        default:
          break;
      }
      break;
    default:
      break;
  }
  return 0;
}

int Program::Close() {
  // A script that did not play every step must not pass for one that did.
  if (player_ && status_ == 0 && !player_->Done()) status_ = Failed(player_->Stopped(stop_cause_));
  if (watching_) SDL_DelEventWatch(WatchLifecycle, this);
  watching_ = false;
  // However the run ends, the screen shown keeps what the player has not saved yet, knowing that
  // the program ends (a script's end or quit asks for no quit of its own); then the scene goes
  // first: its components may still use the services and the window.
  runtime_->RequestQuit();
  runtime_->NotifyStopping();
  runtime_.reset();
  return status_;
}

}  // namespace

#ifndef __EMSCRIPTEN__

int Run(const Options& options, const AppInfo& info, const SceneSetup& setup) {
  StderrLog::SetVerbose(options.verbose);
  Program program(options, info, setup);
  if (const int status = program.Open(); status >= 0) return status;
  while (program.Frame())
    program.WaitForNextFrame();
  return program.Close();
}

#else

//-------------------------------------------------------------------------------------------------
// [SECTION] The page: the browser's frame callback, sleeping, the tree for tests
//-------------------------------------------------------------------------------------------------

namespace {

// The one program of the page, alive as long as the page (main() has returned long since).
Program* page_program = nullptr;
bool page_sleeping = false;
long page_timer = 0;

void WakePage() {
  if (page_timer) emscripten_clear_timeout(page_timer);
  page_timer = 0;
  if (!page_sleeping) return;
  page_sleeping = false;
  emscripten_resume_main_loop();
}

void WakePageTimer(void*) {
  page_timer = 0;
  WakePage();
}

// Any event queued wakes a sleeping page: input, a resize, the page shown again.
int SDLCALL WakeOnEvent(void*, SDL_Event*) {
  WakePage();
  return 0;
}

// One frame a display refresh while anything moves. When nothing does, the callback stops
// (no frame at all, as the desktop sleeps in SDL_WaitEventTimeout) until an event or the next
// delayed call.
void PageFrame(void*) {
  Program& program = *page_program;
  program.Frame();  // on the web it never ends the run: a quit is taken as a stop notice
  const FramePacer::Wait& wait = program.NextWait();
  if (wait.now || !wait.for_events) return;
  page_sleeping = true;
  emscripten_pause_main_loop();
  if (wait.until != FramePacer::TimePoint::max()) {
    const auto ms =
        std::chrono::duration<double, std::milli>(wait.until - FramePacer::SteadyClock::now());
    page_timer = emscripten_set_timeout(WakePageTimer, std::max(0.0, ms.count()), nullptr);
  }
}

}  // namespace

int Run(const Options& options, const AppInfo& info, const SceneSetup& setup) {
  page_program = new Program(options, info, setup);
  if (const int status = page_program->Open(); status >= 0) return status;
  SDL_AddEventWatch(WakeOnEvent, nullptr);
  // 0: at the display's refresh (requestAnimationFrame); the call does not return to main().
  emscripten_set_main_loop_arg(PageFrame, nullptr, 0, 1);
  return -1;
}

#endif

}  // namespace platform::sdl

#ifdef __EMSCRIPTEN__
// For the page and its tests, in JavaScript: Module._kolumo_tree_json() is the scene tree as the
// script step `dump` writes it (free it with Module._free); Module._kolumo_page_hide() is the
// page's pagehide, which SDL does not report.
extern "C" {

EMSCRIPTEN_KEEPALIVE char* kolumo_tree_json() {
  using platform::sdl::page_program;
  const std::string text =
      page_program ? platform::sdl::TreeJson(page_program->GetRuntime(), page_program->GetWindow())
                   : std::string("null");
  char* copy = static_cast<char*>(std::malloc(text.size() + 1));
  if (copy) std::memcpy(copy, text.c_str(), text.size() + 1);
  return copy;
}

EMSCRIPTEN_KEEPALIVE void kolumo_page_hide() {
  if (platform::sdl::page_program) platform::sdl::page_program->PutAway();
}

EMSCRIPTEN_KEEPALIVE void kolumo_page_show() {
  if (platform::sdl::page_program) platform::sdl::page_program->ComeBack();
  platform::sdl::WakePage();
}

}  // extern "C"
#endif
