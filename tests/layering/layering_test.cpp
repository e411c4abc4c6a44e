// The layers of the code, as the architecture fixes them, checked on every #include line:
//   - only platform/sdl includes SDL, directly or through the headers it includes (so a header
//     of platform/sdl that is free of SDL, such as the backend's entry, may be included);
//   - the platform includes no game code (nor scenes or app);
//   - game code includes neither scenes nor app;
//   - the game model and the opponent (engine/, opponent/) include no UI: no screen, theme or
//     toolkit code, no platform UI elements;
//   - the native search (opponent/native/) includes nothing of the project outside itself.
// A broken rule names the file, the line, the include and the rule.
#include <gtest/gtest.h>

#include <unistd.h>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The folders of the game's own code.
const std::vector<std::string> GAME = {"core",   "model",      "screens",  "frame",
                                       "engine", "controller", "opponent", "setup",
                                       "screen", "theme",      "ui"};

struct Include {
  std::string file;  // relative to the root, with '/'
  int line;
  std::string target;  // as written, without the quotes or brackets
  bool system;         // <...>
};

bool StartsWith(std::string_view s, std::string_view prefix) {
  return s.substr(0, prefix.size()) == prefix;
}

bool InAny(std::string_view path, const std::vector<std::string>& folders) {
  for (const std::string& f : folders)
    if (StartsWith(path, f + "/")) return true;
  return false;
}

// Every #include of the .h and .cpp files under the top-level `folders` of `root`.
std::vector<Include> Includes(const fs::path& root, const std::vector<std::string>& folders,
                              std::size_t& files) {
  std::vector<Include> out;
  files = 0;
  for (const std::string& folder : folders) {
    const fs::path dir = root / folder;
    if (!fs::is_directory(dir)) continue;
    for (const auto& entry : fs::recursive_directory_iterator(dir)) {
      const fs::path& p = entry.path();
      if (!entry.is_regular_file() || (p.extension() != ".h" && p.extension() != ".cpp")) continue;
      ++files;
      const std::string rel = fs::relative(p, root).generic_string();
      std::ifstream in(p);
      std::string text;
      int number = 0;
      while (std::getline(in, text)) {
        ++number;
        std::string_view line = text;
        const std::size_t hash = line.find_first_not_of(" \t");
        if (hash == std::string_view::npos || line[hash] != '#') continue;
        line.remove_prefix(hash + 1);
        line.remove_prefix(std::min(line.find_first_not_of(" \t"), line.size()));
        if (!StartsWith(line, "include")) continue;
        line.remove_prefix(7);
        line.remove_prefix(std::min(line.find_first_not_of(" \t"), line.size()));
        if (line.empty() || (line[0] != '"' && line[0] != '<')) continue;
        const char close = line[0] == '"' ? '"' : '>';
        const std::size_t end = line.find(close, 1);
        if (end == std::string_view::npos) continue;
        out.push_back({rel, number, std::string(line.substr(1, end - 1)), line[0] == '<'});
      }
    }
  }
  return out;
}

bool IsSdl(const Include& inc) {
  return StartsWith(inc.target, "SDL") || StartsWith(inc.target, "SDL2/");
}

// Which includes of each file, by file.
using Graph = std::vector<std::pair<std::string, std::vector<const Include*>>>;

const std::vector<const Include*>* Of(const Graph& graph, std::string_view file) {
  for (const auto& [f, includes] : graph)
    if (f == file) return &includes;
  return nullptr;
}

// The SDL header that `file` reaches through the project's headers, with the way there
// ("platform/sdl/window.h, then <SDL.h>"), or empty.
std::string ReachesSdl(const Graph& graph, const std::string& file,
                       std::vector<std::string>& seen) {
  if (std::find(seen.begin(), seen.end(), file) != seen.end()) return {};
  seen.push_back(file);
  const auto* includes = Of(graph, file);
  if (!includes) return {};
  for (const Include* inc : *includes) {
    if (IsSdl(*inc)) return "<" + inc->target + ">";
    if (inc->system) continue;
    if (std::string way = ReachesSdl(graph, inc->target, seen); !way.empty())
      return "\"" + inc->target + "\", then " + way;
  }
  return {};
}

// The rule an include breaks, or empty.
std::string Broken(const Graph& graph, const Include& inc) {
  const std::string& from = inc.file;
  const std::string& to = inc.target;
  const bool fromSdl = StartsWith(from, "platform/sdl/");
  const bool fromPlatform = StartsWith(from, "platform/");
  const bool fromGame = InAny(from, GAME);
  if (!fromSdl) {
    if (IsSdl(inc)) return "only platform/sdl includes SDL";
    std::vector<std::string> seen;
    if (!inc.system)
      if (const std::string way = ReachesSdl(graph, to, seen); !way.empty())
        return "only platform/sdl includes SDL (it reaches " + way + ")";
  }
  if (inc.system) return {};
  if (fromPlatform && (InAny(to, GAME) || StartsWith(to, "scenes/") || StartsWith(to, "app/")))
    return "the platform includes no game code";
  if ((fromGame || fromPlatform) && StartsWith(to, "scenes/"))
    return "only app/ includes the scenes";
  if ((fromGame || StartsWith(from, "scenes/")) && StartsWith(to, "app/"))
    return "nothing includes app/";
  if (StartsWith(from, "opponent/native/") && !StartsWith(to, "opponent/native/"))
    return "the native search includes nothing of the project outside opponent/native";
  if (StartsWith(from, "engine/") || StartsWith(from, "model/") || StartsWith(from, "opponent/")) {
    static const std::vector<std::string> ui = {"ui", "screen", "theme"};
    static const std::vector<std::string> platformUi = {
        "platform/ui.h",       "platform/layout.h",   "platform/color_picker.h",
        "platform/animator.h", "platform/draw.h",     "platform/canvas.h",
        "platform/prefab.h",   "platform/platform.h", "platform/headless_driver.h"};
    if (InAny(to, ui) || std::find(platformUi.begin(), platformUi.end(), to) != platformUi.end())
      return "the game model and the opponent include no UI";
  }
  return {};
}

std::vector<std::string> Violations(const fs::path& root, std::size_t& files) {
  std::vector<std::string> folders = GAME;
  folders.insert(folders.end(), {"platform", "scenes", "app"});
  const std::vector<Include> includes = Includes(root, folders, files);
  Graph graph;
  for (const Include& inc : includes) {
    if (graph.empty() || graph.back().first != inc.file) graph.push_back({inc.file, {}});
    graph.back().second.push_back(&inc);
  }
  std::vector<std::string> out;
  for (const Include& inc : includes)
    if (const std::string rule = Broken(graph, inc); !rule.empty())
      out.push_back(inc.file + ":" + std::to_string(inc.line) + ": includes " +
                    (inc.system ? "<" + inc.target + ">" : "\"" + inc.target + "\"") + ", but " +
                    rule + ".");
  std::sort(out.begin(), out.end());
  return out;
}

TEST(Layering, TodaysTreeKeepsEveryLayerRule) {
  std::size_t files = 0;
  const std::vector<std::string> broken = Violations(KOLUMO_SOURCE_DIR, files);
  EXPECT_GT(files, 50u) << "the scan found too few files under " << KOLUMO_SOURCE_DIR;
  std::string all;
  for (const std::string& b : broken)
    all += b + "\n";
  EXPECT_TRUE(broken.empty()) << all;
}

// A tree of real files in a temporary folder, one include a file.
class LayeringFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = fs::temp_directory_path() /
            ("kolumo_layering_" + std::to_string(::getpid()) + "_" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root_);
  }
  void TearDown() override { fs::remove_all(root_); }
  void Write(const std::string& file, const std::string& text) {
    fs::create_directories((root_ / file).parent_path());
    std::ofstream(root_ / file) << text;
  }
  fs::path root_;
};

TEST_F(LayeringFixture, EachForbiddenIncludeIsNamedWithItsRuleAndAllowedOnesPass) {
  struct Case {
    const char* file;
    const char* include;
    const char* rule;  // empty: allowed
  };
  const Case cases[] = {
      {"ui/view.cpp", "<SDL.h>", "only platform/sdl includes SDL"},
      {"platform/object.cpp", "<SDL2/SDL_video.h>", "only platform/sdl includes SDL"},
      {"app/main.cpp", "<SDL.h>", "only platform/sdl includes SDL"},
      {"screens/match/slot.cpp", "\"platform/sdl/window_0.h\"",
       "only platform/sdl includes SDL (it reaches <SDL.h>)"},
      {"platform/runtime.cpp", "\"frame/main.h\"", "the platform includes no game code"},
      {"platform/sdl/backend.cpp", "\"theme/theme.h\"", "the platform includes no game code"},
      {"setup/a.cpp", "\"scenes/menu_scene.h\"", "only app/ includes the scenes"},
      {"scenes/a.cpp", "\"app/demo_scene.h\"", "nothing includes app/"},
      {"model/board.cpp", "\"ui/view.h\"", "the game model and the opponent include no UI"},
      {"opponent/bot.cpp", "\"screen/slot.h\"", "the game model and the opponent include no UI"},
      {"engine/a.h", "\"platform/ui.h\"", "the game model and the opponent include no UI"},
      {"opponent/native/bot_mcts.cpp", "\"frame/defines.h\"",
       "the native search includes nothing of the project outside opponent/native"},
      // Allowed.
      {"platform/sdl/window.cpp", "<SDL.h>", ""},
      {"app/main.cpp", "\"platform/sdl/backend.h\"", ""},
      {"screen/credits.cpp", "\"platform/sdl/icon_set.h\"", ""},
      {"app/main.cpp", "\"scenes/menu_scene.h\"", ""},
      {"scenes/menu_scene.cpp", "\"ui/view.h\"", ""},
      {"screens/match/slot.cpp", "\"platform/ui.h\"", ""},
      {"model/player_timer.cpp", "\"platform/clock.h\"", ""},
      {"opponent/bot.cpp", "\"setup/match_setup_main.h\"", ""},
      {"opponent/native/bot_mcts.cpp", "\"opponent/native/bot_kolumo.h\"", ""},
      {"ui/view.cpp", "<vector>", ""},
  };
  std::vector<std::string> expected;
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    // Each case in a file of its own, after a comment line, so that the line number shows.
    const std::string file =
        std::string(c.file).insert(std::string(c.file).rfind('.'), "_" + std::to_string(i));
    Write(file, "// case\n  #  include " + std::string(c.include) + "  // trailing\n");
    if (*c.rule) expected.push_back(file + ":2: includes " + c.include + ", but " + c.rule + ".");
  }
  // A backend header that includes SDL, reached by the screen case above.
  Write("platform/sdl/window_0.h", "#pragma once\n#include <SDL.h>\n");
  // Tests, benchmarks and other folders are not part of the layers.
  Write("tests/ui/view_test.cpp", "#include <SDL.h>\n");
  Write("bench/render.cpp", "#include \"platform/sdl/window.h\"\n");
  std::sort(expected.begin(), expected.end());
  std::size_t files = 0;
  EXPECT_EQ(Violations(root_, files), expected);
  EXPECT_EQ(files, std::size(cases) + 1);
}

}  // namespace
