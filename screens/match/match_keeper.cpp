#include "screens/match/match_keeper.h"

#include <chrono>
#include <cstddef>

#include "model/kept_match.h"
#include "model/match_settings.h"
#include "model/statistics.h"
#include "opponent/bot.h"
#include "screens/match/match_main.h"
#include "screens/match/player_piece_section.h"

namespace Engine::Scene::Match {

using App::Events;

bool MatchKeeper::Resume(Main& match) {
  std::optional<MatchRecord> record = KeptMatch::TakeResume();
  if (!record) return false;
  std::unique_ptr<BoardHistory> history = record->Replay();
  if (!history) return false;  // checked when it was read; a new game rather than a broken one
  match.board = std::move(history);
  const Board& last = match.board->GetLastBoard();
  if (match.firstPlayerPieceSection)
    match.firstPlayerPieceSection->UpdateColor(last.players[0]->GetPiece());
  if (match.secondPlayerPieceSection)
    match.secondPlayerPieceSection->UpdateColor(last.players[1]->GetPiece());
  // The native game holds exactly the moves, before the computer's search can start.
  Kolumo::Bot::Reset(last.height, last.width, last.winRow);
  for (const BoardCell& cell : last.Engine_GetHistory())
    Kolumo::Bot::Put(cell->column);
  Main::NewGame();
  Main::isPlaying = true;
  match.score = record->score;
  match.opener_ = record->piece == App::Piece::First ? 0 : 1;
  level_ = record->level;
  counted_ = false;
  opening_ = true;
  resumeTimeLeftMs_ = record->timeLeftMs[static_cast<std::size_t>(record->toMove)];
  kept_ = ResultOf(last);
  return true;
}

// The slots subscribe during the scene's start, after the controller: the board is drawn, and the
// turn (with its clock and the computer's search) starts, on the first frame.
void MatchKeeper::Open(Main& match) {
  opening_ = false;
  const Board& last = match.board->GetLastBoard();
  int32_t turn = 1;
  // Each move as it was played: the dim layers show only the newest one.
  for (const BoardCell& cell : last.Engine_GetHistory()) {
    App::Main::Handle(Events::UnDimSlotAll);
    App::Main::Handle(Events::Slot_Put, App::Payload{cell->row, cell->column, cell->piece, turn++});
  }
  if (const BoardCell cell = last.Engine_GetLastPosition())
    App::Main::Handle(Events::Slot_Highlight, App::Payload{cell->row, cell->column, cell->piece});
  match.Engine_StartTurn();
  // The clock goes on from the time it had, not from a fresh turn's budget.
  if (IPlayer* side = match.SideToMove()) {
    PlayerTimer& clock = side->GetTimer();
    clock.timeLeft = clock.startTimeLeft = std::chrono::duration_cast<PlayerTimer::Duration>(
        std::chrono::milliseconds(resumeTimeLeftMs_));
  }
}

void MatchKeeper::Started(Main& match) {
  level_ = MatchSetup::MatchSetupSettings::AILevel;
  counted_ = false;
  Keep(match);
}

void MatchKeeper::Changed(Main& match) {
  Keep(match);
}

void MatchKeeper::MoveOn(Main& match) {
  CountEnded(match);
}

void MatchKeeper::Leave(Main& match) {
  if (left_) return;
  if (CountEnded(match)) {
    KeptMatch::Forget();
  } else {
    Keep(match);
  }
  left_ = true;
}

void MatchKeeper::Stopping(Main& match, bool programEnds) {
  if (!left_ && match.board && !match.board->history.empty()) {
    if (programEnds && CountEnded(match)) {
      KeptMatch::Forget();
    } else {
      Keep(match);
    }
  }
  KeptMatch::Flush();
}

void MatchKeeper::Frame(Main& match) {
  if (!match.board || match.board->history.empty()) return;
  if (opening_) Open(match);
  if (!left_ && ResultOf(match.board->GetLastBoard()) != kept_) Keep(match);
}

void MatchKeeper::Keep(Main& match) {
  if (left_ || !match.board || match.board->history.empty()) return;
  kept_ = ResultOf(match.board->GetLastBoard());
  KeptMatch::Keep(MatchRecord::Of(*match.board, level_, match.score));
}

bool MatchKeeper::CountEnded(Main& match) {
  if (!match.board || match.board->history.empty()) return false;
  const GameResult result = match.Result();
  if (!result.Over()) return false;
  if (counted_) return true;
  counted_ = true;
  const MatchRecord record = MatchRecord::Of(*match.board, level_, match.score);
  StatisticsStore::Count(CountedGameOf(record, result));
  return true;
}

}  // namespace Engine::Scene::Match
