#include "model/board.h"

#include <algorithm>
#include <stdexcept>

#include "platform/debug_assert.h"

namespace Engine::Scene::Match {

namespace {

bool IsPiece(App::Piece p) {
  return p == App::Piece::First || p == App::Piece::Second;
}

}  // namespace

// The counters, sizes and move list are copied as values, the players with their clocks; the
// line and history cells are shared; every grid cell is copied.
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
  KOLUMO_ASSERT(std::ssize(moves) == width, "the move list has one landing row per column");
  const int32_t r = moves.at(move);
  if (r < 0 || r >= height) return false;
  KOLUMO_ASSERT(std::ssize(board) == height && std::ssize(board[static_cast<size_t>(r)]) == width,
                "the grid is built to the board's size");
  BoardCell& target = board.at(r).at(move);  // checked before anything changes
  KOLUMO_ASSERT(!target || target->piece == App::Piece::None,
                "a column's landing row is its lowest empty cell");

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

BoardCells Board::Kolumo_GetWinningRuns() const {
  BoardCells cells;
  if (winRow <= 0 || std::ssize(winSeq.sequence) < winRow || history.empty()) return cells;
  const BoardCell& placed = history.back();
  const auto pieceAt = [this](int row, int column) {
    if (!Engine_IsRowInBounds(row) || !Engine_IsColInBounds(column)) return App::Piece::None;
    const BoardCell& cell = board.at(row).at(column);
    return cell ? cell->piece : App::Piece::None;
  };
  constexpr int DIRECTIONS[4][2] = {{0, 1}, {1, 0}, {1, 1}, {1, -1}};
  for (const auto& [dr, dc] : DIRECTIONS) {
    int row = placed->row;
    int column = placed->column;
    while (pieceAt(row - dr, column - dc) == placed->piece) {
      row -= dr;
      column -= dc;
    }
    BoardCells run;
    for (; pieceAt(row, column) == placed->piece; row += dr, column += dc)
      run.push_back(board.at(row).at(column));
    if (std::ssize(run) < winRow) continue;
    for (BoardCell& cell : run)
      if (std::find(cells.begin(), cells.end(), cell) == cells.end()) cells.push_back(cell);
  }
  // A line that the last move did not make (a board built by hand): the line found.
  if (cells.empty()) cells = winSeq.sequence;
  return cells;
}

BoardCells Board::Kolumo_CheckWinningSequenceForBoard() const {
  BoardCells line;
  auto found = [&](int row, int column, int shiftRow, int shiftColumn) {
    line = Kolumo_GetWinningSequenceForPosition(row, column, shiftRow, shiftColumn);
    return std::ssize(line) >= winRow;
  };
  // Rows, top to bottom, walking right.
  for (int row = 0; row < height; ++row) {
    if (found(row, 0, 0, +1)) return line;
  }
  // Columns, left to right, walking down.
  for (int column = 0; column < width; ++column) {
    if (found(0, column, +1, 0)) return line;
  }
  // Down-right diagonals starting on the left edge, top to bottom.
  for (int row = 0; row < height; ++row) {
    if (found(row, 0, +1, +1)) return line;
  }
  // Down-right diagonals starting on the top edge, left to right.
  for (int column = 0; column < width; ++column) {
    if (found(0, column, +1, +1)) return line;
  }
  // Down-left diagonals starting on the top edge, left to right.
  for (int column = 0; column < width; ++column) {
    if (found(0, column, +1, -1)) return line;
  }
  // Down-left diagonals starting on the right edge, top to bottom.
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
