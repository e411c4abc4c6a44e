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
//   Slot_Highlight_Win  BoardCells: every cell of the lines the winning move made, whole (a run
//                       longer than the win length, and a second line made by the same move,
//                       included); the list is a copy, its cells are the board's own objects
//                       (shared pointers), so a slot or a recorder that keeps the payload never
//                       points into a board that undo has removed
//   DimSlot, UnDimSlot  BoardCell: one cell, shared
//   UnDimSlotAll        none
//   Turn_Start          none
//
// Besides the requests above it answers Local_Game_Start, the end banner's Play again: after the
// end of a game, a new game in which the other side opens (the stored setting stays as it is). A
// restart (Game_Start) opens the same way as the game it replaces. Each game that ended is counted
// once, with its final result, in the sitting's score when the next game begins.
//
// How the match treats what the rules leave open:
//   - A tap on a full column, or outside the board, is no move: the mover's turn and clock go on.
//   - A tap on the board while looking back returns to the live board and plays nothing; an undo
//     while looking back returns to it first, then undoes.
//   - Undo takes back moves, not time; a game lost on time stays lost.
//   - Undo and restart are accepted while the computer thinks: its search is abandoned (its
//     ticket goes stale) and the person's turn comes back, or a new game begins.
//   - A piece setting other than First or Second draws the sides at random for every game.
//   - Untimed clocks (Timer None) never run out; the game ends only on the board.
//   - A move that ends the game starts no further turn, so no search starts for a game that is
//     over.
//   - The computer's column is played only in the computer's turn of a game in progress.
//   - Undo of an ended game goes back to a person's turn whoever would be to move, and first
//     takes the winning line's marks away (Slot_Highlight_Win with an empty line).
//   - The last move that fills the board is marked like any other move.
//   - A hint is never played; it is dropped by a move, an undo, a restart, a look back or
//     leaving, whichever comes before it arrives.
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
#include <optional>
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

class HintPulse;
class MatchSectionGenerate;
class PlayerPieceSection;

class Main : public ScreenMain<platform::Component>, public MatchHandOver, public IMatchState {
 public:
  // ---- Scene fields ---------------------------------------------------------------------------
  std::unique_ptr<BoardHistory> board;  // the running game; replaced at every new game
  PlayerPieceSection* firstPlayerPieceSection = nullptr;
  PlayerPieceSection* secondPlayerPieceSection = nullptr;
  MatchSectionGenerate* generateUI = nullptr;
  HintPulse* hintPulse = nullptr;  // shows a hint that arrives; none in bare tests

  // The score of this sitting: the games that ended before the one on the board (Score() counts
  // that one too once it has ended). Starts empty with the screen; whoever keeps a sitting across
  // runs saves it and restores it here before the next game ends.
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
  // Local_Game_Start after the end of a game: the rematch, the other side opening.
  void Kolumo_PlayAgain(App::Events e, const App::Payload& p);

  void Engine_StartTurn();
  void Engine_EndTurn();
  void Engine_RestartTurn();

  // ---- Moves and review -----------------------------------------------------------------------
  void Kolumo_SlotClick(App::Events e, const App::Payload& p);
  void Kolumo_BotMove(int move);
  void Kolumo_Undo(App::Events e, const App::Payload& p);
  void Kolumo_LookBack(App::Events e, const App::Payload& p);
  void Kolumo_LookForward(App::Events e, const App::Payload& p);
  // HintClick: in a person's turn of a game in progress, viewing the present board, asks the
  // Master for the column (Bot::StartHintTask); the answer pulses when it arrives.
  void Kolumo_Hint(App::Events e, const App::Payload& p);
  // Whether a hint may be asked for now.
  bool MayHint() const;

  // ---- Engine callbacks -----------------------------------------------------------------------
  // Its frame work answers moves, and asks for the frames of what comes by itself: the
  // computer's column, the mover's clock running out.
  Main() { FollowChanges(); }
  void Start() override;
  void Update() override;
  void OnDestroy() override;
  void OnStopping() override;

  // ---- IMatchState ----------------------------------------------------------------------------
  const BoardHistory* GetBoardHistory() const override { return board.get(); }
  bool IsGamePlaying() const override { return isPlaying; }
  bool Accepts(MatchAction action) const override;
  GameResult Result() const override { return result_; }
  SittingScore Score() const override { return score.With(result_); }
  // The player index of the side that opened the game on the board.
  int32_t Opener() const { return opener_; }

  // The side to move on the last board; nullptr when no side holds the piece to move.
  IPlayer* SideToMove() const;
  // Seeds the draw of sides for the piece settings None and Random (tests fix it).
  void SeedSideDraw(std::uint64_t seed) { sideDraw_.seed(seed); }

 private:
  // Ends the game after the move that made the last board: both clocks stop.
  void EndGame();
  // The game is over, as `result` says: no game in progress, both clocks stopped.
  void EndAs(GameResult result);
  // The player index of the side holding `piece` on the last board; -1 when none does.
  int32_t SideIndexOf(App::Piece piece) const;
  // The computer is searching its move in a game in progress.
  bool ComputerThinks() const;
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
  // Debug builds: the history is whole (never empty, the viewed board inside it).
  void CheckHistory() const;
  // Ends a look back: the live board is viewed again and every dimmed move shown. False when the
  // live board was already viewed.
  bool ReturnToLive();
  // A move, an undo, a restart, a look back or leaving: the hint asked for, if any, is stale and
  // the one showing goes.
  void CancelHint();

  // Counts the game on the board in the score, when it has ended, and sets up the next one with
  // `opener` (a player index) to move first.
  void NextGame(int32_t opener);

  GameResult result_;                  // how the game on the board ended
  int32_t opener_ = -1;                // the player index that opened the game on the board
  std::optional<int32_t> nextOpener_;  // for the next game set up; else the setting decides
  std::mt19937_64 sideDraw_{std::random_device{}()};
  MatchKeeper keeper_;
  // Continue restores the match on the board, its opener among it.
  friend class MatchKeeper;
  bool subscribed_ = false;
};

}  // namespace Engine::Scene::Match
