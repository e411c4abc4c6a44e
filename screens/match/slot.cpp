#include "screens/match/slot.h"

#include <algorithm>
#include <any>
#include <cmath>
#include <string>

#include "model/board.h"
#include "platform/layout.h"
#include "platform/object.h"
#include "platform/runtime.h"

#include "theme/color_registry.h"

namespace App::Components {

void Stone::Refresh(int stoneTurn, bool, bool) {
  if (!App::Settings::Game::ShowStoneTurnText) return;
  if (platform::Text* label = GetObject().GetText()) label->text = std::to_string(stoneTurn);
}

}  // namespace App::Components

namespace Kolumo {

using App::Events;
using App::Piece;
using Engine::Scene::Match::BoardCell;
using Engine::Scene::Match::BoardCells;

namespace {

int32_t IntAt(const App::Payload& p, std::size_t i) {
  return std::any_cast<int32_t>(p.at(i));
}

Piece PieceAt(const App::Payload& p, std::size_t i) {
  return std::any_cast<Piece>(p.at(i));
}

const BoardCell& CellAt(const App::Payload& p) {
  const BoardCell& cell = std::any_cast<const BoardCell&>(p.at(0));
  if (!cell) throw std::bad_any_cast();
  return cell;
}

}  // namespace

// ---- Slot ---------------------------------------------------------------------------------------

void Slot::Start() {
  Clear();
  App::Main::Subscribe(App::Handler::Of<&Slot::Handlers>(this));
}

void Slot::OnDestroy() {
  App::Main::Unsubscribe(App::Handler::Of<&Slot::Handlers>(this));
}

void Slot::ShowAlpha() {
  if (canvas) canvas->alpha = 1;
}

void Slot::HideAlpha() {
  if (canvas) canvas->alpha = 0;
}

void Slot::Show() {
  isFilled = true;
  ShowAlpha();
}

void Slot::Highlight() {
  isHighlighted = true;
  for (platform::Animator* a : animators)
    a->SetTrigger("Show");
}

void Slot::HighlightWin() {
  isHighlighted = true;
  // A mark of a highlight layer tells the winning line from the last move by its own look.
  for (platform::Animator* a : animators)
    a->SetTrigger(isHighlight ? "Win" : "Show");
}

void Slot::Hide() {
  for (platform::Animator* a : animators)
    a->SetTrigger("Hide");
  isHighlighted = false;
}

void Slot::Clear() {
  isHighlighted = false;
  isFilled = false;
  HideAlpha();
  if (drop) drop->Land();
  for (platform::Animator* a : animators) {
    a->Play("PieceNoHighlight");
    a->ResetTrigger("Hide");
    a->ResetTrigger("Show");
    a->ResetTrigger("Win");
  }
}

// The event table. For Slot_Put both rows apply; for the others the first row that holds decides.
void Slot::Handlers(Events e, const App::Payload& p) {
  switch (e) {
    case Events::Slot_Put:
      OnPut(p);
      break;
    case Events::Slot_Highlight:
      OnHighlight(p);
      break;
    case Events::Slot_Clear:
      if (IsCell(IntAt(p, 0), IntAt(p, 1)) && PieceAt(p, 2) == color) Clear();
      break;
    case Events::Slot_ClearAll:
      Clear();
      break;
    case Events::Slot_Highlight_Win:
      OnWin(p);
      break;
    case Events::DimSlot: {
      const BoardCell& cell = CellAt(p);
      if (!IsCell(cell->row, cell->column) || cell->piece != color) break;
      if (isDim) {
        isFilled = true;
        ShowAlpha();
      } else {
        HideAlpha();
      }
      break;
    }
    case Events::UnDimSlot: {
      const BoardCell& cell = CellAt(p);
      if (!IsCell(cell->row, cell->column) || cell->piece != color) break;
      if (isDim)
        HideAlpha();
      else
        ShowAlpha();
      break;
    }
    case Events::UnDimSlotAll:
      if (isDim)
        Clear();
      else if (isFilled)
        ShowAlpha();
      break;
    default:
      break;
  }
}

// Both read the whole payload before changing anything: a bad one ends the raise at the first
// slot, which it leaves as it was.
void Slot::OnPut(const App::Payload& p) {
  const int32_t r = IntAt(p, 0);
  const int32_t c = IntAt(p, 1);
  const Piece piece = PieceAt(p, 2);
  turn = IntAt(p, 3);
  if (!IsCell(r, c) || piece != color) return;
  isFilled = true;
  ShowAlpha();
  if (stone) stone->Refresh(turn, false, false);
  if (drop) drop->Drop(row);
}

void Slot::OnHighlight(const App::Payload& p) {
  const int32_t r = IntAt(p, 0);
  const int32_t c = IntAt(p, 1);
  const Piece piece = PieceAt(p, 2);
  if (!isHighlight) return;
  const bool here = IsCell(r, c);
  if (here && piece == color && !isHighlighted)
    Highlight();
  else if (!here && isHighlighted)
    Hide();
}

void Slot::OnWin(const App::Payload& p) {
  const BoardCells& cells = std::any_cast<const BoardCells&>(p.at(0));
  const bool inLine = std::any_of(cells.begin(), cells.end(), [this](const BoardCell& cell) {
    return cell && IsCell(cell->row, cell->column);
  });
  if (inLine)
    HighlightWin();
  else if (isHighlighted)
    Hide();
}

// ---- SlotColumn ---------------------------------------------------------------------------------

void SlotColumn::OnPointerClick(const platform::PointerData&) {
  App::Main::Handle(Events::SlotColumn_Click, App::Payload{row, column});
}

// ---- PieceDrop ----------------------------------------------------------------------------------

namespace {

// Seconds for a fall of one cell and for the whole height of a board of 15; in between the
// time grows with the square root of the distance, as under gravity.
constexpr float ONE_CELL = 0.14f;
constexpr float BOUNCE = 0.09f;         // seconds of the small rebound after landing
constexpr float BOUNCE_HEIGHT = 0.06f;  // of a cell's pitch

}  // namespace

void PieceDrop::Start() {
  if (!falling_) enabled = false;  // no frame work while the piece rests
}

float PieceDrop::Pitch() const {
  // The row's height is the cell's and is set at once by the board fit; the gap is the spacing
  // of the layer's rows. Both hold already in the frame of a resize, before the layout pass.
  const platform::Object* row = GetObject().Parent();
  const platform::Object* layer = row ? row->Parent() : nullptr;
  const platform::LayoutGroup* rows = layer ? layer->GetLayoutGroup() : nullptr;
  const float cell = row ? row->Rect().Height() : Rect().Height();
  return cell + (rows ? rows->spacing : space);
}

void PieceDrop::Drop(int row) {
  if (!target) return;
  if (!falling_ && falls) ++falls->falling;
  // From the top row: a piece into row 0 only bounces.
  cells_ = static_cast<float>(std::max(row, 0));
  duration_ = ONE_CELL * std::sqrt(cells_);
  time_ = 0;
  falling_ = true;
  enabled = true;
  Place();
}

void PieceDrop::Land() {
  if (falling_ && falls) --falls->falling;
  falling_ = false;
  enabled = false;
  if (target) target->SetLocalPosition(0, 0);
}

void PieceDrop::Update() {
  if (!falling_ || !target) {
    enabled = false;
    return;
  }
  time_ += GetRuntime().DeltaTime();
  if (time_ >= duration_ + BOUNCE) {
    Land();
    return;
  }
  Place();
}

void PieceDrop::Place() {
  float above = 0;  // in cells
  if (time_ < duration_) {
    const float t = time_ / duration_;
    above = cells_ * (1 - t * t);  // accelerating, as a dropped piece does
  } else {
    const float t = (time_ - duration_) / BOUNCE;
    above = BOUNCE_HEIGHT * 4 * t * (1 - t);
  }
  target->SetLocalPosition(0, above * Pitch());
}

}  // namespace Kolumo
