/*
 * Gives the stacked board layers one common size, then fits the sections around them and hangs the
 * board under the panel above it. RefreshSections measures what RefreshBoards has built, so the
 * boards come first.
 */
#include "screens/match/match_section_generate.h"

#include "screens/match/board_size.h"
#include "screens/match/ui_board_generate.h"
#include "ui/layout_helpers.h"

namespace Engine::Scene::Match {

void MatchSectionGenerate::RefreshBoards() {
  const BoardSize size = CurrentBoardSize();
  Layer* layers[] = {
      boardEmpty,       boardFirstPlain,     boardFirstPlainDim,         boardFirstPlainHighlighted,
      boardSecondPlain, boardSecondPlainDim, boardSecondPlainHighlighted};
  for (Layer* layer : layers) {
    if (!layer) continue;
    layer->height = size.rows;
    layer->width = size.columns;
    layer->Refresh();
  }
  sectionsRefreshed = false;
}

void MatchSectionGenerate::RefreshSections() {
  if (boardSectionHeight) boardSectionHeight->Refresh();
  if (matchSectionHeight) matchSectionHeight->Refresh();
  if (!secondPlayerSection || !boardSection) return;
  const float y = secondPlayerSection->WorldPosition().y;
  const float h = secondPlayerSection->Height();
  // The panel's y is taken as its top edge: with y 900 and height 120, the board goes to 780.
  boardSection->SetWorldPosition({0, y - h, 0});
}

void MatchSceneLayoutGenerate::Refresh() {
  if (!header || !board) return;
  board->SetWorldPosition({0, header->WorldPosition().y - header->Height(), 0});
}

}  // namespace Engine::Scene::Match
