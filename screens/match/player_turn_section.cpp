#include "screens/match/player_turn_section.h"

#include <string_view>

namespace Engine::Scene::Match {

namespace {

bool HasWon(const Board& b) {
  return b.winRow > 0 && std::ssize(b.winSeq.sequence) >= b.winRow;
}

bool IsFull(const Board& b) {
  return b.Engine_GetHistory().size() >=
         static_cast<std::size_t>(b.width) * static_cast<std::size_t>(b.height);
}

}  // namespace

PlayerTurnSection::Status PlayerTurnSection::StatusOf(const IMatchState& match, int playerIndex) {
  const BoardHistory* history = match.GetBoardHistory();
  if (!history || history->history.empty()) return Status::None;
  const Board& last = history->GetLastBoard();
  const IPlayer* player = last.Engine_GetPlayerByIndex(playerIndex);
  if (!player) return Status::None;
  if (match.IsGamePlaying()) {
    if (!player->IsTurn()) return Status::Idle;
    return player->IsHuman() ? Status::ToMove : Status::Thinking;
  }
  if (HasWon(last)) {
    const BoardCell& first = last.winSeq.sequence.front();
    return first && first->piece == player->GetPiece() ? Status::Won : Status::Lost;
  }
  if (IsFull(last)) return Status::Draw;
  if (player->GetTimer().IsSpent()) return Status::OutOfTime;
  // The other side ran out of time.
  const IPlayer* other = last.Engine_GetPlayerByIndex(1 - playerIndex);
  if (other && other->GetTimer().IsSpent()) return Status::Won;
  return Status::Idle;
}

const char* PlayerTurnSection::StatusText(Status status) {
  switch (status) {
    case Status::ToMove:
      return "Your move";
    case Status::Thinking:
      return "Thinking";
    case Status::Won:
      return "Wins!";
    case Status::Lost:
      return "";
    case Status::Draw:
      return "Draw";
    case Status::OutOfTime:
      return "Out of time";
    default:
      return "";
  }
}

const char* PlayerTurnSection::StateName(Status status) {
  switch (status) {
    case Status::ToMove:
      return "ToMove";
    case Status::Thinking:
      return "Thinking";
    case Status::Won:
      return "Won";
    case Status::Lost:
    case Status::OutOfTime:
      return "Lost";
    case Status::Draw:
      return "Ended";
    default:
      return "Idle";
  }
}

std::string PlayerTurnSection::NameOf(const IMatchState& match, int playerIndex) {
  const BoardHistory* history = match.GetBoardHistory();
  bool computer = false;
  if (history && !history->history.empty()) {
    for (const auto& p : history->GetLastBoard().Engine_GetPlayers())
      computer = computer || (p && !p->IsHuman());
  }
  if (computer) return playerIndex == 0 ? "You" : "Computer";
  return playerIndex == 0 ? "Player 1" : "Player 2";
}

void PlayerTurnSection::Update() {
  if (!matchComponent) return;
  const Status now = StatusOf(*matchComponent, playerIndex);
  if (now == shown_) return;
  // Written only when the state changes, so a still frame costs one comparison.
  if (name) name->text = NameOf(*matchComponent, playerIndex);
  if (status) status->text = StatusText(now);
  if (animator && (shown_ == Status::None || StateName(now) != std::string_view(StateName(shown_))))
    animator->Play(StateName(now));
  shown_ = now;
}

}  // namespace Engine::Scene::Match
