// The settings files under the real program: nothing the player chose is lost, and nothing the
// game could not read is replaced unread.
//   - A table of damaged data folders (both settings files unreadable, truncated, of the wrong
//     JSON type, a link of every kind, a FIFO, a device, a folder, valid): each run starts,
//     changes a setting on the setup screen and on the colors screen, and quits; then each file
//     is saved, moved aside and saved, saved through its link, or left where it is, with a line
//     that says so.
//   - The close button and the four stop signals on the colors screen after a pick each keep
//     the pick; a scripted run cut short says so and ends with status 1.
//   - kill -9 in a loop during saves leaves no temporary file after the next start.
//   - A FIFO or a NUL byte where the program writes or reads a script's files is refused, and a
//     data folder that cannot be made or written is named with what to do.
// Every run is waited for with a hang guard only; signals wait for a marker file the script
// writes once the pick is made.
#include <signal.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "platform/services.h"
#include "tests/common/program.h"
#include "tests/reliability/scratch_disk.h"
#include "tests/reliability/window_closer.h"

namespace kolumo_test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Far beyond any run here, even under the sanitizers on a loaded machine: only a hang fails it.
constexpr auto HANG_GUARD = 120s;

constexpr const char* SETTINGS = "match_settings.json";
constexpr const char* THEME = "color_settings.json";

// A width on the setup screen, a match started (the match settings are saved), a board color
// picked and the colors screen left (the theme is saved).
constexpr const char* CHANGE_BOTH = R"(wait 0.5
tap MainMenu/Page/Buttons/Play
wait 0.5
tap MatchSetup/Page/Width/Buttons/5
tap MatchSetup/Page/Start
wait 0.5
tap Match/Actions/Close
wait 0.5
tap MainMenu/Page/Buttons/Settings
wait 0.5
tap Settings/Page/Colors/Line6/Board
wait 0.4
tap Settings/ColorDialog/Content/Picker
wait 0.2
tap Settings/ColorDialog/Content/Done
wait 0.4
tap Settings/Page/Header/Back
wait 0.5
quit
)";

// The same pick, then a marker file, and then the run goes on until it is stopped.
constexpr const char* PICK_AND_WAIT = R"(wait 0.5
tap MainMenu/Page/Buttons/Settings
wait 0.5
tap Settings/Page/Colors/Line6/Board
wait 0.4
tap Settings/ColorDialog/Content/Picker
wait 0.2
tap Settings/ColorDialog/Content/Done
wait 0.4
dump READY
wait 100000
)";

constexpr const char* OLD_SETTINGS =
    R"({"Piece":2,"Opponent":1,"Timer":1,"Time":6,"AITime":0,"Rules":0,"boardHeight":8,)"
    R"("boardWidth":9,"winRow":4})";

// A whole theme file with every one of its 14 colors set to one value.
std::string OldTheme() {
  std::string text = "{";
  for (const char* member :
       {"bg_main", "bg_secondary", "fg_main", "fg_secondary", "board", "board_slot",
        "first_piece", "second_piece", "button_common_bg", "button_common_fg",
        "button_special_bg", "button_special_fg", "button_selected_bg", "button_selected_fg"}) {
    if (text.size() > 1) text += ',';
    text += std::string("\"") + member + "\":{\"key\":\"" + member +
            "\",\"r\":0.2,\"g\":0.4,\"b\":0.6,\"a\":1}";
  }
  return text + "}";
}

std::string OldText(const char* file) {
  return std::string(file) == SETTINGS ? OLD_SETTINGS : OldTheme();
}

void Write(const fs::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

fs::file_type TypeOf(const fs::path& path) {
  std::error_code ec;
  return fs::symlink_status(path, ec).type();
}

// The record of one member in a theme file's text: "board":{...}.
std::string Member(const std::string& theme, const std::string& member) {
  const std::size_t from = theme.find("\"" + member + "\":{");
  if (from == std::string::npos) return "<no " + member + ">";
  return theme.substr(from, theme.find('}', from) + 1 - from);
}

// The temporary files of the store's pattern in a folder.
std::vector<std::string> Temporaries(const fs::path& folder) {
  std::vector<std::string> found;
  std::error_code ec;
  for (auto it = fs::directory_iterator(folder, ec); !ec && it != fs::directory_iterator();
       it.increment(ec)) {
    const std::string name = it->path().filename().string();
    for (const char* file : {SETTINGS, THEME})
      if (name.size() == std::string(file).size() + 8 && name.rfind("." + std::string(file) + ".", 0) == 0)
        found.push_back(name);
  }
  return found;
}

// Where the tests run the program from: a fresh folder with the data folder in it.
class ProgramRuns : public ::testing::Test {
 protected:
  fs::path Data() const { return work_.Path() / "data"; }
  fs::path Work() const { return work_.Path(); }
  fs::path Log() const { return work_.Path() / "kolumo.log"; }

  void SetUp() override { fs::create_directories(Data()); }

  // Starts the program offscreen (or in a window) with the script, on the data folder; `prefix`
  // runs it through another program first (env, setpriv), `args` are more options.
  void Start(const std::string& script, std::vector<std::string> args = {},
             std::vector<std::string> prefix = {}, bool offscreen = true) {
    Write(Work() / "run.txt", script);
    std::vector<std::string> all = prefix;
    all.push_back(KOLUMO_EXE);
    if (offscreen) all.push_back("--offscreen");
    if (args.empty()) args = {"--data-dir", Data().string()};
    all.insert(all.end(), args.begin(), args.end());
    all.push_back("--script");
    all.push_back((Work() / "run.txt").string());
    const std::string executable = all.front();
    all.erase(all.begin());
    std::string why;
    ASSERT_TRUE(program_.Start(executable, all, Log(), why)) << why;
  }

  // Runs to the end; the exit, and what it printed.
  Program::Exit Run(const std::string& script, std::vector<std::string> args = {},
                    std::vector<std::string> prefix = {}) {
    Start(script, std::move(args), std::move(prefix));
    if (HasFatalFailure()) return {};
    const Program::Exit exit = program_.Wait(HANG_GUARD);
    EXPECT_TRUE(exit.exited) << "it did not end by itself:\n" << ReadBytes(Log());
    EXPECT_EQ(SanitizerReport(Log()), "");
    return exit;
  }

  // As an ordinary user where the tests run as root, whom no permission bit binds.
  std::vector<std::string> AsOrdinaryUser() {
    if (::geteuid() != 0) return {};
    fs::permissions(Data(), fs::perms::all);
    fs::permissions(Work(), fs::perms::all);
    return {"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups", "--"};
  }

  platform::TemporaryDataFolder work_;
  Program program_;
};

// What the reference run, on a data folder with no files, writes.
struct Reference {
  std::string settings;
  std::string board;  // the picked board color's record
};

const Reference& ReferenceRun() {
  static const Reference reference = [] {
    platform::TemporaryDataFolder work;
    const fs::path data = work.Path() / "data";
    Write(work.Path() / "run.txt", CHANGE_BOTH);
    Program program;
    std::string why;
    Reference r;
    if (!program.Start(KOLUMO_EXE,
                       {"--offscreen", "--data-dir", data.string(), "--script",
                        (work.Path() / "run.txt").string()},
                       work.Path() / "log", why))
      return r;
    program.Wait(HANG_GUARD);
    r.settings = ReadBytes(data / SETTINGS);
    r.board = Member(ReadBytes(data / THEME), "board");
    return r;
  }();
  return reference;
}

// ---- Damaged data folders -----------------------------------------------------------------------

enum class Outcome {
  Saved,         // the file holds the new choices
  MovedAside,    // the old file is NAME.bad, the new choices are in NAME
  ThroughLink,   // the name is still a link, and its target holds the new choices
  TargetAside,   // the same, and the old target is beside it as TARGET.bad
  LeftAlone,     // never read or written: the name is as it was
};

struct Damage {
  const char* name;
  // Makes the damage at `at` (the settings file's path), with `old` its valid old text and
  // `elsewhere` a folder for link targets; false when this machine cannot make it.
  std::function<bool(const fs::path& at, const std::string& old, const fs::path& elsewhere)> make;
  Outcome outcome;
  const char* line;  // a part of the line the run must print about each file
  bool ordinaryUser = false;
};

void PrintTo(const Damage& damage, std::ostream* out) {
  *out << damage.name;
}

std::string PrintName(const ::testing::TestParamInfo<Damage>& info) {
  std::string name;
  bool upper = true;
  for (const char* c = info.param.name; *c; ++c) {
    if (!std::isalnum(static_cast<unsigned char>(*c))) {
      upper = true;
    } else {
      name += upper ? static_cast<char>(std::toupper(static_cast<unsigned char>(*c))) : *c;
      upper = false;
    }
  }
  return name;
}

bool LinkTo(const fs::path& at, const fs::path& target) {
  std::error_code ec;
  fs::create_symlink(target, at, ec);
  return !ec;
}

const Damage DAMAGES[] = {
    {"valid", [](const fs::path& at, const std::string& old, const fs::path&) {
       Write(at, old);
       return true;
     }, Outcome::Saved, nullptr},
    {"no read permission",
     [](const fs::path& at, const std::string& old, const fs::path&) {
       Write(at, old);
       return ::chmod(at.c_str(), 0) == 0;
     },
     Outcome::MovedAside, "cannot be read (Permission denied)", true},
    {"truncated",
     [](const fs::path& at, const std::string& old, const fs::path&) {
       Write(at, old.substr(0, old.size() / 2));
       return true;
     },
     Outcome::MovedAside, "cannot be used (it is not valid JSON)"},
    {"a JSON array",
     [](const fs::path& at, const std::string&, const fs::path&) {
       Write(at, "[1,2,3]");
       return true;
     },
     Outcome::MovedAside, "cannot be used (it is JSON, but not an object"},
    {"a link to a valid file",
     [](const fs::path& at, const std::string& old, const fs::path& elsewhere) {
       Write(elsewhere / ("mine-" + at.filename().string()), old);
       return LinkTo(at, elsewhere / ("mine-" + at.filename().string()));
     },
     Outcome::ThroughLink, nullptr},
    {"a link to a truncated file",
     [](const fs::path& at, const std::string& old, const fs::path& elsewhere) {
       Write(elsewhere / ("mine-" + at.filename().string()), old.substr(0, 10));
       return LinkTo(at, elsewhere / ("mine-" + at.filename().string()));
     },
     Outcome::TargetAside, "cannot be used (it is not valid JSON)"},
    {"a link to dev zero",
     [](const fs::path& at, const std::string&, const fs::path&) {
       return LinkTo(at, "/dev/zero");
     },
     Outcome::LeftAlone, "is not read: it is a link to a character device (/dev/zero)"},
    {"a link to dev urandom",
     [](const fs::path& at, const std::string&, const fs::path&) {
       return LinkTo(at, "/dev/urandom");
     },
     Outcome::LeftAlone, "is not read: it is a link to a character device (/dev/urandom)"},
    {"a dangling link",
     [](const fs::path& at, const std::string&, const fs::path& elsewhere) {
       return LinkTo(at, elsewhere / "gone.json");
     },
     Outcome::LeftAlone, "is not read: it is a link to nothing (dangling)"},
    {"a looping link",
     [](const fs::path& at, const std::string&, const fs::path&) {
       return LinkTo(at, at);
     },
     Outcome::LeftAlone, "is not read: it is a link that loops"},
    {"a link to a folder",
     [](const fs::path& at, const std::string&, const fs::path& elsewhere) {
       return LinkTo(at, elsewhere);
     },
     Outcome::LeftAlone, "is not read: it is a link to a folder"},
    {"a FIFO",
     [](const fs::path& at, const std::string&, const fs::path&) {
       return ::mkfifo(at.c_str(), 0644) == 0;
     },
     Outcome::LeftAlone, "is not read: it is a FIFO, not a file"},
    {"a device",
     [](const fs::path& at, const std::string&, const fs::path&) {
       return ::mknod(at.c_str(), S_IFCHR | 0644, makedev(1, 5)) == 0;
     },
     Outcome::LeftAlone, "is not read: it is a character device, not a file"},
    {"a folder",
     [](const fs::path& at, const std::string&, const fs::path&) {
       return fs::create_directory(at);
     },
     Outcome::LeftAlone, "is not read: it is a folder, not a file"},
};

class DamagedDataFolder : public ProgramRuns, public ::testing::WithParamInterface<Damage> {};

TEST_P(DamagedDataFolder, KeepsWhatItCouldNotReadAndSavesTheNewChoicesWhereItCan) {
  const Damage& damage = GetParam();
  const Reference& reference = ReferenceRun();
  ASSERT_NE(reference.settings.find("\"boardWidth\":5"), std::string::npos)
      << "the reference run chose a width of 5";
  const fs::path elsewhere = Work() / "elsewhere";
  fs::create_directories(elsewhere);
  for (const char* file : {SETTINGS, THEME})
    if (!damage.make(Data() / file, OldText(file), elsewhere))
      GTEST_SKIP() << "this machine cannot make " << damage.name;
  struct Before {
    fs::file_type type;
    fs::path link;
  };
  std::map<std::string, Before> before;
  for (const char* file : {SETTINGS, THEME}) {
    const fs::path at = Data() / file;
    before[file] = {TypeOf(at), fs::is_symlink(at) ? fs::read_symlink(at) : fs::path()};
  }
  const std::vector<std::string> prefix =
      damage.ordinaryUser ? AsOrdinaryUser() : std::vector<std::string>{};
  fs::permissions(elsewhere, fs::perms::all);

  const Program::Exit exit = Run(CHANGE_BOTH, {}, prefix);
  const std::string log = ReadBytes(Log());
  EXPECT_EQ(exit.status, 0) << log;

  for (const char* file : {SETTINGS, THEME}) {
    SCOPED_TRACE(file);
    const fs::path at = Data() / file;
    const bool settings = std::string(file) == SETTINGS;
    // What the new choices look like in the file that holds them: over the old values where
    // the old file was read, over the defaults where it was not.
    const bool readTheOld =
        damage.outcome == Outcome::Saved || damage.outcome == Outcome::ThroughLink;
    auto holdsTheChoice = [&](const fs::path& path) {
      const std::string text = ReadBytes(path);
      if (settings) {
        EXPECT_NE(text.find("\"boardWidth\":5"), std::string::npos) << text;
        EXPECT_NE(text.find(readTheOld ? "\"boardHeight\":8" : "\"boardHeight\":6"),
                  std::string::npos)
            << text;
      } else if (readTheOld) {
        EXPECT_NE(Member(text, "board"), Member(OldTheme(), "board")) << text;
        EXPECT_EQ(Member(text, "bg_main"), Member(OldTheme(), "bg_main")) << text;
      } else {
        EXPECT_EQ(Member(text, "board"), reference.board) << text;
      }
    };
    const fs::path target = before[file].link.empty() ? at : before[file].link;
    switch (damage.outcome) {
      case Outcome::Saved:
        EXPECT_EQ(TypeOf(at), fs::file_type::regular);
        holdsTheChoice(at);
        EXPECT_FALSE(fs::exists(at.string() + ".bad"));
        break;
      case Outcome::MovedAside:
        EXPECT_EQ(TypeOf(at), fs::file_type::regular);
        holdsTheChoice(at);
        if (damage.ordinaryUser) ::chmod((at.string() + ".bad").c_str(), 0644);
        EXPECT_NE(ReadBytes(at.string() + ".bad"), "<missing>") << "the old file, kept";
        if (!damage.ordinaryUser) {
          const std::string old = ReadBytes(at.string() + ".bad");
          EXPECT_TRUE(old == "[1,2,3]" || OldText(file).rfind(old, 0) == 0) << old;
        } else {
          EXPECT_EQ(ReadBytes(at.string() + ".bad"), OldText(file));
        }
        break;
      case Outcome::ThroughLink:
      case Outcome::TargetAside:
        EXPECT_TRUE(fs::is_symlink(at));
        EXPECT_EQ(fs::read_symlink(at), before[file].link);
        holdsTheChoice(target);
        EXPECT_EQ(fs::exists(target.string() + ".bad"), damage.outcome == Outcome::TargetAside);
        EXPECT_FALSE(fs::exists(at.string() + ".bad"));
        break;
      case Outcome::LeftAlone:
        EXPECT_EQ(TypeOf(at), before[file].type) << "left where it is";
        if (!before[file].link.empty()) {
          EXPECT_EQ(fs::read_symlink(at), before[file].link);
        }
        EXPECT_FALSE(fs::exists(at.string() + ".bad"));
        EXPECT_FALSE(fs::exists(elsewhere / "gone.json")) << "no file made at a link's end";
        break;
    }
    if (damage.line) {
      EXPECT_NE(log.find("\"" + at.string() + "\" " + damage.line), std::string::npos)
          << damage.line << "\n" << log;
    }
    if (damage.outcome == Outcome::LeftAlone) {
      EXPECT_NE(log.find("not saved to " + std::string(file)), std::string::npos) << log;
    }
    EXPECT_EQ(Temporaries(Data()), std::vector<std::string>{});
    EXPECT_EQ(Temporaries(elsewhere), std::vector<std::string>{});
  }
  if (!damage.line) {
    EXPECT_EQ(log.find("warning"), std::string::npos) << log;
  }
}

INSTANTIATE_TEST_SUITE_P(Kinds, DamagedDataFolder, ::testing::ValuesIn(DAMAGES), PrintName);

// ---- Stopped on the colors screen ---------------------------------------------------------------

struct Stop {
  const char* name;
  int signal;  // 0: the window's close button
  const char* cause;
};

void PrintTo(const Stop& stop, std::ostream* out) {
  *out << stop.name;
}

class StopOnTheColorsScreen : public ProgramRuns, public ::testing::WithParamInterface<Stop> {};

TEST_P(StopOnTheColorsScreen, KeepsThePickAndSaysTheRunWasCutShort) {
  const Stop& stop = GetParam();
  const bool window = stop.signal == 0;
  if (window && !std::getenv("KOLUMO_REAL_WINDOW"))
    GTEST_SKIP() << "needs a real X window; ctest runs it under xvfb-run";
  Write(Data() / THEME, OldTheme());
  if (window) {
    // The D-Bus library that SDL's X11 driver loads keeps an allocation to exit (see the
    // shutdown test); this run's own leaks are the offscreen runs'.
    const char* asan = std::getenv("ASAN_OPTIONS");
    ::setenv("ASAN_OPTIONS", (std::string(asan ? asan : "") + ":detect_leaks=0").c_str(), 1);
  }
  std::string script = PICK_AND_WAIT;
  script.replace(script.find("READY"), 5, (Work() / "ready.json").string());
  Start(script, {"--data-dir", Data().string()}, {}, !window);
  if (HasFatalFailure()) return;
  // The script writes the marker once the pick is made; only then is the program stopped.
  ASSERT_TRUE(AwaitFile(Work() / "ready.json", HANG_GUARD)) << ReadBytes(Log());
  ASSERT_EQ(ReadBytes(Data() / THEME), OldTheme()) << "nothing saved before the stop";
  if (window) {
    std::string why;
    ASSERT_TRUE(AskToClose("Kolumo", why)) << why;
  } else {
    program_.Signal(stop.signal);
  }
  if (window) program_.MarkTold();
  const Program::Exit exit = program_.Wait(HANG_GUARD);
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(exit.took).count();
  std::printf("%s on the colors screen: the program ended %lld ms after it was told to\n",
              stop.name, static_cast<long long>(ms));
  RecordProperty("stop_ms", static_cast<int>(ms));
  const std::string log = ReadBytes(Log());
  EXPECT_TRUE(exit.exited) << log;
  EXPECT_EQ(exit.status, 1) << log;
  EXPECT_NE(log.find(std::string("wait 100000: cut short by ") + stop.cause), std::string::npos)
      << log;
  EXPECT_EQ(SanitizerReport(Log()), "");
  const std::string theme = ReadBytes(Data() / THEME);
  EXPECT_NE(Member(theme, "board"), Member(OldTheme(), "board")) << "the pick is kept";
  EXPECT_EQ(Member(theme, "bg_main"), Member(OldTheme(), "bg_main")) << "the rest as it was";
}

INSTANTIATE_TEST_SUITE_P(Ways, StopOnTheColorsScreen,
                         ::testing::Values(Stop{"CloseButton", 0, "closing the window"},
                                           Stop{"Sigterm", SIGTERM, "SIGTERM"},
                                           Stop{"Sigint", SIGINT, "SIGINT"},
                                           Stop{"Sighup", SIGHUP, "SIGHUP"},
                                           Stop{"Sigquit", SIGQUIT, "SIGQUIT"}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- kill -9 during saves -----------------------------------------------------------------------

TEST_F(ProgramRuns, KillsDuringSavesLeaveNoTemporaryFileAfterTheNextStart) {
  // Every Back on the colors screen saves the theme.
  std::string script = "wait 0.5\n";
  for (int i = 0; i < 400; ++i)
    script += "tap MainMenu/Page/Buttons/Settings\nwait 0.3\ntap Settings/Page/Header/Back\nwait 0.3\n";
  script += "quit\n";

  int left = 0;
  for (int run = 0; run < 12; ++run) {
    Start(script);
    if (HasFatalFailure()) return;
    // Killed the moment a save's temporary file is seen, or after the first saves.
    bool killed = false;
    const auto deadline = Program::Clock::now() + HANG_GUARD;
    while (!killed && Program::Clock::now() < deadline) {
      if (!Temporaries(Data()).empty()) {
        program_.Signal(SIGKILL);
        killed = true;
      }
      siginfo_t ended{};  // looked at, not reaped: Wait() does that
      if (!killed && ::waitid(P_PID, static_cast<id_t>(program_.Pid()), &ended,
                              WEXITED | WNOHANG | WNOWAIT) == 0 &&
          ended.si_pid != 0)
        break;
    }
    const Program::Exit exit = program_.Wait(HANG_GUARD);
    ASSERT_TRUE(killed) << "the run ended before a save was seen:\n" << ReadBytes(Log());
    EXPECT_EQ(exit.signal, SIGKILL);
    left += static_cast<int>(Temporaries(Data()).size());
    // A save cut short never leaves half a file: the theme is there whole, or not yet there.
    const std::string theme = ReadBytes(Data() / THEME);
    EXPECT_TRUE(theme == "<missing>" || (theme.front() == '{' && theme.back() == '}')) << theme;
  }
  std::printf("%d temporary files were left by 12 runs killed during a save\n", left);
  RecordProperty("temporary_files_left", left);

  // A minute later (their times put back), the next start removes them all; a temporary file
  // another instance is writing just now stays.
  for (const std::string& name : Temporaries(Data()))
    fs::last_write_time(Data() / name, fs::file_time_type::clock::now() - 2min);
  Write(Data() / ".match_settings.json.Abc123", "a leftover of the kind the issue found");
  ::chmod((Data() / ".match_settings.json.Abc123").c_str(), 0600);
  fs::last_write_time(Data() / ".match_settings.json.Abc123",
                      fs::file_time_type::clock::now() - 2min);
  Write(Data() / ".color_settings.json.Now123", "being written by another instance");
  const Program::Exit exit = Run("quit\n");
  EXPECT_EQ(exit.status, 0) << ReadBytes(Log());
  EXPECT_EQ(Temporaries(Data()), std::vector<std::string>{".color_settings.json.Now123"});
}

// ---- What is refused at once --------------------------------------------------------------------

struct Refusal {
  const char* name;
  // Makes what the case needs in `work` and returns the script; `args` may be changed.
  std::function<std::string(const fs::path& work, std::vector<std::string>& args)> make;
  const char* message;  // a part of what the program prints
};

const Refusal REFUSALS[] = {
    {"ScriptIsAFifo",
     [](const fs::path& work, std::vector<std::string>& args) {
       ::mkfifo((work / "fifo.txt").c_str(), 0644);
       args = {"--data-dir", (work / "data").string(), "--script", (work / "fifo.txt").string()};
       return std::string();
     },
     "cannot read the script file \"WORK/fifo.txt\": it is a FIFO, not a file."},
    {"ScreenshotIsAFifo",
     [](const fs::path& work, std::vector<std::string>&) {
       ::mkfifo((work / "shot.png").c_str(), 0644);
       return "wait 0.1\nscreenshot " + (work / "shot.png").string() + "\nquit\n";
     },
     "run.txt:2: screenshot WORK/shot.png: cannot write \"WORK/shot.png\": it is a FIFO, not a "
     "file."},
    {"DumpIsAFifo",
     [](const fs::path& work, std::vector<std::string>&) {
       ::mkfifo((work / "tree.json").c_str(), 0644);
       return "wait 0.1\ndump " + (work / "tree.json").string() + "\nquit\n";
     },
     "run.txt:2: dump WORK/tree.json: cannot write \"WORK/tree.json\": it is a FIFO, not a file."},
    {"ScreenshotIsAFolder",
     [](const fs::path& work, std::vector<std::string>&) {
       fs::create_directory(work / "shot.png");
       return "screenshot " + (work / "shot.png").string() + "\nquit\n";
     },
     "it is a folder, not a file."},
    {"ScreenshotNameWithANul",
     [](const fs::path& work, std::vector<std::string>&) {
       return "wait 0.1\nscreenshot " + (work / "a").string() + std::string(1, '\0') +
              "b.png\nquit\n";
     },
     "run.txt:2: the screenshot file \"WORK/a\\x00b.png\" holds a NUL byte"},
    {"DumpNameWithANul",
     [](const fs::path& work, std::vector<std::string>&) {
       return "dump \"" + (work / "a").string() + std::string(1, '\0') + ".json\"\nquit\n";
     },
     "the dump file \"WORK/a\\x00.json\" holds a NUL byte"},
};

void PrintTo(const Refusal& c, std::ostream* out) {
  *out << c.name;
}

class RefusedAtOnce : public ProgramRuns, public ::testing::WithParamInterface<Refusal> {};

TEST_P(RefusedAtOnce, WithAClearMessageAndStatusOne) {
  std::vector<std::string> args;
  const std::string script = GetParam().make(Work(), args);
  if (args.empty()) {
    Write(Work() / "run.txt", script);
    args = {"--data-dir", Data().string(), "--script", (Work() / "run.txt").string()};
  }
  args.insert(args.begin(), "--offscreen");
  std::string why;
  ASSERT_TRUE(program_.Start(KOLUMO_EXE, args, Log(), why)) << why;
  const Program::Exit exit = program_.Wait(HANG_GUARD);
  std::string message = GetParam().message;
  for (std::size_t at; (at = message.find("WORK")) != std::string::npos;)
    message.replace(at, 4, Work().string());
  const std::string log = ReadBytes(Log());
  EXPECT_TRUE(exit.exited) << "it hung:\n" << log;
  EXPECT_EQ(exit.status, 1) << log;
  EXPECT_NE(log.find(message), std::string::npos) << message << "\n" << log;
  EXPECT_EQ(SanitizerReport(Log()), "");
  EXPECT_FALSE(fs::exists(Work() / "a")) << "no file named by the part before the NUL";
}

INSTANTIATE_TEST_SUITE_P(Paths, RefusedAtOnce, ::testing::ValuesIn(REFUSALS),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- A data folder the game cannot use ----------------------------------------------------------

struct Folder {
  const char* name;
  // Makes the trouble in `work`; returns the arguments (and sets the prefix) of the run.
  std::function<std::vector<std::string>(const fs::path& work, std::vector<std::string>& prefix)>
      make;
  const char* warning;  // a part of the warning, WORK for the work folder
};

const Folder FOLDERS[] = {
    {"AFileGivenAsTheFolder",
     [](const fs::path& work, std::vector<std::string>&) {
       Write(work / "data", "mine");
       return std::vector<std::string>{"--data-dir", (work / "data").string()};
     },
     "warning: the data folder \"WORK/data\" cannot be made: \"WORK/data\" is there and is not "
     "a folder. Move it away, or choose another folder with --data-dir DIR; settings will not "
     "be kept."},
    {"AFileOnTheWayToTheFolder",
     [](const fs::path& work, std::vector<std::string>&) {
       Write(work / "data", "mine");
       return std::vector<std::string>{"--data-dir", (work / "data" / "kolumo").string()};
     },
     "\"WORK/data\" is there and is not a folder. Move it away"},
    {"AFileAtThePerUserFolder",
     [](const fs::path& work, std::vector<std::string>& prefix) {
       fs::create_directories(work / "home/.local/share/Kolumo");
       Write(work / "home/.local/share/Kolumo/Kolumo", "mine");
       prefix = {"/usr/bin/env", "-u", "XDG_DATA_HOME", "HOME=" + (work / "home").string()};
       return std::vector<std::string>{};
     },
     "warning: the data folder \"WORK/home/.local/share/Kolumo/Kolumo\" cannot be made: "
     "\"WORK/home/.local/share/Kolumo/Kolumo\" is there and is not a folder. Move it away"},
    {"AFileAboveThePerUserFolder",
     [](const fs::path& work, std::vector<std::string>& prefix) {
       fs::create_directories(work / "home/.local/share");
       Write(work / "home/.local/share/Kolumo", "mine");
       prefix = {"/usr/bin/env", "-u", "XDG_DATA_HOME", "HOME=" + (work / "home").string()};
       return std::vector<std::string>{};
     },
     "WORK/home/.local/share/Kolumo/Kolumo"},
    {"Proc",
     [](const fs::path&, std::vector<std::string>&) {
       return std::vector<std::string>{"--data-dir", "/proc"};
     },
     "warning: cannot write to the data folder \"/proc\" (it takes no new files: No such file or "
     "directory); settings will not be kept."},
};

void PrintTo(const Folder& c, std::ostream* out) {
  *out << c.name;
}

class UnusableDataFolder : public ProgramRuns, public ::testing::WithParamInterface<Folder> {};

TEST_P(UnusableDataFolder, IsNamedWithWhatToDoAndTheGamePlaysOn) {
  fs::remove(Data());
  std::vector<std::string> prefix;
  std::vector<std::string> args = GetParam().make(Work(), prefix);
  if (args.empty()) args = {"--data-dir", ""};  // the per-user folder: no --data-dir at all
  if (args[1].empty()) args.clear();
  // The colors screen left: its save has nowhere to go, and says so.
  Start("wait 0.5\ntap MainMenu/Page/Buttons/Settings\nwait 0.5\ntap Settings/Page/Header/Back\n"
        "wait 0.5\nquit\n",
        args.empty() ? std::vector<std::string>{"--size", "540x960"} : args, prefix);
  if (HasFatalFailure()) return;
  const Program::Exit exit = program_.Wait(HANG_GUARD);
  std::string warning = GetParam().warning;
  for (std::size_t at; (at = warning.find("WORK")) != std::string::npos;)
    warning.replace(at, 4, Work().string());
  const std::string log = ReadBytes(Log());
  EXPECT_TRUE(exit.exited) << log;
  EXPECT_EQ(exit.status, 0) << "the game plays on\n" << log;
  EXPECT_NE(log.find(warning), std::string::npos) << warning << "\n" << log;
  EXPECT_NE(log.find("The theme was not saved to color_settings.json"), std::string::npos) << log;
  EXPECT_EQ(SanitizerReport(Log()), "");
}

INSTANTIATE_TEST_SUITE_P(Folders, UnusableDataFolder, ::testing::ValuesIn(FOLDERS),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kolumo_test
