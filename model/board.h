// model/board.h - one state of a column-drop game, and the interface the match sees it through.
//
// A board is built once and then kept as a record: a move copies the board and drops the piece
// into the copy (Kolumo_Put), so every state of a match stays in the history unchanged (its
// players' clocks excepted, which run while it is the last board).
//
// What a copy shares and what it copies:
//   grid cells          copied, one new cell per cell
//   history cells       shared (the objects created when each move was placed)
//   winning-line cells  shared
//   players             deep-copied, each with a copy of its clock
//
// Cells outside the board, or a grid or move list not built to the board's size, are caller
// errors: the accessors that take indices throw std::out_of_range rather than read past the end.
// Main thread only; the background search never touches a board.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/defines.h"
#include "model/board_position.h"
#include "model/player.h"
#include "model/win_seq.h"

namespace Engine::Scene::Match {

using BoardCell = std::shared_ptr<BoardPosition>;
using BoardCells = std::vector<BoardCell>;
using BoardPlayers = std::vector<std::unique_ptr<IPlayer>>;

class IBoard {
 public:
  virtual ~IBoard() = default;

  // players[_index]; throws std::out_of_range outside the array. Empty slot: nullptr.
  virtual IPlayer* Engine_GetPlayerByIndex(int _index) = 0;
  virtual const IPlayer* Engine_GetPlayerByIndex(int _index) const = 0;
  // The piece to move.
  virtual App::Piece Engine_GetBoardPiece() const = 0;
  // The first player in array order holding `_piece`; nullptr when none does.
  virtual IPlayer* Engine_GetPlayerByPiece(App::Piece _piece) = 0;
  virtual const IPlayer* Engine_GetPlayerByPiece(App::Piece _piece) const = 0;
  virtual int32_t Engine_GetTurn() const = 0;
  // The array itself.
  virtual BoardPlayers& Engine_GetPlayers() = 0;
  virtual const BoardPlayers& Engine_GetPlayers() const = 0;
  // The cell of the most recent move, scanning rows top to bottom and each row left to right;
  // empty on a board without moves.
  virtual BoardCell Engine_GetLastPosition() const = 0;
  // The moves in the order played, the list itself.
  virtual BoardCells& Engine_GetHistory() = 0;
  virtual const BoardCells& Engine_GetHistory() const = 0;

 protected:
  IBoard() = default;
  IBoard(const IBoard&) = default;
  IBoard& operator=(const IBoard&) = default;
};

class Board : public IBoard {
 public:
  // Every field zero or empty; the match controller fills in the first board of a game.
  Board() = default;
  // Deep copy, see the table above. Every player of `b` must be a Player (std::bad_cast
  // otherwise); empty player slots stay empty.
  Board(const Board& b);
  Board& operator=(const Board&) = delete;

  IPlayer* Engine_GetPlayerByIndex(int _index) override;
  const IPlayer* Engine_GetPlayerByIndex(int _index) const override;
  App::Piece Engine_GetBoardPiece() const override { return piece; }
  IPlayer* Engine_GetPlayerByPiece(App::Piece _piece) override;
  const IPlayer* Engine_GetPlayerByPiece(App::Piece _piece) const override;
  int32_t Engine_GetTurn() const override { return turn; }
  BoardPlayers& Engine_GetPlayers() override { return players; }
  const BoardPlayers& Engine_GetPlayers() const override { return players; }
  BoardCell Engine_GetLastPosition() const override;
  BoardCells& Engine_GetHistory() override { return history; }
  const BoardCells& Engine_GetHistory() const override { return history; }

  // `players` becomes `num` empty slots.
  void Engine_ResetPlayers(int num);
  bool Engine_IsRowInBounds(int row) const { return 0 <= row && row < height; }
  bool Engine_IsColInBounds(int col) const { return 0 <= col && col < width; }
  // The cell's piece is None. The cell must lie inside the grid (std::out_of_range otherwise).
  bool Engine_IsEmpty(int row, int col) const;
  void Engine_IncreaseTurn() { ++turn; }
  void Engine_DecreaseTurn() { --turn; }
  // moves[move] plus or minus one; std::out_of_range outside the move list.
  void Kolumo_IncreaseMove(int move) { ++moves.at(move); }
  void Kolumo_DecreaseMove(int move) { --moves.at(move); }
  // Every column's next free row becomes the bottom row.
  void Kolumo_ResetMoves();
  void Kolumo_SwitchPiece() {
    piece = piece == App::Piece::First ? App::Piece::Second : App::Piece::First;
  }

  // The board after the side to move drops its piece into column `move`, with turn, piece,
  // moves, history, winSeq and the last-move mark updated; empty when the column is outside the
  // board or full. This board is not changed either way.
  std::unique_ptr<Board> Kolumo_Put(int move) const;
  // Drops the piece to move into column `move` of this board and updates winSeq and history;
  // false, with nothing changed, when the move is not possible. Leaves moves, turn and piece alone.
  bool Kolumo_Place(int move);

  // Every cell of the lines the last move made, whole: on a won board, each run of at least
  // winRow equal pieces through the last move's cell, horizontal, vertical and both diagonals in
  // that order, each run from its start (left, or top), every cell once. winSeq holds only the
  // first winRow cells of one line; this is what a player sees lit. Empty while nobody has won.
  BoardCells Kolumo_GetWinningRuns() const;

  int32_t width = 0;                    // columns
  int32_t height = 0;                   // rows; row 0 is the top
  int32_t turn = 0;                     // number of the next move, 1 on a game's first board
  App::Piece piece = App::Piece::None;  // the piece to move
  BoardPlayers players;                 // index 0 the first side, 1 the second; owned
  std::vector<BoardCells> board;        // board[row][column]; an empty cell is a cell of None
  BoardCells history;                   // the placed cells, oldest first; shared with copies
  int32_t winRow = 0;                   // pieces in a line that wins
  std::vector<int32_t> moves;           // landing row of each column; -1 when full
  WinSeq winSeq;                        // the first winning line found, or empty

 protected:
  // The winning line of the whole board: the first walk, in a fixed order, that holds at least
  // winRow cells; otherwise the result of the last walk.
  BoardCells Kolumo_CheckWinningSequenceForBoard() const;
  // Walks from (row, column) in steps of (shiftRowSign, shiftColumnSign) to the edge of the board
  // and returns the first run of winRow equal pieces, or the last run met when none is that long.
  BoardCells Kolumo_GetWinningSequenceForPosition(int row, int column, int shiftRowSign,
                                                  int shiftColumnSign) const;

 private:
  BoardCells Kolumo_CheckWin() const { return Kolumo_CheckWinningSequenceForBoard(); }
};

}  // namespace Engine::Scene::Match
