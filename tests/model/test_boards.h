// tests/model/test_boards.h - building first boards and playing moves, as the match controller
// does, for the engine tests.
#pragma once

#include <cctype>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "model/board.h"

namespace kolumo_test {

using Engine::Scene::Match::Board;

// The first board of a game: empty grid, First to move, turn 1, two human players holding First
// and Second.
inline std::unique_ptr<Board> NewBoard(int32_t width, int32_t height, int32_t winRow) {
  using Engine::Scene::Match::BoardPosition;
  using Engine::Scene::Match::Player;
  auto board = std::make_unique<Board>();
  board->width = width;
  board->height = height;
  board->winRow = winRow;
  board->piece = App::Piece::First;
  board->Engine_ResetPlayers(2);
  board->players[0] = std::make_unique<Player>();
  board->players[1] = std::make_unique<Player>();
  board->players[0]->SetPiece(App::Piece::First);
  board->players[1]->SetPiece(App::Piece::Second);
  board->board.resize(static_cast<size_t>(height));
  for (int32_t row = 0; row < height; ++row) {
    for (int32_t column = 0; column < width; ++column) {
      board->board[static_cast<size_t>(row)].push_back(
          std::make_shared<BoardPosition>(row, column, App::Piece::None, false));
    }
  }
  board->Kolumo_ResetMoves();
  board->turn = 1;
  return board;
}

// Every board of a game played from `first` with `columns`, oldest first; every move must be
// possible.
inline std::vector<std::unique_ptr<Board>> Play(std::unique_ptr<Board> first,
                                                const std::vector<int>& columns) {
  std::vector<std::unique_ptr<Board>> boards;
  boards.push_back(std::move(first));
  for (int column : columns) {
    auto next = boards.back()->Kolumo_Put(column);
    EXPECT_NE(next, nullptr) << "column " << column << " on turn " << boards.back()->turn;
    if (!next) break;
    boards.push_back(std::move(next));
  }
  return boards;
}

// The grid ('.' empty, 'x' First, 'o' Second, upper case for the last move), then moves, turn,
// piece, history length and winning-line length: enough to see that a board did not change.
inline std::string Describe(const Board& board) {
  std::string text;
  for (const auto& row : board.board) {
    for (const auto& cell : row) {
      char c = cell->piece == App::Piece::First    ? 'x'
               : cell->piece == App::Piece::Second ? 'o'
                                                   : '.';
      if (cell->isLast) c = static_cast<char>(std::toupper(c));
      text += c;
    }
    text += '/';
  }
  text += " moves";
  for (int32_t m : board.moves)
    text += ' ' + std::to_string(m);
  text += " turn " + std::to_string(board.turn) + " piece " +
          std::to_string(App::ToInt(board.piece)) + " history " +
          std::to_string(board.history.size()) + " line " +
          std::to_string(board.winSeq.sequence.size());
  return text;
}

}  // namespace kolumo_test
