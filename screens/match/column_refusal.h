// screens/match/column_refusal.h - a short shake over a full column that was tapped.
//
// A tap (or key) on a full column makes no move and leaves the turn and its clock alone, so
// without this the player would see nothing at all. The refusal lays a faint bar over the
// column, which flashes in and shakes sideways for a quarter of a second. It hears the same
// SlotColumn_Click the controller does and reads the last board through IMatchState; it raises
// nothing. It must hear the tap before the controller (start it first): a move that fills the
// column would otherwise look refused.
//
// Main thread only. Without a tap it does no frame work.
#pragma once

#include <cstdint>
#include <optional>

#include "core/main.h"
#include "platform/object.h"
#include "platform/ui.h"
#include "screens/match/match_state.h"

namespace Engine::Scene::Match {

// Lays `bar` over `column` of the empty board's layer `taps`, from its top cell to its bottom
// one. Gives the layers' scale (canvas units per unit of theirs), or nothing while the board is
// not laid out.
std::optional<float> LayOverColumn(const platform::Object& taps, int32_t column,
                                   platform::RectTransform& bar);

class ColumnRefusal : public platform::Component {
 public:
  const IMatchState* matchComponent = nullptr;
  platform::Object* taps = nullptr;        // the empty board's layer: its "Row r/Cell c"
  platform::RectTransform* bar = nullptr;  // over the layers, ignored by their layouts
  platform::CanvasGroup* group = nullptr;  // the bar's, hidden at rest
  float duration = 0.25f;                  // seconds
  float peakAlpha = 0.3f;
  float shakeShare = 0.08f;  // of a cell's width, the first swing of the shake

  // Whether `column` is full on the match's last board (false outside the board).
  static bool IsFull(const IMatchState& match, int32_t column);
  // Starts the feedback over `column` (again from the start when one is running).
  void Refuse(int32_t column);
  bool IsShowing() const { return time_ < duration; }
  int32_t Column() const { return column_; }

  void Start() override;
  void Update() override;

 private:
  void OnEvent(App::Events e, const App::Payload& p);

  float time_ = 1e9f;
  int32_t column_ = -1;
  platform::Vector3 rest_{};  // the bar's place over the column
  float swing_ = 0;
};

}  // namespace Engine::Scene::Match
