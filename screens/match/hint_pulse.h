// screens/match/hint_pulse.h - shows a hint: the suggested column pulses for two seconds.
//
// A bar over the column breathes in and out, and a line on a plate over the board's top row
// names the column and, where the hint is exact, what it makes of the game with best play
// ("Column 4 wins with best play"). Nothing is played. The controller starts it with Show() when a
// hint arrives and stops it with Stop() as soon as the position changes or is looked back from.
// Main thread only; no frame work at rest.
#pragma once

#include <cstdint>
#include <string>

#include "opponent/hint_hand_over.h"
#include "platform/object.h"
#include "platform/ui.h"

namespace Engine::Scene::Match {

class HintPulse : public platform::Component {
 public:
  platform::Object* taps = nullptr;             // the empty board's layer: its "Row r/Cell c"
  platform::RectTransform* bar = nullptr;       // over the layers, ignored by their layouts
  platform::CanvasGroup* group = nullptr;       // the bar's, hidden at rest
  platform::Text* verdict = nullptr;            // the line over the board, empty at rest
  platform::RectTransform* words = nullptr;     // the verdict's box, laid along the top row
  platform::RectTransform* plate = nullptr;     // under the words, the same box
  platform::CanvasGroup* plateGroup = nullptr;  // the plate's, hidden at rest
  float plateAlpha = 0.9f;
  float duration = 2.0f;  // seconds
  float peakAlpha = 0.45f;
  float pulses = 3;  // breaths within the duration

  // The words for a hint ("Column 4 wins with best play", "Try column 2").
  static std::string Words(const Kolumo::Hint& hint);

  void Show(const Kolumo::Hint& hint);
  void Stop();
  bool IsShowing() const { return time_ < duration; }
  int32_t Column() const { return column_; }

  void Start() override;
  void Update() override;

 private:
  float time_ = 1e9f;
  int32_t column_ = -1;
};

}  // namespace Engine::Scene::Match
