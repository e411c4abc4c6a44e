// screen_cost - what the game's own screens cost the processor in a real window, beside a bare
// SDL loop that clears and presents every frame, all in one run so that they meet the same
// machine: each still screen, a match with a running clock, a match while the computer thinks,
// a falling piece and a winning move, and the longest frame of every scene change.
//
//   screen_cost [--seconds S] [--xvfb] [--size WxH]   the tables (--xvfb: on an Xvfb of its own)
//   screen_cost --case NAME [--seconds S]             one case (the tables run these)
//
// Each case is a child process that runs the game's scenes through the backend's own loop
// (platform::sdl::Run, no script: the loop paces and sleeps as in play). A director on a root
// kept across scenes plays the case as a player would, tapping controls by their paths and
// waiting for each screen to settle; then it measures, from inside, over S seconds: the
// processor time of the process and of its main thread (/proc schedstat, in nanoseconds), the X
// server's ($KOLUMO_XSERVER_PID, set by --xvfb), the main thread's wakeups (its voluntary
// context switches: every sleep it wakes from), and the frames stepped and presented. The
// director itself wakes once, to end the measurement.
#include <SDL.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "core/file_manager.h"
#include "opponent/bot.h"
#include "platform/animator.h"
#include "platform/runtime.h"
#include "platform/sdl/backend.h"
#include "platform/sdl/window.h"
#include "platform/services.h"
#include "platform/thread_pool.h"
#include "platform/ui.h"
#include "screens/colors/colors_scene.h"
#include "screens/common/scene_names.h"
#include "screens/credits/credits_scene.h"
#include "screens/flow/start_scene.h"
#include "screens/match/match_scene.h"
#include "screens/menu/menu_scene.h"
#include "screens/setup/setup_scene.h"
#include "ui/scroll_view.h"

namespace {

using Steady = std::chrono::steady_clock;

// ---- Counters -------------------------------------------------------------------------------

// Nanoseconds a task has run, from /proc/PID/task/TID/schedstat; -1 when unknown.
double TaskSeconds(pid_t pid, pid_t tid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/task/" + std::to_string(tid) + "/schedstat");
  double ns = -1;
  if (!(in >> ns)) return -1;
  return ns * 1e-9;
}

// Seconds all the threads of a process have run, those that ended too (user + system time from
// /proc/PID/stat, in clock ticks: 10 ms); -1 when unknown.
double ProcessSeconds(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  if (!std::getline(in, line)) return -1;
  // Fields after the command's closing parenthesis: utime and stime are the 12th and 13th.
  std::istringstream rest(line.substr(line.rfind(')') + 2));
  std::string field;
  double utime = 0, stime = 0;
  for (int i = 1; i <= 13 && rest >> field; ++i) {
    if (i == 12) utime = std::stod(field);
    if (i == 13) stime = std::stod(field);
  }
  return (utime + stime) / static_cast<double>(::sysconf(_SC_CLK_TCK));
}

// The X server's threads live as long as it does: their run times, to the nanosecond.
double ServerSeconds(pid_t pid) {
  std::error_code ec;
  double total = 0;
  bool any = false;
  for (const auto& task :
       std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task", ec)) {
    const double s =
        TaskSeconds(pid, static_cast<pid_t>(std::atoi(task.path().filename().c_str())));
    if (s >= 0) {
      total += s;
      any = true;
    }
  }
  return any ? total : -1;
}

long VoluntarySwitches(pid_t pid, pid_t tid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/task/" + std::to_string(tid) + "/status");
  std::string line;
  while (std::getline(in, line))
    if (line.rfind("voluntary_ctxt_switches:", 0) == 0) return std::atol(line.c_str() + 24);
  return -1;
}

platform::sdl::FrameStats stats;

struct Snapshot {
  Steady::time_point at;
  double process = 0, main = 0, server = -1;
  long wakeups = 0;
  std::int64_t frames = 0, presented = 0;
};

pid_t Server() {
  const char* pid = std::getenv("KOLUMO_XSERVER_PID");
  return pid ? static_cast<pid_t>(std::atoi(pid)) : 0;
}

Snapshot Take() {
  Snapshot s;
  s.at = Steady::now();
  const pid_t self = ::getpid();
  s.process = ProcessSeconds(self);
  s.main = TaskSeconds(self, self);
  if (const pid_t server = Server()) s.server = ServerSeconds(server);
  s.wakeups = VoluntarySwitches(self, self);
  s.frames = stats.frames;
  s.presented = stats.presented;
  return s;
}

// One row of a cost table: label, then the figures the parent prints.
void Report(const std::string& label, const Snapshot& a, const Snapshot& b, double extra = -1) {
  const double span = std::chrono::duration<double>(b.at - a.at).count();
  const double server = a.server >= 0 && b.server >= 0 ? (b.server - a.server) / span : -1;
  std::printf("cost\t%s\t%.5f\t%.5f\t%.5f\t%.2f\t%.2f\t%.2f\t%.2f\t%.2f\n", label.c_str(),
              (b.process - a.process) / span, (b.main - a.main) / span, server,
              static_cast<double>(b.wakeups - a.wakeups) / span,
              static_cast<double>(b.frames - a.frames) / span,
              static_cast<double>(b.presented - a.presented) / span, span, extra);
  std::fflush(stdout);
}

// ---- The director ---------------------------------------------------------------------------

struct Step {
  enum Kind {
    Tap,       // tap the object at `text` once it takes taps
    Scene,     // wait until the scene `text` is built
    Settle,    // wait until nothing moves by itself (a pulse that loops for ever aside)
    Pause,     // wait `seconds`
    Measure,   // measure `seconds`, report as `text`
    Motion,    // measure from now until nothing moves, report as `text`
    Thinking,  // measure from now until the computer has moved, report as `text`
    Change,    // tap `text`, then measure the frames until the scene `arg` has settled
  };
  Step(Kind k, std::string t = {}, double s = 0, std::string a = {}, std::string l = {})
      : kind(k), text(std::move(t)), seconds(s), arg(std::move(a)), label(std::move(l)) {}
  Kind kind;
  std::string text;  // a path, a scene's name or a label
  double seconds = 0;
  std::string arg;    // Change: the scene it leads to
  std::string label;  // Change: the row's label
};

class Director : public platform::Component {
 public:
  Director() { FollowChanges(); }
  std::vector<Step> steps;
  double seconds = 5;
  // Measures the program's first scene change, from its first frame, as the first step.
  void RecordFromStart(const char* scene) {
    recording_ = true;
    target_ = scene;
  }

  void Start() override {
    SayRenderer();
    Invoke(&Director::Next, 0.05f);
  }

  // Only follows the frames that run, for the longest frame of a scene change.
  void Update() override {
    if (ready_ && !std::exchange(readyFrame_, true)) return;
    if (ready_) {
      // Counted with this frame, which is stepped but not yet added up.
      std::printf("ready\t%s\t%.3f\t%lld\t%lld\t%.3f\n", ready_->text.c_str(),
                  ready_->seconds > 0 ? ready_->seconds : seconds,
                  static_cast<long long>(stats.frames + 1), static_cast<long long>(stats.presented),
                  extra ? extra() : -1.0);
      std::fflush(stdout);
      ready_ = nullptr;
    }
    if (recording_) longest_ = std::max(longest_, stats.last_frame_seconds);
    if (recording_ && first_ < 0 && GetRuntime().ActiveSceneName() == target_ &&
        GetRuntime().ScenesLoaded() != loadsBefore_)
      first_ = stats.last_frame_seconds;  // the frame that built the new scene
  }

 private:
  void Next() {
    platform::Runtime& runtime = GetRuntime();
    if (Steady::now() > deadline_) return Fail("took too long");
    if (at_ >= steps.size()) {
      runtime.RequestQuit();
      return;
    }
    const Step& step = steps[at_];
    switch (step.kind) {
      case Step::Tap: {
        std::string why;
        auto point = runtime.TapPointOf(step.text, &why);
        if (!point) point = ScrollToTap(step.text);
        if (!point) {
          if (++retries_ % 40 == 0)
            std::fprintf(stderr, "screen_cost: still waiting to tap %s: %s\n", step.text.c_str(),
                         why.c_str());
          return Later();
        }
        retries_ = 0;
        runtime.Tap(*point);
        break;
      }
      case Step::Scene:
        if (runtime.ActiveSceneName() != step.text || runtime.IsLoadPending()) return Later();
        break;
      case Step::Settle:
        if (!Settled()) return Later();
        break;
      case Step::Pause:
        ++at_;
        Invoke(&Director::Next, static_cast<float>(step.seconds));
        return;
      case Step::Measure:
        // The parent measures from outside, so that nothing here wakes the loop meanwhile, and
        // ends the run with SIGTERM. This call's frame is followed by one more; the parent is
        // told in that one, which is the last the director causes.
        ready_ = &step;
        return;
      case Step::Thinking: {
        if (!measuring_) {
          before_ = Take();
          measuring_ = true;
          return Later();
        }
        const platform::Object* status = runtime.Find("Match/Header/Second/Face/Status");
        // "Thinking", with a dot more every third of a second.
        if (status && status->GetText() && status->GetText()->text.rfind("Thinking", 0) == 0)
          return Later();
        measuring_ = false;
        Report(step.text, before_, Take());
        break;
      }
      case Step::Motion:
        if (!measuring_) {
          before_ = Take();
          measuring_ = true;
          return Later();
        }
        if (!Settled()) return Later();
        measuring_ = false;
        Report(step.text, before_, Take());
        break;
      case Step::Change: {
        if (!recording_ && !step.text.empty()) {
          const auto point = runtime.TapPointOf(step.text);
          if (!point) return Later();
          runtime.Tap(*point);
          recording_ = true;
          longest_ = 0;
          first_ = -1;
          target_ = step.arg;
          loadsBefore_ = runtime.ScenesLoaded();
          before_ = Take();
          return Later();
        }
        if (runtime.ActiveSceneName() != step.arg || runtime.IsLoadPending() || !Settled())
          return Later();
        recording_ = false;
        const Snapshot after = Take();
        std::printf("change\t%s\t%.2f\t%.2f\t%lld\n", step.label.c_str(), longest_ * 1000,
                    first_ * 1000, static_cast<long long>(after.frames - before_.frames));
        std::fflush(stdout);
        break;
      }
    }
    ++at_;
    Invoke(&Director::Next, 0.0f);
  }

 public:
  std::function<double()> extra;  // a figure of the case's own, printed with its row

 private:
  bool Settled() const {
    const platform::Runtime& runtime = GetRuntime();
    return !runtime.IsLoadPending() && !runtime.MovingAnimator(false) &&
           (!runtime.RestlessUpdater() || runtime.RestlessUpdater() == this);
  }
  void Later() { Invoke(&Director::Next, 0.05f); }
  // A control below the fold of a screen that scrolls: the screen is scrolled, as a finger
  // would, until a tap reaches the control; where it can be tapped, or nothing.
  std::optional<platform::Vector2> ScrollToTap(const std::string& path) {
    platform::Runtime& runtime = GetRuntime();
    const std::string root = path.substr(0, path.find('/'));
    platform::Object* screen = runtime.Find(root);
    auto* scroll = screen ? screen->GetComponent<App::Views::ScrollView>() : nullptr;
    if (!scroll || !scroll->Scrolls()) return std::nullopt;
    for (int step = 0; step <= 20; ++step) {
      scroll->ScrollTo(scroll->MaxOffset() * static_cast<float>(step) / 20);
      if (const auto point = runtime.TapPointOf(path)) return point;
    }
    return std::nullopt;
  }
  static void SayRenderer() {
    for (Uint32 id = 1; id < 16; ++id) {
      SDL_Window* window = SDL_GetWindowFromID(id);
      SDL_Renderer* renderer = window ? SDL_GetRenderer(window) : nullptr;
      SDL_RendererInfo info{};
      if (renderer && SDL_GetRendererInfo(renderer, &info) == 0) {
        // For OpenGL, the driver under it too (Mesa's llvmpipe draws on the processor).
        std::string name = info.name;
        using GetString = const unsigned char* (*)(unsigned);
        if (name.rfind("opengl", 0) == 0 && SDL_GL_GetCurrentContext())
          if (auto get = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString")))
            if (const unsigned char* gl = get(0x1F01))  // GL_RENDERER
              name += std::string(" (") + reinterpret_cast<const char*>(gl) + ")";
        std::printf("renderer\t%s\t%s\n", name.c_str(), SDL_GetCurrentVideoDriver());
        return;
      }
    }
  }
  void Fail(const char* why) {
    std::fprintf(stderr, "screen_cost: step %zu: %s\n", at_ + 1, why);
    std::_Exit(3);
  }

  std::size_t at_ = 0;
  int retries_ = 0;
  const Step* ready_ = nullptr;
  bool readyFrame_ = false;
  Steady::time_point deadline_ = Steady::now() + std::chrono::minutes(3);
  Snapshot before_;
  bool measuring_ = false;
  bool recording_ = false;
  double longest_ = 0;
  double first_ = -1;
  std::string target_;
  std::uint64_t loadsBefore_ = 0;
};

// The setup taps that choose a match: from the main menu to the setup screen, the choices, Start.
std::vector<Step> Match(std::vector<std::string> choices) {
  std::vector<Step> s = {{Step::Scene, "MainMenu"},
                         {Step::Settle, ""},
                         {Step::Tap, "MainMenu/Page/Buttons/Play"},
                         {Step::Scene, "MatchSetup"},
                         {Step::Settle, ""}};
  for (const std::string& choice : choices)
    s.push_back({Step::Tap, "MatchSetup/Page/" + choice});
  s.push_back({Step::Tap, "MatchSetup/Page/Start"});
  s.push_back({Step::Scene, "Match"});
  return s;
}

const std::vector<std::string> PEOPLE_7X6 = {"Opponent/Buttons/Person", "Width/Buttons/7",
                                             "Height/Buttons/6", "WinRow/Buttons/4"};

std::string Cell(int column) {
  return "Match/Board/Frame/Empty/Row 0/Cell " + std::to_string(column);
}

// The steps of a case, or none for an unknown name.
std::vector<Step> CaseSteps(const std::string& name, Director& director) {
  std::vector<Step> s;
  const auto append = [&](std::vector<Step> more) { s.insert(s.end(), more.begin(), more.end()); };
  const auto still = [&](const char* button, const char* scene, const char* label) {
    s = {{Step::Scene, "MainMenu"}, {Step::Settle, ""}};
    if (button) {
      s.push_back({Step::Tap, std::string("MainMenu/Page/Buttons/") + button});
      s.push_back({Step::Scene, scene});
      s.push_back({Step::Settle, ""});
    }
    s.push_back({Step::Pause, "", 0.5});
    s.push_back({Step::Measure, label});
  };
  if (name == "menu") still(nullptr, nullptr, "main menu (still)");
  if (name == "setup") still("Play", "MatchSetup", "new game setup (still)");
  if (name == "colors") still("Settings", "Settings", "colors (still)");
  if (name == "credits") still("Credits", "Credits", "credits (still)");
  const auto bar = [&director](double clockSeconds) {
    // The pixels a second the mover's bar grows: its track's width over the clock's length.
    director.extra = [&director, clockSeconds] {
      const platform::Object* track = director.GetRuntime().Find("Match/Header/First/Face/Track");
      if (!track) return -1.0;
      const float scale = director.GetRuntime().GetCanvas().ScaleFactor();
      return track->Rect().WorldRect().width * scale / clockSeconds;
    };
  };
  if (name == "clock") {
    // The default clock: a game clock of 6 minutes.
    std::vector<std::string> choices = PEOPLE_7X6;
    choices.push_back("GameClock/Buttons/6");
    append(Match(choices));
    append({{Step::Settle, ""},
            {Step::Pause, "", 0.5},
            {Step::Measure, "match, 6-minute game clock running"}});
    bar(360);
  }
  if (name == "turn") {
    // A 20-second move clock, measured well before it runs out.
    std::vector<std::string> choices = PEOPLE_7X6;
    choices.push_back("TurnClock/Buttons/20");
    append(Match(choices));
    append({{Step::Settle, ""}, {Step::Measure, "match, 20-second move clock running", 8}});
    bar(20);
  }
  if (name == "warning") {
    // A 10-second move clock warns from the start of the move: under ten seconds left it turns
    // to the warning color and pulses. Measured over five of them.
    std::vector<std::string> choices = PEOPLE_7X6;
    choices.push_back("TurnClock/Buttons/10");
    append(Match(choices));
    append({{Step::Settle, ""},
            {Step::Pause, "", 0.5},
            {Step::Measure, "match, a move clock's last seconds (the warning pulse)", 5}});
    bar(10);
  }
  if (name == "unlimited") {
    std::vector<std::string> choices = PEOPLE_7X6;
    choices.push_back("GameClock/Buttons/Unlimited");
    append(Match(choices));
    append({{Step::Settle, ""},
            {Step::Pause, "", 0.5},
            {Step::Measure, "match, 'unlimited' game clock (shows the infinity sign)"}});
  }
  if (name == "thinking") {
    // The computer moves first at level 5 on the largest board: a search of many seconds.
    append(Match({"Opponent/Buttons/Computer", "Level/Buttons/5", "Piece/Buttons/Second",
                  "Width/Buttons/15", "Height/Buttons/15", "WinRow/Buttons/7",
                  "GameClock/Buttons/6"}));
    // Measured over its whole search, from inside: the director looks 20 times a second, in
    // frames that the thinking sign's pulse runs anyway.
    append({{Step::Pause, "", 0.2}, {Step::Thinking, "match, computer thinking (level 5, 15x15)"}});
  }
  if (name == "fall") {
    append(Match({"Opponent/Buttons/Person", "Width/Buttons/15", "Height/Buttons/15",
                  "WinRow/Buttons/7", "GameClock/Buttons/Unlimited"}));
    append({{Step::Settle, ""},
            {Step::Pause, "", 0.3},
            {Step::Tap, Cell(7)},
            {Step::Motion, "falling piece, 15 rows"}});
  }
  if (name == "win") {
    std::vector<std::string> choices = PEOPLE_7X6;
    choices.push_back("GameClock/Buttons/Unlimited");
    append(Match(choices));
    append({{Step::Settle, ""}});
    for (int column : {0, 1, 0, 1, 0, 1})
      append({{Step::Tap, Cell(column)}, {Step::Settle, ""}});
    // The fall of a few rows is over in 0.4 s; then the winning line breathes three times.
    append({{Step::Pause, "", 0.3},
            {Step::Tap, Cell(0)},
            {Step::Pause, "", 0.4},
            {Step::Motion, "win pulse (the winning line breathes three times)"}});
  }
  if (name == "changes") {
    director.RecordFromStart("MainMenu");
    s = {{Step::Change, "", 0, "MainMenu", "program start -> main menu"}};
    const auto change = [&](const char* label, const std::string& tap, const char* scene) {
      s.push_back({Step::Change, tap, 0, scene, label});
      s.push_back({Step::Pause, "", 0.3});
    };
    change("main menu -> setup", "MainMenu/Page/Buttons/Play", "MatchSetup");
    for (const char* choice : {"Opponent/Buttons/Person", "Width/Buttons/15", "Height/Buttons/15",
                               "WinRow/Buttons/7", "GameClock/Buttons/Unlimited"})
      s.push_back({Step::Tap, std::string("MatchSetup/Page/") + choice});
    s.push_back({Step::Pause, "", 0.3});
    change("setup -> 15x15 match", "MatchSetup/Page/Start", "Match");
    change("match -> main menu", "Match/Actions/Close", "MainMenu");
    change("main menu -> colors", "MainMenu/Page/Buttons/Settings", "Settings");
    change("colors -> main menu", "Settings/Page/Header/Back", "MainMenu");
    change("main menu -> credits", "MainMenu/Page/Buttons/Credits", "Credits");
    change("credits -> main menu", "Credits/Page/Header/Back", "MainMenu");
  }
  return s;
}

// ---- One case, in its own process -------------------------------------------------------------

// The bare loop: the same window and renderer, cleared, one panel filled and presented every
// frame, paced to 60 frames a second by SDL_Delay as a simple SDL program does.
int BareLoop(double seconds, int width, int height) {
  platform::sdl::Window window;
  platform::sdl::WindowOptions options;
  options.width = width;
  options.height = height;
  std::string error;
  if (!window.Open(options, error)) {
    std::fprintf(stderr, "screen_cost: %s\n", error.c_str());
    return 1;
  }
  const auto start = Steady::now();
  auto next = start;
  bool ready = false;
  bool quit = false;  // SDL turns SIGTERM into a quit event
  for (std::int64_t frames = 0;; ++frames) {
    SDL_Event event;
    while (SDL_PollEvent(&event))
      if (event.type == SDL_QUIT) quit = true;
    SDL_SetRenderDrawColor(window.renderer(), 20, 23, 33, 255);
    SDL_RenderClear(window.renderer());
    SDL_SetRenderDrawColor(window.renderer(), 51, 115, 230, 255);
    const SDL_Rect panel{95, 280, 350, 85};
    SDL_RenderFillRect(window.renderer(), &panel);
    SDL_RenderPresent(window.renderer());
    stats.frames = stats.presented = frames;
    const auto now = Steady::now();
    if (!ready && now - start > std::chrono::seconds(1)) {
      ready = true;
      std::printf("ready\tbare SDL loop (clears and presents every frame)\t%.3f\t%lld\t%lld\t-1\n",
                  seconds, static_cast<long long>(frames), static_cast<long long>(frames));
      std::fflush(stdout);
    }
    if (quit) return 0;
    next += std::chrono::nanoseconds(1'000'000'000 / 60);
    if (next > now)
      SDL_Delay(static_cast<Uint32>(
          std::chrono::duration_cast<std::chrono::milliseconds>(next - now).count()));
    else
      next = now;
  }
}

int RunCase(const std::string& name, double seconds, int width, int height) {
  if (name == "bare") {
    const int status = BareLoop(seconds, width, height);
    std::printf("end\t%lld\t%lld\n", static_cast<long long>(stats.frames),
                static_cast<long long>(stats.presented));
    return status;
  }
  char data[] = "/tmp/kolumo-screen-cost-XXXXXX";
  if (!::mkdtemp(data)) return 1;
  platform::sdl::Options options;  // no script: the loop paces and sleeps as in play
  options.data_dir = data;
  options.stats = &stats;
  options.width = width;
  options.height = height;
  platform::sdl::AppInfo info;
  info.first_scene = kolumo_scenes::START_SCENE;
  bool known = true;
  const int status = platform::sdl::Run(options, info, [&](platform::Runtime& runtime) {
    App::FileManager::SetDataFolder(platform::DataFolder::Current().Path());
    using namespace kolumo_scenes;
    runtime.RegisterScene(START_SCENE, BuildStart);
    runtime.RegisterScene(MAIN_MENU_SCENE, BuildMainMenu);
    runtime.RegisterScene(CREDITS_SCENE, BuildCredits);
    runtime.RegisterScene(MATCH_SETUP_SCENE, BuildMatchSetup);
    runtime.RegisterScene(SETTINGS_SCENE, BuildSettings);
    runtime.RegisterScene(MATCH_SCENE, BuildMatch);
    platform::Object& root = runtime.CreateRoot("Bench");
    runtime.KeepAcrossScenes(root);
    Director& director = root.AddComponent<Director>();
    director.seconds = seconds;
    director.steps = CaseSteps(name, director);
    known = !director.steps.empty();
    if (!known) runtime.RequestQuit();
  });
  Kolumo::Bot::Shutdown();
  if (auto* pool = dynamic_cast<platform::ThreadPool*>(&platform::TaskRunner::Background()))
    pool->Shutdown();
  std::filesystem::remove_all(data);
  std::printf("end\t%lld\t%lld\n", static_cast<long long>(stats.frames),
              static_cast<long long>(stats.presented));
  if (!known) {
    std::fprintf(stderr, "screen_cost: no case named \"%s\"\n", name.c_str());
    return 2;
  }
  return status;
}

// ---- The tables -------------------------------------------------------------------------------

// What the parent saw of a child: its processor time (all its tasks, and its main thread), the
// main thread's wakeups, and the X server's time.
Snapshot Outside(pid_t child) {
  Snapshot s;
  s.at = Steady::now();
  s.process = ProcessSeconds(child);
  s.main = TaskSeconds(child, child);
  if (const pid_t server = Server()) s.server = ServerSeconds(server);
  s.wakeups = VoluntarySwitches(child, child);
  return s;
}

std::vector<std::string> Fields(const std::string& line);

// Runs one case in a child process and returns what it printed, with a cost row made of a
// "ready" line: measured from outside over the seconds it names, then ended with SIGTERM. Empty
// when the case failed.
std::vector<std::string> Measure(const char* self, const std::string& name, double seconds,
                                 const std::string& size) {
  int out[2];
  if (::pipe(out) != 0) return {};
  const std::string secs = std::to_string(seconds);
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(out[1], 1);
    ::close(out[0]);
    ::close(out[1]);
    ::execl(self, self, "--case", name.c_str(), "--seconds", secs.c_str(), "--size", size.c_str(),
            static_cast<char*>(nullptr));
    std::_Exit(127);
  }
  ::close(out[1]);
  std::vector<std::string> lines;
  std::vector<std::string> ready;
  Snapshot before, after;
  std::string pending;
  char buffer[4096];
  ssize_t got = 0;
  while ((got = ::read(out[0], buffer, sizeof buffer)) > 0) {
    pending.append(buffer, static_cast<std::size_t>(got));
    for (std::size_t eol; (eol = pending.find('\n')) != std::string::npos;) {
      const std::string line = pending.substr(0, eol);
      pending.erase(0, eol + 1);
      const auto f = Fields(line);
      if (!f.empty() && f[0] == "ready" && f.size() >= 6) {
        ready = f;
        before = Outside(pid);
        std::this_thread::sleep_for(std::chrono::duration<double>(std::atof(f[2].c_str())));
        after = Outside(pid);
        ::kill(pid, SIGTERM);
      } else if (!f.empty() && f[0] == "end" && f.size() >= 3 && !ready.empty()) {
        const double span = std::chrono::duration<double>(after.at - before.at).count();
        const double server =
            before.server >= 0 && after.server >= 0 ? (after.server - before.server) / span : -1;
        char row[512];
        std::snprintf(row, sizeof row, "cost\t%s\t%.5f\t%.5f\t%.5f\t%.2f\t%.2f\t%.2f\t%.2f\t%s",
                      ready[1].c_str(), (after.process - before.process) / span,
                      (after.main - before.main) / span, server,
                      static_cast<double>(after.wakeups - before.wakeups) / span,
                      (std::atof(f[1].c_str()) - std::atof(ready[3].c_str())) / span,
                      (std::atof(f[2].c_str()) - std::atof(ready[4].c_str())) / span, span,
                      ready[5].c_str());
        lines.push_back(row);
      } else {
        lines.push_back(line);
      }
    }
  }
  ::close(out[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::fprintf(stderr, "screen_cost: the %s case did not run as it should\n", name.c_str());
    return {};
  }
  return lines;
}

std::vector<std::string> Fields(const std::string& line) {
  std::vector<std::string> fields;
  std::istringstream in(line);
  for (std::string field; std::getline(in, field, '\t');)
    fields.push_back(field);
  return fields;
}

// Starts an Xvfb of its own on the first free display from :90, and points DISPLAY at it.
pid_t StartXvfb() {
  for (int display = 90; display < 140; ++display) {
    const std::string name = ":" + std::to_string(display);
    if (::access(("/tmp/.X" + std::to_string(display) + "-lock").c_str(), F_OK) == 0) continue;
    const pid_t pid = ::fork();
    if (pid == 0) {
      ::execlp("Xvfb", "Xvfb", name.c_str(), "-screen", "0", "1280x1024x24", "-nolisten", "tcp",
               static_cast<char*>(nullptr));
      std::_Exit(127);
    }
    // Ready once it accepts a client.
    ::setenv("DISPLAY", name.c_str(), 1);
    for (int i = 0; i < 100; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      if (SDL_Init(SDL_INIT_VIDEO) == 0) {
        const bool x11 = std::string(SDL_GetCurrentVideoDriver()) == "x11";
        SDL_Quit();
        if (x11) return pid;
      }
      int status = 0;
      if (::waitpid(pid, &status, WNOHANG) == pid) break;  // the display was taken after all
    }
    ::kill(pid, SIGTERM);
    ::waitpid(pid, nullptr, 0);
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::string one_case;
  bool xvfb = false;
  double seconds = 10;
  int width = 540, height = 960;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--case" && i + 1 < argc) {
      one_case = argv[++i];
    } else if (arg == "--seconds" && i + 1 < argc) {
      seconds = std::atof(argv[++i]);
    } else if (arg == "--size" && i + 1 < argc &&
               std::sscanf(argv[i + 1], "%dx%d", &width, &height) == 2) {
      ++i;
    } else if (arg == "--xvfb") {
      xvfb = true;
    } else {
      std::fprintf(stderr,
                   "usage: screen_cost [--seconds S] [--xvfb] [--size WxH] [--case NAME]\n");
      return 2;
    }
  }
  if (!one_case.empty()) return RunCase(one_case, seconds, width, height);

  pid_t server = 0;
  if (xvfb) {
    server = StartXvfb();
    if (!server) {
      std::fprintf(stderr, "screen_cost: cannot start Xvfb\n");
      return 1;
    }
    ::setenv("KOLUMO_XSERVER_PID", std::to_string(server).c_str(), 1);
  }
  const std::string size = std::to_string(width) + "x" + std::to_string(height);
  const char* display = std::getenv("DISPLAY");
  std::printf("X display %s, %s window, %.0f s a case; CPU in %% of one core\n",
              display ? display : "?", size.c_str(), seconds);

  struct Row {
    std::vector<std::string> f;
  };
  std::vector<Row> costs, changes;
  std::string renderer;
  int status = 0;
  for (const char* name : {"bare", "menu", "setup", "colors", "credits", "clock", "turn", "warning",
                           "unlimited", "thinking", "fall", "win", "changes"}) {
    const std::vector<std::string> lines = Measure(argv[0], name, seconds, size);
    if (lines.empty()) {
      status = 1;
      continue;
    }
    for (const std::string& line : lines) {
      const auto f = Fields(line);
      if (f.empty()) continue;
      if (f[0] == "cost" && f.size() >= 10) costs.push_back({f});
      if (f[0] == "change" && f.size() >= 5) changes.push_back({f});
      if (f[0] == "renderer" && f.size() >= 3) renderer = f[1] + " renderer, " + f[2] + " video";
    }
  }
  std::printf("%s\n\n", renderer.c_str());
  double bare = 0;
  std::printf(
      "| case | over | game | X server | game + X | vs bare | main thread | "
      "main thread wakeups/s | frames/s | presents/s | bar px/s |\n"
      "|---|---|---|---|---|---|---|---|---|---|---|\n");
  for (const Row& row : costs) {
    const auto& f = row.f;
    const double process = std::atof(f[2].c_str()) * 100, main = std::atof(f[3].c_str()) * 100;
    const double x = std::atof(f[4].c_str()) * 100;
    const double together = process + std::max(0.0, x);
    if (bare == 0) bare = together;
    char xs[16] = "-";
    if (x >= 0) std::snprintf(xs, sizeof xs, "%.2f %%", x);
    char px[16] = "";
    if (std::atof(f[9].c_str()) >= 0) std::snprintf(px, sizeof px, "%.1f", std::atof(f[9].c_str()));
    std::printf(
        "| %s | %.1f s | %.2f %% | %s | %.2f %% | %.2fx | %.2f %% | %.1f | %.1f | %.1f | %s |\n",
        f[1].c_str(), std::atof(f[8].c_str()), process, xs, together,
        bare > 0 ? together / bare : 0, main, std::atof(f[5].c_str()), std::atof(f[6].c_str()),
        std::atof(f[7].c_str()), px);
  }
  std::printf(
      "\n| scene change | longest frame | the frame that built the new scene | frames "
      "from the tap until it settled |\n|---|---|---|---|\n");
  for (const Row& row : changes)
    std::printf("| %s | %s ms | %s ms | %s |\n", row.f[1].c_str(), row.f[2].c_str(),
                row.f[3].c_str(), row.f[4].c_str());
  if (xvfb) {
    ::kill(server, SIGTERM);
    ::waitpid(server, nullptr, 0);
  }
  return status;
}
