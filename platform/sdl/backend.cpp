// platform/sdl/backend.cpp - the program's main loop on SDL.
//
// Index
//   [SECTION] Command line
//   [SECTION] Services
//   [SECTION] Script player
//   [SECTION] Run: set up, main loop (poll and handle events, script, frame, draw), clean up
#include "platform/sdl/backend.h"

#include <SDL.h>

#include <charconv>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>

#include "platform/canvas.h"
#include "platform/clock.h"
#include "platform/object.h"
#include "platform/sdl/assets.h"
#include "platform/sdl/input.h"
#include "platform/sdl/scene_renderer.h"
#include "platform/sdl/script.h"
#include "platform/sdl/services.h"
#include "platform/sdl/window.h"
#include "platform/services.h"
#include "platform/ui.h"

namespace platform::sdl {

namespace {

// `text` in double quotes, for messages.
std::string Quote(std::string_view text) {
  std::string quoted;
  quoted.reserve(text.size() + 2);
  quoted += '"';
  quoted += text;
  quoted += '"';
  return quoted;
}

}  // namespace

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
          error = Quote(arg) + " needs a value after it.";
          return false;
        }
        value = argv[++i];
      }
      if (value.empty()) {
        error = Quote(arg) + " needs a value that is not empty.";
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
                Quote(size) + ".";
        return false;
      }
    } else if (arg == "--offscreen" && !has_value) {
      options.offscreen = true;
    } else if (arg == "--software" && !has_value) {
      options.software = true;
    } else if ((arg == "--help" || arg == "-h") && !has_value) {
      options.help = true;
    } else {
      error = "unknown option " + Quote(argv[i]) + ".";
      return false;
    }
  }
  if (options.offscreen && options.script.empty() && !options.help) {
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
         " [--software]\n"
         "  --script FILE   run the actions in FILE (tap PATH, tap-at X Y, wait SECONDS,\n"
         "                  key NAME, screenshot FILE.png, quit), then exit\n"
         "  --data-dir DIR  keep the settings files in DIR instead of the per-user folder\n"
         "  --scene NAME    start with the scene NAME\n"
         "  --size WxH      the window's size (default 540x960)\n"
         "  --offscreen     run without a display (SDL's offscreen video driver), with --script\n"
         "  --software      draw with SDL's software renderer even where there is a GPU\n";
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

// Plays a script one step at a time between frames. Taps and keys are pushed into SDL's event
// queue, so they travel the same road as a real finger or keyboard: the event filter, then the
// runtime's press-and-release rule and hit-testing.
class ScriptPlayer {
 public:
  enum class Result {
    RunFrames,  // run `frames` frames, then ask again
    Quit,       // the script is done: exit with 0
    Failed,     // exit with 1; the message is in `error`
  };

  explicit ScriptPlayer(Script script) : script_(std::move(script)) {}

  // Does steps until one needs frames to pass. `screenshot` draws the current state and saves it.
  Result Next(Runtime& runtime, const Window& window,
              const std::function<bool(const std::string&, std::string&)>& screenshot, int& frames,
              std::string& error) {
    while (next_ < script_.steps.size()) {
      const ScriptStep& step = script_.steps[next_++];
      auto fail = [&](const std::string& what) {
        error = script_.name + ":" + std::to_string(step.line) + ": " + step.text + ": " + what;
        return Result::Failed;
      };
      switch (step.kind) {
        case ScriptStep::Kind::Tap: {
          std::string why;
          std::optional<Vector2> pixel = TapPoint(runtime, step.arg, why);
          if (!pixel) return fail(why);
          PushClick(window, *pixel);
          frames = 1;
          return Result::RunFrames;
        }
        case ScriptStep::Kind::TapAt: {
          const WindowMetrics m = window.Metrics();
          if (step.x < 0 || step.y < 0 || step.x >= m.pixel_w || step.y >= m.pixel_h)
            return fail("the point is outside the " + std::to_string(m.pixel_w) + "x" +
                        std::to_string(m.pixel_h) + " window.");
          PushClick(window, {step.x, step.y});
          frames = 1;
          return Result::RunFrames;
        }
        case ScriptStep::Kind::Wait:
          frames = FramesFor(step.seconds);
          if (frames > 0) return Result::RunFrames;
          break;
        case ScriptStep::Kind::Key: {
          const SDL_Keycode key = SDL_GetKeyFromName(step.arg.c_str());
          if (key == SDLK_UNKNOWN)
            return fail("SDL knows no key named " + Quote(step.arg) +
                        " (names look like Return, Escape, U, Left).");
          PushKey(window, key);
          frames = 1;
          return Result::RunFrames;
        }
        case ScriptStep::Kind::Screenshot: {
          std::string why;
          if (!screenshot(step.arg, why)) return fail(why);
          break;
        }
        case ScriptStep::Kind::Quit:
          return Result::Quit;
      }
    }
    return Result::Quit;
  }

 private:
  // Where a finger would tap the object at `path`, in window pixels: the runtime's tap rule,
  // the same as the headless driver's.
  static std::optional<Vector2> TapPoint(Runtime& runtime, const std::string& path,
                                         std::string& why) {
    const std::optional<Vector2> point = runtime.TapPointOf(path, &why);
    if (!point) return std::nullopt;
    return runtime.GetCanvas().CanvasToPixel(*point);
  }

  static void PushClick(const Window& window, Vector2 pixel) {
    const SDL_Point at = PixelToWindow(pixel.x, pixel.y, window.Metrics());
    for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
      SDL_Event e{};
      e.type = type;
      e.button.windowID = SDL_GetWindowID(window.sdl_window());
      e.button.which = 0;  // a real mouse, not SDL_TOUCH_MOUSEID
      e.button.button = SDL_BUTTON_LEFT;
      e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
      e.button.clicks = 1;
      e.button.x = at.x;
      e.button.y = at.y;
      SDL_PushEvent(&e);
    }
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

  Script script_;
  std::size_t next_ = 0;
};

}  // namespace

//-------------------------------------------------------------------------------------------------
// [SECTION] Run
//-------------------------------------------------------------------------------------------------

int Run(const Options& options, const AppInfo& info, const SceneSetup& setup) {
  auto failed = [](const std::string& what) {
    std::fprintf(stderr, "kolumo: %s\n", what.c_str());
    return 1;
  };
  std::string error;

  // Step 1. The script, read before anything opens so that a typo costs no window.
  std::unique_ptr<ScriptPlayer> player;
  if (!options.script.empty()) {
    Script script;
    if (!LoadScript(options.script, script, error)) return failed(error);
    player = std::make_unique<ScriptPlayer>(std::move(script));
  }

  // Step 2. Window and renderer.
  Window window;
  WindowOptions window_options;
  window_options.title = info.title;
  window_options.width = options.width;
  window_options.height = options.height;
  window_options.offscreen = options.offscreen;
  window_options.software = options.software;
  if (!window.Open(window_options, error)) {
    if (!window.no_display()) return failed(error);
    std::fprintf(stderr, "kolumo: no display; run with --offscreen --script FILE\nkolumo: %s\n",
                 error.c_str());
    return 2;
  }

  // Step 3. Assets and fonts.
  std::string assets;
  if (!FindAssets(assets, error)) return failed(error);
  SceneRenderer renderer(window.renderer(), assets);
  if (!renderer.Check(error)) return failed(error);

  // Step 4. Services: the window's size, the data folder, the browser.
  WindowScreen& screen = WindowScreen::Instance();
  ScopedService<Screen> screen_guard(screen);

  std::string data_path = options.data_dir;
  if (data_path.empty() && !PrefPath(info.org, info.app, data_path, error)) return failed(error);
  DirectoryDataFolder data_folder{std::filesystem::path(data_path)};
  if (!data_folder.Create(error)) return failed(error);
  ScopedService<DataFolder> data_guard(data_folder);

  SdlBrowser browser;
  ScopedService<Browser> browser_guard(browser);

  // A script plays in game time: every frame is 1/60 s long however fast it is drawn.
  FakeClock script_clock;
  if (player) Clock::Install(&script_clock);
  struct ClockReset {
    bool installed;
    ~ClockReset() {
      if (installed) Clock::Install(nullptr);
    }
  } clock_reset{player != nullptr};

  // Step 5. The runtime and the scenes.
  auto runtime = std::make_unique<Runtime>();
  // The screen service and the canvas take the window's size now and after every resize.
  WindowMetrics metrics;
  auto use_window_size = [&](const WindowMetrics& now) {
    metrics = now;
    screen.Report({metrics.pixel_w, metrics.pixel_h});
    runtime->GetCanvas().SetPixelSize(
        {static_cast<float>(metrics.pixel_w), static_cast<float>(metrics.pixel_h)});
    runtime->MarkLayoutDirty();
  };
  use_window_size(window.Metrics());
  setup(*runtime);
  const std::string first = options.scene.empty() ? info.first_scene : options.scene;
  if (!first.empty()) {
    if (!runtime->HasScene(first)) {
      std::string names;
      for (const auto& name : runtime->SceneNames())
        names += (names.empty() ? "" : ", ") + name;
      return failed("there is no scene named " + Quote(first) + "; the scenes are: " + names + ".");
    }
    runtime->LoadScene(first);
  }

  auto screenshot = [&](const std::string& file, std::string& why) {
    renderer.Draw(*runtime);
    RgbImage image;
    if (!window.ReadPixels(image, why)) return false;
    std::error_code ec;
    const std::filesystem::path parent = std::filesystem::path(file).parent_path();
    if (!parent.empty()) std::filesystem::create_directories(parent, ec);
    return WritePng(file, image, why);
  };

  auto follow_window_size = [&] {
    const WindowMetrics now = window.Metrics();
    if (now.pixel_w == metrics.pixel_w && now.pixel_h == metrics.pixel_h &&
        now.window_w == metrics.window_w && now.window_h == metrics.window_h)
      return;
    use_window_size(now);
  };

  // Step 6. Main loop.
  const bool paced = !(player && window.headless());  // scripts offscreen run flat out
  const auto frame_length = std::chrono::nanoseconds(1'000'000'000 / 60);
  auto next_frame = std::chrono::steady_clock::now();
  int frames_left = 0;
  int status = 0;
  bool first_frame = true;
  std::int64_t scripted_frames = 0;
  while (true) {
    // Step 6a. The script's next steps, once the frames of the last one have run. The first
    // frame runs before any step, so the first scene is built and drawn when the script starts.
    if (player && !first_frame && frames_left == 0) {
      const auto result = player->Next(*runtime, window, screenshot, frames_left, error);
      if (result == ScriptPlayer::Result::Failed) {
        std::fprintf(stderr, "kolumo: %s\n", error.c_str());
        status = 1;
        break;
      }
      if (result == ScriptPlayer::Result::Quit) break;
    }

    // Step 6b. Poll and handle events. A new window size takes effect at once, so that the
    // clicks queued after it map to the canvas as it is drawn.
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
      if (event.type == SDL_QUIT) {
        runtime->RequestQuit();  // the window's close button, SIGTERM or SIGINT
      } else if (event.type == SDL_WINDOWEVENT) {
        follow_window_size();
      } else if (auto pointer = ToPointer(event, metrics)) {
        QueuePointer(*pointer, *runtime);
      } else if (auto key = ToKey(event)) {
        runtime->Key(std::move(*key));
      }
    }
    if (runtime->QuitRequested()) break;

    // Step 6c. The frame.
    if (player && !first_frame) {
      // Frame k ends at exactly k/60 s, so 60 frames are one second to the nanosecond and a
      // call due at the end of a `wait` has run when the next step begins.
      const auto end = [](std::int64_t k) { return k * 1'000'000'000 / 60; };
      script_clock.Advance(
          std::chrono::nanoseconds(end(scripted_frames + 1) - end(scripted_frames)));
      ++scripted_frames;
    }
    runtime->Step();
    first_frame = false;
    if (frames_left > 0) --frames_left;
    if (runtime->QuitRequested()) break;

    // Step 6d. Draw and present.
    const bool visible = !(SDL_GetWindowFlags(window.sdl_window()) & SDL_WINDOW_MINIMIZED);
    if (visible || window.headless()) {
      renderer.Draw(*runtime);
      SDL_RenderPresent(window.renderer());
      renderer.EndFrame();
    }

    // Step 6e. Pace to 60 frames a second where vsync does not.
    if (paced && !(window.vsync() && visible)) {
      next_frame += frame_length;
      const auto current = std::chrono::steady_clock::now();
      if (next_frame > current) {
        SDL_Delay(static_cast<Uint32>(
            std::chrono::duration_cast<std::chrono::milliseconds>(next_frame - current).count()));
      } else if (current - next_frame > 4 * frame_length) {
        next_frame = current;  // fell far behind (a stall): do not rush to catch up
      }
    }
  }

  // Step 7. Clean up: the scene goes first (its components may still use the services), then
  // the textures, then the window.
  runtime.reset();
  return status;
}

}  // namespace platform::sdl
