#include "screens/match/column_refusal.h"

#include <algorithm>
#include <any>
#include <cmath>
#include <numbers>
#include <string>

#include "model/board.h"
#include "platform/runtime.h"

namespace Engine::Scene::Match {

namespace {

constexpr float SHAKES = 2.5f;  // swings to either side within the feedback
constexpr float ATTACK = 0.2f;  // of the feedback, the flash coming in

}  // namespace

bool ColumnRefusal::IsFull(const IMatchState& match, int32_t column) {
  const BoardHistory* history = match.GetBoardHistory();
  if (!history || history->history.empty()) return false;
  const Board& last = history->GetLastBoard();
  return 0 <= column && column < last.width &&
         static_cast<std::size_t>(column) < last.moves.size() &&
         last.moves[static_cast<std::size_t>(column)] < 0;
}

void ColumnRefusal::Start() {
  App::Main::Subscribe(App::Handler::Of<&ColumnRefusal::OnEvent>(this));
  if (group) group->alpha = 0;
  enabled = false;
}

void ColumnRefusal::OnEvent(App::Events e, const App::Payload& p) {
  if (e != App::Events::SlotColumn_Click || !matchComponent) return;
  // Taps that are not on the board carry no column; the controller ignores them too.
  const int32_t* column = p.size() > 1 ? std::any_cast<int32_t>(&p[1]) : nullptr;
  // Only a tap the controller would play is refused; one that ends a look back is not.
  if (column && matchComponent->Accepts(MatchAction::Drop) && IsFull(*matchComponent, *column))
    Refuse(*column);
}

std::optional<float> LayOverColumn(const platform::Object& taps, int32_t column,
                                   platform::RectTransform& bar) {
  if (taps.ChildCount() == 0) return std::nullopt;
  const std::string cell = "/Cell " + std::to_string(column);
  const platform::Object* top = taps.Find("Row 0" + cell);
  const platform::Object* bottom = taps.Find("Row " + std::to_string(taps.ChildCount() - 1) + cell);
  if (!top || !bottom) return std::nullopt;
  const platform::Rect upper = top->Rect().WorldRect();
  const platform::Rect lower = bottom->Rect().WorldRect();
  const float width = top->Rect().Width();
  if (width <= 0 || upper.width <= 0) return std::nullopt;
  const float scale = upper.width / width;
  bar.SetSize(width, (upper.y - (lower.y - lower.height)) / scale);
  bar.SetWorldPosition(top->Rect().WorldPosition());
  return scale;
}

void ColumnRefusal::Refuse(int32_t column) {
  if (!taps || !bar || !LayOverColumn(*taps, column, *bar)) return;
  rest_ = bar->LocalPosition();
  swing_ = shakeShare * bar->Width();
  column_ = column;
  time_ = 0;
  enabled = true;
}

void ColumnRefusal::Update() {
  if (!bar || !group) {
    enabled = false;
    return;
  }
  if (time_ >= duration) {
    group->alpha = 0;
    bar->SetLocalPosition(rest_);
    enabled = false;
    return;
  }
  constexpr float pi = std::numbers::pi_v<float>;
  // A quick flash in, a slower fade out, while the bar swings less and less.
  time_ += GetRuntime().DeltaTime();
  const float t = std::min(time_ / duration, 1.0f);
  group->alpha = peakAlpha * (t < ATTACK ? t / ATTACK : (1 - t) / (1 - ATTACK));
  const float x = swing_ * (1 - t) * std::sin(2 * pi * SHAKES * t);
  bar->SetLocalPosition(rest_.x + x, rest_.y);
}

}  // namespace Engine::Scene::Match
