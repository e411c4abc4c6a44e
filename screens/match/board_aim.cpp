#include "screens/match/board_aim.h"

#include <string>

#include "core/main.h"
#include "platform/runtime.h"
#include "platform/ui.h"
#include "theme/colored_component.h"

namespace Engine::Scene::Match {

// ---- The faint piece ----------------------------------------------------------------------------

void AimPreview::Update() {
  const int32_t column = touch_ ? *touch_ : key_ ? *key_ : -1;
  const BoardHistory* history = match ? match->GetBoardHistory() : nullptr;
  const bool show = column >= 0 && fit && history && !history->history.empty() &&
                    match->Accepts(MatchAction::Drop) && column < fit->Layout().columns;
  shown_ = show ? column : -1;
  if (!show) {
    if (piece_ && piece_->ActiveSelf()) piece_->SetActive(false);
    return;
  }
  if (!piece_) {
    piece_ = &GetObject().CreateChild("Piece");
    piece_->Rect().SetIgnoreLayout(true);
    auto& image = piece_->AddComponent<platform::Image>();
    image.sprite = platform::Sprite::Circle();
    image.raycastTarget = false;
    piece_->AddComponent<platform::CanvasGroup>().alpha = faintAlpha;
    color_ = &App::Components::KColor::AddTo(*piece_, std::nullopt);
  }
  if (!piece_->ActiveSelf()) piece_->SetActive(true);
  // The mover's color, which changes with every turn.
  const bool first = history->GetLastBoard().Engine_GetBoardPiece() == App::Piece::First;
  const std::string_view key =
      first ? App::Defines::FIRST_STONE_COLOR_KEY : App::Defines::SECOND_STONE_COLOR_KEY;
  if (color_ && color_->imageColorKey != key) {
    color_->imageColorKey = std::string(key);
    color_->Refresh();
  }
  // Placed from the last fit, in canvas units from the top-left corner.
  const FitBox box = fit->Layout().AimAbove(column);
  piece_->Rect().SetSize(box.width, box.height);
  piece_->Rect().SetLocalPosition(box.x, -box.y);
}

// ---- Pointing with a finger or the mouse
// ---------------------------------------------------------

int32_t BoardAim::ColumnUnder(platform::Vector2 point) const {
  if (!fit) return -1;
  const BoardFitLayout& layout = fit->Layout();
  const float down = -point.y;  // the fit counts down from the top
  if (down < layout.boardTop || down > layout.frame.y + layout.frame.height) return -1;
  if (point.x < layout.frame.x || point.x > layout.frame.x + layout.frame.width) return -1;
  return layout.ColumnAt(point.x);
}

void BoardAim::OnPointerDown(const platform::PointerData& data) {
  if (!preview || !match || !match->Accepts(MatchAction::Drop)) return;
  aiming_ = true;
  preview->Aim(ColumnUnder(data.position));
}

void BoardAim::OnDrag(const platform::PointerData& data) {
  if (aiming_ && preview) preview->Aim(ColumnUnder(data.position));
}

void BoardAim::OnPointerUp(const platform::PointerData& data) {
  if (!aiming_) return;
  aiming_ = false;
  if (preview) preview->EndAim();
  // Released on the element pressed: a plain tap, which its cell plays when the click follows.
  if (GetRuntime().HitTest(data.position) == data.hit) return;
  const int32_t column = ColumnUnder(data.position);
  if (column < 0) return;  // off the board: cancelled
  App::Main::Handle(App::Events::SlotColumn_Click, App::Payload{int32_t{0}, column});
}

}  // namespace Engine::Scene::Match
