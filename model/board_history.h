// model/board_history.h - the boards of a match, oldest first, with the index of the one viewed.
//
// Element 0 is the empty board a game starts from, element k the board after k moves. The match
// controller appends and removes boards and moves `index` itself; the accessors below check their
// limits and throw std::out_of_range instead of reading outside the list. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "model/board.h"

namespace Engine::Scene::Match {

class BoardHistory {
 public:
  BoardHistory() = default;

  // The present state of the game; the history must not be empty.
  Board& GetLastBoard();
  const Board& GetLastBoard() const;
  // The board being viewed; `index` must lie inside the list.
  Board& GetCurrentBoard();
  const Board& GetCurrentBoard() const;
  // Returns the view to the present: `index` becomes the last position (-1 when empty).
  void IndexMoveBack();

  std::vector<std::unique_ptr<Board>> history;  // owned; a board is never changed once followed
  int32_t index = -1;                           // the board viewed; -1 in a new history
};

}  // namespace Engine::Scene::Match
