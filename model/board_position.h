// model/board_position.h - one cell of the board.
//
// Cells are shared objects: the grid of the board on which a piece was placed, the move history of
// every later board and the events that carry a cell all hold the same object. A cell that has
// entered a history is never changed again.
#pragma once

#include <cstdint>

#include "core/defines.h"

namespace Engine::Scene::Match {

class BoardPosition {
 public:
  BoardPosition(int32_t _row, int32_t _column, App::Piece _piece, bool _isLast)
      : isLast(_isLast), row(_row), column(_column), piece(_piece) {}
  BoardPosition(const BoardPosition& p) = default;
  BoardPosition& operator=(const BoardPosition& p) = default;

  bool isLast = false;                  // received the most recent piece of its board
  int32_t row = 0;                      // 0 is the top row
  int32_t column = 0;                   // 0 is the leftmost column
  App::Piece piece = App::Piece::None;  // None for an empty cell
};

}  // namespace Engine::Scene::Match
