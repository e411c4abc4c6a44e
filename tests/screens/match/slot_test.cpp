/*
 * Drives board slots through the events that the match raises and checks what each slot then
 * shows. The first fixture builds twelve slots, and a test raises an event, lets one frame pass
 * and reads opacity, text, fill, mark and animator state. An event reaches all the slots, and each
 * decides from row, column, piece and kind whether it is meant, so the tests also look at
 * neighbors that must not change. The later tests cover a tap that raises a cell's row and column,
 * and a piece that falls into its cell.
 */
#include "screens/match/slot.h"

#include <gtest/gtest.h>

#include <any>
#include <memory>
#include <string>
#include <vector>

#include "model/board.h"
#include "platform/platform.h"
#include "screens/match/column_manager.h"
#include "screens/match/ui_board_generate.h"
#include "tests/common/event_recorder.h"
#include "tests/common/fixture.h"

namespace kolumo_test {
namespace {

using App::Events;
using App::Piece;
using Engine::Scene::Match::BoardCells;
using Engine::Scene::Match::BoardPosition;
using Kolumo::Slot;

// The order matters: Name uses the value as an index into its list of words.
enum class Kind { Plain, Dim, Highlight };

// Each trigger leads to one state: Show to Highlighted, Win to Won and Hide to PieceNoHighlight.
// The state read in a test therefore tells which trigger the slot fired last.
std::shared_ptr<const platform::AnimatorController> SlotLook() {
  platform::AnimatorController c;
  c.states = {
      {"PieceNoHighlight", {}, false, ""}, {"Highlighted", {}, false, ""}, {"Won", {}, false, ""}};
  c.transitions = {
      {"", "Highlighted", "Show"}, {"", "Won", "Win"}, {"", "PieceNoHighlight", "Hide"}};
  return platform::MakeController(std::move(c));
}

// Slots at two cells, (5, 3) and (5, 4), for both pieces and the three kinds: twelve in all.
class Slots : public KolumoTest {
 protected:
  void SetUp() override {
    Driver().Register("Slots", [](platform::Scene& scene) {
      platform::Object& root = scene.CreateObject("Board");
      // All twelve animators share this one controller, while each keeps its own current state.
      const auto look = SlotLook();
      for (int column : {3, 4})
        for (Piece piece : {Piece::First, Piece::Second})
          for (Kind kind : {Kind::Plain, Kind::Dim, Kind::Highlight}) {
            platform::Object& o = root.CreateChild(Name(column, piece, kind));
            auto& slot = o.AddComponent<Slot>();
            // Row first, then column, the same order as in the event payloads.
            slot.Init(5, column);
            slot.color = piece;
            slot.isDim = kind == Kind::Dim;
            slot.isHighlight = kind == Kind::Highlight;
            slot.canvas = &o.AddComponent<platform::CanvasGroup>();
            auto& animator = o.AddComponent<platform::Animator>();
            animator.controller = look;
            slot.animators.push_back(&animator);
            // Highlight slots get neither a text nor a stone, so Text() may be asked only for
            // plain and dim slots.
            if (kind != Kind::Highlight) {
              o.AddComponent<platform::Text>();
              slot.stone = &o.AddComponent<App::Components::Stone>();
            }
          }
    });
    ASSERT_TRUE(Driver().Load("Slots"));
  }

  // Gives names such as "3 first plain". Both the scene builder and the lookups use it, so the two
  // can't drift apart.
  static std::string Name(int column, Piece piece, Kind kind) {
    const char* kinds[] = {"plain", "dim", "highlight"};
    return std::to_string(column) + (piece == Piece::First ? " first " : " second ") +
           kinds[static_cast<int>(kind)];
  }
  Slot& At(int column, Piece piece, Kind kind) {
    return *Driver().Get("Board/" + Name(column, piece, kind)).GetComponent<Slot>();
  }
  float Alpha(int column, Piece piece, Kind kind) { return At(column, piece, kind).canvas->alpha; }
  std::string Text(int column, Piece piece, Kind kind) {
    return Driver().Get("Board/" + Name(column, piece, kind)).GetText()->text;
  }
  std::string State(int column, Piece piece, Kind kind) {
    return Driver().AnimatorStateOf("Board/" + Name(column, piece, kind));
  }

  // Handle reaches the slots at once; the step after it lets the animators act on the triggers
  // that the slots fired.
  void Raise(Events e, App::Payload p = {}) {
    App::Main::Handle(e, p);
    Driver().Step();
  }
  void Put(int column, Piece piece, int turn) {
    // The payload is row, column, piece and turn. Values are taken out by their exact type, so the
    // numbers are spelled as int32_t and the piece stays a Piece.
    Raise(Events::Slot_Put, {int32_t{5}, int32_t{column}, piece, int32_t{turn}});
  }
  void Mark(Events e, int column, Piece piece) { Raise(e, {int32_t{5}, int32_t{column}, piece}); }
  static std::shared_ptr<BoardPosition> Cell(int column, Piece piece) {
    return std::make_shared<BoardPosition>(5, column, piece, false);
  }
  // Counts over all twelve slots, so a mark on an unexpected slot shows up even where a test
  // doesn't look for it by name.
  int Highlighted() {
    int n = 0;
    for (int column : {3, 4})
      for (Piece piece : {Piece::First, Piece::Second})
        for (Kind kind : {Kind::Plain, Kind::Dim, Kind::Highlight})
          n += At(column, piece, kind).isHighlighted ? 1 : 0;
    return n;
  }
};

TEST_F(Slots, StartCleared) {
  EXPECT_EQ(Alpha(3, Piece::First, Kind::Plain), 0);
  EXPECT_FALSE(At(3, Piece::First, Kind::Plain).isFilled);
  EXPECT_EQ(State(3, Piece::First, Kind::Highlight), "PieceNoHighlight");
}

// The piece shows only in its own cell and color, but the turn number goes to every slot: the
// hidden second-piece slot at column 4 holds turn 1 too.
TEST_F(Slots, PutShowsTheThreeSlotsOfThatPieceWithTheMoveNumber) {
  Put(3, Piece::First, 1);
  for (Kind kind : {Kind::Plain, Kind::Dim, Kind::Highlight}) {
    EXPECT_EQ(Alpha(3, Piece::First, kind), 1);
    EXPECT_TRUE(At(3, Piece::First, kind).isFilled);
    EXPECT_EQ(Alpha(3, Piece::Second, kind), 0);
    EXPECT_EQ(Alpha(4, Piece::First, kind), 0);
    EXPECT_EQ(At(4, Piece::Second, kind).turn, 1);  // every slot keeps the turn
  }
  EXPECT_EQ(Text(3, Piece::First, Kind::Plain), "1");
  EXPECT_EQ(Text(3, Piece::First, Kind::Dim), "1");
  EXPECT_EQ(Text(3, Piece::Second, Kind::Plain), "");
}

// A last-move mark lights one slot of the twelve. Marking another cell puts the old mark out
// without a separate event, which is why the count stays at 1.
TEST_F(Slots, HighlightMovesToTheNewMoveInHighlightSlotsOnly) {
  Put(3, Piece::First, 1);
  Mark(Events::Slot_Highlight, 3, Piece::First);
  EXPECT_TRUE(At(3, Piece::First, Kind::Highlight).isHighlighted);
  EXPECT_EQ(State(3, Piece::First, Kind::Highlight), "Highlighted");
  EXPECT_EQ(Highlighted(), 1);
  Put(4, Piece::Second, 2);
  Mark(Events::Slot_Highlight, 4, Piece::Second);
  EXPECT_FALSE(At(3, Piece::First, Kind::Highlight).isHighlighted);
  EXPECT_EQ(State(3, Piece::First, Kind::Highlight), "PieceNoHighlight");
  EXPECT_TRUE(At(4, Piece::Second, Kind::Highlight).isHighlighted);
  EXPECT_EQ(Highlighted(), 1);
  // Again for the cell already marked: it stays, nothing else lights up.
  Mark(Events::Slot_Highlight, 4, Piece::Second);
  EXPECT_TRUE(At(4, Piece::Second, Kind::Highlight).isHighlighted);
  EXPECT_EQ(Highlighted(), 1);
}

TEST_F(Slots, WinHighlightsEveryLayerAtTheWinningCellsAndAnEmptyLineClearsTheMarks) {
  Put(4, Piece::First, 1);
  Mark(Events::Slot_Highlight, 4, Piece::First);
  // The cells are wrapped in a BoardCells so that the payload holds that very type. The mark goes
  // by cell alone: a first-piece position also marks the second-piece slots there.
  Raise(Events::Slot_Highlight_Win, {BoardCells{Cell(3, Piece::First)}});
  for (Piece piece : {Piece::First, Piece::Second})
    for (Kind kind : {Kind::Plain, Kind::Dim, Kind::Highlight})
      EXPECT_TRUE(At(3, piece, kind).isHighlighted);
  EXPECT_EQ(Alpha(3, Piece::Second, Kind::Plain), 0);  // highlighted, still hidden
  // The winning line's mark is not the last move's: highlight slots play "Win".
  Driver().Step();
  EXPECT_EQ(State(3, Piece::First, Kind::Highlight), "Won");
  EXPECT_EQ(State(3, Piece::First, Kind::Plain), "Highlighted");
  // The last-move mark set at column 4 is gone, since that cell isn't in the winning line.
  EXPECT_FALSE(At(4, Piece::First, Kind::Highlight).isHighlighted);
  // The win taken back: every mark goes, in every layer.
  Raise(Events::Slot_Highlight_Win, {BoardCells{}});
  EXPECT_EQ(Highlighted(), 0);
  EXPECT_EQ(State(3, Piece::First, Kind::Plain), "PieceNoHighlight");
}

// Slot_Clear acts only where cell and piece both match, and it takes the last-move mark away along
// with the piece. Slot_ClearAll needs no payload.
TEST_F(Slots, ClearTakesBackOnePieceAndClearAllEverything) {
  Put(3, Piece::First, 1);
  Put(4, Piece::Second, 2);
  Mark(Events::Slot_Highlight, 4, Piece::Second);
  Mark(Events::Slot_Clear, 4, Piece::Second);
  for (Kind kind : {Kind::Plain, Kind::Dim, Kind::Highlight}) {
    EXPECT_EQ(Alpha(4, Piece::Second, kind), 0);
    EXPECT_FALSE(At(4, Piece::Second, kind).isFilled);
    EXPECT_EQ(Alpha(3, Piece::First, kind), 1);
  }
  EXPECT_EQ(Highlighted(), 0);
  Mark(Events::Slot_Clear, 3, Piece::Second);  // the other piece: nothing
  EXPECT_EQ(Alpha(3, Piece::First, Kind::Plain), 1);
  Raise(Events::Slot_ClearAll);
  EXPECT_EQ(Alpha(3, Piece::First, Kind::Plain), 0);
  EXPECT_FALSE(At(3, Piece::First, Kind::Plain).isFilled);
}

TEST_F(Slots, DimAndUnDim) {
  Put(3, Piece::First, 1);
  // Put has shown all three kinds at once, so the dim slot must be hidden first to reach the usual
  // look of a placed piece.
  Raise(Events::UnDimSlotAll);  // as the next move does: the dim slot goes, the plain stays
  EXPECT_EQ(Alpha(3, Piece::First, Kind::Dim), 0);
  EXPECT_EQ(Alpha(3, Piece::First, Kind::Plain), 1);
  // Dimming swaps the layers of one cell: the dim slot shows, while the plain and highlight slots
  // hide. UnDimSlot below swaps them back.
  Raise(Events::DimSlot, {Cell(3, Piece::First)});
  EXPECT_EQ(Alpha(3, Piece::First, Kind::Dim), 1);
  EXPECT_EQ(Alpha(3, Piece::First, Kind::Plain), 0);
  EXPECT_EQ(Alpha(3, Piece::First, Kind::Highlight), 0);
  Raise(Events::UnDimSlot, {Cell(3, Piece::First)});
  EXPECT_EQ(Alpha(3, Piece::First, Kind::Dim), 0);
  EXPECT_EQ(Alpha(3, Piece::First, Kind::Plain), 1);
  EXPECT_EQ(Alpha(3, Piece::First, Kind::Highlight), 1);
  // UnDimSlot where the dim slot never showed: it stays hidden, the plain slot shows.
  Raise(Events::UnDimSlot, {Cell(4, Piece::Second)});
  EXPECT_EQ(Alpha(4, Piece::Second, Kind::Dim), 0);
  EXPECT_EQ(Alpha(4, Piece::Second, Kind::Plain), 1);
  // UnDimSlotAll after a look back: dims cleared, filled slots shown again.
  Raise(Events::DimSlot, {Cell(3, Piece::First)});
  Raise(Events::UnDimSlotAll);
  EXPECT_EQ(Alpha(3, Piece::First, Kind::Dim), 0);
  // The dim slot also loses its filled state, while the plain slot is still filled and so is shown
  // again.
  EXPECT_FALSE(At(3, Piece::First, Kind::Dim).isFilled);
  EXPECT_EQ(Alpha(3, Piece::First, Kind::Plain), 1);
}

// These events come without a payload, so a slot that tried to read a row from one would throw
// instead of leaving things as they are.
TEST_F(Slots, OtherEventsLeaveSlotsAlone) {
  Put(3, Piece::First, 1);
  for (Events e : {Events::Slot_Click, Events::Slot_Undo, Events::Slot_PutWin, Events::Undo})
    Raise(e);
  EXPECT_EQ(Alpha(3, Piece::First, Kind::Plain), 1);
  EXPECT_EQ(At(3, Piece::First, Kind::Plain).turn, 1);
}

TEST_F(Slots, WrongPayloadEndsTheRaiseWithAnError) {
  // Row and column are there but the piece is missing, so reading past the end throws. In the next
  // line the value exists but is a number where a cell position is expected. Both errors pass
  // through Handle to the caller.
  EXPECT_THROW(App::Main::Handle(Events::Slot_Put, {int32_t{5}, int32_t{3}}), std::out_of_range);
  EXPECT_THROW(App::Main::Handle(Events::DimSlot, {int32_t{5}}), std::bad_any_cast);
}

// ---- Column taps and the falling piece ---------------------------------------------------------

class CellParts : public KolumoTest {};

TEST_F(CellParts, TapOnACellRaisesItsRowAndColumn) {
  Driver().Register("Cell", [](platform::Scene& scene) {
    platform::Object& cell = scene.CreateObject("Cell");
    cell.Rect().SetLocalPosition(100, -100);
    cell.Rect().SetSize(100, 100);
    cell.AddComponent<platform::Image>();
    cell.AddComponent<Kolumo::SlotColumn>().Init(2, 4);
  });
  ASSERT_TRUE(Driver().Load("Cell"));
  // Made after the scene has loaded and just before the tap, so that it holds the events of the
  // tap.
  EventRecorder recorder;
  ASSERT_TRUE(Driver().Tap("Cell")) << Driver().LastError();
  const auto clicks = recorder.Of(Events::SlotColumn_Click);
  ASSERT_EQ(clicks.size(), 1u);
  // Row 2 and column 4 differ, so swapped values would fail.
  EXPECT_EQ(std::any_cast<int32_t>(clicks[0].payload.at(0)), 2);
  EXPECT_EQ(std::any_cast<int32_t>(clicks[0].payload.at(1)), 4);
}

TEST_F(CellParts, PutPieceFallsDownItsColumnFromTheTopRowIntoItsCell) {
  // Shared between the test and the drop, so the test can ask whether any piece is still falling.
  const auto falls = std::make_shared<Kolumo::PieceFalls>();
  Driver().Register("Cell", [falls](platform::Scene& scene) {
    platform::Object& cell = scene.CreateObject("Cell");
    cell.Rect().SetSize(100, 90);
    auto& slot = cell.AddComponent<Slot>();
    slot.Init(3, 0);
    slot.canvas = &cell.AddComponent<platform::CanvasGroup>();
    platform::Object& piece = cell.CreateChild("Piece");
    auto& drop = cell.AddComponent<Kolumo::PieceDrop>();
    drop.target = &piece.Rect();
    // Added to the cell height of 90 this makes 100 for each row, so a piece for row 3 starts 3 *
    // 100 = 300 above its place.
    drop.space = 10;
    drop.falls = falls;
    slot.drop = &drop;
  });
  ASSERT_TRUE(Driver().Load("Cell"));
  // Raised without a step, so the next check sees the starting height before any time has passed.
  App::Main::Handle(Events::Slot_Put, {int32_t{3}, int32_t{0}, Piece::First, int32_t{1}});
  // From the top row, three cells of 100 above its place, then down.
  EXPECT_FLOAT_EQ(Driver().Get("Cell/Piece").Rect().LocalPosition().y, 300);
  EXPECT_TRUE(falls->Any());
  Driver().Step(0.1f);
  const float during = Driver().Get("Cell/Piece").Rect().LocalPosition().y;
  // Strictly between start and end: the piece is on its way and has neither jumped to the cell nor
  // stayed at the top.
  EXPECT_GT(during, 0);
  EXPECT_LT(during, 300);
  Driver().Run(1);
  EXPECT_FLOAT_EQ(Driver().Get("Cell/Piece").Rect().LocalPosition().y, 0);
  EXPECT_FALSE(Driver().Get("Cell").GetComponent<Kolumo::PieceDrop>()->IsFalling());
  EXPECT_FALSE(falls->Any());
  // A clear while it falls lands it at once, and it no longer counts.
  App::Main::Handle(Events::Slot_Put, {int32_t{3}, int32_t{0}, Piece::First, int32_t{2}});
  EXPECT_TRUE(falls->Any());
  // Again no step follows, so the piece has to land within the event itself.
  App::Main::Handle(Events::Slot_ClearAll);
  EXPECT_FALSE(falls->Any());
  EXPECT_FLOAT_EQ(Driver().Get("Cell/Piece").Rect().LocalPosition().y, 0);
}

}  // namespace
}  // namespace kolumo_test
