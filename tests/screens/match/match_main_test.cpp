#include "screens/match/match_main.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <string>
#include <vector>

#include "opponent/native/bot_kolumo.h"
#include "tests/screens/match/match_fixture.h"

namespace kolumo_test {
namespace {

using Engine::Scene::Match::BoardCell;
using Engine::Scene::Match::BoardCells;
using std::chrono::seconds;

// The native game's pieces, to compare with the board: '.' empty, 'X' the opener, 'O' the other.
std::vector<std::string> NativeRows() {
  const native::ColumnGame game = native::copy_current_game();
  std::vector<std::string> rows;
  for (int r = 0; r < game.num_rows; ++r) {
    std::string row;
    for (int c = 0; c < game.num_cols; ++c)
      row += game.board[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)];
    rows.push_back(row);
  }
  return rows;
}

std::vector<std::string> BoardRows(const Engine::Scene::Match::Board& b) {
  std::vector<std::string> rows;
  for (const auto& row : b.board) {
    std::string text;
    for (const auto& cell : row)
      text += cell->piece == Piece::First ? 'X' : cell->piece == Piece::Second ? 'O' : '.';
    rows.push_back(text);
  }
  return rows;
}

class MatchController : public MatchTest {};

// ---- Start-up -----------------------------------------------------------------------------------

TEST_F(MatchController, StartSetsUpAGameFromTheSettings) {
  Open({.opponent = App::Opponent::AI, .rows = 5, .columns = 8, .winRow = 5});
  EXPECT_TRUE(Main::isPlaying);
  ASSERT_EQ(Boards(), 1u);
  EXPECT_EQ(Index(), 0);
  const auto& first = Last();
  EXPECT_EQ(first.height, 5);
  EXPECT_EQ(first.width, 8);
  EXPECT_EQ(first.winRow, 5);
  EXPECT_EQ(first.turn, 1);
  EXPECT_EQ(first.moves, std::vector<int32_t>(8, 4));
  EXPECT_EQ(first.Engine_GetPlayerByIndex(0)->GetPiece(), Piece::First);
  EXPECT_TRUE(first.Engine_GetPlayerByIndex(0)->IsHuman());
  EXPECT_EQ(first.Engine_GetPlayerByIndex(1)->GetPiece(), Piece::Second);
  EXPECT_FALSE(first.Engine_GetPlayerByIndex(1)->IsHuman());
  EXPECT_TRUE(first.Engine_GetPlayerByIndex(0)->IsTurn());
  EXPECT_EQ(first.Engine_GetPlayerByIndex(1)->GetTimer().GetTimeLeft(), seconds(360));
  EXPECT_EQ(Tasks().Posted(), 0u);  // the person opens: no search yet
  EXPECT_EQ(NativeRows(), BoardRows(first));
}

TEST_F(MatchController, ComputerThatOpensSearchesDuringSetUpAndItsMoveIsPlayedLater) {
  Open({.piece = Piece::Second, .opponent = App::Opponent::AI});
  EXPECT_EQ(Last().Engine_GetPlayerByIndex(1)->GetPiece(), Piece::First);
  EXPECT_EQ(Tasks().Posted(), 1u);
  EXPECT_EQ(Boards(), 1u);
  ASSERT_TRUE(RunSearch());
  ASSERT_EQ(Boards(), 2u);
  EXPECT_EQ(Last().Engine_GetHistory().size(), 1u);
  EXPECT_TRUE(Last().Engine_GetPlayerByIndex(0)->IsTurn());
  EXPECT_EQ(NativeRows(), BoardRows(Last()));
}

// The sides of the screen's first game are drawn; a restart opens as the game it replaces.
TEST_F(MatchController, PieceSettingWithoutASideDrawsTheSidesAtRandom) {
  for (Piece setting : {Piece::None, Piece::Random}) {
    bool personOpened = false;
    bool computerOpened = false;
    for (uint64_t seed = 0; seed < 32 && !(personOpened && computerOpened); ++seed) {
      Open({.piece = setting, .opponent = App::Opponent::Human, .sideDraw = seed});
      const Piece a = Last().Engine_GetPlayerByIndex(0)->GetPiece();
      const Piece b = Last().Engine_GetPlayerByIndex(1)->GetPiece();
      ASSERT_TRUE((a == Piece::First && b == Piece::Second) ||
                  (a == Piece::Second && b == Piece::First));
      (a == Piece::First ? personOpened : computerOpened) = true;
      EXPECT_NE(M().SideToMove(), nullptr);  // somebody can always move
      TapColumn(3);
      Raise(Events::Game_Start);
      EXPECT_EQ(Last().Engine_GetPlayerByIndex(0)->GetPiece(), a) << "seed " << seed;
    }
    EXPECT_TRUE(personOpened && computerOpened) << "setting " << App::ToInt(setting);
  }
}

TEST_F(MatchController, SizesOutsideTheBoardsLimitsAreBroughtInside) {
  Open({.rows = 1, .columns = 99, .winRow = 42});
  EXPECT_EQ(Last().height, 3);
  EXPECT_EQ(Last().width, 15);
  EXPECT_EQ(Last().winRow, 7);
  EXPECT_EQ(native::copy_current_game().num_cols, 15);
  EXPECT_NE(Driver().Find("Match/Board/Frame/Empty/Row 2/Cell 14"), nullptr);
  TapColumn(14);
  EXPECT_EQ(Boards(), 2u);
}

TEST_F(MatchController, UntimedClocksNeverEndTheGame) {
  Open({.timer = App::Timer::None});
  Driver().Run(120);
  EXPECT_TRUE(Main::isPlaying);
  TapColumn(3);
  EXPECT_EQ(Boards(), 2u);
}

// ---- A person's move ----------------------------------------------------------------------------

TEST_F(MatchController, TapOnColumnThreeOfAnEmptyBoard) {
  Open({.opponent = App::Opponent::AI});
  Recorded().Clear();
  TapColumn(3);
  const auto& raises = Recorded().Raises();
  ASSERT_EQ(Recorded().Events(),
            (std::vector<Events>{Events::SlotColumn_Click, Events::UnDimSlotAll, Events::Slot_Put,
                                 Events::Slot_Highlight, Events::Turn_Start}));
  const auto& put = raises[2].payload;
  ASSERT_EQ(put.size(), 4u);
  EXPECT_EQ(IntAt(put, 0), 5);
  EXPECT_EQ(IntAt(put, 1), 3);
  EXPECT_EQ(PieceAt(put, 2), Piece::First);
  EXPECT_EQ(IntAt(put, 3), 1);
  const auto& highlight = raises[3].payload;
  ASSERT_EQ(highlight.size(), 3u);
  EXPECT_EQ(IntAt(highlight, 0), 5);
  EXPECT_EQ(IntAt(highlight, 1), 3);
  EXPECT_EQ(PieceAt(highlight, 2), Piece::First);
  EXPECT_TRUE(raises[1].payload.empty());
  // The computer's turn began with its search, on a native game that knows the move.
  EXPECT_EQ(Tasks().Posted(), 1u);
  EXPECT_TRUE(Last().Engine_GetPlayerByIndex(1)->IsTurn());
  EXPECT_EQ(NativeRows(), BoardRows(Last()));
}

TEST_F(MatchController, TapOnAFullColumnChangesNothingAndTheClockRunsOn) {
  Open();
  for (int i = 0; i < 6; ++i)
    TapColumn(2);
  const auto boards = Boards();
  const auto* mover = M().SideToMove();
  ASSERT_TRUE(mover->IsTurn());
  Recorded().Clear();
  TapColumn(2);
  TapColumn(7);   // outside the board
  TapColumn(-1);  // outside the board
  EXPECT_EQ(Boards(), boards);
  EXPECT_EQ(Recorded().Events().size(), 3u);  // only the three taps
  EXPECT_TRUE(mover->IsTurn());
  const auto before = mover->GetTimer().GetTimeLeft();
  Driver().Step(1);
  EXPECT_EQ(mover->GetTimer().GetTimeLeft(), before - seconds(1));
}

TEST_F(MatchController, TapsDuringTheComputersTurnOrAfterTheEndAreIgnored) {
  Open({.opponent = App::Opponent::AI});
  TapColumn(0);
  Recorded().Clear();
  TapColumn(1);
  EXPECT_EQ(Boards(), 2u);
  EXPECT_EQ(Recorded().Events(), std::vector<Events>{Events::SlotColumn_Click});
}

TEST_F(MatchController, WinningPersonsMoveMarksTheLineAndEndsTheGame) {
  Open();
  for (int c : {0, 1, 0, 1, 0, 1})
    TapColumn(c);
  Recorded().Clear();
  TapColumn(0);
  EXPECT_EQ(Recorded().Events(),
            (std::vector<Events>{Events::SlotColumn_Click, Events::UnDimSlotAll, Events::Slot_Put,
                                 Events::Slot_Highlight_Win}));
  const auto cells =
      std::any_cast<BoardCells>(Recorded().Of(Events::Slot_Highlight_Win)[0].payload.at(0));
  ASSERT_EQ(cells.size(), 4u);
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(cells[i]->row, static_cast<int>(i) + 2);
    EXPECT_EQ(cells[i]->column, 0);
    EXPECT_EQ(cells[i], Last().winSeq.sequence[i]);  // the board's own cells
  }
  EXPECT_FALSE(Main::isPlaying);
  EXPECT_FALSE(Last().Engine_GetPlayerByIndex(0)->IsTurn());
  EXPECT_FALSE(Last().Engine_GetPlayerByIndex(1)->IsTurn());
  // The clocks stay stopped; further taps do nothing.
  const auto left = Last().Engine_GetPlayerByIndex(1)->GetTimer().GetTimeLeft();
  Driver().Step(5);
  EXPECT_EQ(Last().Engine_GetPlayerByIndex(1)->GetTimer().GetTimeLeft(), left);
  TapColumn(3);
  EXPECT_EQ(Boards(), 8u);
}

TEST_F(MatchController, WinningMoveAgainstTheComputerStartsNoSearch) {
  Open({.opponent = App::Opponent::AI});
  for (int i = 0; i < 3; ++i) {
    TapColumn(0);
    ComputerPlays(1);
  }
  const auto posted = Tasks().Posted();
  TapColumn(0);
  EXPECT_FALSE(Main::isPlaying);
  EXPECT_EQ(Tasks().Posted(), posted);
}

TEST_F(MatchController, WinningComputerMove) {
  Open({.opponent = App::Opponent::AI});
  for (int c : {0, 6, 0}) {
    TapColumn(c);
    ComputerPlays(1);
  }
  TapColumn(6);
  Recorded().Clear();
  ComputerPlays(1);
  EXPECT_EQ(Recorded().Events(), (std::vector<Events>{Events::UnDimSlotAll, Events::Slot_Put,
                                                      Events::Slot_Highlight_Win}));
  EXPECT_FALSE(Main::isPlaying);
  EXPECT_EQ(
      std::any_cast<BoardCells>(Recorded().Of(Events::Slot_Highlight_Win)[0].payload[0]).size(),
      4u);
}

TEST_F(MatchController, ComputerMoveOutsideItsTurnIsNotPlayed) {
  Open({.opponent = App::Opponent::AI});
  ComputerPlays(3);  // the person is to move
  EXPECT_EQ(Boards(), 1u);
  TapColumn(0);
  ComputerPlays(7);  // not a column of the board
  EXPECT_EQ(Boards(), 2u);
  ComputerPlays(2);
  EXPECT_EQ(Boards(), 3u);
}

TEST_F(MatchController, DrawOnThreeByThreeAfterNineMoves) {
  Open({.rows = 3, .columns = 3, .winRow = 3});
  const int moves[] = {0, 0, 0, 1, 1, 2, 2, 2, 1};
  for (int i = 0; i < 8; ++i)
    TapColumn(moves[i]);
  EXPECT_TRUE(Main::isPlaying);
  Recorded().Clear();
  TapColumn(moves[8]);
  EXPECT_EQ(Boards(), 10u);
  EXPECT_FALSE(Main::isPlaying);
  EXPECT_TRUE(Last().winSeq.sequence.empty());
  // The last move is marked like any other.
  EXPECT_EQ(Recorded().Events(),
            (std::vector<Events>{Events::SlotColumn_Click, Events::UnDimSlotAll, Events::Slot_Put,
                                 Events::Slot_Highlight}));
  EXPECT_EQ(IntAt(Recorded().Of(Events::Slot_Highlight)[0].payload, 1), 1);
}

TEST_F(MatchController, ResultSaysHowTheGameEndedAndForWhom) {
  using End = Engine::Scene::Match::GameResult::End;
  struct Case {
    const char* name;
    MatchSettings settings;
    std::vector<int> columns;  // the two people's moves
    float idle;                // seconds waited after them
    Engine::Scene::Match::GameResult result;
  };
  const Case cases[] = {
      {"first side's line", {}, {0, 1, 0, 1, 0, 1, 0}, 0, {End::Win, 0}},
      {"second side's line", {}, {6, 0, 1, 0, 1, 0, 1, 0}, 0, {End::Win, 1}},
      {"full board",
       {.rows = 3, .columns = 3, .winRow = 3},
       {0, 0, 0, 1, 1, 2, 2, 2, 1},
       0,
       {End::Draw, -1}},
      {"second side's clock", {.time = App::Time::Match_1}, {3}, 61, {End::Time, 1}},
      {"still played", {}, {3, 3}, 0, {End::None, -1}},
  };
  for (const Case& c : cases) {
    Open(c.settings);
    for (int column : c.columns)
      TapColumn(column);
    if (c.idle > 0) Driver().Step(c.idle);
    EXPECT_EQ(M().Result(), c.result) << c.name;
    EXPECT_EQ(Main::isPlaying, !c.result.Over()) << c.name;
  }
}

// ---- Restart -----------------------------------------------------------------------------------

TEST_F(MatchController, RestartSetsUpANewGameAndEmptiesTheBoardView) {
  Open();
  TapColumn(3);
  const auto game = Main::gameIndex.load();
  Recorded().Clear();
  Raise(Events::Game_Start);
  EXPECT_EQ(Main::gameIndex.load(), game + 1);
  EXPECT_EQ(Boards(), 1u);
  EXPECT_EQ(Recorded().Events(),
            (std::vector<Events>{Events::Game_Start, Events::Turn_Start, Events::Slot_ClearAll}));
}

TEST_F(MatchController, RestartIsAcceptedWhileTheComputerThinksAndAfterTheEnd) {
  Open({.opponent = App::Opponent::AI});
  TapColumn(0);
  ASSERT_EQ(Tasks().Pending(), 1u);  // the computer thinks
  const auto game = Main::gameIndex.load();
  Raise(Events::Game_Start);
  EXPECT_EQ(Main::gameIndex.load(), game + 1);
  EXPECT_EQ(Boards(), 1u);
  EXPECT_TRUE(Last().Engine_GetPlayerByIndex(0)->IsTurn());
  ASSERT_TRUE(RunSearch());  // the abandoned search: never played
  EXPECT_EQ(Boards(), 1u);
  // After the person's win the computer would be to move; a restart is accepted all the same.
  for (int i = 0; i < 3; ++i) {
    TapColumn(0);
    ComputerPlays(1);
  }
  TapColumn(0);  // four in column 0
  ASSERT_FALSE(Main::isPlaying);
  Raise(Events::Game_Start);
  EXPECT_EQ(Main::gameIndex.load(), game + 2);
  EXPECT_TRUE(Main::isPlaying);
}

// ---- Play again and the score -------------------------------------------------------------------

TEST_F(MatchController, PlayAgainAlternatesWhoOpensAndRestartKeepsIt) {
  Open();
  EXPECT_EQ(M().Opener(), 0);
  const auto game = Main::gameIndex.load();
  Raise(Events::Local_Game_Start);  // nothing while the game is played
  EXPECT_EQ(Main::gameIndex.load(), game);
  for (int c : {0, 1, 0, 1, 0, 1, 0})
    TapColumn(c);
  ASSERT_FALSE(Main::isPlaying);
  EXPECT_TRUE(M().Accepts(Engine::Scene::Match::MatchAction::PlayAgain));
  Recorded().Clear();
  Raise(Events::Local_Game_Start);
  EXPECT_EQ(Recorded().Of(Events::Slot_ClearAll).size(), 1u);
  EXPECT_TRUE(Main::isPlaying);
  EXPECT_EQ(Boards(), 1u);
  EXPECT_EQ(M().Opener(), 1);
  EXPECT_EQ(Last().Engine_GetPlayerByIndex(1)->GetPiece(), Piece::First);
  EXPECT_TRUE(Last().Engine_GetPlayerByIndex(1)->IsTurn());
  EXPECT_EQ(MatchSetupMain::Piece, Piece::First);  // the stored setting stays
  // A restart opens as the game it replaces.
  TapColumn(3);
  Raise(Events::Game_Start);
  EXPECT_EQ(M().Opener(), 1);
  EXPECT_TRUE(Last().Engine_GetPlayerByIndex(1)->IsTurn());
  // The next rematch turns it round again.
  for (int c : {0, 1, 0, 1, 0, 1, 0})
    TapColumn(c);
  Raise(Events::Local_Game_Start);
  EXPECT_EQ(M().Opener(), 0);
}

TEST_F(MatchController, PlayAgainAgainstTheComputerLetsItOpenWithItsSearch) {
  Open({.opponent = App::Opponent::AI});
  for (int i = 0; i < 3; ++i) {
    TapColumn(0);
    ComputerPlays(1);
  }
  TapColumn(0);
  ASSERT_FALSE(Main::isPlaying);
  const auto pending = Tasks().Pending();
  Raise(Events::Local_Game_Start);
  EXPECT_EQ(M().Opener(), 1);
  EXPECT_EQ(Tasks().Pending(), pending + 1);
  while (Tasks().Pending() > 1)
    ASSERT_TRUE(RunSearch());  // older searches: stale
  ASSERT_TRUE(RunSearch());
  EXPECT_EQ(Boards(), 2u);
  EXPECT_TRUE(Last().Engine_GetPlayerByIndex(0)->IsTurn());
  EXPECT_EQ(NativeRows(), BoardRows(Last()));
}

TEST_F(MatchController, TheScoreCountsEachGameOnceWithItsFinalResult) {
  using Score = Engine::Scene::Match::SittingScore;
  Open();
  EXPECT_EQ(M().Score(), (Score{0, 0, 0}));
  for (int c : {0, 1, 0, 1, 0, 1, 0})
    TapColumn(c);
  EXPECT_EQ(M().Score(), (Score{1, 0, 0}));
  // Undone and played on to another end: the game counts as it ended last.
  Raise(Events::Undo);
  EXPECT_EQ(M().Score(), (Score{0, 0, 0}));
  for (int c : {2, 1})
    TapColumn(c);
  ASSERT_FALSE(Main::isPlaying);
  EXPECT_EQ(M().Score(), (Score{0, 1, 0}));
  Raise(Events::Local_Game_Start);
  EXPECT_EQ(M().Score(), (Score{0, 1, 0}));
  EXPECT_EQ(M().score, (Score{0, 1, 0}));
  // A game restarted before its end counts nothing; one lost on time counts for the other side.
  TapColumn(3);
  Raise(Events::Game_Start);
  EXPECT_EQ(M().Score(), (Score{0, 1, 0}));
  Driver().Step(361);  // the second side, to move, runs out
  ASSERT_EQ(M().Result().end, Engine::Scene::Match::GameResult::End::Time);
  EXPECT_EQ(M().Score(), (Score{1, 1, 0}));
  // A draw, on a new screen: the score starts again with the screen.
  Open({.rows = 3, .columns = 3, .winRow = 3});
  EXPECT_EQ(M().Score(), (Score{0, 0, 0}));
  for (int c : {0, 0, 0, 1, 1, 2, 2, 2, 1})
    TapColumn(c);
  EXPECT_EQ(M().Score(), (Score{0, 0, 1}));
  Raise(Events::Game_Start);
  EXPECT_EQ(M().Score(), (Score{0, 0, 1}));
}

TEST_F(MatchController, StaleSearchAfterARestartIsDroppedAndTheNewOneIsPlayed) {
  Open({.piece = Piece::Second, .opponent = App::Opponent::AI, .time = App::Time::Match_1});
  ASSERT_EQ(Tasks().Pending(), 1u);  // the computer opens and thinks...
  Driver().Step(61);                 // ...until its clock runs out
  ASSERT_FALSE(Main::isPlaying);
  Raise(Events::Game_Start);
  ASSERT_EQ(Boards(), 1u);
  ASSERT_EQ(Tasks().Pending(), 2u);  // the old game's search and the new game's opening search
  ASSERT_TRUE(RunSearch());          // the old one: dropped
  EXPECT_EQ(Boards(), 1u);
  ASSERT_TRUE(RunSearch());  // the new game's own
  EXPECT_EQ(Boards(), 2u);
  EXPECT_EQ(NativeRows(), BoardRows(Last()));
}

TEST_F(MatchController, LeavingKeepsTheProcessStateAndComingBackStartsANewGame) {
  Open();
  TapColumn(3);
  const auto game = Main::gameIndex.load();
  Raise(Events::CloseMatch);
  EXPECT_TRUE(Recorded().Of(Events::ShowMainMenu).empty());  // not yet: the overlay fills first
  Driver().Run(0.25f);
  EXPECT_EQ(Recorded().Of(Events::ShowMainMenu).size(), 1u);
  EXPECT_TRUE(Main::isPlaying);
  EXPECT_EQ(Main::gameIndex.load(), game);
  ASSERT_TRUE(Driver().Load(TEST_MATCH_SCENE));
  EXPECT_EQ(Main::gameIndex.load(), game + 1);
}

// ---- Clocks ------------------------------------------------------------------------------------

TEST_F(MatchController, GameClockRunningOutEndsTheGameOnTheNextFrame) {
  Open({.time = App::Time::Match_1});
  Driver().Step(59.5f);
  EXPECT_TRUE(Main::isPlaying);
  Driver().Step(0.6f);
  EXPECT_FALSE(Main::isPlaying);
  const auto& person = *Last().Engine_GetPlayerByIndex(0);
  EXPECT_FALSE(person.IsTurn());
  const auto left = person.GetTimer().GetTimeLeft();
  Driver().Run(2);
  EXPECT_EQ(person.GetTimer().GetTimeLeft(), left);  // stopped, on every frame
}

TEST_F(MatchController, AGameLostOnTimeStaysLost) {
  struct Case {
    const char* name;
    MatchSettings settings;
    std::vector<int> columns;  // the people's moves, a second apart
    float idle;                // then this long, until a clock runs out
  };
  const Case cases[] = {
      {"game clock", {.time = App::Time::Match_1}, {0, 1}, 60},
      {"move clock on the start board",
       {.timer = App::Timer::Turn, .time = App::Time::Turn_5},
       {},
       6},
      {"the computer's clock",
       {.opponent = App::Opponent::AI, .time = App::Time::Match_1},
       {3},
       61},
  };
  for (const Case& c : cases) {
    Open(c.settings);
    for (int column : c.columns) {
      TapColumn(column);
      Driver().Step(1);
    }
    Driver().Step(c.idle);
    ASSERT_FALSE(Main::isPlaying) << c.name;
    const auto boards = Boards();
    EXPECT_FALSE(M().Accepts(Engine::Scene::Match::MatchAction::Undo)) << c.name;
    Recorded().Clear();
    Raise(Events::Undo);
    EXPECT_EQ(Recorded().Events(), std::vector<Events>{Events::Undo}) << c.name;
    EXPECT_FALSE(Main::isPlaying) << c.name;
    EXPECT_EQ(Boards(), boards) << c.name;
    EXPECT_EQ(M().Result().end, Engine::Scene::Match::GameResult::End::Time) << c.name;
  }
}

// ---- Undo --------------------------------------------------------------------------------------

TEST_F(MatchController, UndoAgainstTheComputerAfterThreePairsOfMoves) {
  Open({.opponent = App::Opponent::AI});
  for (int i = 0; i < 3; ++i) {
    TapColumn(i);
    ASSERT_TRUE(RunSearch());
  }
  ASSERT_EQ(Boards(), 7u);
  const BoardCell computersSecond = M().board->history[4]->Engine_GetLastPosition();
  const BoardCell computersThird = M().board->history[6]->Engine_GetLastPosition();
  const BoardCell personsThird = M().board->history[5]->Engine_GetLastPosition();
  Recorded().Clear();
  Raise(Events::Undo);
  EXPECT_EQ(Boards(), 5u);
  EXPECT_EQ(Index(), 4);
  const auto clears = Recorded().Of(Events::Slot_Clear);
  ASSERT_EQ(clears.size(), 2u);
  EXPECT_EQ(IntAt(clears[0].payload, 0), computersThird->row);
  EXPECT_EQ(IntAt(clears[0].payload, 1), computersThird->column);
  EXPECT_EQ(PieceAt(clears[0].payload, 2), Piece::Second);
  EXPECT_EQ(IntAt(clears[1].payload, 1), personsThird->column);
  EXPECT_EQ(PieceAt(clears[1].payload, 2), Piece::First);
  const auto highlights = Recorded().Of(Events::Slot_Highlight);
  ASSERT_EQ(highlights.size(), 1u);
  EXPECT_EQ(IntAt(highlights[0].payload, 0), computersSecond->row);
  EXPECT_EQ(IntAt(highlights[0].payload, 1), computersSecond->column);
  EXPECT_EQ(PieceAt(highlights[0].payload, 2), Piece::Second);
  // The native game holds the four remaining moves; the person is to move.
  EXPECT_EQ(NativeRows(), BoardRows(Last()));
  EXPECT_EQ(Last().Engine_GetHistory().size(), 4u);
  EXPECT_TRUE(Last().Engine_GetPlayerByIndex(0)->IsTurn());
}

// Undo gives no time back: the side whose turn returns goes on from what its clock has left
// now (a move clock from a fresh move time, as every turn), and the other side keeps its own.
TEST_F(MatchController, UndoTakesBackMovesNotTime) {
  struct Case {
    const char* name;
    MatchSettings settings;
    // Seconds before each move; against the computer every second move is its own.
    std::vector<float> thinking;
    float beforeUndo;
    int backTo;                     // the side whose turn comes back
    std::array<int, 2> leftAtUndo;  // seconds each side has left just after the undo
    std::array<int, 2> fiveSecondsOn;
  };
  const Case cases[] = {
      {"two people, game clock", {.time = App::Time::Match_1}, {10, 10}, 20, 1, {30, 50}, {30, 45}},
      {"two people, move clock",
       {.timer = App::Timer::Turn, .time = App::Time::Turn_20},
       {5, 12},
       3,
       1,
       {17, 20},
       {17, 15}},
      {"against the computer",
       {.opponent = App::Opponent::AI},
       {30, 20},
       40,
       0,
       {290, 340},
       {285, 340}},
  };
  for (const Case& c : cases) {
    Open(c.settings);
    for (std::size_t k = 0; k < c.thinking.size(); ++k) {
      Driver().Step(c.thinking[k]);
      if (c.settings.opponent == App::Opponent::AI && k % 2 == 1)
        ComputerPlays(4);
      else
        TapColumn(static_cast<int>(k));
    }
    Driver().Step(c.beforeUndo);
    Raise(Events::Undo);
    ASSERT_TRUE(Main::isPlaying) << c.name;
    EXPECT_TRUE(Last().Engine_GetPlayerByIndex(c.backTo)->IsTurn()) << c.name;
    // Each tap and raise runs a frame of its own: a few frames' time either way.
    const auto left = [this](int side) {
      return std::chrono::duration<double>(
                 Last().Engine_GetPlayerByIndex(side)->GetTimer().GetTimeLeft())
          .count();
    };
    EXPECT_NEAR(left(0), c.leftAtUndo[0], 0.1) << c.name;
    EXPECT_NEAR(left(1), c.leftAtUndo[1], 0.1) << c.name;
    Driver().Step(5);
    EXPECT_NEAR(left(0), c.fiveSecondsOn[0], 0.1) << c.name;
    EXPECT_NEAR(left(1), c.fiveSecondsOn[1], 0.1) << c.name;
  }
}

TEST_F(MatchController, UndoOnTheStartBoardOnlyRestartsTheTurn) {
  Open();
  Recorded().Clear();
  Raise(Events::Undo);
  EXPECT_EQ(Recorded().Events(), std::vector<Events>{Events::Undo});
  EXPECT_EQ(Index(), 0);
  EXPECT_TRUE(Last().Engine_GetPlayerByIndex(0)->IsTurn());
}

TEST_F(MatchController, UndoBetweenTwoPeopleTakesBackOneMove) {
  Open();
  TapColumn(0);
  TapColumn(1);
  Raise(Events::Undo);
  EXPECT_EQ(Boards(), 2u);
  EXPECT_TRUE(Last().Engine_GetPlayerByIndex(1)->IsTurn());
}

TEST_F(MatchController, UndoWhileTheComputerThinksAbandonsItsSearchAndGivesThePersonTheTurn) {
  Open({.opponent = App::Opponent::AI});
  TapColumn(0);
  TapColumn(1);  // ignored: the computer is to move
  ASSERT_EQ(Tasks().Pending(), 1u);
  EXPECT_TRUE(M().Accepts(Engine::Scene::Match::MatchAction::Undo));
  Raise(Events::Undo);
  EXPECT_EQ(Boards(), 1u);
  EXPECT_TRUE(Main::isPlaying);
  EXPECT_TRUE(Last().Engine_GetPlayerByIndex(0)->IsTurn());
  EXPECT_EQ(NativeRows(), BoardRows(Last()));
  ASSERT_TRUE(RunSearch());  // it finishes, and is never played
  EXPECT_EQ(Boards(), 1u);
  TapColumn(3);
  EXPECT_EQ(Boards(), 2u);
  ASSERT_TRUE(RunSearch());  // the new turn's own search is
  EXPECT_EQ(Boards(), 3u);
  // A computer that opens and thinks on the start board has no move of the person to take back.
  Open({.piece = Piece::Second, .opponent = App::Opponent::AI});
  EXPECT_FALSE(M().Accepts(Engine::Scene::Match::MatchAction::Undo));
  Raise(Events::Undo);
  EXPECT_EQ(Tasks().Pending(), 1u);
  ASSERT_TRUE(RunSearch());
  EXPECT_EQ(Boards(), 2u);
}

TEST_F(MatchController, UndoOfAnEndedGameGoesBackToThePersonsLastTurn) {
  struct Case {
    const char* name;
    std::vector<int> person;  // the person's columns; the computer answers in column 1
    std::size_t boardsAfter;  // the person is to move again then
  };
  // A person's win is undone by one move, a computer's win by two.
  const Case cases[] = {{"person wins", {0, 0, 0, 0}, 7}, {"computer wins", {0, 6, 0, 6}, 7}};
  for (const Case& c : cases) {
    Open({.opponent = App::Opponent::AI});
    for (int column : c.person) {
      TapColumn(column);
      if (Main::isPlaying) ComputerPlays(1);
    }
    ASSERT_FALSE(Main::isPlaying) << c.name;
    Recorded().Clear();
    Raise(Events::Undo);
    EXPECT_TRUE(Main::isPlaying) << c.name;
    EXPECT_EQ(Boards(), c.boardsAfter) << c.name;
    EXPECT_TRUE(M().SideToMove()->IsHuman()) << c.name;
    // The winning line's marks are cleared before the moves are taken back.
    const auto events = Recorded().Events();
    ASSERT_GE(events.size(), 2u);
    EXPECT_EQ(events[1], Events::Slot_Highlight_Win) << c.name;
    EXPECT_TRUE(
        std::any_cast<BoardCells>(Recorded().Of(Events::Slot_Highlight_Win)[0].payload[0]).empty());
    EXPECT_EQ(NativeRows(), BoardRows(Last())) << c.name;
  }
}

TEST_F(MatchController, SearchOfATurnThatWasUndoneIsNeverPlayed) {
  Open({.opponent = App::Opponent::AI});
  TapColumn(3);
  ASSERT_EQ(Tasks().Pending(), 1u);
  ComputerPlays(2);  // an answer, while the search of that turn has not yet run
  Raise(Events::Undo);
  EXPECT_TRUE(Main::isPlaying);
  EXPECT_EQ(Boards(), 1u);
  EXPECT_TRUE(Last().Engine_GetPlayerByIndex(0)->IsTurn());
  // The search of the abandoned turn may still finish, even after the person's next move: it
  // is never played, and the search of the new turn is.
  TapColumn(4);
  ASSERT_EQ(Tasks().Pending(), 2u);
  ASSERT_TRUE(RunSearch());
  EXPECT_EQ(Boards(), 2u);
  ASSERT_TRUE(RunSearch());
  EXPECT_EQ(Boards(), 3u);
  EXPECT_EQ(NativeRows(), BoardRows(Last()));
}

// ---- Review ------------------------------------------------------------------------------------

TEST_F(MatchController, LookBackFiveAndSixTimesOverFiveMoves) {
  Open();
  for (int c : {0, 1, 2, 3, 4})
    TapColumn(c);
  Recorded().Clear();
  Raise(Events::ClientLookBack);
  auto dims = Recorded().Of(Events::DimSlot);
  ASSERT_EQ(dims.size(), 1u);
  EXPECT_EQ(std::any_cast<BoardCell>(dims[0].payload.at(0))->column, 4);
  EXPECT_EQ(Index(), 4);
  for (int i = 0; i < 4; ++i)
    Raise(Events::ClientLookBack);
  dims = Recorded().Of(Events::DimSlot);
  ASSERT_EQ(dims.size(), 5u);
  for (int i = 0; i < 5; ++i)
    EXPECT_EQ(std::any_cast<BoardCell>(dims[i].payload.at(0))->column, 4 - i);
  EXPECT_EQ(Index(), 0);
  Raise(Events::ClientLookBack);
  EXPECT_EQ(Recorded().Of(Events::DimSlot).size(), 5u);
  EXPECT_EQ(Index(), 0);
  // A tap on the board while looking back returns to the present and plays nothing; the next
  // tap plays.
  Recorded().Clear();
  TapColumn(6);
  EXPECT_EQ(Boards(), 6u);
  EXPECT_EQ(Index(), 5);
  EXPECT_EQ(Recorded().Events(),
            (std::vector<Events>{Events::SlotColumn_Click, Events::UnDimSlotAll}));
  EXPECT_TRUE(Last().Engine_GetPlayerByIndex(1)->IsTurn());
  TapColumn(6);
  EXPECT_EQ(Boards(), 7u);
  EXPECT_EQ(Index(), 6);
}

TEST_F(MatchController, LookForwardAtThePresentShowsTheLastMoveAgain) {
  Open();
  for (int c : {0, 1})
    TapColumn(c);
  Recorded().Clear();
  Raise(Events::ClientLookForward);
  const auto undims = Recorded().Of(Events::UnDimSlot);
  ASSERT_EQ(undims.size(), 1u);
  EXPECT_EQ(std::any_cast<BoardCell>(undims[0].payload.at(0))->column, 1);
  EXPECT_EQ(Index(), 2);
  Raise(Events::ClientLookBack);
  Raise(Events::ClientLookBack);
  Raise(Events::ClientLookForward);
  EXPECT_EQ(Index(), 1);
  EXPECT_EQ(std::any_cast<BoardCell>(Recorded().Of(Events::UnDimSlot).back().payload.at(0))->column,
            0);
}

TEST_F(MatchController, ReviewWaitsWhileTheComputerThinks) {
  Open({.opponent = App::Opponent::AI});
  TapColumn(0);
  Recorded().Clear();
  Raise(Events::ClientLookBack);
  Raise(Events::ClientLookForward);
  EXPECT_EQ(Recorded().Events(),
            (std::vector<Events>{Events::ClientLookBack, Events::ClientLookForward}));
  EXPECT_EQ(Index(), 1);
}

// ---- Whole games -------------------------------------------------------------------------------

// The person always plays the leftmost open column; the real search answers.
TEST_F(MatchController, FullGameAgainstTheComputerAtLevelOne) {
  Open({.opponent = App::Opponent::AI, .level = App::AILevel::AILevel_1});
  for (int guard = 0; Main::isPlaying && guard < 100; ++guard) {
    if (M().SideToMove()->IsHuman()) {
      const auto& moves = Last().moves;
      const auto open = std::find_if(moves.begin(), moves.end(), [](int32_t r) { return r >= 0; });
      ASSERT_NE(open, moves.end());
      TapColumn(static_cast<int32_t>(open - moves.begin()));
    } else {
      ASSERT_TRUE(RunSearch());
    }
    ASSERT_EQ(NativeRows(), BoardRows(Last()));
  }
  EXPECT_FALSE(Main::isPlaying);
  EXPECT_TRUE(!Last().winSeq.sequence.empty() || Boards() == 43u);
}

}  // namespace
}  // namespace kolumo_test
