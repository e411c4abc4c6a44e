/*
 * Turns a finished game into words and fades the banner that carries them. Each frame Update()
 * asks Wanted() first and calls Write() only on a yes, which is why Write() can use matchComponent
 * without a null check. The group's alpha is the whole state of the fade, so a change halfway
 * carries on from the current value.
 */
#include "screens/match/end_banner.h"

#include <algorithm>

#include "platform/runtime.h"

namespace Engine::Scene::Match {

namespace {

std::string SideName(int32_t side, bool againstComputer) {
  if (againstComputer) return side == 0 ? "You" : "The computer";
  return side == 0 ? "Player 1" : "Player 2";
}

constexpr const char* DOT = " \xC2\xB7 ";  // a middle dot between the parts of the score

}  // namespace

std::string ResultText(const GameResult& result, bool againstComputer) {
  switch (result.end) {
    case GameResult::End::Win:
      // Handled apart because SideName() would make this "You wins".
      if (againstComputer && result.side == 0) return "You win";
      return SideName(result.side, againstComputer) + " wins";
    case GameResult::End::Draw:
      return "Draw";
    case GameResult::End::Time:
      return SideName(result.side, againstComputer) + " ran out of time";
    case GameResult::End::None:
      break;
  }
  return {};
}

std::string ScoreText(const SittingScore& score, bool againstComputer) {
  std::string text = (againstComputer ? "You: " : "Player 1: ") + std::to_string(score.firstWins) +
                     DOT + (againstComputer ? "Computer: " : "Player 2: ") +
                     std::to_string(score.secondWins);
  // DOT and the literal are both character pointers, which + cannot join, hence the std::string.
  if (score.draws > 0) text += DOT + std::string("Draws: ") + std::to_string(score.draws);
  return text;
}

bool AgainstComputer(const IMatchState& match) {
  const BoardHistory* history = match.GetBoardHistory();
  if (!history || history->history.empty()) return false;
  for (const auto& player : history->GetLastBoard().Engine_GetPlayers())
    if (player && !player->IsHuman()) return true;
  return false;
}

bool EndBanner::Wanted() const {
  if (!matchComponent || !matchComponent->Result().Over()) return false;
  if (falls && falls->Any()) return false;
  // Looking back through the moves, the banner steps aside.
  const BoardHistory* history = matchComponent->GetBoardHistory();
  // With 10 boards in the history, only index 9 counts as the live one.
  return history && history->index == static_cast<int32_t>(history->history.size()) - 1;
}

void EndBanner::Start() {
  if (!group) return;
  group->alpha = 0;
  group->blocksRaycasts = false;
  group->interactable = false;
}

void EndBanner::Update() {
  if (!group) return;
  const bool wanted = Wanted();
  if (wanted) Write();
  // Taps reach the banner only while it is shown; the fade is the look alone.
  group->blocksRaycasts = wanted;
  group->interactable = wanted;
  const float target = wanted ? 1.0f : 0.0f;
  if (group->alpha == target) return;
  // With a fade of 0.25 s, a frame of 0.05 s moves alpha by 0.2. The clamps below end on exactly 0
  // or 1, which the equality test above needs to stop the fade.
  const float step = fadeSeconds > 0 ? GetRuntime().DeltaTime() / fadeSeconds : 1.0f;
  group->alpha = wanted ? std::min(1.0f, group->alpha + step) : std::max(0.0f, group->alpha - step);
}

void EndBanner::Write() {
  const bool computer = AgainstComputer(*matchComponent);
  std::string words = ResultText(matchComponent->Result(), computer);
  if (title && title->text != words) {
    // One line across the banner: a long sentence is drawn smaller (a bold letter is about
    // 0.56 of its size wide).
    const float fits =
        titleWidth / (0.56f * static_cast<float>(std::max<std::size_t>(words.size(), 1)));
    // "Player 1 ran out of time" has 24 characters: 820 / (0.56 * 24) is about 61, so it is drawn
    // at 61, while "You win" stays at 84.
    title->fontSize = std::min(titleSize, fits);
    title->text = std::move(words);
  }
  std::string line = ScoreText(matchComponent->Score(), computer);
  if (score && score->text != line) score->text = std::move(line);
}

}  // namespace Engine::Scene::Match
