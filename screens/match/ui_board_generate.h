// screens/match/ui_board_generate.h - builds one layer of the board view: rows of cells from
// templates.
//
// Refresh() copies the row template once per row under this object and the cell template once
// per cell under each row, names them "Row r" and "Cell c" so that paths reach them, initialises
// every cell with its row and column, and sizes each row to (cell x width, cell - space), where
// cell is this layer's current width divided by the number of columns. The layer's own layout
// puts the rows from the top down, each row's layout its cells from the left. Refresh() only
// adds: a second call adds a second set of rows.
#pragma once

#include <cstdint>

#include "platform/prefab.h"
#include "ui/k_component.h"

namespace Engine {
class RectHeightFromChildrenHeight;
}

namespace Engine::UI::Board {

class UIBoardGenerate : public KComponent {
 public:
  int32_t width = 0;   // cells per row; set before each build
  int32_t height = 0;  // rows; set before each build
  int32_t space = 0;   // taken off each row's height
  platform::Prefab rowTemplate;
  platform::Prefab columnTemplate;
  Engine::RectHeightFromChildrenHeight* rectHeightScript = nullptr;

  void Refresh();

  // Nothing happens when the layer starts; it is built by the match's section generator.
  void Start() override {}
};

}  // namespace Engine::UI::Board
