// The moves and the review: a person's move from a column tap, the computer's move, undo, look
// back and look forward. Every change of the history is told to the board view by slot events.
#include <any>
#include <array>
#include <cstddef>

#include "opponent/bot.h"
#include "opponent/hint_hand_over.h"
#include "platform/debug_assert.h"
#include "screens/match/hint_pulse.h"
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
  KOLUMO_ASSERT(std::ssize(b.moves) == b.width, "the move list has one landing row per column");
  return 0 <= column && column < b.width && static_cast<std::size_t>(column) < b.moves.size() &&
         b.moves[static_cast<std::size_t>(column)] >= 0;
}

// The landing row of an open column of `b`.
int32_t LandingRow(const Board& b, int column) {
  KOLUMO_ASSERT(IsOpenColumn(b, column), "a move lands only in an open column of the board");
  const int32_t row = b.moves[static_cast<std::size_t>(column)];
  KOLUMO_ASSERT(row < b.height, "a landing row lies on the board");
  return row;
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
  CancelHint();
  Engine_EndTurn();
  std::unique_ptr<Board> next = board->GetLastBoard().Kolumo_Put(column);
  if (!next) return false;
  board->history.push_back(std::move(next));
  board->IndexMoveBack();
  keeper_.Changed(*this);
  CheckHistory();
  App::Main::Handle(Events::UnDimSlotAll);
  return true;
}

void Main::CheckHistory() const {
  KOLUMO_ASSERT(board && !board->history.empty(), "a game's history always holds its start board");
  KOLUMO_ASSERT(0 <= board->index && board->index < std::ssize(board->history),
                "the viewed board is a board of the history");
  KOLUMO_ASSERT(std::ssize(board->GetLastBoard().history) + 1 == std::ssize(board->history),
                "the history holds one board per move and the start board");
}

void Main::EndWonGame(const Board& won) {
  const BoardCell placed = won.Engine_GetLastPosition();
  EndAs({GameResult::End::Win, placed ? SideIndexOf(placed->piece) : -1});
  // The whole of every line the move made is lit, not only the winRow cells winSeq holds.
  App::Main::Handle(Events::Slot_Highlight_Win, App::Payload{won.Kolumo_GetWinningRuns()});
}

// ---- A person's move --------------------------------------------------------------------------

void Main::Kolumo_SlotClick(Events, const App::Payload& p) {
  // A tap on the board while looking back only returns to the live board: a move is made only
  // on the board the player sees.
  if (ReturnToLive()) return;
  // Only while a game is on, and only in a person's turn.
  if (!Accepts(MatchAction::Drop)) return;
  Board& last = board->GetLastBoard();
  const Piece piece = last.Engine_GetBoardPiece();
  // The column; a payload without one is not a tap on the board.
  const int32_t* tapped = p.size() > 1 ? std::any_cast<int32_t>(&p[1]) : nullptr;
  if (!tapped) return;
  const int32_t column = *tapped;
  // A full column is no move: the turn and its clock go on untouched.
  if (!IsOpenColumn(last, column)) return;
  // The row it lands in and the move's number, read before the move.
  const int32_t row = LandingRow(last, column);
  const int32_t turn = last.Engine_GetTurn();
  if (!PlayColumn(column)) return;
  RaisePut(row, column, piece, turn);
  const Board& now = board->GetLastBoard();
  // A win.
  if (HasWon(now)) {
    EndWonGame(now);
    return;
  }
  // A full board: the last move is marked like any other.
  if (IsFull()) {
    RaiseCell(Events::Slot_Highlight, row, column, piece);
    EndAs({GameResult::End::Draw, -1});
    return;
  }
  // The native game learns the move before the next side's search can start.
  RaiseCell(Events::Slot_Highlight, row, column, piece);
  Kolumo::Bot::Put(column);
  Engine_StartTurn();
}

// ---- The computer's move ----------------------------------------------------------------------

void Main::Kolumo_BotMove(int move) {
  // Only in the computer's turn of a game in progress.
  if (!isPlaying || !board) return;
  const IPlayer* side = SideToMove();
  if (!side || side->IsHuman()) return;
  Board& last = board->GetLastBoard();
  if (!IsOpenColumn(last, move)) return;
  const Piece piece = last.Engine_GetBoardPiece();
  const int32_t row = LandingRow(last, move);
  const int32_t turn = last.Engine_GetTurn();
  if (!PlayColumn(move)) return;
  const Board& now = board->GetLastBoard();
  const bool won = HasWon(now);
  const bool full = IsFull();
  // The person's turn begins unless this move ended the game.
  if (!won && !full) Engine_StartTurn();
  Kolumo::Bot::Put(move);
  // The computer's move is drawn after its turn has passed, and marked unless it won.
  RaisePut(row, move, piece, turn);
  if (!won) {
    RaiseCell(Events::Slot_Highlight, row, move, piece);
  } else {
    EndWonGame(now);
  }
  if (full && !won) EndAs({GameResult::End::Draw, -1});
}

// ---- Undo -------------------------------------------------------------------------------------

void Main::Kolumo_Undo(Events e, const App::Payload&) {
  if (e != Events::Undo || !Accepts(MatchAction::Undo)) return;
  // An undo while looking back first returns to the live board, so that what the screen shows
  // afterwards is the board the undo leaves.
  ReturnToLive();
  const bool wasWon = HasWon(board->GetLastBoard());
  // Undo takes back moves, not time: both clocks keep what they have left now.
  std::array<PlayerTimer::Duration, 2> left{};
  for (int32_t i = 0; i < 2; ++i) {
    if (const IPlayer* player = board->GetLastBoard().Engine_GetPlayerByIndex(i))
      left[static_cast<std::size_t>(i)] = player->GetTimer().GetTimeLeft();
  }
  result_ = {};
  isPlaying = true;
  CancelHint();
  // The search of the turn being taken back, if one still runs, must never be played.
  AbandonTurn();
  // The winning line's marks go before the moves are taken back.
  if (wasWon) App::Main::Handle(Events::Slot_Highlight_Win, App::Payload{BoardCells{}});
  // Back to a person's turn: one move between two people, two against the computer.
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
  CheckHistory();
  Board& last = board->GetLastBoard();
  for (int32_t i = 0; i < 2; ++i) {
    if (IPlayer* player = last.Engine_GetPlayerByIndex(i))
      player->GetTimer().SetTimeLeft(left[static_cast<std::size_t>(i)]);
  }
  // The native game holds exactly the remaining moves.
  Kolumo::Bot::Reset(last.height, last.width, last.winRow);
  for (const BoardCell& cell : last.Engine_GetHistory())
    Kolumo::Bot::Put(cell->column);
  // The move that is last again gets its ring back; its side's turn begins again, a move clock
  // with a fresh move time as at every turn.
  HighlightLastMove();
  Engine_RestartTurn();
  keeper_.Changed(*this);
}

// ---- Review -----------------------------------------------------------------------------------

bool Main::ReturnToLive() {
  if (!board || board->index >= std::ssize(board->history) - 1) return false;
  board->IndexMoveBack();
  App::Main::Handle(Events::UnDimSlotAll);
  return true;
}

void Main::Kolumo_LookBack(Events e, const App::Payload&) {
  if (e != Events::ClientLookBack || !Accepts(MatchAction::Back)) return;
  CancelHint();
  const BoardCell viewed = board->GetCurrentBoard().Engine_GetLastPosition();
  --board->index;
  if (board->index >= 0) {
    if (viewed) App::Main::Handle(Events::DimSlot, App::Payload{viewed});
  } else {
    board->index = 0;
  }
}

void Main::Kolumo_LookForward(Events e, const App::Payload&) {
  if (e != Events::ClientLookForward || !board || ComputerThinks()) return;
  ++board->index;
  const auto count = static_cast<int32_t>(board->history.size());
  if (board->index >= count) board->index = count - 1;
  if (const BoardCell viewed = board->GetCurrentBoard().Engine_GetLastPosition())
    App::Main::Handle(Events::UnDimSlot, App::Payload{viewed});
}

// ---- Hints ------------------------------------------------------------------------------------

bool Main::MayHint() const {
  if (!isPlaying || !board || board->history.empty()) return false;
  const IPlayer* side = SideToMove();
  return side && side->IsHuman() && board->index == static_cast<int32_t>(board->history.size()) - 1;
}

void Main::CancelHint() {
  Kolumo::HintHandOver::Cancel();
  if (hintPulse) hintPulse->Stop();
}

void Main::Kolumo_Hint(Events e, const App::Payload&) {
  if (e != Events::HintClick || !MayHint()) return;
  if (hintPulse) hintPulse->Stop();
  Kolumo::Bot::StartHintTask();
}

}  // namespace Engine::Scene::Match
