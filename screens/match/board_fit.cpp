#include "screens/match/board_fit.h"

#include <algorithm>
#include <cmath>

#include "platform/layout.h"
#include "platform/runtime.h"
#include "platform/ui.h"
#include "screens/match/ui_board_generate.h"

namespace Engine::Scene::Match {

namespace {

// Gives a rectangle scaled about its centre the place (x, y down from the top-left) and size it
// should show at.
void Place(platform::RectTransform& rect, float x, float y, float width, float height,
           float scale) {
  rect.SetLocalScale({scale, scale, 1});
  rect.SetSize(width / scale, height / scale);
  rect.SetLocalPosition(x - width / scale * (1 - scale) * 0.5f,
                        -y + height / scale * (1 - scale) * 0.5f);
}

}  // namespace

void BoardFit::Start() {
  Fit();
}

void BoardFit::Update() {
  if (!refitted_ || GetRuntime().GetCanvas().PixelSize() != fitted_) Fit();
  refitted_ = true;
}

void BoardFit::Fit() {
  const platform::Vector2 canvas = GetRuntime().GetCanvas().Size();
  // The window, not the canvas: a small window and its double share a canvas, not a thumb.
  fitted_ = GetRuntime().GetCanvas().PixelSize();
  // The actions never smaller than a thumb's 44 window pixels, with one to spare.
  const float minStrip = 45 / (GetRuntime().GetCanvas().ScaleFactor() * actionsHeight);
  const float actionsRoom = actionsHeight * std::max(1.0f, minStrip);
  const float w = canvas.x;
  const float h = canvas.y;
  const float cols = static_cast<float>(std::max(columns, 1));
  const float rws = static_cast<float>(std::max(rows, 1));
  // The board's pitch for a room, the column cursor's room above the frame included.
  const auto pitchFor = [&](float roomW, float roomH) {
    return std::floor(std::max(0.0f, std::min(roomW / (cols + 2 * frameBorder),
                                              roomH / (rws + 2 * frameBorder + cursorShare))));
  };

  // Step 1. Two arrangements: the panels above the board and the actions under it (portrait),
  // or the panels on either side of the board and the actions under it (landscape, where the
  // board gets the height the header would take). The one with the larger cells wins.
  const float tallPitch =
      pitchFor(w - 2 * margin, h - 2 * margin - headerHeight - actionsRoom - 2 * gap);
  const float widePitch =
      pitchFor(w - 2 * (panelWidth + 2 * margin), h - 2 * margin - actionsRoom - gap);
  const bool wide = widePitch > tallPitch * 1.05f;
  pitch_ = std::max(wide ? widePitch : tallPitch, 4.0f);
  space_ = std::max(2, static_cast<int32_t>(std::lround(pitch_ * gapShare)));
  const float border = std::round(pitch_ * frameBorder);
  const float cellsW = pitch_ * cols;
  const float cellsH = pitch_ * rws;
  const float fw = cellsW + 2 * border;
  const float fh = cellsH + 2 * border;
  const float cursorRoom = std::ceil(pitch_ * cursorShare);
  const float fx = std::round((w - fw) * 0.5f);

  // Step 2. The column from top to bottom, centred in the window. The room the board does not
  // take first lets the header and the actions grow (up to maxPanelScale, as long as they fit the
  // width), then is shared out evenly between the gaps around and between the blocks, the gaps
  // between them growing up to maxGap, so nothing is left stranded at one edge. Beside the board
  // the panels grow into the room left there instead.
  float frameTop = 0;  // the frame's top edge, down from the window's
  float headerTop = 0;
  float actionsTop = 0;
  float stripScale = 1;
  if (wide) {
    panelScale_ = std::clamp(((w - fw) * 0.5f - 2 * margin) / panelWidth, 1.0f, maxPanelScale);
    stripScale = std::max(1.0f, minStrip);
    const float stack = cursorRoom + fh + gap + actionsRoom;
    const float spare = std::max(0.0f, h - 2 * margin - stack);
    const float extra = std::min(spare / 3, maxGap - gap);
    frameTop = std::round(margin + (spare - extra) * 0.5f + cursorRoom);
    headerTop = frameTop;
    actionsTop = frameTop + fh + gap + extra;
  } else {
    float spare =
        std::max(0.0f, h - 2 * margin - (headerHeight + gap + cursorRoom + fh + gap + actionsRoom));
    panelScale_ =
        std::clamp(std::min({maxPanelScale, 1 + 0.5f * spare / (headerHeight + actionsHeight),
                             (w - 2 * margin) / minStripWidth}),
                   1.0f, maxPanelScale);
    stripScale = std::max(panelScale_, minStrip);
    spare = std::max(0.0f, spare - (panelScale_ - 1) * headerHeight -
                               (stripScale * actionsHeight - actionsRoom));
    const float extra = std::min(spare / 4, maxGap - gap);
    headerTop = std::round(margin + (spare - 2 * extra) * 0.5f);
    frameTop = headerTop + headerHeight * panelScale_ + gap + extra + cursorRoom;
    actionsTop = frameTop + fh + gap + extra;
  }

  // Step 3. The header: its two panels side by side over the board, or on either side of it;
  // the actions under the board.
  if (header) {
    const float s = panelScale_;
    if (wide) {
      const float panel = panelWidth * s;
      Place(*header, fx - margin - panel, headerTop, fw + 2 * (panel + margin), headerHeight * s,
            s);
    } else {
      const float width = std::min(w - 2 * margin, maxStripWidth * s);
      Place(*header, std::round((w - width) * 0.5f), headerTop, width, headerHeight * s, s);
    }
    if (auto* group = header->GetObject().GetLayoutGroup())
      group->spacing = wide ? (fw + 2 * margin) / s : panelGap;
  }
  if (actions) {
    const float width = std::min(w - 2 * margin, maxStripWidth * stripScale);
    Place(*actions, std::round((w - width) * 0.5f), actionsTop, width, actionsHeight * stripScale,
          stripScale);
  }

  // Step 4. The board section spans the window from the frame's cursor room to the frame's
  // bottom; the frame in it, the layers inside the frame's border.
  if (boardSection) {
    boardSection->SetLocalPosition(0, -(frameTop - cursorRoom));
    boardSection->SetSize(w, cursorRoom + fh);
  }
  if (frame) {
    frame->SetLocalPosition(fx, -cursorRoom);
    frame->SetSize(fw, fh);
    if (auto* image = frame->GetObject().GetImage()) {
      image->sprite = platform::Sprite::Rounded(border * 1.6f);
    }
  }
  for (Engine::UI::Board::UIBoardGenerate* layer : layers) {
    if (!layer) continue;
    layer->Rect().SetLocalPosition(border, -border);
    FitLayer(*layer, cellsW);
  }
  wide_ = wide;
  GetRuntime().MarkLayoutDirty();
}

// A layer of rows one pitch apart, each row of square cells one pitch apart: the rows are
// (pitch x columns, pitch - space), their cells (pitch - space) square with half a gap either side.
void BoardFit::FitLayer(Engine::UI::Board::UIBoardGenerate& layer, float width) const {
  const float gap = static_cast<float>(space_);
  layer.space = space_;
  layer.Rect().SetSize(width, pitch_ * static_cast<float>(std::max(rows, 1)));
  platform::Object& o = layer.GetObject();
  if (auto* group = o.GetLayoutGroup()) {
    group->spacing = gap;
    group->padding = {0, 0, gap * 0.5f, 0};
  }
  const float cell = pitch_ - gap;
  for (std::size_t r = 0; r < o.ChildCount(); ++r) {
    platform::Object& row = o.Child(r);
    row.Rect().SetSize(width, cell);
    if (auto* group = row.GetLayoutGroup()) {
      group->spacing = gap;
      group->padding = {gap * 0.5f, gap * 0.5f, 0, 0};
    }
    for (std::size_t c = 0; c < row.ChildCount(); ++c) {
      platform::Object& slot = row.Child(c);
      // The move numbers follow the cell's size.
      for (std::size_t k = 0; k < slot.ChildCount(); ++k) {
        if (platform::Text* number = slot.Child(k).GetText()) number->fontSize = cell * numberShare;
      }
      if (platform::BoxCollider2D* box = slot.GetCollider()) {
        box->size = {pitch_, pitch_};
        box->offset = {cell * 0.5f, -cell * 0.5f};
      }
    }
  }
}

}  // namespace Engine::Scene::Match
