// screens/match/board_fit.h - fits the match screen to the window: the header at the top, the
// action strip at the bottom and the board between them with cells as large as the room allows.
//
// The canvas keeps the reference rectangle whole and grows in the other direction. In a tall or
// square window the panels stand above the board; in a wide one, when that gives larger cells,
// they stand on either side of it (grown into the room there) and the board takes the height
// the header would. Above the frame there is always room for the column cursor and the aimed
// piece. What the blocks leave free is shared between the gaps, so the screen stays one centred
// column.
//
// The arithmetic is a pure function, ComputeBoardFit(), from the sizes, the board and the canvas
// to where every block goes; the BoardFit component applies its result to the screen's
// rectangles when it starts (before the board's layers are built, which read their width) and
// again whenever the canvas changes size; a frame without a change costs one comparison.
#pragma once

#include <array>
#include <cstdint>

#include "platform/math.h"
#include "platform/object.h"

namespace Engine::UI::Board {
class UIBoardGenerate;
}

namespace Engine::Scene::Match {

// The sizes the fit works with, in canvas units unless a share.
struct BoardFitSizes {
  float margin = 30;  // at least, around the screen
  float gap = 30;     // at least, between the header, the board and the actions
  float maxGap = 90;  // the gaps grow up to this when the board leaves room
  float headerHeight = 280;
  float actionsHeight = 170;
  float maxStripWidth = 1400;  // header and actions stay this wide at most in wide windows
  float minStripWidth = 1000;  // the narrowest the header and the actions are drawn unscaled
  float panelWidth = 640;      // a side's panel when the panels stand beside the board
  float panelGap = 30;         // between the panels when they stand above it
  float maxPanelScale = 1.4f;  // how much the panels may grow beside the board
  float frameBorder = 0.22f;   // of a cell's pitch, around the cells
  float gapShare = 0.09f;      // of a cell's pitch, between neighbouring cells
  float numberShare = 0.36f;   // the move number's height, of a cell
  float cursorShare = 0.4f;    // of a cell's pitch, kept free above the frame for the cursor
  float bannerWidth = 900;     // the end-of-game banner, over the middle of the board
  float bannerHeight = 440;
  float bannerButtonRoom = 140;   // Play again's height on the banner, its shadow included
  float confirmWidth = 860;       // the restart's question, centred on the window
  float confirmButtonRoom = 130;  // its answers' height, their shadow included
  float minRuleHeight = 40;       // the tab that names the rule ("4 in a row"), on the frame's top
  float maxRuleHeight = 64;
  float minRulePixels = 20;     // the tab's height on the screen at least, room allowing
  float ruleWidthShare = 4.6f;  // the tab's width, of its height
};

// A block's place: its top-left corner down and right from the canvas's top-left, the size it
// shows at, and the scale it is drawn with about its centre.
struct FitBox {
  float x = 0;
  float y = 0;
  float width = 0;
  float height = 0;
  float scale = 1;
};

// Where everything goes, in canvas units, y down from the top.
struct BoardFitLayout {
  bool wide = false;  // the panels stand beside the board rather than above it
  float pitch = 0;    // one cell and the gap to the next
  int32_t space = 0;  // the gap between cells
  float border = 0;   // the frame's border around the cells
  float cursorRoom = 0;
  float panelScale = 1;
  FitBox header;
  float headerSpacing = 0;  // between the two panels, in the header's own units
  FitBox actions;
  FitBox frame;            // the board's background, its border around the cells
  FitBox banner;           // over the frame's top, drawn smaller where the board or window is
  float confirmScale = 1;  // the restart's question: its answers never under a thumb
  FitBox rule;             // the rule's tab, rising from the frame's top-left edge
  float boardTop = 0;      // the board section's top: the cursor's room above the frame
  int32_t rows = 0;
  int32_t columns = 0;

  // The side of a cell, without the gap around it.
  float Cell() const { return pitch - static_cast<float>(space); }
  // The column under the canvas x `x`, or -1 beside the board's cells.
  int32_t ColumnAt(float x) const;
  // Where the aimed piece stands above `column`: a faint piece a little smaller than a cell,
  // centred over the column, just above its top cell.
  FitBox AimAbove(int32_t column) const;
};

// The fit of a board of `rows` by `columns` to a canvas of `canvas` units, drawn at
// `pixelsPerUnit` (0: no floor in pixels for what must stay readable).
BoardFitLayout ComputeBoardFit(const BoardFitSizes& sizes, int32_t rows, int32_t columns,
                               platform::Vector2 canvas, float pixelsPerUnit = 0);

class BoardFit : public platform::Component {
 public:
  BoardFit() { FollowChanges(); }  // it answers the window's size
  // What the fit arranges; set by the scene.
  platform::RectTransform* header = nullptr;
  platform::RectTransform* boardSection = nullptr;
  platform::RectTransform* frame = nullptr;  // the board's background, holding the layers
  platform::RectTransform* actions = nullptr;
  platform::RectTransform* banner = nullptr;   // the end-of-game banner; optional
  platform::RectTransform* confirm = nullptr;  // the restart's question, scaled about its centre
  platform::RectTransform* rule = nullptr;     // the rule's tab, with its Text; optional
  std::array<Engine::UI::Board::UIBoardGenerate*, 7> layers{};
  int32_t rows = 6;
  int32_t columns = 7;
  BoardFitSizes sizes;

  // The last fit.
  const BoardFitLayout& Layout() const { return layout_; }
  // The pitch of a cell and the gap between cells of the last fit.
  float Pitch() const { return layout_.pitch; }
  int32_t Space() const { return layout_.space; }
  // Whether the panels stand beside the board (a wide window) rather than above it.
  bool Wide() const { return layout_.wide; }
  // How much the panels (and above the board, the actions) are scaled up.
  float PanelScale() const { return layout_.panelScale; }
  // Fits now.
  void Fit();

  void Start() override;
  void Update() override;

 private:
  void Apply(const BoardFitLayout& layout);
  void FitLayer(Engine::UI::Board::UIBoardGenerate& layer) const;

  platform::Vector2 fitted_{-1, -1};
  float fittedScale_ = 0;  // window pixels per canvas unit
  bool refitted_ = false;  // once more on the first frame, over the rows built after Start()
  BoardFitLayout layout_;
};

}  // namespace Engine::Scene::Match
