/*
 * Derives a side's status from the match each frame and writes it to the panel when it differs
 * from the one shown. Update compares StatusOf with shown_, holds an ending back while pieces
 * still fall, then sets the name, status text and animator state, and stores the new status last.
 * The thinking dots are the exception: their text is worked out again on each frame of the search.
 */
#include "screens/match/player_turn_section.h"

#include <string_view>

#include "platform/runtime.h"

namespace Engine::Scene::Match {

PlayerTurnSection::Status PlayerTurnSection::StatusOf(const IMatchState& match, int playerIndex) {
  const BoardHistory* history = match.GetBoardHistory();
  if (!history || history->history.empty()) return Status::None;
  const Board& last = history->GetLastBoard();
  const IPlayer* player = last.Engine_GetPlayerByIndex(playerIndex);
  if (!player) return Status::None;
  using End = GameResult::End;
  const GameResult result = match.Result();
  switch (result.end) {
    case End::None:
      if (!match.IsGamePlaying() || !player->IsTurn()) return Status::Idle;
      return player->IsHuman() ? Status::ToMove : Status::Thinking;
    case End::Win:
      return result.side == playerIndex ? Status::Won : Status::Lost;
    case End::Draw:
      return Status::Draw;
    case End::Time:
      // Here side is the loser: with side 0, index 0 is out of time and index 1 has won.
      return result.side == playerIndex ? Status::OutOfTime : Status::Won;
  }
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

std::string PlayerTurnSection::ThinkingText(double seconds) {
  // "Thinking", then one, two and three dots, over and over: the search is alive.
  const auto dots = static_cast<int>(seconds / DOT_SECONDS) % 4;
  // The count cycles from 0 to 3: after 1.1 seconds, 1.1 / 0.35 is 3.14, so three dots; after 1.5
  // seconds it is 4, which wraps to none.
  return "Thinking" + std::string(static_cast<std::size_t>(dots), '.');
}

void PlayerTurnSection::Update() {
  if (!matchComponent) return;
  const Status now = StatusOf(*matchComponent, playerIndex);
  if (now == Status::Thinking && status) {
    // shown_ still holds the previous status on the first thinking frame, so the dots start afresh
    // with each search.
    if (shown_ != Status::Thinking) thinkingSince_ = GetRuntime().Time();
    std::string text = ThinkingText(GetRuntime().Time() - thinkingSince_);
    if (status->text != text) status->text = std::move(text);
  }
  if (now == shown_) return;
  // Who won, or that it is a draw, shows once the last piece has landed.
  const bool ending =
      now == Status::Won || now == Status::Lost || now == Status::Draw || now == Status::OutOfTime;
  // Leaving shown_ as it was makes the next frame try again, so the ending appears once nothing
  // falls.
  if (ending && falls && falls->Any()) return;
  // Written only when the state changes, so a still frame costs one comparison.
  if (name) name->text = NameOf(*matchComponent, playerIndex);
  if (status && now != Status::Thinking) status->text = StatusText(now);
  // None and Idle share the name "Idle", so the first status is played regardless; Lost and
  // OutOfTime share "Lost", and a change between them does not restart the state.
  if (animator && (shown_ == Status::None || StateName(now) != std::string_view(StateName(shown_))))
    animator->Play(StateName(now));
  shown_ = now;
}

}  // namespace Engine::Scene::Match
