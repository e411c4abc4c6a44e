// screens/match/match_main.h - the match scene's controller.
//
// It sets up games from the match settings, passes the turns, turns column taps and the
// computer's searched columns into boards of the history, undoes moves, steps through the
// history and ends games. The board view never sees the boards: every change reaches it as slot
// events on the bus, whose payloads are listed below.
//
//   Slot_Put            row, column (int32_t), piece (App::Piece), turn (int32_t)
//   Slot_Highlight      row, column, piece
//   Slot_Clear          row, column, piece
//   Slot_ClearAll       none
//   Slot_Highlight_Win  BoardCells: the winning line; the list is a copy, its cells are the
//                       board's own objects (shared pointers), so a slot or a recorder that
//                       keeps the payload never points into a board that undo has removed
//   DimSlot, UnDimSlot  BoardCell: one cell, shared
//   UnDimSlotAll        none
//   Turn_Start          none
//
// How the match treats what the rules leave open:
//   - A tap on a full column, or outside the board, is no move: the mover's turn and clock go on.
//   - A piece setting other than First or Second draws the sides at random for every game.
//   - Untimed clocks (Timer None) never run out; the game ends only on the board.
//   - A move that ends the game starts no further turn, so no search starts for a game that is
//     over.
//   - The computer's column is played only in the computer's turn of a game in progress.
//   - Undo of an ended game goes back to a person's turn whoever would be to move, and first
//     takes the winning line's marks away (Slot_Highlight_Win with an empty line).
//   - The last move that fills the board is marked like any other move.
//
// Lifecycle: Start() builds the board view, sets up the first game (or takes up the match that
// Continue handed over), clears the overlay and subscribes; OnDestroy() unsubscribes and abandons
// a search still running. The match is kept in match_in_progress.json and finished games are
// counted in the statistics through the keeper (match_keeper.h). The game state that
// the process keeps (isPlaying and the hand-over fields) outlives the scene.
//
// Main thread only. The computer's column comes from a background search through the hand-over
// fields of MatchHandOver and is taken once a frame.
#pragma once

#include <cstdint>
#include <memory>
#include <random>

#include "core/main.h"
#include "model/board_history.h"
#include "opponent/hand_over.h"
#include "platform/animator.h"
#include "platform/component.h"
#include "screens/common/screen_main.h"
#include "screens/match/match_keeper.h"
#include "screens/match/match_state.h"

namespace Engine::Scene::Match {

class MatchSectionGenerate;
class PlayerPieceSection;

class Main : public ScreenMain<platform::Component>, public MatchHandOver, public IMatchState {
 public:
  // ---- Scene fields ---------------------------------------------------------------------------
  std::unique_ptr<BoardHistory> board;  // the running game; replaced at every new game
  PlayerPieceSection* firstPlayerPieceSection = nullptr;
  PlayerPieceSection* secondPlayerPieceSection = nullptr;
  MatchSectionGenerate* generateUI = nullptr;

  // The sitting's score: the games counted since the screen opened; Continue brings it back.
  SittingScore score;

  // True while a game is in progress; column taps and computer moves count only then.
  static inline bool isPlaying = false;
  // No game in progress, as at program load (tests; main thread).
  static void ResetPlaying() { isPlaying = false; }

  // ---- Lifecycle ------------------------------------------------------------------------------
  void Kolumo_LoadScene();
  void MainHandler(App::Events e, const App::Payload& p);
  void UnLoadScene();

  void Kolumo_ResetGame();
  void Kolumo_ResetBoard();
  void Engine_ResetPlayersPieces();
  void Engine_ResetPlayersTypes();
  void Engine_ResetPlayersTimers();
  void Kolumo_GameStart(App::Events e, const App::Payload& p);

  void Engine_StartTurn();
  void Engine_EndTurn();
  void Engine_RestartTurn();

  // ---- Moves and review -----------------------------------------------------------------------
  void Kolumo_SlotClick(App::Events e, const App::Payload& p);
  void Kolumo_BotMove(int move);
  void Kolumo_Undo(App::Events e, const App::Payload& p);
  void Kolumo_LookBack(App::Events e, const App::Payload& p);
  void Kolumo_LookForward(App::Events e, const App::Payload& p);

  // ---- Engine callbacks -----------------------------------------------------------------------
  void Start() override;
  void Update() override;
  void OnDestroy() override;
  void OnStopping() override;

  // ---- IMatchState ----------------------------------------------------------------------------
  const BoardHistory* GetBoardHistory() const override { return board.get(); }
  bool IsGamePlaying() const override { return isPlaying; }

  // The side to move on the last board; nullptr when no side holds the piece to move.
  IPlayer* SideToMove() const;
  // Seeds the draw of sides for the piece settings None and Random (tests fix it).
  void SeedSideDraw(std::uint64_t seed) { sideDraw_.seed(seed); }

 private:
  // Ends the game after the move that made the last board: both clocks stop.
  void EndGame();
  // The move count that fills the board: the history then holds this many boards.
  std::size_t FullHistorySize() const;
  bool IsFull() const;
  bool HasWon(const Board& b) const;
  // Both kinds of move: ends the turn, appends the board after the move in `column` to the
  // history, views it and undims the board. False, with nothing appended, when the board refuses.
  bool PlayColumn(int32_t column);
  // Stops the game that the last board `won` and marks its winning line.
  void EndWonGame(const Board& won);
  // Raises Slot_Highlight for the last move of the last board, when there is one.
  void HighlightLastMove();
  // Undo and the review wait while the computer thinks in a running game.
  bool MayReview() const;

  std::mt19937_64 sideDraw_{std::random_device{}()};
  MatchKeeper keeper_;
  bool subscribed_ = false;
};

}  // namespace Engine::Scene::Match
