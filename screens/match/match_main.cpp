// The match lifecycle: start-up, the handler, game set-up, turns, the frame's work and leaving.
// The moves, undo and the review are in match_moves.cpp.
#include <cstddef>

#include "model/match_settings.h"
#include "opponent/bot.h"
#include "platform/runtime.h"
#include "screens/match/board_size.h"
#include "screens/match/match_main.h"
#include "screens/match/match_section_generate.h"
#include "screens/match/player_piece_section.h"

namespace Engine::Scene::Match {

using App::Events;
using App::Piece;
using MatchSetupMain = MatchSetup::MatchSetupSettings;

// ---- Scene ------------------------------------------------------------------------------------

void Main::Start() {
  Kolumo_LoadScene();
  App::Main::Subscribe(App::Handler::Of<&Main::MainHandler>(this));
  subscribed_ = true;
}

void Main::OnDestroy() {
  if (subscribed_) App::Main::Unsubscribe(App::Handler::Of<&Main::MainHandler>(this));
  subscribed_ = false;
  // Leaving does not wait for a search still running; its column is never played.
  AbandonTurn();
}

void Main::OnStopping() {
  keeper_.Stopping(*this, GetRuntime().QuitRequested());
}

void Main::Kolumo_LoadScene() {
  if (generateUI) {
    generateUI->RefreshBoards();
    generateUI->RefreshSections();
  }
  if (!keeper_.Resume(*this)) Kolumo_ResetGame();
  ClearOverlay();
}

void Main::MainHandler(Events e, const App::Payload& p) {
  if (e == Events::CloseMatch) {
    keeper_.Leave(*this);
    Leave(&Main::UnLoadScene);
  } else if (e == Events::SlotColumn_Click) {
    Kolumo_SlotClick(e, p);
  }
  Kolumo_GameStart(e, p);
  Kolumo_Undo(e, p);
  Kolumo_LookBack(e, p);
  Kolumo_LookForward(e, p);
}

void Main::UnLoadScene() {
  App::Main::Handle(Events::ShowMainMenu);
}

// ---- A new game -------------------------------------------------------------------------------

void Main::Kolumo_ResetBoard() {
  const BoardSize size = CurrentBoardSize();
  board = std::make_unique<BoardHistory>();
  auto first = std::make_unique<Board>();
  first->height = size.rows;
  first->width = size.columns;
  first->piece = Piece::First;
  first->winRow = size.winRow;
  first->Engine_ResetPlayers(2);
  first->winSeq = WinSeq();
  first->board.assign(static_cast<std::size_t>(size.rows), {});
  for (int32_t r = 0; r < size.rows; ++r) {
    BoardCells& row = first->board[static_cast<std::size_t>(r)];
    row.reserve(static_cast<std::size_t>(size.columns));
    for (int32_t c = 0; c < size.columns; ++c)
      row.push_back(std::make_shared<BoardPosition>(r, c, Piece::None, false));
  }
  first->history.clear();
  for (auto& player : first->players)
    player = std::make_unique<Player>();
  first->Kolumo_ResetMoves();
  first->turn = 1;
  board->history.push_back(std::move(first));
  ++board->index;
}

void Main::Engine_ResetPlayersPieces() {
  Board& last = board->GetLastBoard();
  IPlayer& a = *last.Engine_GetPlayerByIndex(0);
  IPlayer& b = *last.Engine_GetPlayerByIndex(1);
  Piece first = MatchSetupMain::Piece;
  if (first != Piece::First && first != Piece::Second) {
    // No side chosen (None, Random): the sides are drawn for every game.
    first = std::uniform_int_distribution<int>(0, 1)(sideDraw_) == 0 ? Piece::First : Piece::Second;
  }
  a.SetPiece(first);
  b.SetPiece(first == Piece::First ? Piece::Second : Piece::First);
  if (firstPlayerPieceSection) firstPlayerPieceSection->UpdateColor(a.GetPiece());
  if (secondPlayerPieceSection) secondPlayerPieceSection->UpdateColor(b.GetPiece());
}

void Main::Engine_ResetPlayersTypes() {
  Board& last = board->GetLastBoard();
  last.Engine_GetPlayerByIndex(0)->SetPlayerType(App::PlayerType::Human);
  const App::Opponent opponent = MatchSetupMain::Opponent;
  last.Engine_GetPlayerByIndex(1)->SetPlayerType(
      opponent == App::Opponent::AI ? App::PlayerType::AI : App::PlayerType::Human);
}

void Main::Engine_ResetPlayersTimers() {
  for (auto& player : board->GetLastBoard().Engine_GetPlayers()) {
    PlayerTimer& clock = player->GetTimer();
    clock.SetTimer(MatchSetupMain::Timer);
    clock.SetTime(MatchSetupMain::Time);
    clock.ResetTimeLeft();
  }
}

void Main::Kolumo_ResetGame() {
  Kolumo_ResetBoard();
  Engine_ResetPlayersPieces();
  Engine_ResetPlayersTypes();
  Engine_ResetPlayersTimers();
  const Board& first = board->GetLastBoard();
  Kolumo::Bot::Reset(first.height, first.width, first.winRow);
  // Before the first turn: a search that the computer's opening turn starts carries the new index.
  NewGame();
  Engine_StartTurn();
  isPlaying = true;
  keeper_.Started(*this);
}

void Main::Kolumo_GameStart(Events e, const App::Payload&) {
  if (e != Events::Game_Start) return;
  const IPlayer* side = SideToMove();
  if (isPlaying && !(side && side->IsHuman())) return;
  keeper_.MoveOn(*this);
  Kolumo_ResetGame();
  App::Main::Handle(Events::Slot_ClearAll);
}

// ---- Turns ------------------------------------------------------------------------------------

IPlayer* Main::SideToMove() const {
  if (!board || board->history.empty()) return nullptr;
  Board& last = board->GetLastBoard();
  return last.Engine_GetPlayerByPiece(last.Engine_GetBoardPiece());
}

void Main::Engine_StartTurn() {
  if (IPlayer* side = SideToMove()) side->Kolumo_StartTurn();
  App::Main::Handle(Events::Turn_Start);
}

void Main::Engine_EndTurn() {
  if (IPlayer* side = SideToMove()) side->Engine_EndTurn();
}

void Main::Engine_RestartTurn() {
  if (IPlayer* side = SideToMove()) side->Kolumo_RestartTurn();
}

// ---- Every frame ------------------------------------------------------------------------------

void Main::Update() {
  keeper_.Frame(*this);
  // Step 1 and 2. The computer's column, when it belongs to this game.
  if (const auto move = Take()) Kolumo_BotMove(*move);
  if (!board || board->history.empty()) return;
  // Step 3. A spent clock ends the game.
  Board& last = board->GetLastBoard();
  for (const auto& player : last.Engine_GetPlayers()) {
    if (player && player->GetTimer().IsSpent()) isPlaying = false;
  }
  // Step 4. While no game is in progress the clocks stay stopped.
  if (!isPlaying) EndGame();
}

void Main::EndGame() {
  for (const auto& player : board->GetLastBoard().Engine_GetPlayers()) {
    if (player) player->Engine_EndGame();
  }
}

}  // namespace Engine::Scene::Match
