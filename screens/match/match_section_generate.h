// screens/match/match_section_generate.h - builds the seven layers of the board view and sizes the
// match section around them.
//
// The layers lie on top of each other in the board section, equally wide and built with the
// same width and height, so a cell at row r and column c has the same place in every layer. Only
// their cell templates tell them apart: the empty board, and for each piece the plain, the dim
// and the highlight slots. The match controller calls RefreshBoards() and then RefreshSections()
// once when the scene starts; a new game reuses the layers.
#pragma once

#include "platform/component.h"
#include "platform/object.h"

namespace Engine {
class RectHeightFromChildrenHeight;
}
namespace Engine::UI::Board {
class UIBoardGenerate;
}

namespace Engine::Scene::Match {

class MatchSectionGenerate : public platform::Component {
 public:
  using Layer = Engine::UI::Board::UIBoardGenerate;

  Layer* boardEmpty = nullptr;
  Layer* boardFirstPlain = nullptr;
  Layer* boardFirstPlainDim = nullptr;
  Layer* boardFirstPlainHighlighted = nullptr;
  Layer* boardSecondPlain = nullptr;
  Layer* boardSecondPlainDim = nullptr;
  Layer* boardSecondPlainHighlighted = nullptr;
  platform::RectTransform* firstPlayerSection = nullptr;
  platform::RectTransform* secondPlayerSection = nullptr;  // the board section goes under it
  platform::RectTransform* boardSection = nullptr;         // holds the seven layers
  Engine::RectHeightFromChildrenHeight* boardSectionHeight = nullptr;
  Engine::RectHeightFromChildrenHeight* matchSectionHeight = nullptr;
  bool sectionsRefreshed = false;

  // Builds the seven layers for the board size of the current settings.
  void RefreshBoards();
  // Sizes the board and match sections from their children and puts the board section directly
  // under the second player's panel, at the screen's left edge.
  void RefreshSections();
  void Refresh() {
    RefreshBoards();
    RefreshSections();
  }
};

// Places the board under the header. The match screen keeps its own fitting (BoardFit); this
// is the plain placement, for screens that want only that.
class MatchSceneLayoutGenerate : public platform::Component {
 public:
  platform::RectTransform* header = nullptr;
  platform::RectTransform* board = nullptr;
  platform::RectTransform* actions = nullptr;  // not used by the placement

  void Refresh();
};

}  // namespace Engine::Scene::Match
