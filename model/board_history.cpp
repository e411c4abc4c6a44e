/*
 * Hands out boards of a match by position through one checked helper, so an empty list, an index
 * outside it or an empty slot throws an exception that names the accessor.
 */
#include "model/board_history.h"

#include <stdexcept>
#include <string>

namespace Engine::Scene::Match {

namespace {

// Gives a mutable board even from a const list, because a unique_ptr does not pass constness on;
// the const accessors add it back through their return type.
Board& At(const std::vector<std::unique_ptr<Board>>& history, int64_t position, const char* what) {
  if (position < 0 || position >= std::ssize(history)) {
    throw std::out_of_range(std::string(what) + ": position " + std::to_string(position) +
                            " is outside a history of " + std::to_string(history.size()) +
                            " boards");
  }
  const auto& board = history[static_cast<size_t>(position)];
  if (!board) {
    throw std::out_of_range(std::string(what) + ": position " + std::to_string(position) +
                            " holds no board");
  }
  return *board;
}

}  // namespace

Board& BoardHistory::GetLastBoard() {
  // An empty history makes this position -1, which At() refuses.
  return At(history, std::ssize(history) - 1, "GetLastBoard");
}

const Board& BoardHistory::GetLastBoard() const {
  return At(history, std::ssize(history) - 1, "GetLastBoard");
}

Board& BoardHistory::GetCurrentBoard() {
  return At(history, index, "GetCurrentBoard");
}

const Board& BoardHistory::GetCurrentBoard() const {
  return At(history, index, "GetCurrentBoard");
}

void BoardHistory::IndexMoveBack() {
  index = static_cast<int32_t>(history.size()) - 1;
}

}  // namespace Engine::Scene::Match
