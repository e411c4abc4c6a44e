// screens/match/board_fit.h - fits the match screen to the window: the header at the top, the
// action strip at the bottom and the board between them with cells as large as the room allows.
//
// The canvas keeps the reference rectangle whole and grows in the other direction. In a tall or
// square window the panels stand above the board; in a wide one, when that gives larger cells,
// they stand on either side of it (grown into the room there) and the board takes the height
// the header would. Above the frame there is always room for the keyboard's column cursor. What
// the blocks leave free is shared between the gaps, so the screen stays one centred column. It
// fits when it starts (before the board's layers are built, which read their width) and again
// whenever the canvas changes size; a frame without a change costs one comparison.
#pragma once

#include <array>
#include <cstdint>

#include "platform/math.h"
#include "platform/object.h"

namespace Engine::UI::Board {
class UIBoardGenerate;
}

namespace Engine::Scene::Match {

class BoardFit : public platform::Component {
 public:
  // What the fit arranges; set by the scene.
  platform::RectTransform* header = nullptr;
  platform::RectTransform* boardSection = nullptr;
  platform::RectTransform* frame = nullptr;  // the board's background, holding the layers
  platform::RectTransform* actions = nullptr;
  std::array<Engine::UI::Board::UIBoardGenerate*, 7> layers{};
  int32_t rows = 6;
  int32_t columns = 7;

  // Sizes in canvas units.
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

  // The pitch of a cell and the gap between cells of the last fit.
  float Pitch() const { return pitch_; }
  int32_t Space() const { return space_; }
  // Whether the panels stand beside the board (a wide window) rather than above it.
  bool Wide() const { return wide_; }
  // How much the panels (and above the board, the actions) are scaled up.
  float PanelScale() const { return panelScale_; }
  // Fits now.
  void Fit();

  void Start() override;
  void Update() override;

 private:
  void FitLayer(Engine::UI::Board::UIBoardGenerate& layer, float width) const;

  platform::Vector2 fitted_{-1, -1};
  bool refitted_ = false;  // once more on the first frame, over the rows built after Start()
  float pitch_ = 0;
  int32_t space_ = 0;
  bool wide_ = false;
  float panelScale_ = 1;
};

}  // namespace Engine::Scene::Match
