// idle_cost - what the program costs the processor on a still screen, a screen with a running
// clock and one with a fading overlay, beside a bare SDL loop that redraws every frame at 60 Hz,
// all in one run so that they meet the same machine.
//
//   idle_cost [--seconds S] [--xvfb | --offscreen]   the table (--xvfb: on an Xvfb of its own)
//   idle_cost --case NAME                  one case, until SIGTERM (the table runs these)
//
// Each case runs in a child process for S seconds (default 5) and is ended by SIGTERM; its
// processor time (user + system) comes from wait4. The X server's own time over the same span is
// read from /proc when the server's process is found ($KOLUMO_XSERVER_PID, else the only Xvfb).
#include <SDL.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/animator.h"
#include "platform/sdl/backend.h"
#include "platform/sdl/window.h"
#include "platform/ui.h"

namespace {

using namespace platform;

// ---- The scenes -------------------------------------------------------------------------------

// A main menu as the game draws one: a background, a title, four buttons with labels, icons.
Object& StillMenu(Scene& scene) {
  Object& root = scene.CreateObject("Menu");
  root.Rect().SetSize(1080, 1920);
  root.AddComponent<Image>().color = {0.08f, 0.09f, 0.13f, 1};
  auto place = [](Object& parent, const char* name, float x, float y, float w, float h) -> Object& {
    Object& o = parent.CreateChild(name);
    o.Rect().SetLocalPosition(x, y);
    o.Rect().SetSize(w, h);
    return o;
  };
  Text& title = place(root, "Title", 0, -160, 1080, 160).AddComponent<Text>();
  title.text = "Kolumo";
  title.fontSize = 120;
  title.bold = true;
  title.color = {1, 1, 1, 1};
  const char* labels[] = {"Play", "Against the computer", "Settings", "Credits"};
  for (int i = 0; i < 4; ++i) {
    Object& button = place(root, labels[i], 190, -560 - 220.0f * i, 700, 170);
    Image& image = button.AddComponent<Image>();
    image.color = {0.20f, 0.45f, 0.90f, 1};
    image.sprite = Sprite::Rounded(40);
    Text& label = place(button, "Label", 0, 0, 700, 170).AddComponent<Text>();
    label.text = labels[i];
    label.fontSize = 64;
    label.color = {1, 1, 1, 1};
    Image& icon = place(button, "Icon", 30, -45, 80, 80).AddComponent<Image>();
    icon.sprite = Sprite::Icon(i == 2 ? "cog" : "play");
  }
  return root;
}

// Shows the game time as a turn clock does, to the tenth of a second.
class RunningClock : public Component {
 public:
  void Update() override {
    const int tenths = static_cast<int>(GetRuntime().Time() * 10);
    char text[32];
    std::snprintf(text, sizeof text, "%d:%02d.%d", tenths / 600, tenths / 10 % 60, tenths % 10);
    if (GetObject().GetText()->text != text) GetObject().GetText()->text = text;
  }
};

void ClockScene(Scene& scene) {
  Object& clock = StillMenu(scene).CreateChild("Clock");
  clock.Rect().SetLocalPosition(0, -360);
  clock.Rect().SetSize(1080, 120);
  Text& text = clock.AddComponent<Text>();
  text.fontSize = 90;
  text.color = {1, 1, 1, 1};
  clock.AddComponent<RunningClock>();
}

// A full-screen overlay fading in and out for ever, as scene changes fade.
void FadeScene(Scene& scene) {
  Object& overlay = StillMenu(scene).CreateChild("Overlay");
  overlay.Rect().SetSize(1080, 1920);
  overlay.AddComponent<Image>().color = {0, 0, 0, 1};
  overlay.AddComponent<CanvasGroup>();
  AnimatorController c;
  AnimationState in{"In", {}, false, "Out"};
  in.tracks.push_back({"", AnimatedProperty::GroupAlpha, {0}, {0.8f}, false, 0, 1.0f});
  AnimationState out{"Out", {}, false, "In"};
  out.tracks.push_back({"", AnimatedProperty::GroupAlpha, {0.8f}, {0}, false, 0, 1.0f});
  c.states = {in, out};
  overlay.AddComponent<Animator>().controller = MakeController(std::move(c));
}

// ---- One case, in its own process -------------------------------------------------------------

// The bare loop: the same window and renderer, cleared, one panel filled and presented every
// frame, paced to 60 frames a second by SDL_Delay as a simple SDL program does.
int BareLoop(bool offscreen) {
  sdl::Window window;
  sdl::WindowOptions options;
  options.offscreen = offscreen;
  std::string error;
  if (!window.Open(options, error)) {
    std::fprintf(stderr, "idle_cost: %s\n", error.c_str());
    return 1;
  }
  std::int64_t frames = 0;
  auto next = std::chrono::steady_clock::now();
  for (bool quit = false; !quit; ++frames) {
    SDL_Event event;
    while (SDL_PollEvent(&event))
      if (event.type == SDL_QUIT) quit = true;
    SDL_SetRenderDrawColor(window.renderer(), 20, 23, 33, 255);
    SDL_RenderClear(window.renderer());
    SDL_SetRenderDrawColor(window.renderer(), 51, 115, 230, 255);
    const SDL_Rect panel{95, 280, 350, 85};
    SDL_RenderFillRect(window.renderer(), &panel);
    SDL_RenderPresent(window.renderer());
    next += std::chrono::nanoseconds(1'000'000'000 / 60);
    const auto now = std::chrono::steady_clock::now();
    if (next > now)
      SDL_Delay(static_cast<Uint32>(
          std::chrono::duration_cast<std::chrono::milliseconds>(next - now).count()));
    else
      next = now;
  }
  std::printf("%lld %lld\n", static_cast<long long>(frames), static_cast<long long>(frames));
  return 0;
}

int Case(const std::string& name, bool offscreen) {
  if (name == "bare") return BareLoop(offscreen);
  sdl::Options options;
  options.offscreen = offscreen;  // no script: the loop paces and sleeps as in play
  char data[] = "/tmp/kolumo-idle-cost-XXXXXX";
  if (!::mkdtemp(data)) return 1;
  options.data_dir = data;
  sdl::FrameStats stats;
  options.stats = &stats;
  sdl::AppInfo info;
  info.first_scene = name;
  const int status = sdl::Run(options, info, [](Runtime& runtime) {
    runtime.RegisterScene("still", [](Scene& scene) { StillMenu(scene); });
    runtime.RegisterScene("clock", ClockScene);
    runtime.RegisterScene("fade", FadeScene);
  });
  std::printf("%lld %lld\n", static_cast<long long>(stats.frames),
              static_cast<long long>(stats.presented));
  std::filesystem::remove_all(data);
  return status;
}

// ---- The table ------------------------------------------------------------------------------

// Processor seconds a process has used so far (user + system), from /proc; -1 when unknown.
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

struct Result {
  double cpu = 0;      // fraction of one core
  double server = -1;  // the X server's, over the same time; -1 when unknown
  double frames = 0;   // frames stepped a second, over the whole run
  double presented = 0;
};

// Runs one case in a child process: a second to start up, `seconds` measured, then SIGTERM.
bool Measure(const char* self, const std::string& name, bool offscreen, pid_t server,
             double seconds, Result& result) {
  int out[2];
  if (::pipe(out) != 0) return false;
  const auto started = std::chrono::steady_clock::now();
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(out[1], 1);
    ::close(out[0]);
    ::close(out[1]);
    std::vector<const char*> args = {self, "--case", name.c_str()};
    if (offscreen) args.push_back("--offscreen");
    args.push_back(nullptr);
    ::execv(self, const_cast<char* const*>(args.data()));
    std::_Exit(127);
  }
  ::close(out[1]);
  // Start-up (fonts, the window, the first scene) is not what is measured.
  std::this_thread::sleep_for(std::chrono::seconds(1));
  const auto from = std::chrono::steady_clock::now();
  const double own_before = ProcessSeconds(pid);
  const double server_before = server ? ProcessSeconds(server) : -1;
  std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
  const double own_after = ProcessSeconds(pid);
  const double server_after = server ? ProcessSeconds(server) : -1;
  const double span =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - from).count();
  ::kill(pid, SIGTERM);
  int status = 0;
  ::waitpid(pid, &status, 0);
  const double wall =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  std::string said;
  char buffer[256];
  ssize_t got = 0;
  while ((got = ::read(out[0], buffer, sizeof buffer)) > 0)
    said.append(buffer, static_cast<std::size_t>(got));
  ::close(out[0]);
  result.cpu = (own_after - own_before) / span;
  if (server_before >= 0 && server_after >= 0)
    result.server = (server_after - server_before) / span;
  long long frames = 0, presented = 0;
  std::istringstream words(said);
  words >> frames >> presented;
  result.frames = frames / wall;
  result.presented = presented / wall;
  return WIFEXITED(status) && own_before >= 0 && own_after >= 0;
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
  bool offscreen = false;
  bool xvfb = false;
  double seconds = 5;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--case" && i + 1 < argc)
      one_case = argv[++i];
    else if (arg == "--seconds" && i + 1 < argc)
      seconds = std::atof(argv[++i]);
    else if (arg == "--offscreen")
      offscreen = true;
    else if (arg == "--xvfb")
      xvfb = true;
    else {
      std::fprintf(stderr, "usage: idle_cost [--seconds S] [--xvfb | --offscreen] [--case NAME]\n");
      return 2;
    }
  }
  if (!one_case.empty()) return Case(one_case, offscreen);

  pid_t server = 0;
  if (xvfb) {
    server = StartXvfb();
    if (!server) {
      std::fprintf(stderr, "idle_cost: cannot start Xvfb\n");
      return 1;
    }
  } else if (const char* pid = std::getenv("KOLUMO_XSERVER_PID")) {
    server = static_cast<pid_t>(std::atoi(pid));
  }
  const char* display = std::getenv("DISPLAY");
  std::printf(
      "%s, %.0f s a case after 1 s to start; CPU in %% of one core\n",
      offscreen ? "offscreen" : (std::string("X display ") + (display ? display : "?")).c_str(),
      seconds);
  std::printf("%-6s %8s %9s %9s %9s %10s %8s\n", "case", "process", "X server", "together",
              "frames/s", "presents/s", "vs bare");
  Result bare;
  int status = 0;
  for (const char* name : {"bare", "still", "clock", "fade"}) {
    Result r;
    if (!Measure(argv[0], name, offscreen, server, seconds, r)) {
      std::fprintf(stderr, "idle_cost: the %s case did not run as it should\n", name);
      status = 1;
      break;
    }
    if (std::string(name) == "bare") bare = r;
    const double together = r.cpu + std::max(0.0, r.server);
    const double bare_together = bare.cpu + std::max(0.0, bare.server);
    char server_cpu[16] = "-";
    if (r.server >= 0) std::snprintf(server_cpu, sizeof server_cpu, "%.1f", r.server * 100);
    std::printf("%-6s %8.1f %9s %9.1f %9.0f %10.0f %7.2fx\n", name, r.cpu * 100, server_cpu,
                together * 100, r.frames, r.presented, together / bare_together);
  }
  if (xvfb) {
    ::kill(server, SIGTERM);
    ::waitpid(server, nullptr, 0);
  }
  return status;
}
