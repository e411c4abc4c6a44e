// A soak of random play through the real screens, run by the headless driver.
//
// Each run starts the program's scenes and then takes seeded random actions on whatever screen is
// showing: taps on any cell of the board (full columns included), undo, restart, look back and
// forward, leaving and re-entering the match, continuing a kept match or replacing it, every
// choice of the setup screen (sizes, win lengths, clocks, a person or the computer at a fast
// level), color picks on the settings screen, the statistics screen and its reset,
// idle time that lets clocks run out, and the computer's searches, run by hand through the manual
// task runner. After every action it checks:
//   - nothing threw or logged an error;
//   - the slots show exactly the pieces of the last board, with the cells a look back dimmed shown
//     dim (and, with no undo since the last move, those are exactly the moves after the viewed
//     board);
//   - the history is whole: one board more than moves, the viewed index inside it;
//   - the native game mirrors the last board (after a winning or filling move it may lack that
//     move, which the match no longer tells it);
//   - no clock runs while the game is over, and the clock of the side not to move stands still;
//   - each settings file holds what the game last saved (after a match start, after the color
//     screen is left);
//   - the kept match reads back and holds the moves and the side to move of the match shown.
// Memory stays flat: after 1,000 actions and again at the end, the run goes to the main menu and
// counts live objects, components, bus subscribers and delayed calls; the two counts must agree.
//
// A failure prints the seed and every action so far. KOLUMO_SOAK_ACTIONS sets the length of each
// run (CI runs the default: 3 seeds of 1,500 actions, 2 of 1,200 in sanitizer builds),
// KOLUMO_SOAK_SEED runs one seed instead of the fixed ones.
#include <gtest/gtest.h>

#include <algorithm>
#include <any>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "app/scenes.h"
#include "core/defines.h"
#include "core/main.h"
#include "model/match_record.h"
#include "model/match_setup_serialize.h"
#include "opponent/native/bot_kolumo.h"
#include "platform/headless_driver.h"
#include "platform/object.h"
#include "platform/runtime.h"
#include "platform/services.h"
#include "screens/match/match_main.h"
#include "screens/match/slot.h"
#include "screens/setup/match_setup_main.h"
#include "tests/common/fixture.h"
#include "tests/common/program.h"
#include "tests/reliability/scratch_disk.h"
#include "theme/color_registry.h"

namespace kolumo_test {
namespace {

using App::Events;
using App::Piece;
using Engine::Scene::Match::Board;
using Engine::Scene::Match::Main;
using Engine::Scene::MatchSetup::MatchSetupMain;
using Engine::Scene::MatchSetup::MatchSetupSerialize;

const ResetStep resetPlaying(&Main::ResetPlaying);

// Sanitizer builds run every search several times slower: they soak less by default.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool SANITIZED = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
constexpr bool SANITIZED = true;
#else
constexpr bool SANITIZED = false;
#endif
#else
constexpr bool SANITIZED = false;
#endif

constexpr int FIRST_COUNT_AT = 1000;
// Past the first count, so the memory check compares two.
constexpr int FEWEST_ACTIONS = 1200;
constexpr int DEFAULT_ACTIONS = SANITIZED ? FEWEST_ACTIONS : 1500;

int ActionsPerRun() {
  if (const char* n = std::getenv("KOLUMO_SOAK_ACTIONS"))
    return std::max(FEWEST_ACTIONS, std::atoi(n));
  return DEFAULT_ACTIONS;
}

std::vector<std::uint64_t> Seeds() {
  if (const char* s = std::getenv("KOLUMO_SOAK_SEED")) return {std::strtoull(s, nullptr, 10)};
  if (SANITIZED) return {2, 3};
  return {1, 2, 3};
}

// What is alive in the runtime, for the memory check.
struct Census {
  std::size_t objects = 0;
  std::size_t components = 0;
  std::size_t subscribers = 0;
  std::size_t delayedCalls = 0;
  std::size_t themeColors = 0;
  bool operator==(const Census&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Census& c) {
  return out << c.objects << " objects, " << c.components << " components, " << c.subscribers
             << " bus subscribers, " << c.delayedCalls << " delayed calls, " << c.themeColors
             << " theme colors";
}

std::size_t CountObjects(const platform::Object& o) {
  std::size_t n = 1;
  for (std::size_t i = 0; i < o.ChildCount(); ++i)
    n += CountObjects(o.Child(i));
  return n;
}

void CollectSlots(platform::Object& o, std::vector<Kolumo::Slot*>& out) {
  if (auto* slot = o.GetComponent<Kolumo::Slot>()) out.push_back(slot);
  for (std::size_t i = 0; i < o.ChildCount(); ++i)
    CollectSlots(o.Child(i), out);
}

// The cells a look back has dimmed, as the board view was told: the view's own record of the
// review, kept by listening to the same events the slots hear.
class DimmedCells {
 public:
  DimmedCells() { App::Main::Subscribe(App::Handler::Of<&DimmedCells::OnEvent>(this)); }
  ~DimmedCells() { App::Main::Unsubscribe(App::Handler::Of<&DimmedCells::OnEvent>(this)); }
  DimmedCells(const DimmedCells&) = delete;
  DimmedCells& operator=(const DimmedCells&) = delete;

  const std::set<std::pair<int, int>>& Cells() const { return cells_; }
  // Whether a move was taken back since the last move or restart: undo leaves the view where it
  // was, so the dimmed cells then no longer follow from the viewed board alone.
  bool UndoneSinceMove() const { return undone_; }
  void Forget() {
    cells_.clear();
    undone_ = false;
  }

 private:
  void OnEvent(Events e, const App::Payload& p) {
    using Engine::Scene::Match::BoardCell;
    switch (e) {
      case Events::DimSlot: {
        const BoardCell& c = std::any_cast<const BoardCell&>(p.at(0));
        cells_.insert({c->row, c->column});
        break;
      }
      case Events::UnDimSlot: {
        const BoardCell& c = std::any_cast<const BoardCell&>(p.at(0));
        cells_.erase({c->row, c->column});
        break;
      }
      case Events::Slot_Clear:
        cells_.erase({std::any_cast<int32_t>(p.at(0)), std::any_cast<int32_t>(p.at(1))});
        undone_ = true;
        break;
      case Events::UnDimSlotAll:
      case Events::Slot_ClearAll:
        Forget();
        break;
      default:
        break;
    }
  }

  std::set<std::pair<int, int>> cells_;
  bool undone_ = false;
};

class Soak : public KolumoTest, public ::testing::WithParamInterface<std::uint64_t> {
 protected:
  void Run(std::uint64_t seed, int actions) {
    seed_ = seed;
    random_.seed(seed);
    kolumo_app::RegisterScenes(Driver().GetRuntime());
    ASSERT_TRUE(Driver().Load("Start"));
    Driver().Run(1.0f);
    ASSERT_EQ(Screen(), "MainMenu") << Driver().Log().Texts().back();

    std::optional<Census> first;
    for (int i = 1; i <= actions; ++i) {
      Act();
      if (const std::string broken = Check(); !broken.empty()) {
        FAIL() << broken << "\n" << Report();
        return;
      }
      if (i == FIRST_COUNT_AT || i == actions) {
        GoToMainMenu();
        const Census now = Count();
        if (!first) {
          first = now;
        } else {
          EXPECT_EQ(now, *first) << "after " << FIRST_COUNT_AT << " and " << actions
                                 << " actions on the main menu\n"
                                 << Report();
        }
      }
    }
    // The soak reached what it is for: every kind of action was taken many times, and games
    // were won (draws and spent clocks are rarer; their counts are printed).
    for (const char* kind : {"cell", "undo", "restart", "back", "forward", "close", "start",
                             "setup", "color", "search", "idle"})
      EXPECT_GE(taken_[kind], 10) << "the soak took too few actions of the kind \"" << kind
                                  << "\"\n"
                                  << Report();
    EXPECT_GE(taken_["won"], 1) << "no game of the soak was won\n" << Report();
    // Continue needs a match left unfinished first: rarer, but it must come.
    EXPECT_GE(taken_["continue"], 3) << "the soak never continued a kept match\n" << Report();
    std::ostringstream taken;
    for (const auto& [kind, n] : taken_)
      taken << (taken.tellp() > 0 ? ", " : "") << kind << " " << n;
    std::printf("seed %llu: %d actions (%s); on the main menu after %d and %d: %s\n",
                static_cast<unsigned long long>(seed), actions, taken.str().c_str(), FIRST_COUNT_AT,
                actions, Describe(*first).c_str());
  }

  // ---- Actions --------------------------------------------------------------------------------

  std::string Screen() { return Driver().GetRuntime().ActiveSceneName(); }

  int Roll(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random_); }
  template <class T>
  const T& Pick(const std::vector<T>& items) {
    return items[static_cast<std::size_t>(Roll(static_cast<int>(items.size())))];
  }

  // Taps a control. A tap the screen refuses (a fading overlay in the way) is recorded as such and
  // is no failure; every kind must succeed often enough in the end.
  bool Tap(const std::string& kind, const std::string& path) {
    const bool tapped = Driver().Tap(path);
    Record(kind + " " + path + (tapped ? "" : " (refused: " + Driver().LastError() + ")"));
    if (tapped) ++taken_[kind];
    return tapped;
  }
  void Record(std::string action) { actions_.push_back(std::move(action)); }

  void Act() {
    const std::string screen = Screen();
    if (screen == "Match")
      ActInMatch();
    else if (screen == "MatchSetup")
      ActInSetup();
    else if (screen == "Settings")
      ActInSettings();
    else if (screen == "Statistics")
      ActInStatistics();
    else
      ActInMainMenu();
  }

  void ActInMainMenu() {
    const int roll = Roll(10);
    if (roll < 2) {
      Tap("menu", "MainMenu/Page/Buttons/Settings");
    } else if (roll == 2) {
      Tap("menu", "MainMenu/Page/Buttons/Statistics");
    } else if (roll < 6 && Shown("MainMenu/Page/Buttons/Continue")) {
      Tap("continue", "MainMenu/Page/Buttons/Continue");
    } else {
      Tap("menu", "MainMenu/Page/Buttons/Play");
      Driver().Run(0.5f);
      // A kept match is replaced only when the player says so.
      if (Shown("MainMenu/Question/Content/Answers/Yes"))
        Tap("question", Roll(4) ? "MainMenu/Question/Content/Answers/Yes"
                                : "MainMenu/Question/Content/Answers/No");
    }
    Driver().Run(0.5f);
  }

  void ActInStatistics() {
    if (Roll(4) == 0) {
      Tap("statistics", "Statistics/Page/Reset");
      Driver().Run(0.3f);
      Tap("statistics", Roll(2) ? "Statistics/Question/Content/Answers/Yes"
                                : "Statistics/Question/Content/Answers/No");
      Driver().Run(0.3f);
    } else {
      Tap("statistics", "Statistics/Page/Header/Back");
      Driver().Run(0.5f);
    }
  }

  // Whether a tap would reach the object now: it is there, active and not covered or parked.
  bool Shown(const std::string& path) { return Driver().GetRuntime().TapPointOf(path).has_value(); }

  void ActInSetup() {
    static const std::vector<std::pair<std::string, std::vector<std::string>>> rows = {
        {"Opponent", {"Person", "Computer"}},
        // The fastest level only: every search runs on this thread.
        {"Level", {"1"}},
        {"Piece", {"First", "Second"}},
        {"Width", {"3", "4", "5", "6", "7", "8", "9", "10", "11", "12", "13", "14", "15"}},
        {"Height", {"3", "4", "5", "6", "7", "8", "9", "10", "11", "12", "13", "14", "15"}},
        {"WinRow", {"3", "4", "5", "6", "7"}},
        {"GameClock", {"1", "3", "5", "6", "10", "15", "20", "30", "Unlimited"}},
        {"TurnClock", {"5", "10", "20", "30", "40", "50", "60", "70", "80"}},
    };
    const int roll = Roll(20);
    if (roll < 4) {
      if (Tap("start", "MatchSetup/Page/Start")) startedMatch_ = true;
      Driver().Run(0.5f);
    } else if (roll == 4) {
      Tap("setup", "MatchSetup/Page/Header/Back");
      Driver().Run(0.5f);
    } else {
      const auto& [row, choices] = Pick(rows);
      Tap("setup", "MatchSetup/Page/" + row + "/Buttons/" + Pick(choices));
    }
  }

  void ActInSettings() {
    static const std::vector<std::string> colors = {"Line1/Background",
                                                    "Line1/Foreground",
                                                    "Line2/BackgroundButtonCommon",
                                                    "Line2/ForegroundButtonCommon",
                                                    "Line3/BackgroundButtonSpecial",
                                                    "Line3/ForegroundButtonSpecial",
                                                    "Line4/BackgroundButtonSelected",
                                                    "Line4/ForegroundButtonSelected",
                                                    "Line5/BackgroundSecondary",
                                                    "Line5/ForegroundSecondary",
                                                    "Line6/Board",
                                                    "Line6/BoardSlot",
                                                    "Line7/FirstPiece",
                                                    "Line7/SecondPiece"};
    if (Roll(6) == 0) {
      if (Tap("color", "Settings/Page/Header/Back")) leftSettings_ = true;
      Driver().Run(0.5f);
      return;
    }
    if (!Tap("color", "Settings/Page/Colors/" + Pick(colors))) return;
    Driver().Run(0.4f);
    // One to three picks on the picker: its field, its hue bar, its alpha bar.
    const platform::Rect picker = Driver().RectOf("Settings/ColorDialog/Content/Picker");
    for (int n = 1 + Roll(3); n > 0; --n) {
      const float x = picker.x + picker.width * static_cast<float>(Roll(1000)) / 999.0f;
      const float y = picker.y - picker.height * static_cast<float>(Roll(1000)) / 999.0f;
      Record("pick at " + std::to_string(x) + ", " + std::to_string(y));
      Driver().TapAt({x, y});
    }
    Tap("color", "Settings/ColorDialog/Content/Done");
    Driver().Run(0.4f);
  }

  void ActInMatch() {
    Main& m = Controller();
    const int roll = Roll(100);
    if (Tasks().Pending() > 0 && roll < 40) {
      // The computer's search, as the thread pool would run it, then the frame that takes it.
      while (Tasks().RunOne()) {
      }
      Record("search");
      ++taken_["search"];
      Driver().Step();
    } else if (roll < 72) {
      const Board& last = m.board->GetLastBoard();
      const int column = Roll(last.width);
      Tap("cell", "Match/Board/Frame/Empty/Row " + std::to_string(Roll(last.height)) + "/Cell " +
                      std::to_string(column));
    } else if (roll < 80) {
      Tap("undo", "Match/Actions/Undo");
    } else if (roll < 83) {
      if (Tap("restart", "Match/Actions/Restart")) {
        // A restart that would lose moves asks first: mostly it goes ahead, now and then not.
        Driver().Run(0.2f);
        if (Driver().IsTappable("Match/Confirm/Card/Restart"))
          Tap("restart asked",
              Roll(4) == 0 ? "Match/Confirm/Card/Keep" : "Match/Confirm/Card/Restart");
        Driver().Run(0.2f);
      }
    } else if (roll < 89) {
      Tap("back", "Match/Actions/Back");
    } else if (roll < 93) {
      Tap("forward", "Match/Actions/Forward");
    } else if (roll < 95) {
      Tap("close", "Match/Actions/Close");
      Driver().Run(0.5f);
    } else {
      // Long enough, now and then, for a move clock or a short game clock to run out.
      const float seconds = 0.5f + static_cast<float>(Roll(80)) / 4.0f;
      Record("idle " + std::to_string(seconds) + " s");
      ++taken_["idle"];
      Driver().Run(seconds, 0.25f);
    }
  }

  // Leaves whatever screen shows for the main menu, the screen the memory is counted on.
  void GoToMainMenu() {
    Record("to the main menu");
    for (int tries = 0; tries < 10 && Screen() != "MainMenu"; ++tries) {
      const std::string screen = Screen();
      if (screen == "Match") {
        Driver().Tap("Match/Actions/Close");
      } else if (screen == "MatchSetup") {
        Driver().Tap("MatchSetup/Page/Header/Back");
      } else if (screen == "Settings") {
        Driver().Tap("Settings/ColorDialog/Content/Done");
        Driver().Run(0.4f);
        if (Driver().Tap("Settings/Page/Header/Back")) leftSettings_ = true;
      } else if (screen == "Statistics") {
        Driver().Tap("Statistics/Question/Content/Answers/No");
        Driver().Run(0.4f);
        Driver().Tap("Statistics/Page/Header/Back");
      }
      Driver().Run(0.6f);
    }
    // Searches of the match just left: abandoned, they end at once.
    while (Tasks().RunOne()) {
    }
    Driver().Run(0.5f);
  }

  Census Count() {
    const platform::Runtime& runtime = Driver().GetRuntime();
    Census c;
    for (std::size_t i = 0; i < runtime.RootCount(); ++i)
      c.objects += CountObjects(runtime.Root(i));
    c.components = runtime.LiveComponents();
    c.subscribers = App::Main::Handlers().size();
    c.delayedCalls = runtime.PendingCalls();
    c.themeColors = App::Settings::KColor::Colors().size();
    return c;
  }
  static std::string Describe(const Census& c) {
    std::ostringstream out;
    out << c;
    return out.str();
  }

  Main& Controller() { return *Driver().Get("Match").GetComponent<Main>(); }

  std::string Report() const {
    std::ostringstream out;
    out << "seed " << seed_ << ", " << actions_.size() << " actions (KOLUMO_SOAK_SEED=" << seed_
        << " repeats the run):\n";
    for (std::size_t i = 0; i < actions_.size(); ++i)
      out << "  " << i + 1 << ". " << actions_[i] << "\n";
    return out.str();
  }

  // ---- Invariants -----------------------------------------------------------------------------

  std::string Check() {
    if (const std::string e = CheckLog(); !e.empty()) return e;
    if (const std::string e = CheckFiles(); !e.empty()) return e;
    if (Screen() != "Match") return {};
    if (Driver().GetRuntime().ScenesLoaded() != matchLoad_) {
      // A new match scene starts with every slot cleared.
      matchLoad_ = Driver().GetRuntime().ScenesLoaded();
      dimmed_.Forget();
    }
    if (const std::string e = CheckHistory(); !e.empty()) return e;
    CountEnds();
    if (const std::string e = CheckSlots(); !e.empty()) return e;
    if (const std::string e = CheckNative(); !e.empty()) return e;
    if (const std::string e = CheckKept(); !e.empty()) return e;
    return CheckClocks();
  }

  // The kept match is the match on the screen: its file reads back, with the same moves and the
  // same side to move. (The fixture's file writer writes at once.)
  std::string CheckKept() {
    const Main& m = Controller();
    if (m.IsLeaving()) return {};
    const std::string text =
        ReadBytes(DataFolder() / std::string(Engine::Scene::Match::MATCH_IN_PROGRESS_PATH));
    std::string why;
    const auto kept = Engine::Scene::Match::MatchRecord::FromJson(text, why);
    if (!kept) return "the kept match does not read back (" + why + "): " + text;
    const Board& last = m.board->GetLastBoard();
    std::vector<int32_t> columns;
    for (const auto& cell : last.history)
      columns.push_back(cell->column);
    std::vector<int32_t> keptColumns;
    for (const auto& move : kept->moves)
      keptColumns.push_back(move.column);
    if (columns != keptColumns) return "the kept match has other moves than the board: " + text;
    if (last.players.at(static_cast<std::size_t>(kept->toMove))->GetPiece() != last.piece)
      return "the kept match has another side to move than the board: " + text;
    return {};
  }

  // How games end, to show the soak reaches every end: a line, a full board, a spent clock.
  void CountEnds() {
    const Board& last = Controller().board->GetLastBoard();
    if (wasPlaying_ && !Main::isPlaying) {
      if (static_cast<int32_t>(last.winSeq.sequence.size()) >= last.winRow)
        ++taken_["won"];
      else if (last.history.size() == static_cast<std::size_t>(last.width * last.height))
        ++taken_["drawn"];
      else
        ++taken_["out of time"];
    }
    wasPlaying_ = Main::isPlaying;
  }

  std::string CheckLog() {
    const auto lines = Driver().Log().Lines();
    for (std::size_t i = logChecked_; i < lines.size(); ++i)
      if (lines[i].level == platform::LogLevel::Error)
        return "an error was logged: " + lines[i].text;
    logChecked_ = lines.size();
    return {};
  }

  std::string CheckFiles() {
    if (startedMatch_) {
      startedMatch_ = false;
      const std::string saved =
          ReadBytes(DataFolder() / std::string(App::Defines::MATCH_SETTINGS_PATH));
      const std::string expected = MatchSetupSerialize::FromSettings().ToJson();
      if (saved != expected)
        return "the match start saved " + saved + " for the settings " + expected;
    }
    if (leftSettings_) {
      leftSettings_ = false;
      const std::string saved =
          ReadBytes(DataFolder() / std::string(App::Defines::COLOR_SETTINGS_PATH));
      const auto expected = App::Settings::KColor::SerializedTheme();
      if (!expected || saved != *expected)
        return "leaving the colors saved " + saved + " for the theme " + expected.value_or("?");
    }
    return {};
  }

  std::string CheckHistory() {
    const Main& m = Controller();
    if (!m.board || m.board->history.empty()) return "the match has no history";
    const Board& last = m.board->GetLastBoard();
    const std::size_t boards = m.board->history.size();
    if (last.history.size() + 1 != boards)
      return "the last board has " + std::to_string(last.history.size()) +
             " moves in a history of " + std::to_string(boards) + " boards";
    if (m.board->index < 0 || static_cast<std::size_t>(m.board->index) >= boards)
      return "the viewed index " + std::to_string(m.board->index) + " is outside the " +
             std::to_string(boards) + " boards";
    if (last.turn != static_cast<int32_t>(boards))
      return "the last board's turn is " + std::to_string(last.turn) + " after " +
             std::to_string(boards - 1) + " moves";
    if (last.width != App::ToInt(MatchSetupMain::boardWidth.Get()) ||
        last.height != App::ToInt(MatchSetupMain::boardHeight.Get()))
      return "the board is not of the size the settings say";
    return {};
  }

  std::string CheckSlots() {
    const Main& m = Controller();
    const Board& last = m.board->GetLastBoard();
    std::vector<Kolumo::Slot*> slots;
    CollectSlots(Driver().Get("Match/Board/Frame"), slots);
    if (slots.size() != static_cast<std::size_t>(6 * last.width * last.height))
      return "the board view has " + std::to_string(slots.size()) + " slots for a " +
             std::to_string(last.width) + " x " + std::to_string(last.height) + " board";

    const auto& dimmed = dimmed_.Cells();
    std::set<std::pair<int, int>> lastMove;
    if (const auto cell = last.Engine_GetLastPosition()) lastMove.insert({cell->row, cell->column});
    for (const Kolumo::Slot* s : slots) {
      const Piece piece = last.board.at(s->row).at(s->column)->piece;
      const std::pair<int, int> cell{s->row, s->column};
      const float alpha = s->canvas->alpha;
      const bool mine = piece == s->color;
      bool ok = true;
      if (!mine)
        ok = alpha == 0;
      else if (dimmed.contains(cell))
        ok = alpha == (s->isDim ? 1.0f : 0.0f);
      else if (s->isDim)
        ok = alpha == 0 || lastMove.contains(cell);  // the newest move shows its dim layer too
      else
        ok = alpha == 1;
      if (!ok) {
        std::ostringstream out;
        out << "the "
            << (s->isDim         ? "dim"
                : s->isHighlight ? "mark"
                                 : "plain")
            << " slot of piece " << App::ToInt(s->color) << " at row " << s->row << ", column "
            << s->column << " has alpha " << alpha << "; the cell holds piece " << App::ToInt(piece)
            << (dimmed.contains(cell) ? ", dimmed by a look back" : "");
        return out.str();
      }
    }
    for (const auto& [row, column] : dimmed)
      if (last.board.at(row).at(column)->piece == Piece::None)
        return "an empty cell is dimmed at row " + std::to_string(row) + ", column " +
               std::to_string(column);

    // Without an undo since the last move, the dimmed cells are the moves after the viewed board.
    if (!dimmed_.UndoneSinceMove()) {
      std::set<std::pair<int, int>> later;
      const auto& moves = last.history;
      for (std::size_t i = static_cast<std::size_t>(m.board->index); i < moves.size(); ++i)
        later.insert({moves[i]->row, moves[i]->column});
      if (later != dimmed)
        return "viewing board " + std::to_string(m.board->index) + " of " +
               std::to_string(moves.size()) + " moves, " + std::to_string(dimmed.size()) +
               " cells are dimmed instead of the " + std::to_string(later.size()) + " later moves";
    }
    return {};
  }

  std::string CheckNative() {
    const Board& last = Controller().board->GetLastBoard();
    const native::ColumnGame game = native::copy_current_game();
    if (game.num_rows != last.height || game.num_cols != last.width || game.win_row != last.winRow)
      return "the native game is " + std::to_string(game.num_rows) + " x " +
             std::to_string(game.num_cols) + " in " + std::to_string(game.win_row) +
             " for a board of " + std::to_string(last.height) + " x " + std::to_string(last.width) +
             " in " + std::to_string(last.winRow);
    const auto mirrors = [&](const Engine::Scene::Match::BoardCell& skip) {
      for (int r = 0; r < last.height; ++r)
        for (int c = 0; c < last.width; ++c) {
          const auto& cell = last.board[r][c];
          Piece piece = cell->piece;
          if (skip && skip->row == r && skip->column == c) piece = Piece::None;
          const char want = native::player_markers[static_cast<std::size_t>(App::ToInt(piece))];
          if (game.board[r][c] != want) return false;
        }
      return true;
    };
    if (mirrors(nullptr)) return {};
    // A winning or filling person's move ends the game before the native game hears of it.
    if (!Main::isPlaying && mirrors(last.Engine_GetLastPosition())) return {};
    return "the native game does not mirror the last board";
  }

  std::string CheckClocks() {
    Main& m = Controller();
    const Board& last = m.board->GetLastBoard();
    const auto timeLeft = [&](int i) {
      return last.Engine_GetPlayerByIndex(i)->GetTimer().GetTimeLeft();
    };
    if (!Main::isPlaying) {
      const auto first = timeLeft(0);
      const auto second = timeLeft(1);
      Driver().Step(1.0f);
      if (&m.board->GetLastBoard() == &last && (timeLeft(0) != first || timeLeft(1) != second))
        return "a clock ran while the game was over";
      return {};
    }
    const Engine::Scene::Match::IPlayer* mover = m.SideToMove();
    for (int i = 0; i < 2; ++i) {
      if (last.Engine_GetPlayerByIndex(i) == mover) continue;
      const auto before = timeLeft(i);
      Driver().Step(0.25f);
      if (&m.board->GetLastBoard() == &last && timeLeft(i) != before)
        return "the clock of the side not to move ran";
    }
    return {};
  }

  std::uint64_t seed_ = 0;
  std::mt19937_64 random_;
  std::vector<std::string> actions_;
  std::map<std::string, int> taken_;
  DimmedCells dimmed_;
  std::uint64_t matchLoad_ = 0;
  std::size_t logChecked_ = 0;
  bool wasPlaying_ = false;
  bool startedMatch_ = false;
  bool leftSettings_ = false;
};

TEST_P(Soak, RandomPlayKeepsTheGameWholeAndMemoryFlat) {
  Run(GetParam(), ActionsPerRun());
}

INSTANTIATE_TEST_SUITE_P(Seeds, Soak, ::testing::ValuesIn(Seeds()),
                         [](const auto& info) { return "Seed" + std::to_string(info.param); });

}  // namespace
}  // namespace kolumo_test
