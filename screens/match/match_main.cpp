// The match lifecycle: start-up, the handler, game set-up, turns, the frame's work and leaving.
// The moves, undo and the review are in match_moves.cpp.
#include <cstddef>

#include "model/match_settings.h"
#include "opponent/bot.h"
#include "opponent/hint_hand_over.h"
#include "platform/debug_assert.h"
#include "platform/runtime.h"
#include "screens/match/board_size.h"
#include "screens/match/hint_pulse.h"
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
  CancelHint();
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
    CancelHint();
    Leave(&Main::UnLoadScene);
  } else if (e == Events::SlotColumn_Click) {
    Kolumo_SlotClick(e, p);
  }
  Kolumo_GameStart(e, p);
  Kolumo_PlayAgain(e, p);
  Kolumo_Undo(e, p);
  Kolumo_LookBack(e, p);
  Kolumo_LookForward(e, p);
  Kolumo_Hint(e, p);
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
  CheckHistory();
}

void Main::Engine_ResetPlayersPieces() {
  Board& last = board->GetLastBoard();
  IPlayer& a = *last.Engine_GetPlayerByIndex(0);
  IPlayer& b = *last.Engine_GetPlayerByIndex(1);
  Piece first = MatchSetupMain::Piece;
  if (nextOpener_) {
    // A restart opens as the game it replaces, a rematch the other way round.
    first = *nextOpener_ == 0 ? Piece::First : Piece::Second;
  } else if (first != Piece::First && first != Piece::Second) {
    // No side chosen (None, Random): the sides are drawn for the screen's first game.
    first = std::uniform_int_distribution<int>(0, 1)(sideDraw_) == 0 ? Piece::First : Piece::Second;
  }
  opener_ = first == Piece::First ? 0 : 1;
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
  result_ = {};
  CancelHint();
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
  if (e != Events::Game_Start || !Accepts(MatchAction::Restart)) return;
  NextGame(opener_);
}

void Main::Kolumo_PlayAgain(Events e, const App::Payload&) {
  if (e != Events::Local_Game_Start || !Accepts(MatchAction::PlayAgain)) return;
  NextGame(1 - opener_);
}

void Main::NextGame(int32_t opener) {
  keeper_.MoveOn(*this);
  score = score.With(result_);
  nextOpener_ = opener;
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
  // The computer's column, when it belongs to this game and turn.
  if (const auto move = Take()) Kolumo_BotMove(*move);
  // A hint is only ever shown: Take() drops one whose position has changed.
  if (const std::optional<Kolumo::Hint> hint = Kolumo::HintHandOver::Take())
    if (hintPulse && MayHint()) hintPulse->Show(*hint);
  if (!board || board->history.empty()) return;
  // A spent clock ends the game.
  Board& last = board->GetLastBoard();
  for (int32_t i = 0; i < std::ssize(last.Engine_GetPlayers()); ++i) {
    const IPlayer* player = last.Engine_GetPlayerByIndex(i);
    if (!player || !player->GetTimer().IsSpent()) continue;
    if (isPlaying && !result_.Over()) result_ = {GameResult::End::Time, i};
    isPlaying = false;
  }
  // While no game is in progress the clocks stay stopped.
  if (!isPlaying) {
    EndGame();
    return;
  }
  // Frames for what comes by itself: every frame while the computer searches, so that its
  // column is taken at once, and the one in which the mover's clock runs out.
  if (const IPlayer* side = SideToMove()) {
    if (!side->IsHuman())
      WakeIn(0);
    else if (const PlayerTimer& clock = side->GetTimer();
             clock.IsTimed() && !clock.IsUnlimited() && clock.running &&
             clock.startTime != PlayerTimer::TimePoint{})
      WakeIn(std::chrono::duration<double>(clock.GetTimeLeft()).count());
  }
}

void Main::EndGame() {
  for (const auto& player : board->GetLastBoard().Engine_GetPlayers()) {
    if (player) player->Engine_EndGame();
  }
}

void Main::EndAs(GameResult result) {
  result_ = result;
  isPlaying = false;
  EndGame();
}

int32_t Main::SideIndexOf(Piece piece) const {
  const Board& last = board->GetLastBoard();
  for (int32_t i = 0; i < std::ssize(last.Engine_GetPlayers()); ++i) {
    const IPlayer* player = last.Engine_GetPlayerByIndex(i);
    if (player && player->GetPiece() == piece) return i;
  }
  return -1;
}

// ---- What the controller accepts ---------------------------------------------------------------

bool Main::ComputerThinks() const {
  const IPlayer* side = SideToMove();
  return isPlaying && !(side && side->IsHuman());
}

bool Main::Accepts(MatchAction action) const {
  if (!board || board->history.empty()) return false;
  const auto count = std::ssize(board->history);
  const IPlayer* side = SideToMove();
  switch (action) {
    case MatchAction::Drop:
      return isPlaying && side && side->IsHuman() && board->index == count - 1;
    case MatchAction::Restart:
      // Also while the computer thinks: the game's new index makes its search stale.
      return true;
    case MatchAction::Undo:
      // Also while the computer thinks (its search is abandoned and the person's turn comes
      // back), and an ended game may be reopened whoever would be to move, except one lost on
      // time: undo takes back moves, not time. On the start board there is nothing to take back.
      return result_.end != GameResult::End::Time && count > 1;
    case MatchAction::Back:
      return !ComputerThinks() && board->index > 0;
    case MatchAction::Forward:
      return !ComputerThinks() && board->index < count - 1;
    case MatchAction::PlayAgain:
      return result_.Over();
    case MatchAction::Hint:
      return Accepts(MatchAction::Drop);
  }
  return false;
}

}  // namespace Engine::Scene::Match
