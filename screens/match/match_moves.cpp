// The moves and the review: a person's move from a column tap, the computer's move, undo, look
// back and look forward. Every change of the history is told to the board view by slot events.
#include <any>
#include <cstddef>

#include "opponent/bot.h"
#include "screens/match/match_main.h"

namespace Engine::Scene::Match {

using App::Events;
using App::Piece;

namespace {

void RaiseCell(Events e, int32_t row, int32_t column, Piece piece) {
  App::Main::Handle(e, App::Payload{row, column, piece});
}

void RaisePut(int32_t row, int32_t column, Piece piece, int32_t turn) {
  App::Main::Handle(Events::Slot_Put, App::Payload{row, column, piece, turn});
}

// The column a move may be dropped into on `b`: inside the board and not full.
bool IsOpenColumn(const Board& b, int column) {
  return 0 <= column && column < b.width && static_cast<std::size_t>(column) < b.moves.size() &&
         b.moves[static_cast<std::size_t>(column)] >= 0;
}

}  // namespace

std::size_t Main::FullHistorySize() const {
  const Board& first = *board->history.front();
  return static_cast<std::size_t>(first.width) * static_cast<std::size_t>(first.height) + 1;
}

bool Main::IsFull() const {
  return board->history.size() >= FullHistorySize();
}

bool Main::HasWon(const Board& b) const {
  return b.winRow > 0 && std::ssize(b.winSeq.sequence) >= b.winRow;
}

void Main::HighlightLastMove() {
  if (const BoardCell last = board->GetLastBoard().Engine_GetLastPosition())
    RaiseCell(Events::Slot_Highlight, last->row, last->column, last->piece);
}

// The ended turn's clock is what the new board copies, so the turn ends before the move is put.
bool Main::PlayColumn(int32_t column) {
  Engine_EndTurn();
  std::unique_ptr<Board> next = board->GetLastBoard().Kolumo_Put(column);
  if (!next) return false;
  board->history.push_back(std::move(next));
  board->IndexMoveBack();
  keeper_.Changed(*this);
  App::Main::Handle(Events::UnDimSlotAll);
  return true;
}

void Main::EndWonGame(const Board& won) {
  isPlaying = false;
  EndGame();
  App::Main::Handle(Events::Slot_Highlight_Win, App::Payload{won.winSeq.sequence});
}

// ---- A person's move --------------------------------------------------------------------------

void Main::Kolumo_SlotClick(Events, const App::Payload& p) {
  // Step 1 and 2. Only while a game is on, and only in a person's turn.
  if (!isPlaying || !board) return;
  Board& last = board->GetLastBoard();
  const Piece piece = last.Engine_GetBoardPiece();
  const IPlayer* side = SideToMove();
  if (!side || !side->IsHuman()) return;
  // Step 3. The column; a payload without one is not a tap on the board.
  const int32_t* tapped = p.size() > 1 ? std::any_cast<int32_t>(&p[1]) : nullptr;
  if (!tapped) return;
  const int32_t column = *tapped;
  // A full column is no move: the turn and its clock go on untouched.
  if (!IsOpenColumn(last, column)) return;
  // Step 4.
  const int32_t row = last.moves[static_cast<std::size_t>(column)];
  const int32_t turn = last.Engine_GetTurn();
  // Step 5 to 8.
  if (!PlayColumn(column)) return;
  // Step 9.
  RaisePut(row, column, piece, turn);
  const Board& now = board->GetLastBoard();
  // Step 10. A win.
  if (HasWon(now)) {
    EndWonGame(now);
    return;
  }
  // Step 11. A full board: the last move is marked like any other.
  if (IsFull()) {
    RaiseCell(Events::Slot_Highlight, row, column, piece);
    isPlaying = false;
    EndGame();
    return;
  }
  // Step 12. The native game learns the move before the next side's search can start.
  RaiseCell(Events::Slot_Highlight, row, column, piece);
  Kolumo::Bot::Put(column);
  Engine_StartTurn();
}

// ---- The computer's move ----------------------------------------------------------------------

void Main::Kolumo_BotMove(int move) {
  // Step 1. Only in the computer's turn of a game in progress.
  if (!isPlaying || !board) return;
  const IPlayer* side = SideToMove();
  if (!side || side->IsHuman()) return;
  Board& last = board->GetLastBoard();
  if (!IsOpenColumn(last, move)) return;
  // Step 2.
  const Piece piece = last.Engine_GetBoardPiece();
  const int32_t row = last.moves[static_cast<std::size_t>(move)];
  const int32_t turn = last.Engine_GetTurn();
  // Step 3 to 6.
  if (!PlayColumn(move)) return;
  const Board& now = board->GetLastBoard();
  const bool won = HasWon(now);
  const bool full = IsFull();
  // Step 7 and 8. The person's turn begins unless this move ended the game.
  if (!won && !full) Engine_StartTurn();
  Kolumo::Bot::Put(move);
  // Step 9 and 10.
  RaisePut(row, move, piece, turn);
  if (!won) {
    RaiseCell(Events::Slot_Highlight, row, move, piece);
  } else {
    EndWonGame(now);
  }
  // Step 11.
  if (full) {
    isPlaying = false;
    EndGame();
  }
}

// ---- Undo -------------------------------------------------------------------------------------

void Main::Kolumo_Undo(Events e, const App::Payload&) {
  // Step 1. Never in the computer's turn of a running game; an ended game may be reopened
  // whoever would be to move.
  if (e != Events::Undo || !board) return;
  const IPlayer* side = SideToMove();
  if (isPlaying && !(side && side->IsHuman())) return;
  const bool wasWon = HasWon(board->GetLastBoard());
  // Step 2.
  isPlaying = true;
  // The search of the turn being taken back, if one still runs, must never be played.
  AbandonTurn();
  // The winning line's marks go before the moves are taken back.
  if (wasWon) App::Main::Handle(Events::Slot_Highlight_Win, App::Payload{BoardCells{}});
  // Step 3. Back to a person's turn: one move between two people, two against the computer.
  for (int pass = 0; pass < 2; ++pass) {
    --board->index;
    if (board->history.size() >= 2) {
      if (const BoardCell cell = board->GetLastBoard().Engine_GetLastPosition())
        RaiseCell(Events::Slot_Clear, cell->row, cell->column, cell->piece);
      board->history.pop_back();
    }
    if (board->index < 0) board->index = 0;
    const IPlayer* now = SideToMove();
    if (now && now->IsHuman()) break;
  }
  // Step 4. The native game holds exactly the remaining moves.
  const Board& last = board->GetLastBoard();
  Kolumo::Bot::Reset(last.height, last.width, last.winRow);
  for (const BoardCell& cell : last.Engine_GetHistory())
    Kolumo::Bot::Put(cell->column);
  // Step 5 and 6.
  HighlightLastMove();
  Engine_RestartTurn();
  keeper_.Changed(*this);
}

// ---- Review -----------------------------------------------------------------------------------

bool Main::MayReview() const {
  const IPlayer* side = SideToMove();
  return !isPlaying || (side && side->IsHuman());
}

void Main::Kolumo_LookBack(Events e, const App::Payload&) {
  if (e != Events::ClientLookBack || !board || !MayReview()) return;
  const BoardCell viewed = board->GetCurrentBoard().Engine_GetLastPosition();
  --board->index;
  if (board->index >= 0) {
    if (viewed) App::Main::Handle(Events::DimSlot, App::Payload{viewed});
  } else {
    board->index = 0;
  }
}

void Main::Kolumo_LookForward(Events e, const App::Payload&) {
  if (e != Events::ClientLookForward || !board || !MayReview()) return;
  ++board->index;
  const auto count = static_cast<int32_t>(board->history.size());
  if (board->index >= count) board->index = count - 1;
  if (const BoardCell viewed = board->GetCurrentBoard().Engine_GetLastPosition())
    App::Main::Handle(Events::UnDimSlot, App::Payload{viewed});
}

}  // namespace Engine::Scene::Match
