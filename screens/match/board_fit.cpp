#include "screens/match/board_fit.h"

#include <algorithm>
#include <cmath>

#include "platform/debug_assert.h"
#include "platform/layout.h"
#include "platform/runtime.h"
#include "platform/ui.h"
#include "screens/match/ui_board_generate.h"

namespace Engine::Scene::Match {

namespace {

// Gives a rectangle scaled about its centre the place and size it should show at.
void Place(platform::RectTransform& rect, const FitBox& box) {
  const float s = box.scale;
  rect.SetLocalScale({s, s, 1});
  rect.SetSize(box.width / s, box.height / s);
  rect.SetLocalPosition(box.x - box.width / s * (1 - s) * 0.5f,
                        -box.y + box.height / s * (1 - s) * 0.5f);
}

}  // namespace

int32_t BoardFitLayout::ColumnAt(float x) const {
  if (pitch <= 0) return -1;
  const float along = x - frame.x - border;
  if (along < 0) return -1;
  const auto column = static_cast<int32_t>(std::floor(along / pitch));
  return column < columns ? column : -1;
}

FitBox BoardFitLayout::AimAbove(int32_t column) const {
  const float side = std::round(Cell() * 0.6f);
  const float centre = frame.x + border + pitch * (static_cast<float>(column) + 0.5f);
  const float cellsTop = frame.y + border + static_cast<float>(space) * 0.5f;
  return {std::round(centre - side * 0.5f), std::round(cellsTop - side * 1.05f), side, side, 1};
}

BoardFitLayout ComputeBoardFit(const BoardFitSizes& s, int32_t rows, int32_t columns,
                               platform::Vector2 canvas, float pixelsPerUnit) {
  BoardFitLayout fit;
  fit.rows = rows;
  fit.columns = columns;
  // The actions never smaller than a thumb's 44 window pixels, with one to spare.
  const float minStrip = pixelsPerUnit > 0 ? 45 / (pixelsPerUnit * s.actionsHeight) : 1;
  const float actionsRoom = s.actionsHeight * std::max(1.0f, minStrip);
  const float w = canvas.x;
  const float h = canvas.y;
  const float cols = static_cast<float>(std::max(columns, 1));
  const float rws = static_cast<float>(std::max(rows, 1));
  // The board's pitch for a room, the column cursor's room above the frame included.
  const auto pitchFor = [&](float roomW, float roomH) {
    return std::floor(std::max(0.0f, std::min(roomW / (cols + 2 * s.frameBorder),
                                              roomH / (rws + 2 * s.frameBorder + s.cursorShare))));
  };

  // Two arrangements: the panels above the board and the actions under it (portrait),
  // or the panels on either side of the board and the actions under it (landscape, where the
  // board gets the height the header would take). The one with the larger cells wins.
  const float tallPitch =
      pitchFor(w - 2 * s.margin, h - 2 * s.margin - s.headerHeight - actionsRoom - 2 * s.gap);
  const float widePitch =
      pitchFor(w - 2 * (s.panelWidth + 2 * s.margin), h - 2 * s.margin - actionsRoom - s.gap);
  fit.wide = widePitch > tallPitch * 1.05f;
  fit.pitch = std::max(fit.wide ? widePitch : tallPitch, 4.0f);
  fit.space = std::max(2, static_cast<int32_t>(std::lround(fit.pitch * s.gapShare)));
  fit.border = std::round(fit.pitch * s.frameBorder);
  const float fw = fit.pitch * cols + 2 * fit.border;
  const float fh = fit.pitch * rws + 2 * fit.border;
  fit.cursorRoom = std::ceil(fit.pitch * s.cursorShare);
  const float fx = std::round((w - fw) * 0.5f);

  // The column from top to bottom, centred in the window. The room the board does not
  // take first lets the header and the actions grow (up to maxPanelScale, as long as they fit the
  // width), then is shared out evenly between the gaps around and between the blocks, the gaps
  // between them growing up to maxGap, so nothing is left stranded at one edge. Beside the board
  // the panels grow into the room left there instead.
  float frameTop = 0;  // the frame's top edge, down from the window's
  float headerTop = 0;
  float actionsTop = 0;
  float stripScale = 1;
  if (fit.wide) {
    fit.panelScale =
        std::clamp(((w - fw) * 0.5f - 2 * s.margin) / s.panelWidth, 1.0f, s.maxPanelScale);
    stripScale = std::max(1.0f, minStrip);
    const float stack = fit.cursorRoom + fh + s.gap + actionsRoom;
    const float spare = std::max(0.0f, h - 2 * s.margin - stack);
    const float extra = std::min(spare / 3, s.maxGap - s.gap);
    frameTop = std::round(s.margin + (spare - extra) * 0.5f + fit.cursorRoom);
    headerTop = frameTop;
    actionsTop = frameTop + fh + s.gap + extra;
  } else {
    float spare =
        std::max(0.0f, h - 2 * s.margin -
                           (s.headerHeight + s.gap + fit.cursorRoom + fh + s.gap + actionsRoom));
    fit.panelScale =
        std::clamp(std::min({s.maxPanelScale, 1 + 0.5f * spare / (s.headerHeight + s.actionsHeight),
                             (w - 2 * s.margin) / s.minStripWidth}),
                   1.0f, s.maxPanelScale);
    stripScale = std::max(fit.panelScale, minStrip);
    spare = std::max(0.0f, spare - (fit.panelScale - 1) * s.headerHeight -
                               (stripScale * s.actionsHeight - actionsRoom));
    const float extra = std::min(spare / 4, s.maxGap - s.gap);
    headerTop = std::round(s.margin + (spare - 2 * extra) * 0.5f);
    frameTop = headerTop + s.headerHeight * fit.panelScale + s.gap + extra + fit.cursorRoom;
    actionsTop = frameTop + fh + s.gap + extra;
  }

  // The header: its two panels side by side over the board, or on either side of it;
  // the actions under the board.
  const float ps = fit.panelScale;
  if (fit.wide) {
    const float panel = s.panelWidth * ps;
    fit.header = {fx - s.margin - panel, headerTop, fw + 2 * (panel + s.margin),
                  s.headerHeight * ps, ps};
    fit.headerSpacing = (fw + 2 * s.margin) / ps;
  } else {
    const float width = std::min(w - 2 * s.margin, s.maxStripWidth * ps);
    fit.header = {std::round((w - width) * 0.5f), headerTop, width, s.headerHeight * ps, ps};
    fit.headerSpacing = s.panelGap;
  }
  const float stripWidth = std::min(w - 2 * s.margin, s.maxStripWidth * stripScale);
  fit.actions = {std::round((w - stripWidth) * 0.5f), actionsTop, stripWidth,
                 s.actionsHeight * stripScale, stripScale};

  // The board section spans the window from the frame's cursor room to the frame's
  // bottom; the frame in it.
  fit.boardTop = frameTop - fit.cursorRoom;
  fit.frame = {fx, frameTop, fw, fh, 1};

  // The end-of-game banner over the board's top, where a column-drop board is emptiest, so the
  // lower rows stay in sight: smaller where the window is narrow or the board low, then over the
  // board's middle, clear of the action strip.
  // Play again keeps a thumb's size even over a low board, as long as the window is wide enough.
  const float widthScale = (w - 2 * s.margin) / s.bannerWidth;
  const float bannerThumb =
      pixelsPerUnit > 0 ? std::min(45 / (pixelsPerUnit * s.bannerButtonRoom), widthScale) : 0;
  const float bannerScale = std::max(
      std::clamp(std::min({1.0f, widthScale, (fh + 2 * s.gap) / s.bannerHeight}), 0.4f, 1.0f),
      bannerThumb);
  const float bw = s.bannerWidth * bannerScale;
  const float bh = s.bannerHeight * bannerScale;
  const float bannerTop =
      bh + 2 * fit.border <= fh ? frameTop + fit.border : frameTop + (fh - bh) * 0.5f;
  fit.banner = {std::round(fx + (fw - bw) * 0.5f), std::round(bannerTop), bw, bh, bannerScale};
  const float confirmThumb = pixelsPerUnit > 0 ? 45 / (pixelsPerUnit * s.confirmButtonRoom) : 1;
  fit.confirmScale = std::max(1.0f, std::min(confirmThumb, (w - 2 * s.margin) / s.confirmWidth));

  // The rule's tab rises from the frame's top edge at the left, in the frame's own color, into
  // the room kept above it; it overlaps the frame by its border so the two read as one.
  // Where a canvas unit is small on the screen (a small landscape window), the tab grows to stay
  // readable, as far as the room above the cells goes.
  const float room = fit.cursorRoom + fit.border;
  float tabHeight = std::clamp(room, s.minRuleHeight, s.maxRuleHeight);
  if (pixelsPerUnit > 0)
    tabHeight = std::max(tabHeight, std::min(room, s.minRulePixels / pixelsPerUnit));
  tabHeight = std::round(tabHeight);
  const float overlap = std::min(fit.border, tabHeight * 0.4f);
  fit.rule = {fx + std::round(fit.border * 1.5f), frameTop - tabHeight + overlap,
              std::round(tabHeight * s.ruleWidthShare), tabHeight, 1};
  return fit;
}

void BoardFit::Start() {
  Fit();
}

void BoardFit::Update() {
  // The window, not only the canvas: a small window and its double share a canvas, not a thumb.
  if (!refitted_ || GetRuntime().GetCanvas().Size() != fitted_ ||
      GetRuntime().GetCanvas().ScaleFactor() != fittedScale_)
    Fit();
  refitted_ = true;
}

void BoardFit::Fit() {
  fitted_ = GetRuntime().GetCanvas().Size();
  fittedScale_ = GetRuntime().GetCanvas().ScaleFactor();
  layout_ = ComputeBoardFit(sizes, rows, columns, fitted_, GetRuntime().GetCanvas().ScaleFactor());
  Apply(layout_);
}

void BoardFit::Apply(const BoardFitLayout& fit) {
  if (header) {
    Place(*header, fit.header);
    if (auto* group = header->GetObject().GetLayoutGroup()) group->spacing = fit.headerSpacing;
  }
  if (actions) Place(*actions, fit.actions);
  if (banner) Place(*banner, fit.banner);
  if (confirm) confirm->SetLocalScale({fit.confirmScale, fit.confirmScale, 1});
  if (rule) {
    Place(*rule, fit.rule);
    if (platform::Text* text = rule->GetObject().GetText()) text->fontSize = fit.rule.height * 0.6f;
    if (auto* image = rule->GetObject().GetImage())
      image->sprite = platform::Sprite::Rounded(fit.border * 1.6f);
  }
  // The board section spans the window; the frame in it, the layers inside the frame's border.
  if (boardSection) {
    boardSection->SetLocalPosition(0, -fit.boardTop);
    boardSection->SetSize(fitted_.x, fit.cursorRoom + fit.frame.height);
  }
  if (frame) {
    frame->SetLocalPosition(fit.frame.x, -fit.cursorRoom);
    frame->SetSize(fit.frame.width, fit.frame.height);
    if (auto* image = frame->GetObject().GetImage()) {
      image->sprite = platform::Sprite::Rounded(fit.border * 1.6f);
    }
  }
  for (Engine::UI::Board::UIBoardGenerate* layer : layers) {
    if (!layer) continue;
    layer->Rect().SetLocalPosition(fit.border, -fit.border);
    FitLayer(*layer);
  }
  GetRuntime().MarkLayoutDirty();
}

// A layer of rows one pitch apart, each row of square cells one pitch apart: the rows are
// (pitch x columns, pitch - space), their cells (pitch - space) square with half a gap either side.
void BoardFit::FitLayer(Engine::UI::Board::UIBoardGenerate& layer) const {
  const BoardFitLayout& fit = layout_;
  const float gap = static_cast<float>(fit.space);
  const float width = fit.pitch * static_cast<float>(std::max(columns, 1));
  layer.space = fit.space;
  layer.Rect().SetSize(width, fit.pitch * static_cast<float>(std::max(rows, 1)));
  platform::Object& o = layer.GetObject();
  // The fit runs once before the layers are built, and then over every row they hold.
  KOLUMO_ASSERT(o.ChildCount() == 0 || static_cast<int32_t>(o.ChildCount()) == rows,
                "a layer holds one row per row of the board");
  if (auto* group = o.GetLayoutGroup()) {
    group->spacing = gap;
    group->padding = {0, 0, gap * 0.5f, 0};
  }
  const float cell = fit.Cell();
  for (std::size_t r = 0; r < o.ChildCount(); ++r) {
    platform::Object& row = o.Child(r);
    KOLUMO_ASSERT(static_cast<int32_t>(row.ChildCount()) == columns,
                  "a row holds one cell per column");
    row.Rect().SetSize(width, cell);
    if (auto* group = row.GetLayoutGroup()) {
      group->spacing = gap;
      group->padding = {gap * 0.5f, gap * 0.5f, 0, 0};
    }
    for (std::size_t c = 0; c < row.ChildCount(); ++c) {
      platform::Object& slot = row.Child(c);
      // The move numbers follow the cell's size.
      for (std::size_t k = 0; k < slot.ChildCount(); ++k) {
        if (platform::Text* number = slot.Child(k).GetText())
          number->fontSize = cell * sizes.numberShare;
      }
      if (platform::BoxCollider2D* box = slot.GetCollider()) {
        box->size = {fit.pitch, fit.pitch};
        box->offset = {cell * 0.5f, -cell * 0.5f};
      }
    }
  }
}

}  // namespace Engine::Scene::Match
