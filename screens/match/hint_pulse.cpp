/*
 * Lays a bar over the hinted column and drives its alpha along a cosine until the duration is up.
 * Show() places everything and sets the clock to zero, Update() advances it, and Stop() returns to
 * rest, called from outside or by Update() itself at the end.
 */
#include "screens/match/hint_pulse.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/runtime.h"
#include "screens/match/column_refusal.h"

namespace Engine::Scene::Match {

std::string HintPulse::Words(const Kolumo::Hint& hint) {
  // Columns count from 0 in the hint and from 1 for the player: column 3 reads as 4.
  const std::string column = std::to_string(hint.column + 1);
  switch (hint.outcome) {
    case Kolumo::Outcome::Win:
      return "Column " + column + " wins with best play";
    case Kolumo::Outcome::Draw:
      return "Column " + column + " draws with best play";
    case Kolumo::Outcome::Loss:
      return "Column " + column + " loses with best play, but holds out longest";
    default:
      return "Try column " + column;
  }
}

void HintPulse::Start() {
  if (group) group->alpha = 0;
  if (plateGroup) plateGroup->alpha = 0;
  enabled = false;
}

void HintPulse::Show(const Kolumo::Hint& hint) {
  if (!taps || !bar) return;
  const std::optional<float> scale = LayOverColumn(*taps, hint.column, *bar);
  // Leaves before any state changes, so a pulse already running goes on.
  if (!scale) return;
  // The words run along the top row, from the first cell to the last.
  if (verdict) verdict->text = Words(hint);
  const platform::Object* row = taps->Find("Row 0");
  const platform::Object* first = row ? row->Find("Cell 0") : nullptr;
  const platform::Object* last =
      row ? row->Find("Cell " + std::to_string(row->ChildCount() - 1)) : nullptr;
  if (words && first && last) {
    const platform::Rect left = first->Rect().WorldRect();
    const platform::Rect right = last->Rect().WorldRect();
    for (platform::RectTransform* box : {words, plate}) {
      if (!box) continue;
      // World lengths are turned back into the layer's units: edges at 100 and 800 with a scale of
      // 0.5 give a width of 1400.
      box->SetSize((right.x + right.width - left.x) / *scale, left.height / *scale);
      box->SetWorldPosition(first->Rect().WorldPosition());
    }
    if (plate && plateGroup && verdict) plateGroup->alpha = plateAlpha;
  }
  column_ = hint.column;
  time_ = 0;
  enabled = true;
}

void HintPulse::Stop() {
  // Far past the duration, so IsShowing() turns false.
  time_ = 1e9f;
  column_ = -1;
  if (group) group->alpha = 0;
  if (plateGroup) plateGroup->alpha = 0;
  if (verdict) verdict->text.clear();
  enabled = false;
}

void HintPulse::Update() {
  // Tested before the clock moves, so the frame that reaches the duration is still drawn at t = 1
  // and the next one stops.
  if (!bar || !group || time_ >= duration) {
    Stop();
    return;
  }
  constexpr float pi = std::numbers::pi_v<float>;
  time_ += GetRuntime().DeltaTime();
  const float t = std::min(time_ / duration, 1.0f);
  // Breathes in and out, starting and ending clear.
  group->alpha = peakAlpha * 0.5f * (1 - std::cos(2 * pi * pulses * t));
}

}  // namespace Engine::Scene::Match
