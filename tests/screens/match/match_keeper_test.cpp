// The match screen keeps its match and counts its games: the file after every move, undo,
// restart, Close and stop notice; a game counted once when the players move on from its end,
// whichever way it ended and whoever the opponent was; and Continue bringing the match back as it
// was, slots, move numbers, clocks, whose turn and the sitting's score.
#include "screens/match/match_keeper.h"

#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "model/kept_match.h"
#include "model/match_record.h"
#include "model/statistics.h"
#include "screens/match/slot.h"
#include "tests/common/program.h"
#include "tests/screens/match/match_fixture.h"

namespace kolumo_test {
namespace {

using namespace std::chrono_literals;
using Engine::Scene::Match::CountedGame;
using Engine::Scene::Match::KeptMatch;
using Engine::Scene::Match::MatchRecord;
using Engine::Scene::Match::SittingScore;
using Engine::Scene::Match::StatisticsStore;
using Engine::Scene::Match::Tally;

class Keeper : public MatchTest {
 protected:
  // The kept file as read back; nothing when there is none (or it does not read).
  std::optional<MatchRecord> File() {
    const std::filesystem::path path = DataFolder() / "match_in_progress.json";
    if (!std::filesystem::exists(path)) return std::nullopt;
    std::string why;
    auto record = MatchRecord::FromJson(ReadBytes(path), why);
    EXPECT_TRUE(record) << why;
    return record;
  }
  std::vector<int32_t> FileColumns() {
    std::vector<int32_t> columns;
    if (auto record = File())
      for (const auto& m : record->moves)
        columns.push_back(m.column);
    return columns;
  }
  Tally Of(const std::string& key) {
    const auto& opponents = StatisticsStore::Get().opponents;
    const auto found = opponents.find(key);
    return found == opponents.end() ? Tally{} : found->second;
  }
  void Close() {
    TapAction("Close");
    Driver().Run(0.5f);
  }
  // The person's side plays a line of three in column 0 on 5 x 4; the other side plays column 1.
  void FirstSideWins(bool computer) {
    for (int k = 0; k < 2; ++k) {
      TapColumn(0);
      if (computer)
        ComputerPlays(1);
      else
        TapColumn(1);
    }
    TapColumn(0);
  }
};

constexpr MatchSettings SMALL{
    .opponent = App::Opponent::Human, .rows = 4, .columns = 5, .winRow = 3};

TEST_F(Keeper, TheFileHoldsTheMatchAfterEveryMoveUndoAndRestart) {
  Open(SMALL);
  ASSERT_TRUE(File());
  EXPECT_TRUE(FileColumns().empty()) << "a new game is kept at once";
  TapColumn(3);
  EXPECT_EQ(FileColumns(), (std::vector<int32_t>{3}));
  TapColumn(4);
  EXPECT_EQ(FileColumns(), (std::vector<int32_t>{3, 4}));
  EXPECT_EQ(File()->toMove, 0);
  TapAction("Undo");
  EXPECT_EQ(FileColumns(), (std::vector<int32_t>{3}));
  EXPECT_EQ(File()->toMove, 1);
  Raise(Events::Game_Start);  // a restart, as its dialog's answer raises it
  EXPECT_TRUE(FileColumns().empty());
  EXPECT_TRUE(StatisticsStore::Get().Empty()) << "a game left unfinished is not counted";
}

TEST_F(Keeper, CloseKeepsAnUnfinishedMatchForContinueAndCountsNothing) {
  Open(SMALL);
  TapColumn(2);
  TapColumn(2);
  Close();
  EXPECT_EQ(FileColumns(), (std::vector<int32_t>{2, 2}));
  ASSERT_NE(KeptMatch::Unfinished(), nullptr);
  EXPECT_EQ(KeptMatch::Unfinished()->Describe(), "5x4, 3 in a row, against a person, move 3");
  EXPECT_TRUE(StatisticsStore::Get().Empty());
}

TEST_F(Keeper, CloseAfterTheEndCountsTheGameOnceAndTheFileGoes) {
  Open(SMALL);
  FirstSideWins(false);
  ASSERT_FALSE(Main::isPlaying);
  ASSERT_TRUE(File()) << "the ended game is kept until the players move on";
  Close();
  EXPECT_FALSE(File());
  EXPECT_EQ(KeptMatch::Unfinished(), nullptr);
  EXPECT_EQ(Of("person").won, 1);
  EXPECT_EQ(StatisticsStore::Get().boards.at("5x4/3").won, 1);
}

TEST_F(Keeper, AnUndoAfterTheEndCountsNothingAndRestartCountsTheFinalResultOnce) {
  Open(SMALL);
  FirstSideWins(false);
  TapAction("Undo");  // reopened: the winning move is taken back
  ASSERT_TRUE(Main::isPlaying);
  EXPECT_TRUE(StatisticsStore::Get().Empty());
  // The second side now wins instead: its line of three in column 1 needs two more moves.
  TapColumn(4);
  TapColumn(1);
  ASSERT_FALSE(Main::isPlaying);
  Raise(Events::Game_Start);
  Raise(Events::Game_Start);  // a new game moved on from: nothing more to count
  EXPECT_EQ(Of("person"), (Tally{0, 0, 1, 0, 0, 0}));
  EXPECT_EQ(M().score, (SittingScore{0, 1, 0}));
  EXPECT_EQ(File()->score, (SittingScore{0, 1, 0})) << "the score is kept with the match";
  EXPECT_TRUE(FileColumns().empty());
}

TEST_F(Keeper, AStopNoticeKeepsTheMatchOnDiskAndCountsAnEndOnlyWhenTheProgramEnds) {
  Open(SMALL);
  TapColumn(1);
  Driver().Run(3);
  Driver().GetRuntime().NotifyStopping();  // sent to the background
  ASSERT_TRUE(File());
  EXPECT_EQ(FileColumns(), (std::vector<int32_t>{1}));
  EXPECT_LE(File()->timeLeftMs[1], 357000) << "the live clock of the side to move";

  FirstSideWins(false);
  Driver().GetRuntime().NotifyStopping();
  EXPECT_TRUE(File()) << "in the background the game may still be undone";
  EXPECT_TRUE(StatisticsStore::Get().Empty());

  Driver().GetRuntime().RequestQuit();
  Driver().GetRuntime().NotifyStopping();  // the program ends on the ended game
  EXPECT_FALSE(File());
  EXPECT_EQ(Of("person").won, 1);
  Driver().GetRuntime().NotifyStopping();  // a second notice counts nothing more
  EXPECT_EQ(Of("person").won, 1);
}

TEST_F(Keeper, AGameThatEndsOnAClockIsKeptAsEndedAndCountedAsALossOnTime) {
  Open({.opponent = App::Opponent::AI,
        .time = App::Time::Match_1,
        .level = App::AILevel::AILevel_2,
        .rows = 4,
        .columns = 5,
        .winRow = 3});
  Driver().Run(61);
  ASSERT_FALSE(Main::isPlaying);
  ASSERT_TRUE(File());
  EXPECT_EQ(File()->Result().end, Engine::Scene::Match::GameResult::End::Time);
  Close();
  EXPECT_EQ(Of("level2"), (Tally{0, 0, 1, 1, 0, 0}));
}

// Every way a game ends (a line of the first side, of the second, a full board, a spent clock),
// for every opponent, counted when the players move on.
TEST_F(Keeper, EveryWayAGameEndsIsCountedForEveryOpponent) {
  struct Opponent {
    App::Opponent who;
    App::AILevel level;
    const char* key;
  };
  for (const Opponent& o : {Opponent{App::Opponent::Human, App::AILevel::AILevel_3, "person"},
                            Opponent{App::Opponent::AI, App::AILevel::AILevel_1, "level1"},
                            Opponent{App::Opponent::AI, App::AILevel::AILevel_2, "level2"},
                            Opponent{App::Opponent::AI, App::AILevel::AILevel_3, "level3"},
                            Opponent{App::Opponent::AI, App::AILevel::AILevel_4, "level4"},
                            Opponent{App::Opponent::AI, App::AILevel::AILevel_5, "level5"},
                            Opponent{App::Opponent::AI, App::AILevel::Beginner, "beginner"},
                            Opponent{App::Opponent::AI, App::AILevel::Master, "master"}}) {
    const bool computer = o.who == App::Opponent::AI;
    const auto other = [&](int32_t column) {
      if (computer)
        ComputerPlays(column);
      else
        TapColumn(column);
    };
    MatchSettings small{.opponent = o.who, .level = o.level, .rows = 4, .columns = 5, .winRow = 3};
    // A line of the first side.
    Open(small);
    FirstSideWins(computer);
    Close();
    // A line of the second side.
    Open(small);
    for (int32_t column : {0, 2, 3}) {
      TapColumn(column);
      other(1);
    }
    Close();
    // A full 3 x 3 board without a line of three.
    Open({.opponent = o.who, .level = o.level, .rows = 3, .columns = 3, .winRow = 3});
    const int32_t fill[9] = {1, 0, 2, 1, 0, 2, 0, 1, 2};
    for (int k = 0; k < 9; ++k) {
      if (k % 2 == 0)
        TapColumn(fill[k]);
      else
        other(fill[k]);
    }
    ASSERT_FALSE(Main::isPlaying) << o.key << ": the board is full";
    Close();
    // The first side's clock runs out.
    small.time = App::Time::Match_1;
    Open(small);
    Driver().Run(61);
    Close();

    EXPECT_EQ(Of(o.key), (Tally{1, 1, 2, 1, 0, 1})) << o.key;
  }
  const auto& boards = StatisticsStore::Get().boards;
  EXPECT_EQ(boards.at("5x4/3"), (Tally{8, 0, 16, 8, 0, 1}));
  EXPECT_EQ(boards.at("3x3/3").drawn, 8);
}

// ---- Continue -----------------------------------------------------------------------------------

// What the board view and the panels show: every slot that is shown with its move number, and
// the texts of both panels.
struct Shown {
  std::map<std::tuple<int, int, int, bool, bool>, std::string> slots;
  std::vector<std::string> panels;
  friend bool operator==(const Shown&, const Shown&) = default;
};

void PrintTo(const Shown& shown, std::ostream* out) {
  for (const auto& [cell, text] : shown.slots)
    *out << "[" << std::get<0>(cell) << "," << std::get<1>(cell) << " piece " << std::get<2>(cell)
         << (std::get<3>(cell) ? " dim" : "") << (std::get<4>(cell) ? " mark" : "") << ": " << text
         << "] ";
  for (const std::string& text : shown.panels)
    *out << "\"" << text << "\" ";
}

void CollectSlots(platform::Object& o, std::vector<Kolumo::Slot*>& out) {
  if (auto* slot = o.GetComponent<Kolumo::Slot>()) out.push_back(slot);
  for (std::size_t i = 0; i < o.ChildCount(); ++i)
    CollectSlots(o.Child(i), out);
}

class Continue : public Keeper {
 protected:
  Shown Screen() {
    Shown shown;
    std::vector<Kolumo::Slot*> slots;
    CollectSlots(Driver().Get("Match/Board/Frame"), slots);
    for (const Kolumo::Slot* s : slots) {
      if (s->canvas->alpha == 0) continue;
      const platform::Text* number = s->stone ? s->stone->GetObject().GetText() : nullptr;
      shown.slots[{s->row, s->column, App::ToInt(s->color), s->isDim, s->isHighlight}] =
          number ? number->text : "";
    }
    for (const char* side : {"First", "Second"})
      for (const char* part : {"Name", "Status", "Time"})
        shown.panels.push_back(
            Driver().Get(std::string("Match/Header/") + side + "/Face/" + part).GetText()->text);
    return shown;
  }
  // Continue from the main menu: the kept match handed to a new match screen.
  void ContinueKept() {
    const MatchRecord* kept = KeptMatch::Unfinished();
    ASSERT_NE(kept, nullptr);
    KeptMatch::Resume(*kept);
    OpenAsSet();
  }
};

TEST_F(Continue, TheMatchComesBackAsItWasAndNoClockRanWhileItWasClosed) {
  Open({.opponent = App::Opponent::AI, .level = App::AILevel::AILevel_4});
  TapColumn(3);
  Driver().Run(2.5f);
  ComputerPlays(2);
  Driver().Run(4.25f);
  TapColumn(3);
  ComputerPlays(4);
  Driver().Run(1.5f);
  TapColumn(5);
  ComputerPlays(6);  // the person is to move, its clock running
  Driver().Run(7.75f);
  M().score = {3, 1, 2};
  // As the match screen showed it in the frame of the tap on Close, when it was kept.
  TapAction("Close");
  const Shown before = Screen();
  Driver().Run(0.5f);
  const std::vector<int32_t> columns = FileColumns();
  Driver().Run(3600);  // an hour on the menu
  const std::size_t searches = Tasks().Posted();

  ContinueKept();
  EXPECT_EQ(Screen(), before);
  EXPECT_EQ(before.panels[1], "Your move");
  EXPECT_EQ(Boards(), 7u);
  EXPECT_EQ(Index(), 6);
  std::vector<int32_t> now;
  for (const auto& cell : Last().history)
    now.push_back(cell->column);
  EXPECT_EQ(now, columns);
  EXPECT_EQ(M().score, (SittingScore{3, 1, 2}));
  EXPECT_EQ(MatchSetupMain::AILevel, App::AILevel::AILevel_4);
  EXPECT_TRUE(Main::isPlaying);
  EXPECT_EQ(Tasks().Posted(), searches) << "the person is to move: no search";
  // Every move can be looked back at, and the match plays on from here.
  for (int k = 0; k < 6; ++k)
    TapAction("Back");
  EXPECT_EQ(Index(), 0);
  for (int k = 0; k < 6; ++k)
    TapAction("Forward");
  TapColumn(0);
  EXPECT_EQ(Last().history.size(), 7u);
  EXPECT_EQ(Tasks().Posted(), searches + 1);
}

TEST_F(Continue, OnTheComputersTurnItsSearchStartsAgainAndItsClockGoesOnFromWhereItWas) {
  Open({.opponent = App::Opponent::AI,
        .timer = App::Timer::Turn,
        .time = App::Time::Turn_30,
        .level = App::AILevel::AILevel_1});
  TapColumn(3);
  Driver().Run(12);  // the computer thinks, its search never done
  ASSERT_EQ(Tasks().Pending(), 1u);
  TapAction("Close");
  const Shown closed = Screen();
  Driver().Run(0.5f);
  while (Tasks().RunOne()) {
  }

  ContinueKept();
  EXPECT_EQ(Tasks().Pending(), 1u) << "the computer searches again";
  const Shown now = Screen();
  EXPECT_EQ(now.slots, closed.slots);
  // The panels as they were; the thinking side's dots count on by themselves.
  for (std::size_t i : {0u, 1u, 2u, 3u, 5u})
    EXPECT_EQ(now.panels[i], closed.panels[i]) << i;
  EXPECT_EQ(now.panels[4].substr(0, 8), "Thinking");
  EXPECT_EQ(Screen().panels[5].substr(0, 4), "00:1") << "the move clock goes on, no fresh 30 s";
  ASSERT_TRUE(RunSearch());
  EXPECT_EQ(Last().history.size(), 2u);
  EXPECT_EQ(FileColumns().size(), 2u);
}

// Undo takes back moves, not time, after Continue as before it.
TEST_F(Continue, UndoAfterContinueTakesBackMovesAndKeepsTheClocks) {
  Open({.opponent = App::Opponent::Human});
  TapColumn(0);
  Driver().Run(10);
  TapColumn(1);
  Driver().Run(20);
  TapColumn(2);
  Close();
  ContinueKept();
  TapAction("Undo");
  TapAction("Undo");
  // The second side is to move on board 1 again, with the 350 s its first move left it.
  EXPECT_EQ(Last().history.size(), 1u);
  EXPECT_EQ(Screen().panels[5], "05:50");
}

}  // namespace
}  // namespace kolumo_test
