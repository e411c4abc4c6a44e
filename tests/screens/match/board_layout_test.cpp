#include <gtest/gtest.h>

#include <string>

#include "model/match_settings.h"
#include "platform/platform.h"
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
