#include "screen/board_fit.h"

#include <algorithm>
#include <cmath>

#include "platform/layout.h"
#include "platform/runtime.h"
#include "platform/ui.h"
#include "screen/ui_board_generate.h"

namespace Engine::Scene::Match {

void BoardFit::Start() {
  Fit();
}

void BoardFit::Update() {
  if (!refitted_ || GetRuntime().GetCanvas().Size() != fitted_) Fit();
  refitted_ = true;
}

void BoardFit::Fit() {
  const platform::Vector2 canvas = GetRuntime().GetCanvas().Size();
  fitted_ = canvas;
  const float w = canvas.x;
  const float h = canvas.y;
  const float cols = static_cast<float>(std::max(columns, 1));
  const float rws = static_cast<float>(std::max(rows, 1));
  const auto pitchFor = [&](float roomW, float roomH) {
    return std::floor(std::max(
        0.0f, std::min(roomW / (cols + 2 * frameBorder), roomH / (rws + 2 * frameBorder))));
  };

  // Step 1. Two arrangements: the panels above the board (portrait), or beside it (landscape,
  // where the board then gets the whole height). The one with the larger cells wins.
  const float stripWidth = std::min(w - 2 * margin, maxStripWidth);
  const float tallTop = margin + headerHeight;
  const float tallSection = std::max(0.0f, h - tallTop - margin - actionsHeight);
  const float tallPitch = pitchFor(w - 2 * margin, tallSection - 2 * margin);
  const float wideSection = std::max(0.0f, h - margin - actionsHeight);
  const float widePitch = pitchFor(w - 2 * (panelWidth + 2 * margin), wideSection - 2 * margin);
  const bool wide = widePitch > tallPitch * 1.05f;
  const float top = wide ? 0.0f : tallTop;
  const float sectionHeight = wide ? wideSection : tallSection;
  pitch_ = std::max(wide ? widePitch : tallPitch, 4.0f);
  space_ = std::max(2, static_cast<int32_t>(std::lround(pitch_ * gapShare)));
  const float border = std::round(pitch_ * frameBorder);
  const float cellsW = pitch_ * cols;
  const float cellsH = pitch_ * rws;
  const float fw = cellsW + 2 * border;
  const float fh = cellsH + 2 * border;

  // Step 2. The header, centred: its two panels side by side, or on either side of the board.
  if (header) {
    const float headerWidth = wide ? fw + 2 * (panelWidth + 2 * margin) - 2 * margin : stripWidth;
    header->SetLocalPosition(std::round((w - headerWidth) * 0.5f),
                             wide ? -std::round((sectionHeight - fh) * 0.5f) : -margin);
    header->SetSize(headerWidth, headerHeight);
    if (auto* group = header->GetObject().GetLayoutGroup())
      group->spacing = wide ? fw + 2 * margin : panelGap;
  }
  if (actions) {
    actions->SetLocalPosition((w - stripWidth) * 0.5f, -(h - margin - actionsHeight));
    actions->SetSize(stripWidth, actionsHeight);
  }

  // Step 3. The board section between the strips, the frame centred in it, the layers inside
  // the frame's border.
  if (boardSection) {
    boardSection->SetLocalPosition(0, -top);
    boardSection->SetSize(w, sectionHeight);
  }
  if (frame) {
    frame->SetLocalPosition(std::round((w - fw) * 0.5f), -std::round((sectionHeight - fh) * 0.5f));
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
