// screens/match/board_aim.h - aiming a move: the mover's piece, faint, above the column a finger,
// the mouse or the keyboard's cursor points at.
//
// AimPreview draws the faint piece ("Match/Aim/Piece", made on first use) above a column's top
// cell, in the color of the piece to move, whenever the controller would play a tap there
// (MatchAction::Drop): a finger or the mouse held on the board wins over the keyboard's cursor.
// BoardAim, on the layer of column taps, follows a press: it aims at the column under the press,
// follows a drag from column to column, and on release drops there. A release on the element
// that was pressed is a plain tap, which that cell plays itself; a release elsewhere on the board
// plays the column under it; a release off the board cancels. Main thread only.
#pragma once

#include <cstdint>
#include <optional>

#include "platform/component.h"
#include "platform/object.h"
#include "screens/match/board_fit.h"
#include "screens/match/match_state.h"

namespace App::Components {
class KColor;
}

namespace Engine::Scene::Match {

// On an object at the canvas's top-left corner, drawn over the board and its rule tab and under
// the overlay.
class AimPreview : public platform::Component {
 public:
  const IMatchState* match = nullptr;
  const BoardFit* fit = nullptr;
  float faintAlpha = 0.55f;

  // A finger or the mouse held over `column` (-1: off the board, nothing shows).
  void Aim(int32_t column) { touch_ = column; }
  // The press has ended: released or cancelled.
  void EndAim() { touch_.reset(); }
  // The keyboard's column cursor stands over `column`.
  void Cursor(int32_t column) { key_ = column; }
  void HideCursor() { key_.reset(); }
  // The column the faint piece stands over now; -1 when none is shown.
  int32_t ShownColumn() const { return shown_; }

  void Update() override;

 private:
  platform::Object* piece_ = nullptr;  // the faint piece
  App::Components::KColor* color_ = nullptr;
  std::optional<int32_t> touch_;
  std::optional<int32_t> key_;
  int32_t shown_ = -1;
};

class BoardAim : public platform::Component {
 public:
  const IMatchState* match = nullptr;
  const BoardFit* fit = nullptr;
  AimPreview* preview = nullptr;

  // The column of the board under a canvas point (y up, as pointers give it); -1 off the board.
  // The board reaches from the room above its frame to the frame's bottom.
  int32_t ColumnUnder(platform::Vector2 point) const;

  void OnPointerDown(const platform::PointerData& data) override;
  void OnDrag(const platform::PointerData& data) override;
  void OnPointerUp(const platform::PointerData& data) override;

 private:
  bool aiming_ = false;
};

}  // namespace Engine::Scene::Match
