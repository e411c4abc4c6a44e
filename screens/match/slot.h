// screens/match/slot.h - the cells of the board view: slots that draw pieces and marks, and the
// column tap targets.
//
// A slot shows one piece (its `color`) at one cell, in a plain, a dim or a highlight layer. It
// never reads the board: every slot hears every slot event of the match controller and decides
// from the event's cell and piece and its own flags what to do (the table in slot.cpp). "Shown"
// is its group's alpha 1, "hidden" alpha 0; "highlighted" is the state of its animators, which
// play "Show" and "Hide" and rest in "PieceNoHighlight". A highlight slot of a winning line is
// triggered with "Win" instead of "Show", so that the winning line and the last move wear
// different marks.
//
// Payloads read, by position (a wrong type throws std::bad_any_cast and ends that raise):
//   Slot_Put            row, column, piece, turn
//   Slot_Highlight      row, column, piece
//   Slot_Clear          row, column, piece
//   Slot_Highlight_Win  BoardCells (std::vector<std::shared_ptr<BoardPosition>>)
//   DimSlot, UnDimSlot  BoardCell (std::shared_ptr<BoardPosition>)
//   Slot_ClearAll, UnDimSlotAll: nothing
//
// Main thread only. Up to 1,575 slots hear each event; each filters with a few comparisons.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/main.h"
#include "platform/animator.h"
#include "platform/ui.h"
#include "screens/match/column_manager.h"
#include "screens/match/piece_falls.h"
#include "ui/k_component.h"

namespace Kolumo {
class PieceDrop;
}

namespace App::Components {

// The move number on a piece: the Text on the stone's own object.
class Stone : public KComponent {
 public:
  // Writes `stoneTurn` while the game shows move numbers. The two flags are not used.
  void Refresh(int stoneTurn, bool isLast, bool isWinSequence);

  void Start() override {}
  void Update() override {}
  void OnValidate() override {}
};

}  // namespace App::Components

namespace Kolumo {

class Slot : public Engine::ColumnManager {
 public:
  int32_t turn = 0;  // the turn of the latest Slot_Put, whoever's it was
  App::Piece color = App::Piece::First;
  bool isFilled = false;
  bool isHighlight = false;  // a slot of a highlight layer
  bool isDim = false;        // a slot of a dim layer
  bool isHighlighted = false;
  platform::CanvasGroup* canvas = nullptr;
  std::vector<platform::Animator*> animators;
  App::Components::Stone* stone = nullptr;
  // The piece falls into its cell when it is put; optional.
  PieceDrop* drop = nullptr;

  void Start() override;
  void OnDestroy() override;

  void Handlers(App::Events e, const App::Payload& p);

  void ShowAlpha();
  void HideAlpha();
  void Show();
  void Highlight();
  // Highlight() for a cell of the winning line: "Win" on a highlight slot's animators.
  void HighlightWin();
  void Hide();
  void Clear();

 private:
  bool IsCell(int32_t r, int32_t c) const { return r == row && c == column; }
  void OnPut(const App::Payload& p);
  void OnHighlight(const App::Payload& p);
  void OnWin(const App::Payload& p);
};

// A cell that turns a tap into SlotColumn_Click with its row and column.
class SlotColumn : public Engine::ColumnManager {
 public:
  void OnPointerClick(const platform::PointerData& data) override;
};

// Lets a slot's piece fall down its column from the top row into its cell, with gravity and a
// small bounce. It moves `target`, a child of the cell, never the cell itself, whose place belongs
// to its row's layout. The fall is kept in cells, not canvas units, and placed from the cell's
// current pitch every frame, so a window resized during a fall keeps the piece inside its column.
class PieceDrop : public platform::Component {
 public:
  platform::RectTransform* target = nullptr;
  float space = 0;  // the gap between rows, when the cell's layer has no layout to say it
  std::shared_ptr<PieceFalls> falls;  // counts this piece while it falls; optional

  // Starts the fall from the top row into row `row`.
  void Drop(int row);
  // Puts the piece in its cell at once.
  void Land();
  bool IsFalling() const { return falling_; }
  // One cell and the gap below it, as the board is laid out now.
  float Pitch() const;

  void Start() override;
  void Update() override;

 private:
  void Place();

  float cells_ = 0;  // rows above the cell where the fall starts
  float duration_ = 0;
  float time_ = 0;
  bool falling_ = false;
};

}  // namespace Kolumo
