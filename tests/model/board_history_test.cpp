/*
 * Exercises a list of boards that keeps a separate viewing position. The newest board is found
 * from the list itself, the viewed one through index. Appending does not move the index, so a test
 * sets it directly or calls IndexMoveBack, which moves it to the newest board, or leaves it at -1
 * when the list is empty.
 */
#include "model/board_history.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "tests/model/test_boards.h"

namespace {

using Engine::Scene::Match::Board;
using Engine::Scene::Match::BoardHistory;
using kolumo_test::NewBoard;

TEST(BoardHistory, NewHistoryIsEmptyAndRefusesToGiveABoard) {
  BoardHistory history;
  EXPECT_TRUE(history.history.empty());
  EXPECT_EQ(history.index, -1);
  EXPECT_THROW(history.GetLastBoard(), std::out_of_range);
  EXPECT_THROW(history.GetCurrentBoard(), std::out_of_range);
  history.IndexMoveBack();
  EXPECT_EQ(history.index, -1);
}

TEST(BoardHistory, OneBoardIsBothTheLastAndTheCurrent) {
  BoardHistory history;
  history.history.push_back(NewBoard(7, 6, 4));
  ++history.index;
  const Board* first = history.history[0].get();

  EXPECT_EQ(history.index, 0);
  EXPECT_EQ(&history.GetLastBoard(), first);
  EXPECT_EQ(&history.GetCurrentBoard(), first);
  history.IndexMoveBack();
  EXPECT_EQ(history.index, 0);
}

TEST(BoardHistory, ViewedBoardStaysWhileBoardsAreAppended) {
  BoardHistory history;
  history.history.push_back(NewBoard(7, 6, 4));
  history.history.push_back(history.GetLastBoard().Kolumo_Put(3));
  history.IndexMoveBack();
  const Board* viewed = &history.GetCurrentBoard();
  ASSERT_EQ(history.index, 1);

  for (int column : {2, 4, 3})
    history.history.push_back(history.GetLastBoard().Kolumo_Put(column));

  EXPECT_EQ(history.index, 1);
  // The list holds pointers, so growing it leaves each board at its address.
  EXPECT_EQ(&history.GetCurrentBoard(), viewed);
  // A new board starts at turn 1, and the four drops 3, 2, 4, 3 bring it to 5.
  EXPECT_EQ(history.GetLastBoard().turn, 5);
  history.IndexMoveBack();
  EXPECT_EQ(history.index, 4);
  EXPECT_EQ(&history.GetCurrentBoard(), &history.GetLastBoard());
}

TEST(BoardHistory, IndexOutsideTheListThrows) {
  BoardHistory history;
  history.history.push_back(NewBoard(3, 3, 3));
  history.history.push_back(history.GetLastBoard().Kolumo_Put(0));
  // With two boards, 2 is the first index past the end; GetLastBoard does not depend on the index.
  for (int32_t index : {-1, 2, 100, -100}) {
    SCOPED_TRACE(index);
    history.index = index;
    EXPECT_THROW(history.GetCurrentBoard(), std::out_of_range);
    EXPECT_NO_THROW(history.GetLastBoard());
  }
}

}  // namespace
