/*
 * Plays columns on boards and checks what each drop leaves behind: landing row, turn, history and
 * winning line. A drop returns a new board and leaves its source as it was, so a game is a chain
 * of boards, each made from the one before. Fixed games pin down exact results and the order in
 * which lines are searched; random games compare each board with a separate finder that scans the
 * whole grid. Cells are often compared as pointers, because which boards share a cell object is
 * part of what is tested.
 */
#include "model/board.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "tests/model/test_boards.h"

namespace {

using Engine::Scene::Match::Board;
using Engine::Scene::Match::BoardCells;
using Engine::Scene::Match::Player;
using kolumo_test::Describe;
using kolumo_test::NewBoard;
using kolumo_test::Play;

using RowColumn = std::pair<int32_t, int32_t>;

std::vector<RowColumn> Positions(const BoardCells& cells) {
  std::vector<RowColumn> out;
  for (const auto& cell : cells)
    out.emplace_back(cell->row, cell->column);
  return out;
}

TEST(Board, FirstDropLandsOnTheBottomRowAndLeavesTheSourceUnchanged) {
  auto first = NewBoard(7, 6, 4);
  const std::string before = Describe(*first);

  auto next = first->Kolumo_Put(3);

  ASSERT_NE(next, nullptr);
  // Row 0 is the top, so on six rows the first piece lands in row 5, and moves[3], the next
  // landing row, goes from 5 to 4.
  const auto& cell = next->board[5][3];
  EXPECT_EQ(cell->row, 5);
  EXPECT_EQ(cell->column, 3);
  EXPECT_EQ(cell->piece, App::Piece::First);
  EXPECT_TRUE(cell->isLast);
  EXPECT_EQ(next->moves[3], 4);
  EXPECT_EQ(next->turn, 2);
  EXPECT_EQ(next->piece, App::Piece::Second);
  ASSERT_EQ(next->history.size(), 1u);
  EXPECT_EQ(next->history[0], cell);  // the placed object itself
  EXPECT_EQ(next->Engine_GetLastPosition(), cell);

  EXPECT_EQ(Describe(*first), before);
  EXPECT_EQ(first->Engine_GetLastPosition(), nullptr);
}

struct ImpossibleDrop {
  const char* what;
  std::vector<int> before;  // columns played first
  int column;
};

TEST(Board, ImpossibleDropGivesNothingAndChangesNothing) {
  // Valid columns here are 0 to 6, so 7 is the first past the right edge. Six drops in column 2
  // take its next landing row from 5 down to -1, which marks it full.
  const ImpossibleDrop cases[] = {
      {"column -1", {}, -1},
      {"column width", {}, 7},
      {"far outside", {3}, 1000},
      {"a full column (moves -1), seventh drop on six rows", {2, 2, 2, 2, 2, 2}, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto boards = Play(NewBoard(7, 6, 4), c.before);
    const Board& last = *boards.back();
    const std::string before = Describe(last);

    EXPECT_EQ(last.Kolumo_Put(c.column), nullptr);
    EXPECT_EQ(Describe(last), before);

    // Kolumo_Place works on the board it is called on, so it gets a copy; a refused drop must
    // leave even that copy as it was.
    Board copy(last);
    EXPECT_FALSE(copy.Kolumo_Place(c.column));
    EXPECT_EQ(Describe(copy), before);
  }
}

struct LineCase {
  const char* what;
  int32_t width, height, winRow;
  std::vector<int> columns;       // the last move is the one that decides
  std::vector<RowColumn> expect;  // the reported cells in order; empty when nobody wins
};

TEST(Board, ReportsTheWinningLineTheSearchMeetsFirst) {
  // The pieces alternate, beginning with First. In the first case First holds columns 1, 2, 4 and
  // 5 of the bottom row, and the ninth move joins them at column 3.
  const LineCase cases[] = {
      {"five in a row reports the first four, left to right",
       7,
       6,
       4,
       {1, 0, 2, 0, 4, 0, 5, 6, 3},
       {{5, 1}, {5, 2}, {5, 3}, {5, 4}}},
      {"a vertical line is reported top cell first",
       7,
       6,
       4,
       {0, 1, 0, 1, 0, 1, 0},
       {{2, 0}, {3, 0}, {4, 0}, {5, 0}}},
      {"a vertical line beats a down-right diagonal completed by the same move",
       7,
       6,
       4,
       {3, 4, 3, 4, 3, 5, 4, 0, 5, 0, 6, 1, 3},
       {{2, 3}, {3, 3}, {4, 3}, {5, 3}}},
      {"a down-left diagonal is reported top cell first",
       7,
       6,
       4,
       {0, 1, 1, 3, 2, 2, 2, 6, 3, 3, 3},
       {{2, 3}, {3, 2}, {4, 1}, {5, 0}}},
      {"an empty cell ends a run", 7, 6, 4, {0, 0, 1, 1, 2, 2, 4}, {}},
      {"a full 3 x 3 board without a line", 3, 3, 3, {2, 2, 0, 1, 0, 1, 1, 0, 2}, {}},
      {"a full 7 x 6 board without a line",
       7,
       6,
       4,
       {2, 4, 6, 0, 1, 0, 3, 3, 1, 0, 4, 5, 0, 1, 0, 0, 1, 2, 2, 1, 2,
        1, 6, 5, 5, 4, 6, 5, 3, 3, 5, 5, 2, 2, 4, 6, 6, 3, 3, 6, 4, 4},
       {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto boards = Play(NewBoard(c.width, c.height, c.winRow), c.columns);
    ASSERT_EQ(boards.size(), c.columns.size() + 1);
    for (size_t i = 0; i + 1 < boards.size(); ++i) {
      EXPECT_TRUE(boards[i]->winSeq.sequence.empty()) << "after move " << i;
    }
    const Board& last = *boards.back();
    EXPECT_EQ(Positions(last.winSeq.sequence), c.expect);

    // The line is made of this board's own cells, and IsWinSeq knows exactly those.
    for (const auto& cell : last.winSeq.sequence) {
      EXPECT_EQ(cell, last.board[cell->row][cell->column]);
    }
    // Scanning the whole grid also tests IsWinSeq on the cells it has to reject.
    for (int32_t row = 0; row < last.height; ++row) {
      for (int32_t column = 0; column < last.width; ++column) {
        const bool inLine =
            std::find(c.expect.begin(), c.expect.end(), RowColumn{row, column}) != c.expect.end();
        EXPECT_EQ(last.winSeq.IsWinSeq(row, column), inLine) << row << ", " << column;
      }
    }
  }
}

TEST(Board, FullBoardHasEveryColumnClosed) {
  auto boards = Play(NewBoard(3, 3, 3), {2, 2, 0, 1, 0, 1, 1, 0, 2});
  const Board& last = *boards.back();
  EXPECT_EQ(last.history.size(), 9u);
  EXPECT_EQ(last.moves, (std::vector<int32_t>{-1, -1, -1}));
  for (int column = 0; column < 3; ++column)
    EXPECT_EQ(last.Kolumo_Put(column), nullptr);
}

TEST(Board, CopySharesHistoryAndLineCellsButCopiesGridAndPlayers) {
  auto boards = Play(NewBoard(7, 6, 4), {0, 1, 0, 1, 0, 1, 0});
  Board& source = *boards.back();
  source.players[0]->GetTimer().SetTimer(App::Timer::Game);
  source.players[0]->GetTimer().SetTime(App::Time::Match_5);
  source.players[0]->GetTimer().ResetTimeLeft();
  ASSERT_EQ(source.winSeq.sequence.size(), 4u);

  Board copy(source);

  EXPECT_EQ(copy.history, source.history);                  // the same objects
  EXPECT_EQ(copy.winSeq.sequence, source.winSeq.sequence);  // the same objects
  for (int32_t row = 0; row < 6; ++row) {
    for (int32_t column = 0; column < 7; ++column) {
      const auto& mine = copy.board[row][column];
      const auto& theirs = source.board[row][column];
      EXPECT_NE(mine, theirs);
      EXPECT_EQ(mine->piece, theirs->piece);
      EXPECT_EQ(mine->isLast, theirs->isLast);
      EXPECT_EQ(mine->row, row);
      EXPECT_EQ(mine->column, column);
    }
  }
  ASSERT_EQ(copy.players.size(), 2u);
  for (int i = 0; i < 2; ++i) {
    EXPECT_NE(copy.players[i].get(), source.players[i].get());
    EXPECT_EQ(copy.players[i]->GetPiece(), source.players[i]->GetPiece());
  }
  EXPECT_EQ(copy.players[0]->GetTimer().GetTimeLeft(), std::chrono::minutes(5));
  EXPECT_EQ(copy.moves, source.moves);
  EXPECT_EQ(Describe(copy), Describe(source));
}

TEST(Board, FindsPlayersByIndexAndByPiece) {
  auto board = NewBoard(7, 6, 4);
  EXPECT_EQ(board->Engine_GetPlayerByIndex(0), board->players[0].get());
  EXPECT_EQ(board->Engine_GetPlayerByIndex(1), board->players[1].get());
  // A bad index throws, whereas a piece that no player holds gives a null pointer, so callers must
  // handle the two lookups differently.
  EXPECT_THROW(board->Engine_GetPlayerByIndex(2), std::out_of_range);
  EXPECT_THROW(board->Engine_GetPlayerByIndex(-1), std::out_of_range);

  EXPECT_EQ(board->Engine_GetPlayerByPiece(App::Piece::Second), board->players[1].get());
  EXPECT_EQ(board->Engine_GetPlayerByPiece(App::Piece::None), nullptr);
  board->players[1]->SetPiece(App::Piece::First);  // both hold First: array order decides
  EXPECT_EQ(board->Engine_GetPlayerByPiece(App::Piece::First), board->players[0].get());
  EXPECT_EQ(board->Engine_GetPlayerByPiece(App::Piece::Second), nullptr);
}

// ---------------------------------------------------------------------------------------------
// Random games against a brute-force line finder.

struct Line {
  int32_t row, column, dRow, dColumn;  // first cell in walking direction, and the step
};

// Every run of winRow equal pieces, in any of the four walking directions.
std::vector<Line> AllLines(const Board& b) {
  // Right, down, down-right and down-left are enough: the opposite directions would find the same
  // cells from the other end.
  const std::pair<int, int> steps[] = {{0, 1}, {1, 0}, {1, 1}, {1, -1}};
  std::vector<Line> lines;
  for (int32_t row = 0; row < b.height; ++row) {
    for (int32_t column = 0; column < b.width; ++column) {
      const App::Piece p = b.board[row][column]->piece;
      if (p == App::Piece::None) continue;
      for (auto [dr, dc] : steps) {
        // The starting cell is already a match, so k is both the matches so far and the distance
        // to the next cell.
        int32_t k = 1;
        while (k < b.winRow) {
          const int32_t r = row + dr * k, c = column + dc * k;
          if (r < 0 || r >= b.height || c < 0 || c >= b.width || b.board[r][c]->piece != p) break;
          ++k;
        }
        // A run longer than winRow is recorded once for each start that still has winRow cells
        // ahead: five in a row with winRow 4 gives two lines.
        if (k == b.winRow) lines.push_back({row, column, dr, dc});
      }
    }
  }
  return lines;
}

// Where the board's search meets a line: (direction group, walk within the group, step along the
// walk). Rows come first, then columns, then down-right walks (those starting on the left edge,
// then on the top edge), then down-left walks (top edge, then right edge).
std::tuple<int, int, int> SearchOrder(const Board& b, const Line& l) {
  // Tuples compare from left to right, so the direction group outweighs the position.
  if (l.dRow == 0) return {0, l.row, l.column};
  if (l.dColumn == 0) return {1, l.column, l.row};
  if (l.dColumn == 1) {
    // Row minus column is constant along a down-right walk. From 0 upward it is the starting row
    // on the left edge; a negative value means a start on the top edge and becomes height plus
    // starting column, which sorts after the left edge. With height 6, a line at (3, 1) gets 2 and
    // one at (1, 3) gets 8.
    const int d = l.row - l.column;
    return {2, d >= 0 ? d : b.height - d, l.row};
  }
  // Row plus column is constant along a down-left walk. Up to width - 1 it is the starting column
  // on the top edge; beyond that the walk starts on the right edge, in row k - (width - 1). With
  // width 7, a line at (2, 3) gets 5 and one at (3, 5) gets 7 + 2 = 9.
  const int k = l.row + l.column;
  return {3, k <= b.width - 1 ? k : b.width + (k - (b.width - 1)), l.row};
}

// Exactly one cell is marked last, it is the newest history entry, and the counters agree.
void ExpectConsistent(const Board& b) {
  // The calls to back() below need an entry. A failed ASSERT leaves only this helper, so the
  // caller has to look for failures itself.
  ASSERT_FALSE(b.history.empty());
  int marked = 0;
  for (const auto& row : b.board) {
    for (const auto& cell : row)
      marked += cell->isLast ? 1 : 0;
  }
  EXPECT_EQ(marked, 1);
  EXPECT_EQ(b.Engine_GetLastPosition(), b.history.back());
  EXPECT_EQ(b.board[b.history.back()->row][b.history.back()->column], b.history.back());
  EXPECT_EQ(b.turn, static_cast<int32_t>(b.history.size()) + 1);
  EXPECT_EQ(b.piece, b.turn % 2 == 1 ? App::Piece::First : App::Piece::Second);
  for (int32_t column = 0; column < b.width; ++column) {
    int32_t empty = 0;
    for (int32_t row = 0; row < b.height; ++row)
      empty += b.Engine_IsEmpty(row, column) ? 1 : 0;
    // The rows from 0 down to the next landing row are empty: two pieces on six rows leave moves
    // at 3, so four cells; a full column has -1 and none.
    EXPECT_EQ(b.moves[column] + 1, empty) << "column " << column;
  }
}

TEST(Board, RandomGamesOnEverySizeAgreeWithABruteForceLineFinder) {
  for (int32_t width = 3; width <= 15; ++width) {
    for (int32_t height = 3; height <= 15; ++height) {
      // winRow may exceed both sides, as with 7 on a 3 x 3 board; no line can then exist, and the
      // sequence must stay empty to the end.
      for (int32_t winRow = 3; winRow <= 7; ++winRow) {
        SCOPED_TRACE(std::to_string(width) + " x " + std::to_string(height) + ", " +
                     std::to_string(winRow) + " in a row");
        // The seed comes from the sizes, 70604 for 7 x 6 with 4, so each combination has its own
        // and a failing game repeats with the same standard library.
        std::mt19937 random(static_cast<uint32_t>(width * 10000 + height * 100 + winRow));
        std::unique_ptr<Board> board = NewBoard(width, height, winRow);
        // One move per cell fills the board exactly, so some column is still open before each
        // move.
        for (int32_t move = 0; move < width * height; ++move) {
          std::vector<int> open;
          for (int32_t column = 0; column < width; ++column) {
            if (board->moves[column] >= 0) open.push_back(column);
          }
          ASSERT_FALSE(open.empty());
          const int column =
              open[std::uniform_int_distribution<size_t>(0, open.size() - 1)(random)];
          // Read before the drop because both boards are checked against it: the new piece must
          // land here, and the source must still be empty here.
          const int32_t landing = board->moves[column];
          auto next = board->Kolumo_Put(column);
          ASSERT_NE(next, nullptr);
          ASSERT_TRUE(board->Engine_IsEmpty(landing, column)) << "the source board changed";
          ASSERT_EQ(next->history.back()->row, landing);
          ExpectConsistent(*next);
          if (HasFatalFailure() || HasNonfatalFailure()) return;

          // The board does not stop at a win by itself, so the game goes on to a full board and
          // later boards may hold several lines, which the fixed search order decides between.
          const std::vector<Line> lines = AllLines(*next);
          if (lines.empty()) {
            ASSERT_TRUE(next->winSeq.sequence.empty()) << Describe(*next);
          } else {
            // Distinct lines never share a key, so the smallest one names a single expected line.
            const Line first =
                *std::min_element(lines.begin(), lines.end(), [&](const Line& a, const Line& b) {
                  return SearchOrder(*next, a) < SearchOrder(*next, b);
                });
            ASSERT_EQ(next->winSeq.sequence.size(), static_cast<size_t>(winRow)) << Describe(*next);
            for (int32_t k = 0; k < winRow; ++k) {
              const auto& cell = next->winSeq.sequence[k];
              ASSERT_EQ(cell,
                        next->board[first.row + first.dRow * k][first.column + first.dColumn * k])
                  << "cell " << k << " of the line, " << Describe(*next);
            }
          }
          board = std::move(next);
        }
      }
    }
  }
}

}  // namespace

namespace kolumo_test {
namespace {

// What a player sees lit: every cell of every line the winning move made, not only the first
// winRow cells that winSeq holds.
TEST(Board, WinningRunsAreTheWholeLinesTheLastMoveMade) {
  struct Case {
    const char* what;
    std::vector<int> columns;
    std::vector<RowColumn> runs;
  };
  // In the third game the last piece lands on (2, 2), on top of three pieces in column 2 and in
  // the gap of row 2 between column 1 and columns 3 and 4.
  const Case cases[] = {
      {"five in a row on a four-to-win board, joined in the middle",
       {1, 1, 2, 2, 4, 4, 5, 6, 3},
       {{5, 1}, {5, 2}, {5, 3}, {5, 4}, {5, 5}}},
      {"a line of exactly four", {0, 1, 0, 1, 0, 1, 0}, {{2, 0}, {3, 0}, {4, 0}, {5, 0}}},
      {"a row and a column made by one move",
       {1, 0, 2, 4, 5, 3, 2, 3, 5, 3, 4, 1, 3, 6, 3, 0, 3, 6, 0, 1, 1, 4, 5, 5, 2, 5, 4, 1, 2},
       {{2, 1}, {2, 2}, {2, 3}, {2, 4}, {2, 2}, {3, 2}, {4, 2}, {5, 2}}},
      {"nobody has won", {0, 1, 2}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto boards = Play(NewBoard(7, 6, 4), c.columns);
    ASSERT_EQ(boards.size(), c.columns.size() + 1);
    const Board& last = *boards.back();
    // Every cell once, in the order: row, column, diagonals, each from its start.
    std::vector<RowColumn> want;
    // A cell where two lines cross is listed twice in runs but expected once: the third game lists
    // eight cells and expects seven.
    for (const RowColumn& cell : c.runs)
      if (std::find(want.begin(), want.end(), cell) == want.end()) want.push_back(cell);
    const auto runs = last.Kolumo_GetWinningRuns();
    EXPECT_EQ(Positions(runs), want);
    for (const auto& cell : runs)
      EXPECT_EQ(cell, last.board[cell->row][cell->column]);  // the board's own cells
  }
}

}  // namespace
}  // namespace kolumo_test
