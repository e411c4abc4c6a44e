// A match survives the program's end, through the real program offscreen: five moves against the
// computer, the program ended (SIGTERM, kill -9 between two moves, or its own end), started again
// and Continue tapped. The board with its move numbers, whose turn it is and the clocks are then
// as they were; the game is played on to its end and shows in the statistics. A damaged or
// foreign kept file leaves the menu without Continue, is moved aside, and touches neither
// settings file.
//
// The runs wait for their marker files, never for a time: the first run dumps its screen after
// the fifth move and then waits in game time until it is ended. A clock that runs when the
// program is ended goes on to the moment of the end, and the kept file holds exactly that: the
// restored clock is checked against the file, and against the screen before the end where
// nothing ran between the two (the waiting side's clock, and every clock of a run that ended
// itself). Every run keeps its scripts, dumps, screenshots and data folder in
// <build>/e2e-artifacts/<test>/.
#include <signal.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/json.h"
#include "tests/common/program.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using kolumo_test::Program;
using kolumo_test::ReadBytes;

// A hang guard, far beyond what a run takes on a loaded machine with sanitizers.
constexpr auto HANG_GUARD = 300s;

// The computer opens on 7 x 6 with 30 minutes each: the setup shows these choices, written in
// another order and spacing than the setup's Start writes them, so that its write shows.
constexpr const char* MATCH_SETTINGS_BEFORE =
    R"({ "winRow": 4, "boardWidth": 7, "boardHeight": 6, "Time": 30, "Timer": 1, "Opponent": 2, )"
    R"("Piece": 2 })";
// A whole theme of the player's own, which nothing here may touch.
const std::string THEME = [] {
  std::string text = "{";
  for (const char* member :
       {"bg_main", "bg_secondary", "fg_main", "fg_secondary", "board", "board_slot", "first_piece",
        "second_piece", "button_common_bg", "button_common_fg", "button_special_bg",
        "button_special_fg", "button_selected_bg", "button_selected_fg"}) {
    if (text.size() > 1) text += ',';
    text += std::string("\"") + member + "\":{\"key\":\"" + member +
            "\",\"r\":0.2,\"g\":0.4,\"b\":0.6,\"a\":1}";
  }
  return text + "}";
}();

// The computer opens at level 1 (the rest of the choices come from the settings file); the person
// answers at the edges, so nobody can win in five moves; after the fifth move the person is to
// move.
constexpr const char* FIVE_MOVES = R"(wait 0.5
tap MainMenu/Page/Buttons/Play
wait 0.5
tap MatchSetup/Page/Level/Buttons/1
tap MatchSetup/Page/Start
wait 0.5
idle 120
tap "Match/Board/Frame/Empty/Row 0/Cell 0"
idle 120
tap "Match/Board/Frame/Empty/Row 0/Cell 6"
idle 120
dump @before.json
)";

// An object of a dump: whether it is active, and its text.
struct Seen {
  bool active = false;
  std::optional<std::string> text;
};
using Dump = std::map<std::string, Seen>;

std::optional<Dump> ReadDump(const fs::path& file) {
  const auto json = platform::ParseOrderedJson(ReadBytes(file));
  if (!json || !json->contains("objects")) return std::nullopt;
  Dump dump;
  for (const auto& o : (*json)["objects"]) {
    Seen seen;
    seen.active = o.value("active", false);
    if (o.contains("text")) seen.text = o["text"].get<std::string>();
    dump[o.value("path", "")] = seen;
  }
  return dump;
}

std::string Text(const Dump& dump, const std::string& path) {
  const auto found = dump.find(path);
  return found == dump.end() || !found->second.text ? "<none>" : *found->second.text;
}

// Every numbered piece on the board: its layer, row and cell, and its move number.
std::map<std::string, std::string> Pieces(const Dump& dump) {
  std::map<std::string, std::string> pieces;
  for (const auto& [path, seen] : dump)
    if (path.starts_with("Match/Board/Frame/") && path.ends_with("/Piece") && seen.text &&
        !seen.text->empty())
      pieces[path] = *seen.text;
  return pieces;
}

// A side's panel: name, what it is doing, clock.
std::vector<std::string> Panel(const Dump& dump, const char* side) {
  std::vector<std::string> texts;
  for (const char* part : {"Name", "Status", "Time"})
    texts.push_back(Text(dump, std::string("Match/Header/") + side + "/Face/" + part));
  return texts;
}

// A clock as the panel shows it: whole seconds rounded up, minutes and seconds under an hour.
std::string Shown(int64_t ms) {
  const int64_t s = std::max<int64_t>(0, (ms + 999) / 1000);
  char text[16];
  if (s >= 3600)
    std::snprintf(text, sizeof text, "%d:%02d:%02d", static_cast<int>(s / 3600),
                  static_cast<int>(s / 60 % 60), static_cast<int>(s % 60));
  else
    std::snprintf(text, sizeof text, "%02d:%02d", static_cast<int>(s / 60),
                  static_cast<int>(s % 60));
  return text;
}

class Resume : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir_ = fs::path(KOLUMO_E2E_ARTIFACTS) /
           (std::string(info->test_suite_name()) + "." + info->name());
    fs::remove_all(dir_);
    fs::create_directories(Data());
    std::ofstream(Data() / "match_settings.json") << MATCH_SETTINGS_BEFORE;
    std::ofstream(Data() / "color_settings.json") << THEME;
  }

  fs::path Data() const { return dir_ / "data"; }
  fs::path Artifact(const std::string& name) const { return dir_ / name; }

  // Starts the program on the data folder with `script` (@name is an artifact's path).
  void Start(Program& program, std::string script, const std::string& name) {
    for (std::size_t at; (at = script.find('@')) != std::string::npos;) {
      const std::size_t end = script.find_first_of(" \n", at);
      script.replace(at, end - at, Artifact(script.substr(at + 1, end - at - 1)).string());
    }
    std::ofstream(Artifact(name + ".txt")) << script;
    std::string why;
    ASSERT_TRUE(program.Start(KOLUMO_EXE,
                              {"--offscreen", "--data-dir", Data().string(), "--script",
                               Artifact(name + ".txt").string()},
                              Artifact(name + ".log"), why))
        << why;
  }
  // Runs a script to its end; its exit status.
  int Run(const std::string& script, const std::string& name) {
    Program program;
    Start(program, script, name);
    const Program::Exit exit = program.Wait(HANG_GUARD);
    EXPECT_TRUE(exit.exited) << ReadBytes(Artifact(name + ".log"));
    EXPECT_EQ(kolumo_test::SanitizerReport(Artifact(name + ".log")), "");
    return exit.status;
  }
  // Whether the program still runs (it has not ended, not even as a zombie waiting to be reaped).
  static bool Alive(const Program& program) {
    const std::string stat = ReadBytes("/proc/" + std::to_string(program.Pid()) + "/stat");
    const std::size_t close = stat.rfind(')');
    return close != std::string::npos && close + 2 < stat.size() && stat[close + 2] != 'Z';
  }
  // Waits until the running program has written a whole dump (the marker of a script's step).
  std::optional<Dump> AwaitDump(Program& program, const std::string& name) {
    const auto deadline = Program::Clock::now() + HANG_GUARD;
    while (Program::Clock::now() < deadline && Alive(program)) {
      if (auto dump = ReadDump(Artifact(name))) return dump;
      std::this_thread::sleep_for(10ms);
    }
    return ReadDump(Artifact(name));
  }
  // The kept file as JSON.
  platform::OrderedJson Kept() {
    const auto json = platform::ParseOrderedJson(ReadBytes(Data() / "match_in_progress.json"));
    return json ? *json : platform::OrderedJson();
  }

  // The first dump after Continue in which the match screen shows its clocks: the frame after
  // the one that built it, in which the restored match opened and no time had passed.
  std::optional<Dump> FirstMatchFrame(int dumps) {
    for (int k = 0; k < dumps; ++k) {
      auto dump = ReadDump(Artifact("after-" + std::to_string(k) + ".json"));
      if (dump && Text(*dump, "Match/Header/First/Face/Time") != "<none>" &&
          !Text(*dump, "Match/Header/First/Face/Time").empty())
        return dump;
    }
    return std::nullopt;
  }

  // Continue, a dump every frame until the match shows, then play on: every column in turn
  // until the game is over, Close (the players move on), and the statistics.
  static std::string ContinueAndPlayOn(int dumps) {
    std::string script = "wait 0.5\ndump @menu.json\ntap MainMenu/Page/Buttons/Continue\n";
    for (int k = 0; k < dumps; ++k)
      script += "wait 0.02\ndump @after-" + std::to_string(k) + ".json\n";
    script += "screenshot @continued.png\n";
    for (int round = 0; round < 7; ++round)
      for (int column : {2, 3, 4, 1, 5, 0, 6})
        script +=
            "tap \"Match/Board/Frame/Empty/Row 0/Cell " + std::to_string(column) + "\"\nidle 120\n";
    script += R"(dump @end.json
screenshot @end.png
tap Match/Actions/Close
wait 0.6
dump @menu-after.json
tap MainMenu/Page/Buttons/Statistics
wait 0.6
dump @statistics.json
screenshot @statistics.png
quit
)";
    return script;
  }

  // What must hold after any end: the match comes back as the screen showed it, the running
  // clock as the file kept it, and it plays on to its end, which the statistics then show.
  void ExpectContinued(const Dump& before, const platform::OrderedJson& kept, bool exact) {
    constexpr int DUMPS = 40;
    ASSERT_EQ(Run(ContinueAndPlayOn(DUMPS), "continue"), 0) << ReadBytes(Artifact("continue.log"));
    const auto menu = ReadDump(Artifact("menu.json"));
    ASSERT_TRUE(menu);
    EXPECT_TRUE(menu->at("MainMenu/Page/Buttons/Continue").active);
    EXPECT_EQ(Text(*menu, "MainMenu/Page/Buttons/Kept"), "7x6, against level 1, move 6");
    const auto after = FirstMatchFrame(DUMPS);
    ASSERT_TRUE(after) << "no dump shows the match screen";

    // The board and its move numbers, and whose turn it is.
    const auto pieces = Pieces(before);
    EXPECT_EQ(pieces.size(), 10u) << "five moves, each in a plain and a dim layer";
    EXPECT_EQ(Pieces(*after), pieces);
    const auto first = Panel(before, "First"), second = Panel(before, "Second");
    EXPECT_EQ(first[1], "Your move");
    EXPECT_EQ(Panel(*after, "First")[0], first[0]);
    EXPECT_EQ(Panel(*after, "First")[1], first[1]);
    EXPECT_EQ(Panel(*after, "Second")[1], second[1]);
    // The computer's clock stood still from its last move on: exactly as before.
    EXPECT_EQ(Panel(*after, "Second")[2], second[2]);
    EXPECT_EQ(Panel(*after, "Second")[2], Shown(kept["timeLeftMs"][1].get<int64_t>()));
    // The person's clock ran until the program ended, and no longer.
    const int64_t personMs = kept["timeLeftMs"][0].get<int64_t>();
    EXPECT_EQ(Panel(*after, "First")[2], Shown(personMs));
    if (exact) {
      EXPECT_EQ(Panel(*after, "First")[2], first[2]) << "nothing ran between the two";
    }

    // Played on to the end, moved on from, and counted.
    const auto end = ReadDump(Artifact("end.json"));
    ASSERT_TRUE(end);
    const std::string status = Text(*end, "Match/Header/First/Face/Status") + "|" +
                               Text(*end, "Match/Header/Second/Face/Status");
    EXPECT_NE(status.find_first_of("WDO"), std::string::npos)
        << "the game is over (a win, a draw or a clock): " << status;
    const auto menuAfter = ReadDump(Artifact("menu-after.json"));
    ASSERT_TRUE(menuAfter);
    EXPECT_FALSE(menuAfter->at("MainMenu/Page/Buttons/Continue").active);
    EXPECT_FALSE(fs::exists(Data() / "match_in_progress.json"));
    const auto stats = platform::ParseOrderedJson(ReadBytes(Data() / "statistics.json"));
    ASSERT_TRUE(stats) << ReadBytes(Data() / "statistics.json");
    const auto& level1 = (*stats)["opponents"]["level1"];
    EXPECT_EQ(level1["won"].get<int>() + level1["drawn"].get<int>() + level1["lost"].get<int>(), 1);
    EXPECT_EQ((*stats)["opponents"].size(), 1u);
    EXPECT_EQ((*stats)["boards"].size(), 1u);
    const auto screen = ReadDump(Artifact("statistics.json"));
    ASSERT_TRUE(screen);
    EXPECT_NE(Text(*screen, "Statistics/Page/Opponents/level1/Detail"), "no games yet");
    int shown = 0;
    for (const char* part : {"Won", "Drawn", "Lost"})
      if (screen->at(std::string("Statistics/Page/Opponents/level1/Bar/") + part).active) {
        EXPECT_EQ(
            Text(*screen, std::string("Statistics/Page/Opponents/level1/Bar/") + part + "/Count"),
            "1");
        ++shown;
      }
    EXPECT_EQ(shown, 1);

    // None of this touched a settings file but the setup's start of the match, which wrote the
    // choices it started with.
    EXPECT_EQ(ReadBytes(Data() / "color_settings.json"), THEME);
    const auto settings = platform::ParseOrderedJson(ReadBytes(Data() / "match_settings.json"));
    ASSERT_TRUE(settings);
    EXPECT_NE(ReadBytes(Data() / "match_settings.json"), MATCH_SETTINGS_BEFORE);
    EXPECT_EQ((*settings)["Piece"], 2);
    EXPECT_EQ((*settings)["Time"], 30);
  }

  fs::path dir_;
};

TEST_F(Resume, AMatchEndedBySigtermComesBackWithContinueAndPlaysOn) {
  Program program;
  Start(program, std::string(FIVE_MOVES) + "wait 1000000\n", "five");
  const auto before = AwaitDump(program, "before.json");
  ASSERT_TRUE(before) << ReadBytes(Artifact("five.log"));
  program.Signal(SIGTERM);
  const Program::Exit exit = program.Wait(HANG_GUARD);
  ASSERT_TRUE(exit.exited);
  EXPECT_EQ(exit.status, 1) << "a script cut short";
  EXPECT_NE(ReadBytes(Artifact("five.log")).find("cut short by SIGTERM"), std::string::npos)
      << ReadBytes(Artifact("five.log"));
  EXPECT_EQ(kolumo_test::SanitizerReport(Artifact("five.log")), "");
  const platform::OrderedJson kept = Kept();
  ASSERT_TRUE(kept.is_object()) << ReadBytes(Data() / "match_in_progress.json");
  EXPECT_EQ(kept["moves"].size(), 5u);
  EXPECT_EQ(kept["toMove"].get<int>(), 0);
  ExpectContinued(*before, kept, false);
}

TEST_F(Resume, AMatchKilledBetweenTwoMovesComesBackAsOfTheLastMove) {
  Program program;
  Start(program, std::string(FIVE_MOVES) + "wait 1000000\n", "five");
  const auto before = AwaitDump(program, "before.json");
  ASSERT_TRUE(before) << ReadBytes(Artifact("five.log"));
  // The file the fifth move left, written by the file writer's thread.
  const auto deadline = Program::Clock::now() + HANG_GUARD;
  while (Program::Clock::now() < deadline && Kept()["moves"].size() != 5)
    std::this_thread::sleep_for(10ms);
  const platform::OrderedJson atLastMove = Kept();
  program.Signal(SIGKILL);
  const Program::Exit exit = program.Wait(HANG_GUARD);
  EXPECT_EQ(exit.signal, SIGKILL);
  const platform::OrderedJson kept = Kept();
  EXPECT_EQ(kept, atLastMove) << "nothing was written after the last move";
  ASSERT_EQ(kept["moves"].size(), 5u);
  // The person's clock as its turn began, what its last move left it: the frames the dump
  // waited for after the computer's move are given back.
  EXPECT_EQ(kept["timeLeftMs"][0].get<int64_t>(), kept["moves"][3][1].get<int64_t>());
  ExpectContinued(*before, kept, false);
}

TEST_F(Resume, AMatchThatTheProgramEndsItselfComesBackToTheSecond) {
  ASSERT_EQ(Run(std::string(FIVE_MOVES) + "quit\n", "five"), 0) << ReadBytes(Artifact("five.log"));
  const auto before = ReadDump(Artifact("before.json"));
  ASSERT_TRUE(before);
  ExpectContinued(*before, Kept(), true);
}

// The table of damaged and foreign files, each in a data folder of its own with both settings
// files: a menu without Continue, the file moved aside whole, one log line, the settings files
// as they were.
TEST_F(Resume, ADamagedKeptFileLeavesTheMenuWithoutContinueAndTheSettingsFilesAlone) {
  const std::string good =
      R"({"version":1,"width":7,"height":6,"winRow":4,"opponent":2,"level":3,"piece":1,)"
      R"("timer":1,"time":6,"moves":[[3,359000],[3,358000]],"timeLeftMs":[359000,358000],)"
      R"("toMove":0,"score":[0,0,0]})";
  const auto replace = [&](const std::string& from, const std::string& to) {
    std::string text = good;
    text.replace(text.find(from), from.size(), to);
    return text;
  };
  struct Case {
    const char* name;
    std::string text;
  };
  const std::vector<Case> cases = {
      {"not-json", "yesterday's match"},
      {"wrong-version", replace("\"version\":1", "\"version\":7")},
      {"full-column",
       replace("[[3,359000],[3,358000]]",
               "[[3,359000],[3,358000],[3,357000],[3,357000],[3,356000],[3,356000],[3,355000]]")},
      {"after-a-win", replace(R"([[3,359000],[3,358000]],"timeLeftMs":[359000,358000])",
                              R"([[0,359000],[1,359000],[0,358000],[1,358000],[0,357000],)"
                              R"([1,357000],[0,356000],[2,356500]],"timeLeftMs":[356000,356500])")},
      {"board-of-99", replace("\"width\":7", "\"width\":99")},
      {"truncated", good.substr(0, good.size() / 2)},
      {"empty", ""},
  };
  for (const Case& c : cases) {
    const fs::path data = dir_ / c.name;
    fs::create_directories(data);
    std::ofstream(data / "match_settings.json") << MATCH_SETTINGS_BEFORE;
    std::ofstream(data / "color_settings.json") << THEME;
    std::ofstream(data / "match_in_progress.json", std::ios::binary) << c.text;
    const fs::path script = dir_ / (std::string(c.name) + ".txt");
    const fs::path menu = dir_ / (std::string(c.name) + "-menu.json");
    const fs::path log = dir_ / (std::string(c.name) + ".log");
    std::ofstream(script) << "wait 0.5\ndump " << menu.string() << "\nquit\n";
    Program program;
    std::string why;
    ASSERT_TRUE(program.Start(
        KOLUMO_EXE, {"--offscreen", "--data-dir", data.string(), "--script", script.string()}, log,
        why))
        << why;
    const Program::Exit exit = program.Wait(HANG_GUARD);
    EXPECT_EQ(exit.status, 0) << c.name << ": " << ReadBytes(log);
    const auto dump = ReadDump(menu);
    ASSERT_TRUE(dump) << c.name;
    EXPECT_FALSE(dump->at("MainMenu/Page/Buttons/Continue").active) << c.name;
    EXPECT_FALSE(fs::exists(data / "match_in_progress.json")) << c.name;
    EXPECT_EQ(ReadBytes(data / "match_in_progress.json.bad"), c.text) << c.name;
    const std::string said = ReadBytes(log);
    // One line names the kept file: the one that says why it went aside.
    std::size_t lines = 0;
    for (std::size_t at = said.find("match_in_progress.json"); at != std::string::npos;
         at = said.find("match_in_progress.json", said.find('\n', at)))
      ++lines;
    EXPECT_EQ(lines, 1u) << c.name << ": " << said;
    EXPECT_EQ(ReadBytes(data / "match_settings.json"), MATCH_SETTINGS_BEFORE) << c.name;
    EXPECT_EQ(ReadBytes(data / "color_settings.json"), THEME) << c.name;
    EXPECT_EQ(kolumo_test::SanitizerReport(log), "") << c.name;
  }
}

}  // namespace
