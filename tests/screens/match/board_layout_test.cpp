#include <gtest/gtest.h>

#include <string>

#include "model/match_settings.h"
#include "platform/platform.h"
#include "screens/match/board_fit.h"
#include "screens/match/column_manager.h"
#include "screens/match/match_section_generate.h"
#include "screens/match/ui_board_generate.h"
#include "tests/common/fixture.h"
#include "ui/layout_helpers.h"

namespace kolumo_test {
namespace {

using Engine::UI::Board::UIBoardGenerate;

// A layer 700 wide whose rows and cells are laid out by layout groups, as the match screen does.
class BoardLayout : public KolumoTest {
 protected:
  void Build(int layers = 1) {
    Driver().Register("Layout", [layers](platform::Scene& scene) {
      platform::Object& root = scene.CreateObject("Board");
      root.AddComponent<platform::VerticalLayoutGroup>();
      for (int i = 0; i < layers; ++i) {
        platform::Object& layer = root.CreateChild("Layer " + std::to_string(i));
        layer.Rect().SetSize(700, 0);
        auto& rows = layer.AddComponent<platform::VerticalLayoutGroup>();
        rows.childAlignment = platform::TextAnchor::UpperLeft;
        auto& generate = layer.AddComponent<UIBoardGenerate>();
        generate.space = 10;
        generate.rowTemplate = platform::Prefab("Row", [](platform::Object& row) {
          row.AddComponent<Engine::RowManager>();
          auto& cells = row.AddComponent<platform::HorizontalLayoutGroup>();
          cells.childControlWidth = cells.childControlHeight = cells.childForceExpandWidth = true;
        });
        generate.columnTemplate = platform::Prefab(
            "Cell", [](platform::Object& cell) { cell.AddComponent<Engine::ColumnManager>(); });
      }
    });
    ASSERT_TRUE(Driver().Load("Layout"));
  }
  UIBoardGenerate& Layer(int i = 0) {
    return *Driver().Get("Board/Layer " + std::to_string(i)).GetComponent<UIBoardGenerate>();
  }
  const Engine::ColumnManager& Cell(const std::string& path) {
    return *Driver().Get("Board/Layer 0/" + path).GetComponent<Engine::ColumnManager>();
  }
};

TEST_F(BoardLayout, DefaultBoardGetsSixRowsOfSevenCellsInBoardOrder) {
  Build();
  UIBoardGenerate& layer = Layer();
  layer.width = 7;
  layer.height = 6;
  layer.Refresh();
  Driver().Step();
  platform::Object& o = layer.GetObject();
  ASSERT_EQ(o.ChildCount(), 6u);
  for (std::size_t r = 0; r < 6; ++r)
    EXPECT_EQ(o.Child(r).ChildCount(), 7u);
  // The fourth cell of the sixth row.
  EXPECT_EQ(Cell("Row 5/Cell 3").row, 5);
  EXPECT_EQ(Cell("Row 5/Cell 3").column, 3);
  EXPECT_EQ(&o.Child(5).Child(3), &Cell("Row 5/Cell 3").GetObject());
  // Rows of 700 by 90, top to bottom; cells of 100 from the left.
  const auto row = Driver().RectOf("Board/Layer 0/Row 1");
  EXPECT_FLOAT_EQ(row.width, 700);
  EXPECT_FLOAT_EQ(row.height, 90);
  EXPECT_LT(Driver().RectOf("Board/Layer 0/Row 2").y, row.y);
  EXPECT_FLOAT_EQ(Driver().RectOf("Board/Layer 0/Row 0/Cell 3").x, 300);
  EXPECT_EQ(Driver().Log().Count("Refreshing"), 1);
}

TEST_F(BoardLayout, BuildingTwiceAddsASecondSetAndNoRowsWithoutHeight) {
  Build();
  UIBoardGenerate& layer = Layer();
  layer.width = 4;
  layer.height = 3;
  layer.Refresh();
  layer.Refresh();
  EXPECT_EQ(layer.GetObject().ChildCount(), 6u);
  // A layer without rows still sizes itself from its children: to nothing.
  Build();
  auto& height = Layer().GetObject().AddComponent<Engine::RectHeightFromChildrenHeight>();
  height.rectTransform = &Layer().Rect();
  height.bySumChildHeight = true;
  Layer().rectHeightScript = &height;
  Layer().Rect().SetSize(700, 500);
  Layer().width = 4;
  Layer().height = 0;
  Layer().Refresh();
  EXPECT_EQ(Layer().GetObject().ChildCount(), 0u);
  EXPECT_FLOAT_EQ(Layer().Rect().Height(), 0);
  EXPECT_FLOAT_EQ(Layer().Rect().Width(), 700);
  EXPECT_EQ(Driver().Log().Count("Refreshing"), 3);  // one line a build
}

TEST_F(BoardLayout, SectionGeneratorBuildsEveryLayerForTheSettings) {
  Engine::Scene::MatchSetup::MatchSetupSettings::boardWidth = App::BoardWidth::BOARD_WIDTH_15;
  Engine::Scene::MatchSetup::MatchSetupSettings::boardHeight = App::BoardHeight::BOARD_HEIGHT_15;
  Build(7);
  auto& sections = Driver().Get("Board").AddComponent<Engine::Scene::Match::MatchSectionGenerate>();
  UIBoardGenerate** fields[] = {&sections.boardEmpty,
                                &sections.boardFirstPlain,
                                &sections.boardFirstPlainDim,
                                &sections.boardFirstPlainHighlighted,
                                &sections.boardSecondPlain,
                                &sections.boardSecondPlainDim,
                                &sections.boardSecondPlainHighlighted};
  for (int i = 0; i < 7; ++i)
    *fields[i] = &Layer(i);
  sections.RefreshBoards();
  int cells = 0;
  for (int i = 0; i < 7; ++i) {
    platform::Object& o = Layer(i).GetObject();
    ASSERT_EQ(o.ChildCount(), 15u);
    for (std::size_t r = 0; r < 15; ++r)
      cells += static_cast<int>(o.Child(r).ChildCount());
  }
  EXPECT_EQ(cells, 1575);
  EXPECT_FALSE(sections.sectionsRefreshed);
}

}  // namespace
}  // namespace kolumo_test

namespace kolumo_test {
namespace {

using Engine::Scene::Match::BoardFitLayout;
using Engine::Scene::Match::BoardFitSizes;
using Engine::Scene::Match::ComputeBoardFit;
using Engine::Scene::Match::FitBox;

float Bottom(const FitBox& b) {
  return b.y + b.height;
}

// The fit as arithmetic alone: canvases of a tall, a wide and a square window, boards from the
// smallest to the largest.
TEST(BoardFitArithmetic, EveryBoardFitsEveryCanvasInOneColumnOfBlocks) {
  struct Canvas {
    float width, height;
    bool wide;  // the panels beside the board
  };
  const Canvas canvases[] = {{1080, 1920, false}, {3413, 1920, true}, {1920, 1920, false}};
  const std::pair<int, int> boards[] = {{3, 3}, {6, 7}, {15, 15}, {3, 15}, {15, 3}};
  const BoardFitSizes sizes;
  for (const Canvas& canvas : canvases) {
    for (const auto& [rows, columns] : boards) {
      const BoardFitLayout fit =
          ComputeBoardFit(sizes, rows, columns, {canvas.width, canvas.height});
      const std::string where = std::to_string(static_cast<int>(canvas.width)) + "x" +
                                std::to_string(static_cast<int>(canvas.height)) + " board " +
                                std::to_string(rows) + "x" + std::to_string(columns);
      if (rows == 6) {
        EXPECT_EQ(fit.wide, canvas.wide) << where;
      }
      // The frame holds the cells and its border, inside the canvas's margins.
      EXPECT_FLOAT_EQ(fit.frame.width, fit.pitch * columns + 2 * fit.border) << where;
      EXPECT_FLOAT_EQ(fit.frame.height, fit.pitch * rows + 2 * fit.border) << where;
      EXPECT_GE(fit.frame.x, sizes.margin - 1) << where;
      EXPECT_LE(fit.frame.x + fit.frame.width, canvas.width - sizes.margin + 1) << where;
      EXPECT_NEAR(fit.frame.x + fit.frame.width / 2, canvas.width / 2, 1) << where;
      EXPECT_GT(fit.Cell(), 0) << where;
      EXPECT_GE(fit.space, 2) << where;
      // Top to bottom: the header (above the board, or beside it at its top), the cursor's
      // room, the frame, the actions; all within the canvas.
      EXPECT_FLOAT_EQ(fit.boardTop + fit.cursorRoom, fit.frame.y) << where;
      EXPECT_GE(fit.cursorRoom, fit.pitch * sizes.cursorShare) << where;
      if (fit.wide) {
        EXPECT_FLOAT_EQ(fit.header.y, fit.frame.y) << where;
      } else {
        EXPECT_LE(Bottom(fit.header), fit.boardTop) << where;
      }
      EXPECT_GE(fit.header.y, 0) << where;
      EXPECT_GT(fit.actions.y, Bottom(fit.frame)) << where;
      // The end-of-game banner lies over the board, inside the window and clear of the actions.
      EXPECT_LE(Bottom(fit.banner), fit.actions.y) << where;
      EXPECT_GE(fit.banner.x, 0) << where;
      EXPECT_LE(fit.banner.x + fit.banner.width, canvas.width) << where;
      EXPECT_GE(fit.banner.y, fit.boardTop - sizes.gap) << where;
      // The rule's tab rises from the frame's top edge and keeps off the cells.
      EXPECT_LT(fit.rule.y, fit.frame.y) << where;
      EXPECT_LE(Bottom(fit.rule), fit.frame.y + fit.border) << where;
      EXPECT_GE(fit.rule.x, fit.frame.x) << where;
      // The aimed piece stands over its column, above the top cells, below the window's top.
      for (int c : {0, columns - 1}) {
        const FitBox aim = fit.AimAbove(c);
        const float cellsLeft = fit.frame.x + fit.border + fit.pitch * static_cast<float>(c);
        EXPECT_NEAR(aim.x + aim.width / 2, cellsLeft + fit.pitch / 2, 1) << where;
        EXPECT_LE(Bottom(aim), fit.frame.y + fit.border + fit.space / 2.0f) << where;
        EXPECT_GE(aim.y, 0) << where;
      }
      EXPECT_LE(Bottom(fit.actions), canvas.height) << where;
      // A larger canvas never gives smaller cells.
      const BoardFitLayout larger =
          ComputeBoardFit(sizes, rows, columns, {canvas.width * 1.5f, canvas.height * 1.5f});
      EXPECT_GE(larger.pitch, fit.pitch) << where;
    }
  }
}

TEST(BoardFitArithmetic, ColumnUnderAPointIsTheCellsColumnAndNoneBesideTheCells) {
  const BoardFitLayout fit = ComputeBoardFit(BoardFitSizes{}, 6, 7, {1080, 1920});
  const float left = fit.frame.x + fit.border;
  for (int c = 0; c < 7; ++c) {
    EXPECT_EQ(fit.ColumnAt(left + fit.pitch * (c + 0.5f)), c);
    EXPECT_EQ(fit.ColumnAt(left + fit.pitch * c + 0.5f), c);  // the gap left of a cell is its own
  }
  EXPECT_EQ(fit.ColumnAt(left - 1), -1);
  EXPECT_EQ(fit.ColumnAt(left + fit.pitch * 7 + 1), -1);
  EXPECT_EQ(fit.ColumnAt(0), -1);
}

}  // namespace
}  // namespace kolumo_test
