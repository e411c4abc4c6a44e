// The layer order of the code, checked on every #include of every source folder.
//
// One ordered table of layers, top to bottom; an include points only down the table or within
// its own folder (its row). On top of that order:
//   - a screen never includes another screen; each may include screens/common, which is below
//     them all;
//   - nothing includes app/ but tests/;
//   - the platform (platform/, platform/sdl/, platform/examples/) includes no game code;
//   - opponent/native and opponent/solver each include nothing of the project outside themselves;
//   - only platform/sdl includes SDL; bench/ may too, for its bare-loop baselines;
//   - fuzz/ and bench/ may include anything but app/; tests/ may include anything;
//   - the layers include nothing of fuzz/, bench/ or tests/;
//   - every folder that holds sources is a row of the table (or tests/, fuzz/, bench/), so a new
//     folder has to be given its place before it builds.
// Each rule holds through headers too: an include whose headers, followed through the project,
// reach what the including file may not include breaks the rule at that include's line. A break
// names the file, the line, the include, the way through the headers, and the rule.
//
// The checker runs on the repository, and on scratch trees of real files in a temporary folder:
// one tree per forbidden direction, which it must refuse, and one clean tree, which it must pass.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <deque>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;

// ---- The layer table --------------------------------------------------------------------------

// A row of the table: a folder and its floor. An include may point to a lower floor (a greater
// number) or within its own row; rows on one floor (the screens) never include each other.
struct Row {
  std::string_view folder;
  int floor;
};

constexpr Row LAYERS[] = {
    {"app", 0},
    {"screens/flow", 1},
    {"screens/menu", 1},
    {"screens/setup", 1},
    {"screens/match", 1},
    {"screens/colors", 1},
    {"screens/credits", 1},
    {"screens/stats", 1},
    {"screens/common", 2},
    {"theme", 3},  // includes ui: KColor is a KComponent
    {"ui", 4},
    {"model", 5},  // includes opponent: a computer side's turn start launches the search
    {"opponent", 6},
    {"opponent/native", 7},  // the search and the solver each include only themselves
    {"opponent/solver", 7},
    {"core", 8},
    {"platform/sdl", 9},
    {"platform/examples", 10},  // sits with the platform: it includes only platform/
    {"platform", 11},
};

// The top row, which only tests/ may include, and the folders outside the table.
constexpr std::string_view APP = "app";
constexpr std::string_view TESTS = "tests";
constexpr std::string_view FUZZ = "fuzz";
constexpr std::string_view BENCH = "bench";

constexpr int FloorOf(std::string_view folder) {
  for (const Row& row : LAYERS)
    if (row.folder == folder) return row.floor;
  return -1;
}

// The floor of the platform's highest row: everything above it is game code.
constexpr int PLATFORM_FLOOR = FloorOf("platform/sdl");
static_assert(PLATFORM_FLOOR > FloorOf("core") && PLATFORM_FLOOR < FloorOf("platform"));

// ---- The rules, as a break names them ---------------------------------------------------------

constexpr std::string_view DOWN_ONLY =
    "an include points only down the layer table or within its own folder";
constexpr std::string_view NO_OTHER_SCREEN = "a screen never includes another screen";
constexpr std::string_view NO_APP = "nothing includes app/ but tests/";
constexpr std::string_view PLATFORM_ALONE = "the platform includes no game code";
constexpr std::string_view NATIVE_ALONE =
    "opponent/native and opponent/solver each include nothing of the project outside themselves";
constexpr std::string_view SDL_ONLY_BACKEND =
    "only platform/sdl includes SDL (and bench/, for its bare-loop baselines)";
constexpr std::string_view LAYERS_ONLY = "the layers include nothing of fuzz/, bench/ or tests/";
constexpr std::string_view EVERY_FOLDER_PLACED =
    "every folder of sources is a row of the layer table (or tests/, fuzz/, bench/)";

// ---- Where a path sits ------------------------------------------------------------------------

bool Within(std::string_view path, std::string_view folder) {
  return path.size() > folder.size() && path.substr(0, folder.size()) == folder &&
         path[folder.size()] == '/';
}

struct Place {
  enum class Kind { Layer, Tests, Fuzz, Bench, Unknown };
  Kind kind = Kind::Unknown;
  const Row* row = nullptr;  // for a layer
  std::string folder;        // the row's folder, or the folder that is in no row
};

// The row of a path by its longest folder, or the free folder it is in, or the folder that
// should have been in the table.
Place PlaceOf(std::string_view path) {
  Place place;
  for (const Row& row : LAYERS)
    if (Within(path, row.folder) && (!place.row || row.folder.size() > place.row->folder.size()))
      place.row = &row;
  if (place.row) {
    place.kind = Place::Kind::Layer;
    place.folder = place.row->folder;
    return place;
  }
  const std::string_view top = path.substr(0, path.find('/'));
  if (top.size() == path.size()) return place;  // a source at the top of the tree
  place.folder = std::string(top);
  if (top == TESTS) place.kind = Place::Kind::Tests;
  if (top == FUZZ) place.kind = Place::Kind::Fuzz;
  if (top == BENCH) place.kind = Place::Kind::Bench;
  if (place.kind != Place::Kind::Unknown) return place;
  // Under a folder that only holds rows (screens/): the unplaced folder is the one below it.
  for (const Row& row : LAYERS)
    if (Within(row.folder, top)) {
      const std::string_view rest = path.substr(top.size() + 1);
      if (rest.find('/') != std::string_view::npos)
        place.folder = std::string(path.substr(0, top.size() + 1 + rest.find('/')));
      break;
    }
  return place;
}

// The top folders a project include can name.
bool KnownTop(std::string_view top) {
  if (top == APP || top == TESTS || top == FUZZ || top == BENCH) return true;
  for (const Row& row : LAYERS)
    if (row.folder.substr(0, row.folder.find('/')) == top) return true;
  return false;
}

bool IsSdl(std::string_view target) {
  return target.substr(0, 3) == "SDL";
}

// ---- Reading the includes ---------------------------------------------------------------------

struct Include {
  int line;
  std::string target;  // as written, without the quotes or brackets
  bool angled;         // <...>
};

bool IdentifierChar(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

// Whether the R at `i` opens a raw string: R" alone or after an encoding prefix (u8R", LR").
bool RawStringAt(const std::string& text, std::size_t i) {
  if (text.compare(i, 2, "R\"") != 0) return false;
  std::size_t start = i;
  while (start > 0 && IdentifierChar(text[start - 1]))
    --start;
  const std::string prefix = text.substr(start, i - start);
  return prefix.empty() || prefix == "u8" || prefix == "u" || prefix == "U" || prefix == "L";
}

// The #include lines of a source. A directive is a line whose first token is '#'; the reader
// skips comments, strings, character literals and raw strings, so that neither an include
// written out of use nor a source text held in a string counts.
std::vector<Include> ReadIncludes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream buffer;
  buffer << in.rdbuf();
  const std::string text = buffer.str();

  std::vector<Include> out;
  enum class State { Code, LineComment, BlockComment, String, Char, RawString };
  State state = State::Code;
  std::string raw_end;  // )delim" of the raw string being read
  int line = 1;
  bool line_start = true;  // only blanks and comments so far on this line
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\n') {
      ++line;
      if (state == State::LineComment) state = State::Code;
      if (state == State::Code) line_start = true;
      if (state == State::String || state == State::Char) state = State::Code;  // unterminated
      continue;
    }
    switch (state) {
      case State::LineComment:
        break;
      case State::BlockComment:
        if (text.compare(i, 2, "*/") == 0) {
          state = State::Code;
          ++i;
        }
        break;
      case State::String:
      case State::Char:
        if (c == '\\') {
          if (i + 1 < text.size() && text[i + 1] != '\n') ++i;
        } else if (c == (state == State::String ? '"' : '\'')) {
          state = State::Code;
        }
        break;
      case State::RawString:
        if (text.compare(i, raw_end.size(), raw_end) == 0) {
          i += raw_end.size() - 1;
          state = State::Code;
        }
        break;
      case State::Code:
        if (c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v') break;
        if (text.compare(i, 2, "//") == 0) {
          state = State::LineComment;
          ++i;
          break;
        }
        if (text.compare(i, 2, "/*") == 0) {
          state = State::BlockComment;
          ++i;
          break;
        }
        if (c == '#' && line_start) {
          std::size_t at = text.find_first_not_of(" \t", i + 1);
          if (at != std::string::npos && text.compare(at, 7, "include") == 0 &&
              !IdentifierChar(at + 7 < text.size() ? text[at + 7] : ' ')) {
            at = text.find_first_not_of(" \t", at + 7);
            if (at != std::string::npos && (text[at] == '"' || text[at] == '<')) {
              const char close = text[at] == '"' ? '"' : '>';
              const std::size_t stop = text.find_first_of(std::string(1, close) + "\n", at + 1);
              if (stop != std::string::npos && text[stop] == close) {
                out.push_back({line, text.substr(at + 1, stop - at - 1), close == '>'});
                i = stop;  // the rest of the line is read as code: a comment may follow
              }
            }
          }
        }
        line_start = false;
        if (RawStringAt(text, i)) {
          const std::size_t open = text.find('(', i + 2);
          if (open == std::string::npos) break;
          raw_end = ")" + text.substr(i + 2, open - i - 2) + "\"";
          state = State::RawString;
          i = open;
        } else if (c == '"') {
          state = State::String;
        } else if (c == '\'' &&
                   !(i > 0 && std::isxdigit(static_cast<unsigned char>(text[i - 1])))) {
          state = State::Char;  // not a digit separator (1'000)
        }
        break;
    }
  }
  return out;
}

// ---- The tree and its checks ------------------------------------------------------------------

bool IsSource(const fs::path& p) {
  static const std::set<std::string> kinds = {".h", ".hpp", ".hh", ".inl", ".c", ".cc", ".cpp"};
  return kinds.count(p.extension().string()) > 0;
}

// Folders that hold no sources of ours: hidden ones, build trees, outputs, downloaded packages.
bool Skipped(const fs::directory_entry& dir, bool top) {
  const std::string name = dir.path().filename().string();
  if (name.empty() || name[0] == '.' || name == "CMakeFiles" || name == "node_modules") return true;
  if (top && (name == "build" || name == "out")) return true;
  std::error_code ec;
  return fs::exists(dir.path() / "CMakeCache.txt", ec);
}

struct Break {
  std::string file;
  int line;  // 0 for a folder
  std::string_view rule;
  std::string text;  // the whole sentence: "file:line: includes ..., but <rule>."
};

class Tree {
 public:
  explicit Tree(const fs::path& root) : root_(root) {
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(root, ec); !ec && it != fs::end(it);
         it.increment(ec)) {
      if (it->is_directory() && Skipped(*it, it.depth() == 0)) {
        it.disable_recursion_pending();
        continue;
      }
      if (!it->is_regular_file() || !IsSource(it->path())) continue;
      const std::string rel = fs::relative(it->path(), root).generic_string();
      includes_[rel] = ReadIncludes(it->path());
    }
  }

  // Whether a row of the table holds at least one source.
  bool Holds(const Row& row) const {
    for (const auto& [file, unused] : includes_)
      if (PlaceOf(file).row == &row) return true;
    return false;
  }

  std::vector<Break> Breaks() const {
    std::vector<Break> out;
    std::set<std::string> unplaced;
    for (const auto& [file, includes] : includes_) {
      const Place from = PlaceOf(file);
      if (from.kind == Place::Kind::Unknown) {
        if (unplaced.insert(from.folder).second)
          out.push_back(
              {file, 0, EVERY_FOLDER_PLACED,
               file + ": a source " +
                   (from.folder.empty() ? "at the top of the tree" : "in " + from.folder + "/") +
                   ", which is no row of the layer table, but " + std::string(EVERY_FOLDER_PLACED) +
                   "."});
        continue;
      }
      for (const Include& inc : includes)
        if (std::optional<Break> b = Check(file, from, inc)) out.push_back(std::move(*b));
    }
    std::sort(out.begin(), out.end(), [](const Break& a, const Break& b) {
      return std::tie(a.file, a.line) < std::tie(b.file, b.line);
    });
    return out;
  }

 private:
  // What an include names: an SDL header, a path of the project (existing or not), or nothing
  // of ours.
  struct Target {
    bool sdl = false;
    std::string path;  // root-relative; empty for SDL and outside headers
  };

  Target Resolve(const std::string& from, const Include& inc) const {
    if (IsSdl(inc.target)) return {true, {}};
    if (!inc.angled) {
      const std::string beside =
          (fs::path(from).parent_path() / inc.target).lexically_normal().generic_string();
      if (includes_.count(beside)) return {false, beside};
    }
    const std::string path = fs::path(inc.target).lexically_normal().generic_string();
    if (includes_.count(path)) return {false, path};
    const std::string top = path.substr(0, path.find('/'));
    std::error_code ec;
    if (path.find('/') != std::string::npos && (KnownTop(top) || fs::is_directory(root_ / top, ec)))
      return {false, path};
    return {};
  }

  static std::string Written(const Include& inc) {
    return inc.angled ? "<" + inc.target + ">" : "\"" + inc.target + "\"";
  }

  // The rule that `from` breaks by reaching `to`, if any.
  static std::optional<std::string_view> Rule(const std::string& file, const Place& from,
                                              const Target& to) {
    using Kind = Place::Kind;
    if (from.kind == Kind::Tests) return {};
    if (to.sdl) {
      if (from.kind == Kind::Bench || (from.row && from.row->folder == "platform/sdl")) return {};
      return SDL_ONLY_BACKEND;
    }
    if (to.path.empty()) return {};
    if (Within(to.path, APP)) {
      if (Within(file, APP)) return {};
      return NO_APP;
    }
    if (from.kind == Kind::Fuzz || from.kind == Kind::Bench) return {};
    const Place place = PlaceOf(to.path);
    if (place.kind != Kind::Layer) {
      if (place.kind == Kind::Unknown) return EVERY_FOLDER_PLACED;
      return LAYERS_ONLY;
    }
    if ((from.row->folder == "opponent/native" || from.row->folder == "opponent/solver") &&
        place.row != from.row)
      return NATIVE_ALONE;
    if (from.row->floor >= PLATFORM_FLOOR && place.row->floor < PLATFORM_FLOOR)
      return PLATFORM_ALONE;
    if (place.row == from.row || place.row->floor > from.row->floor) return {};
    if (place.row->floor == from.row->floor) return NO_OTHER_SCREEN;
    return DOWN_ONLY;
  }

  // The first break of one include, directly or through the headers it reaches.
  std::optional<Break> Check(const std::string& file, const Place& from, const Include& inc) const {
    const Target direct = Resolve(file, inc);
    const std::string head = file + ":" + std::to_string(inc.line) + ": includes " + Written(inc);
    if (const auto rule = Rule(file, from, direct))
      return Break{file, inc.line, *rule, head + ", but " + std::string(*rule) + "."};
    if (direct.path.empty() || !includes_.count(direct.path)) return {};
    // Breadth first, so that the way named is a shortest one.
    std::map<std::string, std::string> came_from = {{direct.path, ""}};
    std::deque<std::string> queue = {direct.path};
    while (!queue.empty()) {
      const std::string header = queue.front();
      queue.pop_front();
      for (const Include& next : includes_.at(header)) {
        const Target reached = Resolve(header, next);
        if (const auto rule = Rule(file, from, reached)) {
          std::vector<std::string> way;  // from the included header to the one that breaks
          for (std::string at = header; !at.empty(); at = came_from.at(at))
            way.insert(way.begin(), at);
          std::string through;
          for (const std::string& step : way)
            through += (through.empty() ? "" : " -> ") + step;
          return Break{file, inc.line, *rule,
                       head + ", which reaches " + Written(next) + " through " + through + ":" +
                           std::to_string(next.line) + ", but " + std::string(*rule) + "."};
        }
        if (!reached.path.empty() && includes_.count(reached.path) &&
            came_from.emplace(reached.path, header).second)
          queue.push_back(reached.path);
      }
    }
    return {};
  }

  fs::path root_;
  std::map<std::string, std::vector<Include>> includes_;  // by root-relative path
};

std::string Listed(const std::vector<Break>& breaks) {
  std::string all;
  for (const Break& b : breaks)
    all += b.text + "\n";
  return all;
}

// ---- The repository ---------------------------------------------------------------------------

TEST(Layering, TheTreeKeepsEveryLayerRule) {
  const Tree tree(KOLUMO_SOURCE_DIR);
  const std::vector<Break> breaks = tree.Breaks();
  EXPECT_TRUE(breaks.empty()) << breaks.size() << " breaks under " << KOLUMO_SOURCE_DIR << ":\n"
                              << Listed(breaks);
  // A row no source sits in is a table that no longer draws the tree.
  for (const Row& row : LAYERS)
    EXPECT_TRUE(tree.Holds(row)) << row.folder << "/ holds no source: the table has a stale row";
}

// ---- Scratch trees ----------------------------------------------------------------------------

struct File {
  std::string path;
  std::string text;
};

struct Expected {
  std::string file;
  int line;
  std::string_view rule;
};

struct Case {
  std::string name;
  std::vector<File> files;
  std::vector<Expected> breaks;  // none: the tree is clean
};

void PrintTo(const Case& c, std::ostream* os) {
  *os << c.name;
}

// A source whose third line is the include under test, after a comment and an allowed include,
// so that the line number shows.
std::string Third(const std::string& include) {
  return "// a source\n#include <vector>\n#include " + include + "  // the include\n";
}

std::string Including(std::initializer_list<std::string_view> includes) {
  std::string text = "#pragma once\n";
  for (std::string_view inc : includes)
    text += "#include " + std::string(inc) + "\n";
  return text;
}

std::vector<Case> Cases() {
  return {
      // One per forbidden direction.
      {"ModelIncludesAScreen",
       {{"model/board.h", Third("\"screens/match/match_main.h\"")}},
       {{"model/board.h", 3, DOWN_ONLY}}},
      {"ToolkitIncludesAScreen",
       {{"ui/view.h", Third("\"screens/setup/match_setup_main.h\"")}},
       {{"ui/view.h", 3, DOWN_ONLY}}},
      {"OpponentIncludesAScreen",
       {{"opponent/bot.cpp", Third("\"screens/match/match_main.h\"")}},
       {{"opponent/bot.cpp", 3, DOWN_ONLY}}},
      {"OpponentIncludesTheModel",
       {{"opponent/hand_over.h", Third("\"model/player.h\"")}},
       {{"opponent/hand_over.h", 3, DOWN_ONLY}}},
      {"ThemeIncludesAScreen",
       {{"theme/color_registry.cpp", Third("\"screens/colors/settings_view.h\"")}},
       {{"theme/color_registry.cpp", 3, DOWN_ONLY}}},
      {"CoreIncludesTheModel",
       {{"core/main.h", Third("\"model/board.h\"")}},
       {{"core/main.h", 3, DOWN_ONLY}}},
      {"CommonScreenCodeIncludesAScreen",
       {{"screens/common/widgets.cpp", Third("\"screens/menu/menu_controller.h\"")}},
       {{"screens/common/widgets.cpp", 3, DOWN_ONLY}}},
      {"PlatformIncludesGameCode",
       {{"platform/runtime.cpp", Third("\"core/main.h\"")},
        {"platform/sdl/backend.cpp", Third("\"theme/color_registry.h\"")},
        {"platform/examples/demo_scene.cpp", Third("\"model/board.h\"")}},
       {{"platform/examples/demo_scene.cpp", 3, PLATFORM_ALONE},
        {"platform/runtime.cpp", 3, PLATFORM_ALONE},
        {"platform/sdl/backend.cpp", 3, PLATFORM_ALONE}}},
      {"PlatformIncludesItsBackendOrItsExamples",
       {{"platform/object.cpp", Third("\"platform/sdl/window.h\"")},
        {"platform/examples/demo_scene.cpp", Third("\"platform/sdl/backend.h\"")},
        {"platform/ui.cpp", Third("\"platform/examples/demo_scene.h\"")}},
       {{"platform/examples/demo_scene.cpp", 3, DOWN_ONLY},
        {"platform/object.cpp", 3, DOWN_ONLY},
        {"platform/ui.cpp", 3, DOWN_ONLY}}},
      {"AScreenIncludesAnotherScreen",
       {{"screens/menu/menu_controller.cpp", Third("\"screens/match/match_main.h\"")},
        {"screens/credits/links.cpp", Third("\"screens/flow/scene_manager.h\"")}},
       {{"screens/credits/links.cpp", 3, NO_OTHER_SCREEN},
        {"screens/menu/menu_controller.cpp", 3, NO_OTHER_SCREEN}}},
      {"AnythingIncludesApp",
       {{"screens/flow/scene_manager.cpp", Third("\"app/keyboard.h\"")},
        {"model/player.cpp", Third("\"app/scenes.h\"")},
        {"platform/sdl/backend.cpp", Third("\"app/scenes.h\"")},
        {"bench/render/board_scene.cpp", Third("\"app/scenes.h\"")}},
       {{"bench/render/board_scene.cpp", 3, NO_APP},
        {"model/player.cpp", 3, NO_APP},
        {"platform/sdl/backend.cpp", 3, NO_APP},
        {"screens/flow/scene_manager.cpp", 3, NO_APP}}},
      {"FuzzIncludesApp",
       {{"fuzz/slot_events_fuzz.cpp", Third("\"app/keyboard.h\"")}},
       {{"fuzz/slot_events_fuzz.cpp", 3, NO_APP}}},
      {"NativeSearchIncludesCore",
       {{"opponent/native/bot_mcts.cpp", Third("\"core/defines.h\"")},
        {"opponent/native/random.h", Third("\"opponent/bot.h\"")}},
       {{"opponent/native/bot_mcts.cpp", 3, NATIVE_ALONE},
        {"opponent/native/random.h", 3, NATIVE_ALONE}}},
      {"NonBackendFilesIncludeSdl",
       {{"ui/view.cpp", Third("<SDL.h>")},
        {"platform/object.cpp", Third("<SDL2/SDL_video.h>")},
        {"app/main.cpp", Third("<SDL.h>")},
        {"fuzz/script_fuzz.cpp", Third("\"SDL_events.h\"")}},
       {{"app/main.cpp", 3, SDL_ONLY_BACKEND},
        {"fuzz/script_fuzz.cpp", 3, SDL_ONLY_BACKEND},
        {"platform/object.cpp", 3, SDL_ONLY_BACKEND},
        {"ui/view.cpp", 3, SDL_ONLY_BACKEND}}},
      {"LayersIncludeTestsFuzzOrBench",
       {{"model/board.cpp", Third("\"tests/common/fixture.h\"")},
        {"core/file_manager.cpp", Third("\"bench/frame/alloc_counter.h\"")}},
       {{"core/file_manager.cpp", 3, LAYERS_ONLY}, {"model/board.cpp", 3, LAYERS_ONLY}}},
      // Through headers: each step allowed on its own, the whole way not.
      {"AHeaderChainReachesSdl",
       {{"screens/match/slot.cpp", Third("\"platform/sdl/icon_set.h\"")},
        {"platform/sdl/icon_set.h", Including({"\"platform/sdl/window.h\"", "<vector>"})},
        {"platform/sdl/window.h", Including({"<cstdint>", "<SDL.h>"})}},
       {{"screens/match/slot.cpp", 3, SDL_ONLY_BACKEND}}},
      {"AHeaderChainReachesApp",
       {{"fuzz/match_settings_fuzz.cpp", Third("\"tests/common/fixture.h\"")},
        {"tests/common/fixture.h", Including({"\"tests/common/program.h\""})},
        {"tests/common/program.h", Including({"\"app/scenes.h\""})},
        {"app/scenes.h", Including({"\"platform/runtime.h\""})}},
       {{"fuzz/match_settings_fuzz.cpp", 3, NO_APP}}},
      {"AHeaderChainReachesAnotherScreen",
       {{"screens/setup/setup_scene.cpp", Third("\"screens/common/screen_helpers.h\"")},
        {"screens/common/screen_helpers.h", Including({"\"screens/common/widgets.h\""})},
        {"screens/common/widgets.h", Including({"\"screens/setup/setup_main.h\""})},
        {"screens/setup/setup_main.h", Including({"\"screens/match/match_main.h\""})},
        {"screens/match/match_main.h", Including({"\"model/board.h\""})}},
       // The upward include breaks where it is written, and the screen's chain reaches the match.
       {{"screens/common/screen_helpers.h", 2, DOWN_ONLY},
        {"screens/common/widgets.h", 2, DOWN_ONLY},
        {"screens/setup/setup_main.h", 2, NO_OTHER_SCREEN},
        {"screens/setup/setup_scene.cpp", 3, NO_OTHER_SCREEN}}},
      // Includes after comments, strings and character literals still count.
      {"IncludesAmongCommentsAndStrings",
       {{"model/board.cpp",
         "const char* glob = \"icons/*.png\";  // no comment opens in a string\n"
         "const char quote = '\"';\n"
         "/* a closed comment */ #include \"screens/match/match_main.h\"\n"
         "const char* raw = R\"(*/ \" /*)\";\n"
         "#include \"app/scenes.h\"\n"}},
       {{"model/board.cpp", 3, DOWN_ONLY}, {"model/board.cpp", 5, NO_APP}}},
      // A folder outside the table.
      {"SourcesInAFolderOutsideTheTable",
       {{"third_party/lib/lib.cpp", Third("<vector>")},
        {"third_party/lib.h", Third("<vector>")},
        {"screens/lobby/lobby_main.cpp", Third("\"screens/common/widgets.h\"")},
        {"screens/orphan.cpp", Third("<vector>")},
        {"stray.cpp", Third("<vector>")},
        {"ui/view.cpp", Third("\"web/bridge.h\"")},
        {"web/bridge.h", Third("<vector>")}},
       {{"screens/lobby/lobby_main.cpp", 0, EVERY_FOLDER_PLACED},
        {"screens/orphan.cpp", 0, EVERY_FOLDER_PLACED},
        {"stray.cpp", 0, EVERY_FOLDER_PLACED},
        {"third_party/lib.h", 0, EVERY_FOLDER_PLACED},
        {"ui/view.cpp", 3, EVERY_FOLDER_PLACED},
        {"web/bridge.h", 0, EVERY_FOLDER_PLACED}}},
      // Every allowed direction at once, and the things the reader must not take for includes.
      {"CleanTree",
       {{"app/main.cpp", Including({"\"app/scenes.h\"", "\"platform/sdl/backend.h\"",
                                    "\"screens/flow/scene_manager.h\"", "\"core/main.h\""})},
        {"app/scenes.h",
         Including({"\"screens/match/match_scene.h\"", "\"platform/examples/demo_scene.h\""})},
        {"screens/flow/scene_manager.h", Including({"\"screens/common/screen_controller.h\""})},
        {"screens/match/match_scene.h",
         Including({"\"screens/match/parts/slot.h\"", "\"screens/common/widgets.h\"",
                    "\"model/board.h\"", "\"platform/sdl/icon_set.h\""})},
        {"screens/match/parts/slot.h", Including({"\"../match_scene.h\"", "\"theme/kcolor.h\""})},
        {"screens/colors/settings_view.h", Including({"\"theme/color_registry.h\""})},
        {"screens/common/widgets.h", Including({"\"theme/kcolor.h\"", "\"ui/view.h\""})},
        {"screens/common/screen_controller.h", Including({"\"core/main.h\""})},
        {"theme/kcolor.h", Including({"\"ui/k_component.h\"", "\"theme/color_registry.h\""})},
        {"theme/color_registry.h", Including({"\"theme/kcolor.h\"", "\"core/defines.h\""})},
        {"ui/view.h", Including({"\"ui/k_component.h\"", "\"platform/ui.h\""})},
        {"ui/k_component.h", Including({"\"platform/component.h\""})},
        {"model/board.h", Including({"\"opponent/bot.h\"", "\"core/defines.h\""})},
        {"opponent/bot.h",
         Including({"\"opponent/hand_over.h\"", "\"opponent/native/kolumo_native.h\""})},
        {"opponent/hand_over.h", Including({"<atomic>", "\"core/relaxed_atomic.h\""})},
        {"opponent/native/kolumo_native.h", Including({"\"bot_kolumo.h\"", "<cstdint>"})},
        {"opponent/native/bot_kolumo.h", Including({"<array>"})},
        {"core/main.h", Including({"\"core/defines.h\"", "\"platform/services.h\""})},
        {"core/defines.h", Including({"<string_view>"})},
        {"core/relaxed_atomic.h", Including({"<atomic>"})},
        {"platform/sdl/backend.h", Including({"\"platform/runtime.h\""})},
        {"platform/sdl/icon_set.h", Including({"<string>"})},
        {"platform/sdl/window.cpp", Including({"\"platform/sdl/window.h\"", "<SDL.h>"})},
        {"platform/sdl/window.h", Including({"<SDL2/SDL_video.h>", "\"platform/canvas.h\""})},
        {"platform/examples/demo_scene.h", Including({"\"platform/runtime.h\""})},
        {"platform/runtime.h", Including({"\"platform/services.h\"", "\"platform/ui.h\""})},
        {"platform/services.h", Including({"<string>"})},
        {"platform/ui.h", Including({"\"platform/component.h\""})},
        {"platform/component.h", Including({"<memory>"})},
        {"platform/canvas.h", Including({"<vector>"})},
        {"fuzz/slot_fuzz.cpp", Including({"\"screens/match/match_scene.h\"", "\"fuzz/check.h\"",
                                          "\"tests/opponent/literal.h\""})},
        {"fuzz/check.h", Including({"<cstdio>"})},
        {"bench/idle_cost.cpp", Including({"<SDL.h>", "\"platform/sdl/window.h\"",
                                           "\"tests/opponent/literal.h\"", "\"model/board.h\""})},
        {"tests/opponent/literal.h", Including({"\"opponent/native/bot_kolumo.h\""})},
        {"tests/e2e/kolumo_test.cpp",
         Including({"\"app/scenes.h\"", "<SDL.h>", "\"screens/colors/settings_view.h\""})},
        {"model/strings.cpp",
         "const char* a = \"\\\n#include <SDL.h>\";\n"
         "const char* b = R\"x(a \"quoted\" word\nmore\n#include <SDL.h>\n)x\";\n"
         "const char* c = u8R\"(\nmore\n#include \"app/scenes.h\"\n)\";\n"},
        {"model/player.cpp",
         "#include \"model/board.h\"\n"
         "/* an include written out of use:\n"
         "#include \"screens/match/match_main.h\"\n"
         "*/\n"
         "// #include \"app/scenes.h\"\n"
         "const char* raw = R\"(\n#include <SDL.h>\n)\";\n"
         "const int thousand = 1'000;\n"
         "const char quote = '\"';\n"
         "#include \"opponent/bot.h\" /* a comment\n"
         "#include <SDL.h>\n"
         "*/\n"},
        // Not sources, or not ours.
        {"assets/fonts/readme.txt", "#include \"app/scenes.h\"\n"},
        {"docs/layers.md", "#include <SDL.h>\n"},
        {"build/release/CMakeCache.txt", "\n"},
        {"build/release/gen/moc.cpp", "#include \"app/scenes.h\"\n"},
        {"build/CMakeFiles/CompilerIdCXX/id.cpp", "#include <SDL.h>\n"},
        {"build/asan/configure_cut_short.cpp", "#include <SDL.h>\n"},
        {".git/hooks/x.cpp", "#include <SDL.h>\n"},
        {"web/node_modules/pkg/lib.c", "#include <SDL.h>\n"}},
       {}},
  };
}

class LayeringCase : public ::testing::TestWithParam<Case> {
 protected:
  void SetUp() override {
    root_ = fs::temp_directory_path() /
            ("kolumo_layering_" + std::to_string(::getpid()) + "_" + GetParam().name);
    fs::remove_all(root_);
  }
  void TearDown() override { fs::remove_all(root_); }
  void Write(const File& file) {
    fs::create_directories((root_ / file.path).parent_path());
    std::ofstream(root_ / file.path, std::ios::binary) << file.text;
  }
  fs::path root_;
};

TEST_P(LayeringCase, RefusesEachWrongIncludeWithItsFileLineAndRule) {
  for (const File& file : GetParam().files)
    Write(file);
  const Tree tree(root_);
  const std::vector<Break> breaks = tree.Breaks();
  std::vector<Expected> found;
  for (const Break& b : breaks) {
    found.push_back({b.file, b.line, b.rule});
    // The sentence names the file, the line and the rule.
    const std::string where = b.line ? b.file + ":" + std::to_string(b.line) + ": " : b.file + ": ";
    EXPECT_EQ(b.text.substr(0, where.size()), where) << b.text;
    EXPECT_NE(b.text.find(std::string(b.rule)), std::string::npos) << b.text;
  }
  const auto same = [](const Expected& a, const Expected& b) {
    return a.file == b.file && a.line == b.line && a.rule == b.rule;
  };
  const std::vector<Expected>& expected = GetParam().breaks;
  const bool match = found.size() == expected.size() &&
                     std::equal(found.begin(), found.end(), expected.begin(), same);
  std::string want;
  for (const Expected& e : expected)
    want += e.file + ":" + std::to_string(e.line) + ": " + std::string(e.rule) + "\n";
  EXPECT_TRUE(match) << "expected:\n"
                     << (want.empty() ? "nothing\n" : want) << "found:\n"
                     << (breaks.empty() ? "nothing\n" : Listed(breaks));
}

INSTANTIATE_TEST_SUITE_P(Trees, LayeringCase, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<Case>& info) {
                           return info.param.name;
                         });

// The sentence of a break, whole: what a developer reads when the test fails.
TEST(LayeringSentence, NamesTheIncludeTheWayThroughTheHeadersAndTheRule) {
  const fs::path root =
      fs::temp_directory_path() / ("kolumo_layering_" + std::to_string(::getpid()) + "_sentence");
  fs::remove_all(root);
  const auto write = [&root](const std::string& path, const std::string& text) {
    fs::create_directories((root / path).parent_path());
    std::ofstream(root / path, std::ios::binary) << text;
  };
  write("model/board.h", Third("\"screens/match/match_main.h\""));
  write("screens/menu/menu.cpp", Third("\"platform/sdl/icon_set.h\""));
  write("platform/sdl/icon_set.h", Including({"\"platform/sdl/window.h\""}));
  write("platform/sdl/window.h", Including({"<cstdint>", "<SDL.h>"}));
  const std::vector<Break> breaks = Tree(root).Breaks();
  fs::remove_all(root);
  ASSERT_EQ(breaks.size(), 2u) << Listed(breaks);
  EXPECT_EQ(breaks[0].text,
            "model/board.h:3: includes \"screens/match/match_main.h\", but an include points "
            "only down the layer table or within its own folder.");
  EXPECT_EQ(breaks[1].text,
            "screens/menu/menu.cpp:3: includes \"platform/sdl/icon_set.h\", which reaches "
            "<SDL.h> through platform/sdl/icon_set.h -> platform/sdl/window.h:3, but only "
            "platform/sdl includes SDL (and bench/, for its bare-loop baselines).");
}

}  // namespace
