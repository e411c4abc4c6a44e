#include "screens/match/ui_board_generate.h"

#include <string>

#include "platform/object.h"
#include "platform/services.h"
#include "screens/match/column_manager.h"
#include "ui/layout_helpers.h"

namespace Engine::UI::Board {

void UIBoardGenerate::Refresh() {
  platform::Log("Refreshing");
  const float W = GetRectWidth();
  // A layer without columns gets no rows: there is no cell to size them by.
  const bool makesRows = height >= 1 && width >= 1;
  const float cell = makesRows ? W / static_cast<float>(width) : 0.0f;
  const float rowWidth = cell * static_cast<float>(width);
  const float rowHeight = cell - static_cast<float>(space);
  // Rows from the top down, each row's cells from the left.
  for (int32_t r = 0; makesRows && r < height; ++r) {
    platform::Object& row = NewChild(rowTemplate, "Row " + std::to_string(r));
    if (auto* marker = row.GetComponent<Engine::RowManager>()) marker->Init();
    row.Rect().SetSize(rowWidth, rowHeight);
    for (int32_t c = 0; c < width; ++c) {
      platform::Object& cellObject = columnTemplate.Instantiate(row);
      cellObject.SetName("Cell " + std::to_string(c));
      cellObject.Rect().SetLocalPosition(0, 0);
      if (auto* target = cellObject.GetComponent<Engine::ColumnManager>()) target->Init(r, c);
    }
  }
  // The layer's height follows the rows it holds, none included.
  if (rectHeightScript) rectHeightScript->Refresh();
}

}  // namespace Engine::UI::Board
