// model/win_seq.h - the cells of a winning line.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "model/board_position.h"

namespace Engine::Scene::Match {

class WinSeq {
 public:
  WinSeq() = default;

  // True when a cell of the line sits at (row, col); false for an empty line.
  bool IsWinSeq(int32_t row, int32_t col) const {
    for (const auto& cell : sequence) {
      if (cell && cell->row == row && cell->column == col) return true;
    }
    return false;
  }

  // Empty while nobody has won; otherwise exactly winRow cells, in walking direction. The cells
  // are the board's own objects, shared, not copies.
  std::vector<std::shared_ptr<BoardPosition>> sequence;
};

}  // namespace Engine::Scene::Match
