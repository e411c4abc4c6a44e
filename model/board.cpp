#include "model/board.h"

#include <algorithm>
#include <stdexcept>

namespace Engine::Scene::Match {

namespace {

bool IsPiece(App::Piece p) {
  return p == App::Piece::First || p == App::Piece::Second;
}

}  // namespace

// Step 1 (turn, piece, sizes) and step 2 (moves) copy values; step 3 copies the players with
// their clocks; steps 4 and 6 share the line and history cells; step 5 copies every grid cell.
Board::Board(const Board& b)
    : IBoard(b),
      width(b.width),
      height(b.height),
      turn(b.turn),
      piece(b.piece),
      history(b.history),
      winRow(b.winRow),
      moves(b.moves),
      winSeq(b.winSeq) {
  players.reserve(b.players.size());
  for (const auto& p : b.players) {
    // A foreign IPlayer cannot be copied: dynamic_cast of a reference throws std::bad_cast.
    players.push_back(p ? std::make_unique<Player>(dynamic_cast<const Player&>(*p)) : nullptr);
  }
  board.reserve(b.board.size());
  for (const auto& row : b.board) {
    BoardCells& copy = board.emplace_back();
    copy.reserve(row.size());
    for (const auto& cell : row) {
      copy.push_back(cell ? std::make_shared<BoardPosition>(*cell) : nullptr);
    }
  }
}

IPlayer* Board::Engine_GetPlayerByIndex(int _index) {
  return players.at(_index).get();
}

const IPlayer* Board::Engine_GetPlayerByIndex(int _index) const {
  return players.at(_index).get();
}

IPlayer* Board::Engine_GetPlayerByPiece(App::Piece _piece) {
  for (const auto& p : players) {
    if (p && p->GetPiece() == _piece) return p.get();
  }
  return nullptr;
}

const IPlayer* Board::Engine_GetPlayerByPiece(App::Piece _piece) const {
  return const_cast<Board*>(this)->Engine_GetPlayerByPiece(_piece);
}

BoardCell Board::Engine_GetLastPosition() const {
  for (const auto& row : board) {
    for (const auto& cell : row) {
      if (cell && cell->isLast) return cell;
    }
  }
  return nullptr;
}

void Board::Engine_ResetPlayers(int num) {
  if (num < 0) throw std::invalid_argument("a board cannot have a negative number of players");
  players.clear();
  players.resize(static_cast<size_t>(num));
}

bool Board::Engine_IsEmpty(int row, int col) const {
  const BoardCell& cell = board.at(row).at(col);
  return !cell || cell->piece == App::Piece::None;
}

void Board::Kolumo_ResetMoves() {
  moves.assign(static_cast<size_t>(std::max(width, 0)), height - 1);
}

std::unique_ptr<Board> Board::Kolumo_Put(int move) const {
  auto next = std::make_unique<Board>(*this);
  if (!next->Kolumo_Place(move)) return nullptr;
  next->Kolumo_DecreaseMove(move);
  next->Engine_IncreaseTurn();
  next->Kolumo_SwitchPiece();
  return next;
}

bool Board::Kolumo_Place(int move) {
  if (move < 0 || move >= width) return false;
  const int32_t r = moves.at(move);
  if (r < 0 || r >= height) return false;
  BoardCell& target = board.at(r).at(move);  // checked before anything changes

  for (auto& row : board) {
    for (auto& cell : row) {
      if (cell) cell->isLast = false;
    }
  }
  auto placed = std::make_shared<BoardPosition>(r, move, piece, true);
  target = placed;

  winSeq.sequence = Kolumo_CheckWinningSequenceForBoard();
  if (std::ssize(winSeq.sequence) < winRow) winSeq.sequence.clear();

  history.push_back(std::move(placed));
  return true;
}

BoardCells Board::Kolumo_CheckWinningSequenceForBoard() const {
  BoardCells line;
  auto found = [&](int row, int column, int shiftRow, int shiftColumn) {
    line = Kolumo_GetWinningSequenceForPosition(row, column, shiftRow, shiftColumn);
    return std::ssize(line) >= winRow;
  };
  // Step 1. Rows, top to bottom, walking right.
  for (int row = 0; row < height; ++row) {
    if (found(row, 0, 0, +1)) return line;
  }
  // Step 2. Columns, left to right, walking down.
  for (int column = 0; column < width; ++column) {
    if (found(0, column, +1, 0)) return line;
  }
  // Step 3. Down-right diagonals starting on the left edge, top to bottom.
  for (int row = 0; row < height; ++row) {
    if (found(row, 0, +1, +1)) return line;
  }
  // Step 4. Down-right diagonals starting on the top edge, left to right.
  for (int column = 0; column < width; ++column) {
    if (found(0, column, +1, +1)) return line;
  }
  // Step 5. Down-left diagonals starting on the top edge, left to right.
  for (int column = 0; column < width; ++column) {
    if (found(0, column, +1, -1)) return line;
  }
  // Step 6. Down-left diagonals starting on the right edge, top to bottom.
  for (int row = 0; row < height; ++row) {
    if (found(row, width - 1, +1, -1)) return line;
  }
  return line;
}

BoardCells Board::Kolumo_GetWinningSequenceForPosition(int row, int column, int shiftRowSign,
                                                       int shiftColumnSign) const {
  // The walk goes on to the edge of the board: at most as many steps as the longer side, 15 on the
  // largest board. Empty cells start a run but are never collected.
  BoardCells run;
  bool started = false;
  App::Piece runPiece = App::Piece::None;
  const int steps = std::max(width, height);
  for (int step = 0; step < steps && Engine_IsRowInBounds(row) && Engine_IsColInBounds(column);
       ++step) {
    const BoardCell& cell = board.at(row).at(column);
    const App::Piece cellPiece = cell ? cell->piece : App::Piece::None;
    if (!started || cellPiece != runPiece) {
      run.clear();
      runPiece = cellPiece;
      started = true;
    }
    if (IsPiece(cellPiece)) {
      run.push_back(cell);
      if (std::ssize(run) >= winRow) break;
    }
    row += shiftRowSign;
    column += shiftColumnSign;
  }
  return run;
}

}  // namespace Engine::Scene::Match
