// screens/match/column_manager.h - the row and cell markers of the board view's grids.
//
// A layer's generator makes every row from a row template and every cell from a cell template,
// and tells each cell its row and column right after copying it, before the cell starts. Row 0 is
// the top row and column 0 the leftmost, as on the board.
#pragma once

#include <cstdint>

#include "platform/component.h"

namespace Engine {

// On the row template. Init() is called on each new row; the base does nothing.
class RowManager : public platform::Component {
 public:
  virtual void Init() {}
};

// The base of every cell: the row and column it stands for.
class ColumnManager : public platform::Component {
 public:
  virtual void Init(int _row, int _column) {
    row = _row;
    column = _column;
  }

  int32_t row = 0;
  int32_t column = 0;
};

}  // namespace Engine
