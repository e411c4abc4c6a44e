#include "screens/match/match_scene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "model/match_settings.h"
#include "platform/platform.h"
#include "screens/match/match_main.h"
#include "screens/match/slot.h"
#include "tests/screens/match/match_fixture.h"
#include "theme/color_registry.h"
#include "theme/colored_component.h"

namespace kolumo_test {
namespace {

struct Window {
  int width;
  int height;
};

bool Overlaps(const platform::Rect& a, const platform::Rect& b) {
  // Rectangles are (x, y) top-left with y up; they overlap when both extents do.
  const bool x = a.x < b.x + b.width && b.x < a.x + a.width;
  const bool y = a.y - a.height < b.y && b.y - b.height < a.y;
  return x && y;
}

bool Inside(const platform::Rect& inner, const platform::Rect& outer) {
  return inner.x >= outer.x - 0.5f && inner.x + inner.width <= outer.x + outer.width + 0.5f &&
         inner.y <= outer.y + 0.5f && inner.y - inner.height >= outer.y - outer.height - 0.5f;
}

class MatchScreen : public MatchTest {
 protected:
  // Opens a board of rows x columns in the window and lets it fit; returns where, for messages.
  std::string OpenIn(Window window, int rows, int columns) {
    Open({.rows = rows, .columns = columns});
    Driver().Screen().Resize({window.width, window.height});
    Driver().Step();
    Driver().Step();
    return std::to_string(window.width) + "x" + std::to_string(window.height) + " board " +
           std::to_string(rows) + "x" + std::to_string(columns);
  }
  static std::string CellPath(const std::string& layer, int row, int column) {
    return "Match/Board/Frame/" + layer + "/Row " + std::to_string(row) + "/Cell " +
           std::to_string(column);
  }
  const Kolumo::Slot& SlotAt(const std::string& layer, int row, int column) {
    return *Driver().Get(CellPath(layer, row, column)).GetComponent<Kolumo::Slot>();
  }
  float Shown(const std::string& layer, int row, int column) {
    return SlotAt(layer, row, column).canvas->alpha;
  }
  // The person drops into the first open column from the middle outwards; the real search
  // answers.
  void PlayToTheEnd(int columns) {
    for (int guard = 0; Main::isPlaying && guard < 300; ++guard) {
      if (M().SideToMove()->IsHuman()) {
        const auto& moves = Last().moves;
        for (int k = 0; k < columns; ++k) {
          const int c = columns / 2 + ((k % 2) ? -(k + 1) / 2 : k / 2);
          if (moves[static_cast<std::size_t>(c)] >= 0) {
            TapColumn(c);
            break;
          }
        }
      } else {
        ASSERT_TRUE(RunSearch());
      }
    }
  }
  int CountHighlighted() {
    int n = 0;
    for (const char* layer :
         {"First", "Second", "First Dim", "Second Dim", "First Mark", "Second Mark"}) {
      const platform::Object& o = Driver().Get(std::string("Match/Board/Frame/") + layer);
      for (std::size_t r = 0; r < o.ChildCount(); ++r)
        for (std::size_t c = 0; c < o.Child(r).ChildCount(); ++c)
          n += o.Child(r).Child(c).GetComponent<Kolumo::Slot>()->isHighlighted ? 1 : 0;
    }
    return n;
  }
};

// ---- The board view follows the game -----------------------------------------------------------

TEST_F(MatchScreen, ATapDropsThePieceIntoItsCellWithItsNumberAndRing) {
  Open();
  TapColumn(3);
  EXPECT_EQ(Shown("First", 5, 3), 1);
  EXPECT_EQ(Shown("Second", 5, 3), 0);
  EXPECT_EQ(Driver().TextOf(CellPath("First", 5, 3) + "/Piece"), "1");
  EXPECT_TRUE(SlotAt("First Mark", 5, 3).isHighlighted);
  // It falls from above the board and lands.
  EXPECT_GT(Driver().Get(CellPath("First", 5, 3) + "/Piece").Rect().LocalPosition().y, 0);
  Driver().Run(1);
  EXPECT_EQ(Driver().Get(CellPath("First", 5, 3) + "/Piece").Rect().LocalPosition().y, 0);
  EXPECT_EQ(Driver().AlphaOf(CellPath("First Mark", 5, 3) + "/Mark"), 1);
  EXPECT_EQ(Driver().AlphaOf(CellPath("First Mark", 5, 3) + "/WinMark"), 0);
  // The next move takes the ring.
  TapColumn(3);
  Driver().Run(1);
  EXPECT_FALSE(SlotAt("First Mark", 5, 3).isHighlighted);
  EXPECT_TRUE(SlotAt("Second Mark", 4, 3).isHighlighted);
  EXPECT_EQ(Driver().AlphaOf(CellPath("First Mark", 5, 3) + "/Mark"), 0);
  // Under the pieces, only the newest move's dim slot is shown, hidden by its own piece.
  TapColumn(4);
  int dims = 0;
  for (const char* layer : {"First Dim", "Second Dim"})
    for (int r = 0; r < 6; ++r)
      for (int c = 0; c < 7; ++c)
        dims += Shown(layer, r, c) > 0 ? 1 : 0;
  EXPECT_EQ(dims, 1);
  EXPECT_EQ(Shown("First Dim", 5, 4), 1);
}

TEST_F(MatchScreen, WinMarksTheLineAndUndoClearsTheMarks) {
  Open();
  for (int c : {0, 1, 0, 1, 0, 1, 0})
    TapColumn(c);
  ASSERT_FALSE(Main::isPlaying);
  for (int row = 2; row < 6; ++row) {
    EXPECT_TRUE(SlotAt("First", row, 0).isHighlighted) << row;
    EXPECT_TRUE(SlotAt("First Mark", row, 0).isHighlighted) << row;
  }
  EXPECT_FALSE(SlotAt("Second Mark", 3, 1).isHighlighted);
  // The line breathes for a few seconds, then rests with its rings on: the end screen is still.
  EXPECT_EQ(Driver().AnimatorStateOf(CellPath("First", 2, 0)), "Highlighted");
  Driver().Run(4);
  EXPECT_EQ(Driver().AnimatorStateOf(CellPath("First", 2, 0)), "Marked");
  EXPECT_EQ(Driver().TextOf("Match/Header/First/Face/Status"), "Wins!");
  // The winning line's rings are its own, not the last move's ring.
  EXPECT_EQ(Driver().AlphaOf(CellPath("First Mark", 2, 0) + "/WinMark"), 1);
  EXPECT_EQ(Driver().AlphaOf(CellPath("First Mark", 2, 0) + "/Mark"), 0);
  // The loser's panel steps back; the winner's stays bright.
  EXPECT_LT(Driver().AlphaOf("Match/Header/Second/Face"), 0.6f);
  EXPECT_EQ(Driver().AlphaOf("Match/Header/First/Face"), 1);
  TapAction("Undo");
  EXPECT_TRUE(Main::isPlaying);
  EXPECT_EQ(Shown("First", 2, 0), 0);
  EXPECT_EQ(CountHighlighted(), 1);  // only the ring of the move that is last again
  EXPECT_TRUE(SlotAt("Second Mark", 3, 1).isHighlighted);
  Driver().Run(0.5f);
  EXPECT_EQ(Driver().AlphaOf("Match/Header/Second/Face"), 1);
  EXPECT_EQ(Driver().AlphaOf(CellPath("First Mark", 2, 0) + "/WinMark"), 0);
  EXPECT_EQ(Driver().AlphaOf(CellPath("Second Mark", 3, 1) + "/Mark"), 1);
  EXPECT_EQ(Driver().AlphaOf(CellPath("Second Mark", 3, 1) + "/WinMark"), 0);
}

TEST_F(MatchScreen, ALongerLineIsLitWhole) {
  Open();
  for (int c : {1, 1, 2, 2, 4, 4, 5, 6, 3})  // the first side joins five in the bottom row
    TapColumn(c);
  ASSERT_FALSE(Main::isPlaying);
  for (int column = 1; column <= 5; ++column) {
    EXPECT_TRUE(SlotAt("First", 5, column).isHighlighted) << column;
    EXPECT_TRUE(SlotAt("First Mark", 5, column).isHighlighted) << column;
  }
  EXPECT_FALSE(SlotAt("First", 5, 0).isHighlighted);
  EXPECT_FALSE(SlotAt("Second", 4, 1).isHighlighted);
}

// The result shows when the piece that decided the game has landed, not while it falls.
TEST_F(MatchScreen, TheResultShowsOnceTheDecidingPieceHasLanded) {
  struct Case {
    const char* name;
    MatchSettings settings;
    std::vector<int> columns;
    const char* first;  // the first side's status at the end
  };
  const Case cases[] = {{"a line", {}, {0, 1, 0, 1, 0, 1, 0}, "Wins!"},
                        {"a full board",
                         {.rows = 3, .columns = 3, .winRow = 3},
                         {0, 0, 0, 1, 1, 2, 2, 2, 1},
                         "Draw"}};
  for (const Case& c : cases) {
    Open(c.settings);
    for (std::size_t k = 0; k + 1 < c.columns.size(); ++k) {
      TapColumn(c.columns[k]);
      Driver().Run(1);
    }
    const std::string before = Driver().TextOf("Match/Header/First/Face/Status");
    TapColumn(c.columns.back());
    ASSERT_FALSE(Main::isPlaying) << c.name;
    const platform::Object& piece =
        Driver().Get(CellPath("First", Last().Engine_GetLastPosition()->row,
                              Last().Engine_GetLastPosition()->column) +
                     "/Piece");
    int frames = 0;
    for (; piece.Rect().LocalPosition().y > 0 && frames < 100; ++frames) {
      EXPECT_EQ(Driver().TextOf("Match/Header/First/Face/Status"), before) << c.name;
      Driver().Step();
    }
    EXPECT_GT(frames, 3) << c.name;
    Driver().Step();
    EXPECT_EQ(Driver().TextOf("Match/Header/First/Face/Status"), c.first) << c.name;
  }
}

// A window resized while a piece falls keeps the piece inside its column on the board.
TEST_F(MatchScreen, AResizeDuringAFallKeepsThePieceInsideItsColumn) {
  for (const Window to : {Window{540, 960}, Window{1920, 1080}, Window{2160, 3840}}) {
    Open();
    const std::string piece = CellPath("First", 5, 3) + "/Piece";
    TapColumn(3);
    Driver().Step();
    ASSERT_GT(Driver().Get(piece).Rect().LocalPosition().y, 0);
    Driver().Screen().Resize({to.width, to.height});
    for (int frame = 0; frame < 40; ++frame) {
      Driver().Step();
      const platform::Rect top = Driver().RectOf(CellPath("Empty", 0, 3));
      const platform::Rect bottom = Driver().RectOf(CellPath("Empty", 5, 3));
      const platform::Rect at = Driver().RectOf(piece);
      EXPECT_GE(at.x, top.x - 1) << frame;
      EXPECT_LE(at.x + at.width, top.x + top.width + 1) << frame;
      EXPECT_LE(at.y, top.y + 1) << to.width << "x" << to.height << " frame " << frame;
      EXPECT_GE(at.y - at.height, bottom.y - bottom.height - 1) << frame;
    }
  }
}

// Every slot's group alpha and fill, layer by layer, row by row.
std::vector<std::pair<float, bool>> SlotsOf(platform::HeadlessDriver& d) {
  std::vector<std::pair<float, bool>> slots;
  for (const char* layer :
       {"First", "Second", "First Dim", "Second Dim", "First Mark", "Second Mark"}) {
    const platform::Object& o = d.Get(std::string("Match/Board/Frame/") + layer);
    for (std::size_t r = 0; r < o.ChildCount(); ++r)
      for (std::size_t c = 0; c < o.Child(r).ChildCount(); ++c) {
        const auto& slot = *o.Child(r).Child(c).GetComponent<Kolumo::Slot>();
        slots.emplace_back(slot.canvas->alpha, slot.isFilled);
      }
  }
  return slots;
}

TEST_F(MatchScreen, ATapOnAFullColumnShakesItsBarAndChangesNothingElse) {
  Open();
  const std::string bar = "Match/Board/Frame/Refusal";
  for (int k = 0; k < 5; ++k)
    TapColumn(3);
  // The move that fills the column is made, not refused.
  TapColumn(3);
  ASSERT_EQ(Last().moves[3], -1);
  Driver().Run(0.1f);
  EXPECT_EQ(Driver().AlphaOf(bar), 0);
  Driver().Run(1);
  const auto slots = SlotsOf(Driver());
  const std::size_t boards = Boards();
  const int32_t index = Index();
  const float rest = Driver().RectOf(CellPath("Empty", 0, 3)).x;  // where the bar stands
  // The top cell, a lower cell and the key for the column: each only shows the refusal.
  for (const int row : {0, 4, -1}) {
    Recorded().Clear();
    if (row < 0) {
      App::Main::Handle(Events::SlotColumn_Click, App::Payload{int32_t{0}, int32_t{3}});
      Driver().Step();
    } else {
      TapColumn(3, row);
    }
    EXPECT_EQ(Recorded().Events(), std::vector<Events>{Events::SlotColumn_Click}) << row;
    Driver().Run(0.08f);
    EXPECT_GT(Driver().AlphaOf(bar), 0.1f) << row;
    EXPECT_NE(Driver().RectOf(bar).x, rest) << row;  // it swings sideways
    // Over the tapped column, the whole height of the board.
    const platform::Rect over = Driver().RectOf(bar);
    const platform::Rect top = Driver().RectOf(CellPath("Empty", 0, 3));
    const platform::Rect bottom = Driver().RectOf(CellPath("Empty", 5, 3));
    EXPECT_NEAR(over.width, top.width, 1) << row;
    EXPECT_NEAR(over.x, top.x, top.width * 0.2f) << row;
    EXPECT_NEAR(over.y, top.y, 1) << row;
    EXPECT_NEAR(over.y - over.height, bottom.y - bottom.height, 1) << row;
    EXPECT_EQ(SlotsOf(Driver()), slots) << row;
    EXPECT_EQ(Boards(), boards) << row;
    EXPECT_EQ(Index(), index) << row;
    EXPECT_TRUE(Main::isPlaying);
    // Gone after a quarter of a second, the bar back in its place.
    Driver().Run(0.25f);
    EXPECT_EQ(Driver().AlphaOf(bar), 0) << row;
    EXPECT_EQ(Driver().RectOf(bar).x, rest) << row;
  }
  // An open column shows none, and neither does a tap off the board.
  TapColumn(2);
  TapColumn(7);
  Driver().Run(0.08f);
  EXPECT_EQ(Driver().AlphaOf(bar), 0);
  EXPECT_EQ(Boards(), boards + 1);
}

TEST_F(MatchScreen, LookBackDimsAndRestartClearsTheBoard) {
  Open();
  for (int c : {2, 4})
    TapColumn(c);
  TapAction("Back");
  EXPECT_EQ(Shown("Second Dim", 5, 4), 1);
  EXPECT_EQ(Shown("Second", 5, 4), 0);
  EXPECT_EQ(Shown("First", 5, 2), 1);
  TapAction("Forward");
  EXPECT_EQ(Shown("Second Dim", 5, 4), 0);
  EXPECT_EQ(Shown("Second", 5, 4), 1);
  TapAction("Restart");
  Driver().Run(0.3f);
  ASSERT_TRUE(Driver().Tap("Match/Confirm/Card/Restart")) << Driver().LastError();
  EXPECT_EQ(Boards(), 1u);
  EXPECT_EQ(Shown("First", 5, 2), 0);
  EXPECT_EQ(Shown("Second", 5, 4), 0);
}

// After a draw: Previous, Previous, Undo. The undo first returns to the live board, so the screen
// then shows the board the undo left: no move dimmed, nothing to step forward to.
TEST_F(MatchScreen, UndoWhileLookingBackReturnsToTheLiveBoardFirst) {
  Open({.rows = 3, .columns = 3, .winRow = 3});
  for (int c : {0, 0, 0, 1, 1, 2, 2, 2, 1})
    TapColumn(c);
  ASSERT_FALSE(Main::isPlaying);
  TapAction("Back");
  TapAction("Back");
  ASSERT_EQ(Shown("Second Dim", 0, 2), 1);  // the eighth move, dimmed
  TapAction("Undo");
  Driver().Run(0.5f);
  EXPECT_TRUE(Main::isPlaying);
  EXPECT_EQ(Boards(), 9u);
  EXPECT_EQ(Index(), 8);
  EXPECT_EQ(Shown("Second", 0, 2), 1);
  EXPECT_EQ(Shown("Second Dim", 0, 2), 0);
  EXPECT_EQ(Shown("First", 0, 1), 0);  // the ninth move, taken back
  EXPECT_LT(Driver().AlphaOf("Match/Actions/Forward"), 1);
  EXPECT_EQ(Driver().TextOf("Match/Header/First/Face/Status"), "Your move");
}

TEST_F(MatchScreen, ATapOnTheBoardWhileLookingBackReturnsToTheLiveBoardAndPlaysNothing) {
  Open();
  for (int c : {2, 4, 4})
    TapColumn(c);
  TapAction("Back");
  TapAction("Back");
  ASSERT_EQ(Shown("Second Dim", 5, 4), 1);
  TapColumn(0);
  EXPECT_EQ(Boards(), 4u);
  EXPECT_EQ(Index(), 3);
  EXPECT_EQ(Shown("Second", 5, 4), 1);
  EXPECT_EQ(Shown("Second Dim", 5, 4), 0);
  EXPECT_EQ(Shown("First", 4, 4), 1);
  EXPECT_EQ(Shown("Second", 5, 0), 0);
  TapColumn(0);
  EXPECT_EQ(Shown("Second", 5, 0), 1);
}

// A restart that would throw moves of a game in progress away asks first.
TEST_F(MatchScreen, RestartAsksFirstWhenMovesWouldBeLost) {
  Open();
  const std::string dialog = "Match/Confirm";
  EXPECT_EQ(Driver().AlphaOf(dialog), 0);
  EXPECT_FALSE(Driver().IsTappable(dialog + "/Card/Restart"));
  // On the start board nothing is lost: at once.
  TapAction("Restart");
  EXPECT_EQ(Recorded().Of(Events::Game_Start).size(), 1u);
  TapColumn(3);
  TapAction("Restart");
  Driver().Run(0.3f);
  EXPECT_EQ(Recorded().Of(Events::Game_Start).size(), 1u) << "it asks";
  EXPECT_EQ(Driver().AlphaOf(dialog), 1);
  EXPECT_EQ(Driver().TextOf(dialog + "/Card/Title"), "Restart this game?");
  EXPECT_FALSE(Driver().IsTappable(CellPath("Empty", 0, 2))) << "the board waits behind it";
  ASSERT_TRUE(Driver().Tap(dialog + "/Card/Keep")) << Driver().LastError();
  Driver().Run(0.3f);
  EXPECT_EQ(Boards(), 2u);
  EXPECT_EQ(Driver().AlphaOf(dialog), 0);
  EXPECT_TRUE(Driver().IsTappable(CellPath("Empty", 0, 2)));
  // The keys answer too: R asks, Escape keeps playing (the match is not left), Return restarts.
  Driver().PressKey("R");
  Driver().PressKey("Escape");
  Driver().Run(0.5f);
  EXPECT_TRUE(Recorded().Of(Events::CloseMatch).empty());
  EXPECT_EQ(Boards(), 2u);
  Driver().PressKey("R");
  Driver().PressKey("Return");
  EXPECT_EQ(Boards(), 1u);
  EXPECT_EQ(Recorded().Of(Events::Game_Start).size(), 2u);
  // After the end of a game nothing is lost either: at once.
  for (int c : {0, 1, 0, 1, 0, 1, 0})
    TapColumn(c);
  ASSERT_FALSE(Main::isPlaying);
  TapAction("Restart");
  EXPECT_EQ(Boards(), 1u);
  EXPECT_TRUE(Main::isPlaying);
}

TEST_F(MatchScreen, CloseFillsTheOverlayAndReturnsToTheMainMenu) {
  Open();
  TapAction("Close");
  EXPECT_TRUE(Recorded().Of(Events::ShowMainMenu).empty());
  Driver().Run(0.3f);
  EXPECT_EQ(Recorded().Of(Events::ShowMainMenu).size(), 1u);
  EXPECT_EQ(Driver().AlphaOf("Match/Overlay"), 1);
}

// The screen says how many in a row win, on a tab on the board's top edge.
TEST_F(MatchScreen, TheRuleShowsOnATabOnTheBoard) {
  for (const auto& [columns, win, text] :
       {std::tuple{7, 4, "4 in a row"}, std::tuple{15, 7, "7 in a row"},
        std::tuple{3, 3, "3 in a row"}}) {
    Open({.rows = 6, .columns = columns, .winRow = win});
    EXPECT_EQ(Driver().TextOf("Match/Rule"), text);
    const platform::Rect tab = Driver().RectOf("Match/Rule");
    const platform::Rect frame = Driver().RectOf("Match/Board/Frame");
    const platform::Rect cell = Driver().RectOf(CellPath("Empty", 0, 0));
    EXPECT_GT(tab.y, frame.y) << text;                     // it rises above the frame
    EXPECT_GE(tab.y - tab.height, cell.y - 0.5f) << text;  // and keeps off the cells
    EXPECT_TRUE(Inside(tab, Driver().RectOf("Match"))) << text;
    EXPECT_FALSE(Overlaps(tab, Driver().RectOf("Match/Header/First"))) << text;
  }
}

// ---- Aiming ------------------------------------------------------------------------------------

class Aiming : public MatchScreen {
 protected:
  platform::Vector2 PointOf(const std::string& path) {
    return *Driver().GetRuntime().TapPointOf(path);
  }
  void Press(platform::Vector2 at) {
    Driver().GetRuntime().PointerDown(at);
    Driver().Step();
  }
  void Move(platform::Vector2 to) {
    Driver().GetRuntime().PointerMove(to);
    Driver().Step();
  }
  void Release(platform::Vector2 at) {
    Driver().GetRuntime().PointerUp(at);
    Driver().Step();
  }
  bool AimShown() {
    const platform::Object* aim = Driver().Find("Match/Aim/Piece");
    return aim && aim->ActiveInHierarchy();
  }
  // The faint piece stands centred over `column`, above its top cell.
  void ExpectAimOver(int column, const std::string& where) {
    ASSERT_TRUE(AimShown()) << where;
    const platform::Rect aim = Driver().RectOf("Match/Aim/Piece");
    const platform::Rect cell = Driver().RectOf(CellPath("Empty", 0, column));
    EXPECT_NEAR(aim.x + aim.width / 2, cell.x + cell.width / 2, 1) << where;
    EXPECT_GE(aim.y - aim.height, cell.y - 0.5f) << where;
    EXPECT_LT(Driver().AlphaOf("Match/Aim/Piece"), 0.6f) << where << ": faint";
    EXPECT_GT(Driver().AlphaOf("Match/Aim/Piece"), 0.2f) << where;
  }
};

TEST_F(Aiming, AHeldFingerShowsTheFaintPieceFollowsADragAndDropsWhereItIsReleased) {
  Open();
  Press(PointOf(CellPath("Empty", 2, 3)));
  ExpectAimOver(3, "pressed over column 3");
  const platform::Color first = Driver().Get("Match/Aim/Piece").GetImage()->color;
  EXPECT_EQ(first, Driver().Get(CellPath("First", 5, 0) + "/Piece").GetImage()->color);
  EXPECT_EQ(Boards(), 1u) << "nothing is played while the finger is held";
  Move(PointOf(CellPath("Empty", 4, 4)));
  ExpectAimOver(4, "dragged to column 4");
  Move(PointOf(CellPath("Empty", 1, 5)));
  ExpectAimOver(5, "dragged to column 5");
  Release(PointOf(CellPath("Empty", 1, 5)));
  EXPECT_EQ(Boards(), 2u);
  EXPECT_EQ(Last().Engine_GetLastPosition()->column, 5);
  EXPECT_FALSE(AimShown());
  // The next mover's piece, in its own color.
  Press(PointOf(CellPath("Empty", 0, 1)));
  ExpectAimOver(1, "the second side's aim");
  EXPECT_EQ(Driver().Get("Match/Aim/Piece").GetImage()->color,
            Driver().Get(CellPath("Second", 5, 0) + "/Piece").GetImage()->color);
  // Released on the element pressed, it is a plain tap: played once.
  Release(PointOf(CellPath("Empty", 0, 1)));
  EXPECT_EQ(Boards(), 3u);
  EXPECT_EQ(Last().Engine_GetLastPosition()->column, 1);
}

TEST_F(Aiming, ReleasingOffTheBoardCancels) {
  Open();
  Press(PointOf(CellPath("Empty", 3, 2)));
  ExpectAimOver(2, "pressed");
  const platform::Vector2 off = PointOf("Match/Header/First");
  Move(off);
  EXPECT_FALSE(AimShown()) << "off the board nothing is aimed at";
  Release(off);
  EXPECT_EQ(Boards(), 1u);
  EXPECT_FALSE(AimShown());
  TapColumn(2);  // and a plain tap still plays at once
  EXPECT_EQ(Boards(), 2u);
}

TEST_F(Aiming, TheKeyboardsCursorShowsTheSameFaintPieceWhileAMoveCanBeMade) {
  Open({.opponent = App::Opponent::AI});
  EXPECT_FALSE(AimShown());
  Driver().PressKey("Right");  // from the middle column, 3, to 4
  ExpectAimOver(4, "the cursor");
  Driver().PressKey("Return");
  EXPECT_EQ(Boards(), 2u);
  EXPECT_FALSE(AimShown()) << "the computer is to move";
  ASSERT_TRUE(RunSearch());
  Driver().Step();
  ExpectAimOver(4, "the person's turn again");
  // While looking back no move is made, and none is aimed at.
  TapAction("Back");
  EXPECT_FALSE(AimShown());
  Press(PointOf(CellPath("Empty", 1, 1)));
  EXPECT_FALSE(AimShown());
  Release(PointOf(CellPath("Empty", 1, 1)));
  EXPECT_EQ(Boards(), 3u);
}

// ---- The end of a game -------------------------------------------------------------------------

TEST_F(MatchScreen, ABannerOverTheBoardSaysHowTheGameEndedAndOffersPlayAgain) {
  Open();
  const std::string banner = "Match/Banner";
  const std::string again = banner + "/PlayAgain";
  for (int c : {1, 1, 2, 2, 3, 3})
    TapColumn(c);
  EXPECT_EQ(Driver().AlphaOf(banner), 0);
  EXPECT_FALSE(Driver().IsTappable(again));
  TapColumn(4);  // four in the bottom row
  ASSERT_FALSE(Main::isPlaying);
  EXPECT_LT(Driver().AlphaOf(banner), 0.5f) << "not before the piece has landed";
  Driver().Run(1);
  EXPECT_EQ(Driver().AlphaOf(banner), 1);
  EXPECT_EQ(Driver().TextOf(banner + "/Title"), "Player 1 wins");
  EXPECT_EQ(Driver().TextOf(banner + "/Score"), "Player 1: 1 \xC2\xB7 Player 2: 0");
  EXPECT_TRUE(Driver().IsTappable(again));
  // The board stays in sight around it: the winning line with its rings, and the actions.
  for (int column = 1; column <= 4; ++column) {
    EXPECT_FALSE(Overlaps(Driver().RectOf(CellPath("Empty", 5, column)), Driver().RectOf(banner)));
    EXPECT_TRUE(SlotAt("First Mark", 5, column).isHighlighted);
  }
  EXPECT_TRUE(Driver().IsTappable("Match/Actions/Undo"));
  // It steps aside while looking back, and comes back at the live board.
  TapAction("Back");
  Driver().Run(0.5f);
  EXPECT_EQ(Driver().AlphaOf(banner), 0);
  EXPECT_FALSE(Driver().IsTappable(again));
  TapAction("Forward");
  Driver().Run(0.5f);
  EXPECT_EQ(Driver().AlphaOf(banner), 1);
  // Play again: the second side opens the rematch; the banner goes.
  ASSERT_TRUE(Driver().Tap(again)) << Driver().LastError();
  Driver().Run(0.5f);
  EXPECT_TRUE(Main::isPlaying);
  EXPECT_EQ(Driver().AlphaOf(banner), 0);
  EXPECT_EQ(Driver().TextOf("Match/Header/Second/Face/Status"), "Your move");
  EXPECT_EQ(Shown("First", 5, 1), 0);
  for (int c : {1, 1, 2, 2, 3, 3, 4})  // now the second side makes the line
    TapColumn(c);
  Driver().Run(1);
  EXPECT_EQ(Driver().TextOf(banner + "/Title"), "Player 2 wins");
  EXPECT_EQ(Driver().TextOf(banner + "/Score"), "Player 1: 1 \xC2\xB7 Player 2: 1");
  // An undo reopens the game and takes the banner away.
  TapAction("Undo");
  Driver().Run(0.5f);
  EXPECT_EQ(Driver().AlphaOf(banner), 0);
  EXPECT_TRUE(Driver().IsTappable(CellPath("Empty", 0, 3)));
}

// ---- The panels --------------------------------------------------------------------------------

TEST_F(MatchScreen, PanelsShowTheSidesTheirClocksAndTheComputerThinking) {
  Open({.piece = Piece::Second, .opponent = App::Opponent::AI});
  Driver().Run(1);
  EXPECT_EQ(Driver().TextOf("Match/Header/First/Face/Name"), "You");
  EXPECT_EQ(Driver().TextOf("Match/Header/Second/Face/Name"), "Computer");
  EXPECT_EQ(Driver().TextOf("Match/Header/Second/Face/Status").substr(0, 8), "Thinking");
  EXPECT_EQ(Driver().AnimatorStateOf("Match/Header/Second"), "Thinking");
  EXPECT_EQ(Driver().TextOf("Match/Header/First/Face/Time"), "06:00");
  EXPECT_EQ(Driver().TextOf("Match/Header/Second/Face/Time").substr(0, 4), "05:5");
  // The computer holds the first piece: the icons follow the pieces, not the sides.
  const auto& first = *Driver().Get("Match/Header/First/Face/Piece").GetImage();
  const auto& second = *Driver().Get("Match/Header/Second/Face/Piece").GetImage();
  const auto& stone = *Driver().Get(CellPath("Second", 5, 0) + "/Piece").GetImage();
  EXPECT_EQ(first.color, stone.color);
  EXPECT_NE(second.color, first.color);
  ASSERT_TRUE(RunSearch());
  Driver().Run(0.5f);
  EXPECT_EQ(Driver().TextOf("Match/Header/First/Face/Status"), "Your move");
  EXPECT_EQ(Driver().AnimatorStateOf("Match/Header/Second"), "Idle");
}

// The colors screen edits the pieces' colors; the panels' icons follow them as the board does,
// for whichever side holds which piece.
TEST_F(MatchScreen, PanelIconsFollowTheEditedPieceColors) {
  for (const Piece first : {Piece::First, Piece::Second}) {
    Open({.piece = first});
    const platform::Color red{0.9f, 0.1f, 0.1f, 1};
    const platform::Color blue{0.1f, 0.2f, 0.9f, 1};
    App::Settings::KColor::Set(App::Defines::FIRST_STONE_COLOR_KEY, red);
    App::Settings::KColor::Set(App::Defines::SECOND_STONE_COLOR_KEY, blue);
    ++App::Components::KColor::refreshedGlobalIndex;  // as the colors screen's picks do
    Driver().Step();
    const auto& icon0 = *Driver().Get("Match/Header/First/Face/Piece").GetImage();
    const auto& icon1 = *Driver().Get("Match/Header/Second/Face/Piece").GetImage();
    EXPECT_EQ(icon0.color, first == Piece::First ? red : blue);
    EXPECT_EQ(icon1.color, first == Piece::First ? blue : red);
  }
}

TEST_F(MatchScreen, EachBarFollowsItsClockThroughALossOnTimeARestartAndAnUndo) {
  Open({.timer = App::Timer::Turn, .time = App::Time::Turn_5});
  const auto bar = [this](const char* side) {
    return Driver().RectOf(std::string("Match/Header/") + side + "/Face/Track/Bar").width /
           Driver().RectOf(std::string("Match/Header/") + side + "/Face/Track").width;
  };
  const auto time = [this](const char* side) {
    return Driver().TextOf(std::string("Match/Header/") + side + "/Face/Time");
  };
  Driver().Step(2);
  TapColumn(3);
  Driver().Step(6);  // the second side runs out
  ASSERT_FALSE(Main::isPlaying);
  EXPECT_NEAR(bar("Second"), 1, 0.02);
  Driver().Run(0.5f);
  EXPECT_LT(Driver().AlphaOf("Match/Header/Second/Face"), 0.6f);  // lost on time
  EXPECT_EQ(Driver().AlphaOf("Match/Header/First/Face"), 1);
  EXPECT_EQ(time("Second"), "00:00");
  // A game lost on time stays lost: undo is not offered, and a tap on it changes nothing.
  EXPECT_LT(Driver().AlphaOf("Match/Actions/Undo"), 1);
  TapAction("Undo");
  Driver().Step();
  EXPECT_FALSE(Main::isPlaying);
  EXPECT_EQ(time("Second"), "00:00");
  // A restart gives both sides their whole clocks.
  TapAction("Restart");
  Driver().Step();
  EXPECT_NEAR(bar("First"), 0, 0.02);
  EXPECT_NEAR(bar("Second"), 0, 0.02);
  EXPECT_EQ(time("First"), "00:05");
  EXPECT_EQ(time("Second"), "00:05");
  // An undo brings the first side's turn back with a fresh move time.
  Driver().Step(1);
  TapColumn(3);
  Driver().Step(3);
  EXPECT_NEAR(bar("Second"), 0.6, 0.02);
  TapAction("Undo");
  Driver().Step();
  EXPECT_EQ(time("First"), "00:05");
  EXPECT_NEAR(bar("First"), 0, 0.02);
  // The second side waits for its next move, which gets its full move time.
  EXPECT_EQ(time("Second"), "00:05");
  EXPECT_NEAR(bar("Second"), 0, 0.02);
}

// Under ten seconds left, the mover's clock turns to the warning color and pulses.
TEST_F(MatchScreen, TheMoversClockWarnsAndPulsesUnderTenSeconds) {
  Open({.timer = App::Timer::Turn, .time = App::Time::Turn_20});
  const auto key = [this](const char* side) {
    return Driver()
        .Get(std::string("Match/Header/") + side + "/Face/Time")
        .GetComponent<App::Components::KColor>()
        ->textColorKey.value_or("");
  };
  const std::string time = "Match/Header/First/Face/Time";
  Driver().Step(9.5f);
  EXPECT_EQ(key("First"), "fg_main");
  EXPECT_EQ(Driver().AlphaOf(time), 1);
  Driver().Step(1);  // 9.5 s left
  EXPECT_EQ(key("First"), "passive");
  EXPECT_EQ(key("Second"), "fg_main");
  float low = 1, high = 0;
  for (int frame = 0; frame < 40; ++frame) {
    Driver().Step();
    low = std::min(low, Driver().AlphaOf(time));
    high = std::max(high, Driver().AlphaOf(time));
  }
  EXPECT_LT(low, 0.5f);
  EXPECT_GT(high, 0.9f);
  // Its turn over, the clock is calm again; the other side's fresh move time is no warning.
  TapColumn(3);
  EXPECT_EQ(key("First"), "fg_main");
  EXPECT_EQ(Driver().AlphaOf(time), 1);
  EXPECT_EQ(key("Second"), "fg_main");
  // A clock that ran out, with the game, warns no more.
  Driver().Step(21);
  ASSERT_FALSE(Main::isPlaying);
  EXPECT_EQ(key("Second"), "fg_main");
}

TEST_F(MatchScreen, ActionsThatWouldBeIgnoredLookFaded) {
  Open({.opponent = App::Opponent::AI});
  const auto alpha = [this](const char* action) {
    return Driver().AlphaOf(std::string("Match/Actions/") + action);
  };
  EXPECT_EQ(alpha("Restart"), 1);
  EXPECT_LT(alpha("Undo"), 1);  // nothing to take back yet
  EXPECT_LT(alpha("Back"), 1);
  EXPECT_LT(alpha("Forward"), 1);
  EXPECT_EQ(alpha("Close"), 1);
  TapColumn(3);
  Driver().Step();
  // While the computer thinks a restart or an undo abandons its search; the review waits.
  EXPECT_EQ(alpha("Restart"), 1);
  EXPECT_EQ(alpha("Undo"), 1);
  for (const char* action : {"Back", "Forward"})
    EXPECT_LT(alpha(action), 1) << action << " while the computer thinks";
  EXPECT_EQ(alpha("Close"), 1);
  ASSERT_TRUE(RunSearch());
  Driver().Step();
  EXPECT_EQ(alpha("Undo"), 1);
  EXPECT_EQ(alpha("Back"), 1);
  EXPECT_LT(alpha("Forward"), 1);
  TapAction("Back");
  Driver().Step();
  EXPECT_EQ(alpha("Forward"), 1);
}

// ---- Fitting the window ------------------------------------------------------------------------

platform::Rect RectOfPath(platform::HeadlessDriver& d, const std::string& path) {
  return d.RectOf(path);
}

TEST_F(MatchScreen, FitsPortraitLandscapeAndSquareWindowsAtEverySize) {
  for (const Window window : {Window{1080, 1920}, Window{1920, 1080}, Window{1000, 1000}}) {
    for (const auto& [rows, columns] : {std::pair{3, 3}, std::pair{6, 7}, std::pair{15, 15},
                                        std::pair{3, 15}, std::pair{15, 3}}) {
      const std::string where = OpenIn(window, rows, columns);
      const platform::Rect screen = RectOfPath(Driver(), "Match");
      const platform::Rect frame = RectOfPath(Driver(), "Match/Board/Frame");
      const platform::Rect first = RectOfPath(Driver(), "Match/Header/First");
      const platform::Rect second = RectOfPath(Driver(), "Match/Header/Second");
      const platform::Rect actions = RectOfPath(Driver(), "Match/Actions");
      for (const platform::Rect& r : {frame, first, second, actions})
        EXPECT_TRUE(Inside(r, screen)) << where;
      EXPECT_FALSE(Overlaps(frame, first)) << where;
      EXPECT_FALSE(Overlaps(frame, second)) << where;
      EXPECT_FALSE(Overlaps(frame, actions)) << where;
      EXPECT_FALSE(Overlaps(first, second)) << where;
      // The cells fill the room: the board touches the room's limit in one direction.
      const platform::Rect cell = RectOfPath(Driver(), "Match/Board/Frame/Empty/Row 0/Cell 0");
      EXPECT_NEAR(cell.width, cell.height, 1) << where;
      const platform::Rect last =
          RectOfPath(Driver(), "Match/Board/Frame/Empty/Row " + std::to_string(rows - 1) +
                                   "/Cell " + std::to_string(columns - 1));
      EXPECT_TRUE(Inside(last, frame)) << where;
      const float roomW = screen.width - 60;
      EXPECT_TRUE(frame.width > roomW * 0.6f || frame.height > screen.height * 0.45f) << where;
      // Every column can be tapped.
      EXPECT_TRUE(
          Driver().IsTappable("Match/Board/Frame/Empty/Row 0/Cell " + std::to_string(columns - 1)))
          << where;
      EXPECT_TRUE(Driver().IsTappable("Match/Actions/Undo")) << where;
    }
  }
}

// The blocks of the screen, top to bottom, as drawn on the canvas (y down from the top here).
struct Column {
  float top = 0;  // of the screen
  float bottom = 0;
  platform::Rect first, second, board, frame, actions, cell;
};

Column Measure(platform::HeadlessDriver& d) {
  Column c;
  const platform::Rect screen = d.RectOf("Match");
  c.top = screen.y;
  c.bottom = screen.y - screen.height;
  c.first = d.RectOf("Match/Header/First");
  c.second = d.RectOf("Match/Header/Second");
  c.board = d.RectOf("Match/Board");  // the frame with the cursor's room above it
  c.frame = d.RectOf("Match/Board/Frame");
  c.actions = d.RectOf("Match/Actions");
  c.cell = d.RectOf("Match/Board/Frame/Empty/Row 0/Cell 0");
  return c;
}

float Bottom(const platform::Rect& r) {
  return r.y - r.height;
}

TEST_F(MatchScreen, LeavesRoomForTheColumnCursorSpacesTheBlocksEvenlyAndKeepsTheirPartsInside) {
  for (const Window window :
       {Window{540, 960}, Window{720, 1280}, Window{1280, 720}, Window{2560, 1440},
        Window{480, 480}, Window{1024, 768}, Window{768, 1024}}) {
    for (const auto& [rows, columns] : {std::pair{3, 3}, std::pair{6, 7}, std::pair{15, 15},
                                        std::pair{3, 15}, std::pair{15, 3}}) {
      const std::string where = OpenIn(window, rows, columns);
      const Column c = Measure(Driver());
      const bool above = Bottom(c.first) >= c.frame.y;  // the panels stand above the board
      // The keyboard's marker stands over the top row, a little more than half a cell high: the
      // room between the frame and what is above it (the panels, or the window's edge) holds it.
      const float over = (above ? Bottom(c.first) : c.top) - c.frame.y;
      EXPECT_GE(over, c.cell.width * 0.4f) << where;
      // No empty band: the gaps between the blocks stay small and alike, and what is left over
      // lies evenly above and below the whole column.
      const float toActions = Bottom(c.frame) - c.actions.y;
      EXPECT_GT(toActions, 0) << where;
      EXPECT_LE(toActions, 91) << where;
      const float topBand = c.top - (above ? c.first.y : c.board.y);
      const float bottomBand = Bottom(c.actions) - c.bottom;
      EXPECT_NEAR(topBand, bottomBand, 2) << where;
      if (above) {
        EXPECT_NEAR(over - c.cell.width * 0.44f, toActions, c.cell.width * 0.1f + 2) << where;
      } else {
        // Beside the board the panels line up with its top and keep clear of it.
        EXPECT_NEAR(c.first.y, c.frame.y, 1) << where;
        EXPECT_NEAR(c.second.y, c.frame.y, 1) << where;
        EXPECT_LE(c.first.x + c.first.width, c.frame.x - 29) << where;
        EXPECT_GE(c.second.x, c.frame.x + c.frame.width + 29) << where;
      }
      // The panels' texts stay inside their panels, however the panels are scaled.
      for (const char* side : {"First", "Second"}) {
        const platform::Rect panel = Driver().RectOf(std::string("Match/Header/") + side);
        for (const char* part : {"Face/Name", "Face/Status", "Face/Time", "Face/Track"})
          EXPECT_TRUE(
              Inside(Driver().RectOf(std::string("Match/Header/") + side + "/" + part), panel))
              << where << " " << side << "/" << part;
      }
      // Each action's icon and caption stay inside its button, the caption under the icon. In
      // the smallest window a caption would be a blur of a few pixels: the icon stands alone.
      const float pixelsPerUnit = static_cast<float>(window.width) / Driver().RectOf("Match").width;
      for (const char* action : {"Restart", "Undo", "Back", "Forward", "Close"}) {
        const std::string face = std::string("Match/Actions/") + action + "/Face";
        const platform::Rect box = Driver().RectOf(face);
        const platform::Rect icon = Driver().RectOf(face + "/Icon");
        const platform::Rect caption = Driver().RectOf(face + "/Caption");
        // The caption's letters (30 of its 44 units) at least 9 pixels high.
        const bool readable = caption.height * 30 / 44 * pixelsPerUnit >= 9;
        if (window.width == 540 || window.width == 2560) {
          EXPECT_TRUE(readable) << where;
        }
        if (window.width == 480 && rows == 6) {
          EXPECT_FALSE(readable) << where;
        }
        EXPECT_TRUE(Inside(icon, box)) << where << " " << action;
        EXPECT_EQ(Driver().Get(face + "/Caption").ActiveSelf(), readable) << where << " " << action;
        if (readable) {
          EXPECT_TRUE(Inside(caption, box)) << where << " " << action;
          EXPECT_FALSE(Overlaps(icon, caption)) << where << " " << action;
        } else {
          EXPECT_NEAR(icon.y - icon.height * 0.5f, box.y - box.height * 0.5f, 1)
              << where << " " << action << ": the icon alone sits in the middle";
        }
      }
    }
  }
}

// In a window where the captions cannot be read, a press on an action button shows its word
// large enough to read, above the button, until a moment after the release.
TEST_F(MatchScreen, WhereCaptionsCannotBeReadAPressShowsTheActionsWord) {
  OpenIn(Window{480, 480}, 6, 7);
  const float pixels = Driver().GetRuntime().GetCanvas().ScaleFactor();
  ASSERT_FALSE(Driver().Get("Match/Actions/Undo/Face/Caption").ActiveSelf());
  const platform::Vector2 undo = *Driver().GetRuntime().TapPointOf("Match/Actions/Undo");
  Driver().GetRuntime().PointerDown(undo);
  Driver().Step();
  ASSERT_TRUE(Driver().Get("Match/Tip").ActiveSelf());
  EXPECT_EQ(Driver().TextOf("Match/Tip"), "Undo");
  const platform::Rect tip = Driver().RectOf("Match/Tip");
  const platform::Rect button = Driver().RectOf("Match/Actions/Undo");
  EXPECT_GE(Driver().Get("Match/Tip").GetText()->fontSize * pixels, 14 - 0.01f);
  EXPECT_NEAR(tip.x + tip.width / 2, button.x + button.width / 2, 1);
  EXPECT_GE(tip.y - tip.height, button.y) << "above the button";
  EXPECT_TRUE(Inside(tip, Driver().RectOf("Match")));
  Driver().GetRuntime().PointerUp(undo);
  Driver().Step();
  EXPECT_TRUE(Driver().Get("Match/Tip").ActiveSelf());
  Driver().Run(1);
  EXPECT_FALSE(Driver().Get("Match/Tip").ActiveSelf());
  // Where the captions read, a press shows nothing more.
  OpenIn(Window{540, 960}, 6, 7);
  ASSERT_TRUE(Driver().Get("Match/Actions/Undo/Face/Caption").ActiveSelf());
  Driver().GetRuntime().PointerDown(*Driver().GetRuntime().TapPointOf("Match/Actions/Back"));
  Driver().Step();
  EXPECT_FALSE(Driver().Get("Match/Tip").ActiveSelf());
}

// ---- Whole matches -----------------------------------------------------------------------------

TEST_F(MatchScreen, WholeGameAgainstTheComputerAtLevelOne) {
  Open({.opponent = App::Opponent::AI, .level = App::AILevel::AILevel_1});
  PlayToTheEnd(7);
  EXPECT_FALSE(Main::isPlaying);
  const auto& last = Last();
  EXPECT_TRUE(last.winSeq.sequence.size() == 4u || Boards() == 43u);
  Driver().Run(1);
  EXPECT_GE(CountHighlighted(), 1);
}

TEST_F(MatchScreen, WholeMatchOnFifteenByFifteenWithSevenInARow) {
  Open({.opponent = App::Opponent::AI,
        .level = App::AILevel::AILevel_1,
        .rows = 15,
        .columns = 15,
        .winRow = 7});
  PlayToTheEnd(15);
  EXPECT_FALSE(Main::isPlaying);
  EXPECT_TRUE(Last().winSeq.sequence.size() == 7u || Boards() == 226u);
  // The pieces on the screen are the board's.
  const auto& board = Last();
  for (int r = 0; r < 15; ++r)
    for (int c = 0; c < 15; ++c) {
      const Piece p = board.board[r][c]->piece;
      EXPECT_EQ(Shown("First", r, c), p == Piece::First ? 1 : 0) << r << "," << c;
      EXPECT_EQ(Shown("Second", r, c), p == Piece::Second ? 1 : 0) << r << "," << c;
    }
}

}  // namespace
}  // namespace kolumo_test
