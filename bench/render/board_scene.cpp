#include "bench/render/board_scene.h"

#include <cstdint>

#include "core/main.h"
#include "model/board.h"
#include "model/match_settings.h"
#include "platform/platform.h"
#include "screens/match/match_scene.h"
#include "screens/match/slot.h"

namespace kolumo_bench {

namespace {

using App::Events;
using App::Piece;

// Every slot shown, every piece numbered, every mark on.
void ShowEverySlot(platform::Object& o) {
  if (auto* slot = o.GetComponent<Kolumo::Slot>()) {
    slot->Show();
    if (slot->isHighlight) slot->Highlight();
    if (slot->stone) slot->stone->Refresh(slot->row * BOARD_SIZE + slot->column + 1, false, false);
  }
  for (std::size_t i = 0; i < o.ChildCount(); ++i)
    ShowEverySlot(o.Child(i));
}

// A full board whose columns alternate their pieces in pairs of rows, so that no line of seven
// forms by itself; the line of the last move is marked as a win.
Piece PieceAt(int row, int column) {
  return ((row / 2) + column) % 2 == 0 ? Piece::First : Piece::Second;
}

}  // namespace

void RegisterBoardScene(platform::Runtime& runtime, Fill) {
  using Settings = Engine::Scene::MatchSetup::MatchSetupSettings;
  Settings::boardHeight = App::BoardHeight::BOARD_HEIGHT_15;
  Settings::boardWidth = App::BoardWidth::BOARD_WIDTH_15;
  Settings::winRow = App::WinRow::Row_7;
  Settings::Opponent = App::Opponent::Human;
  runtime.RegisterScene(BOARD_SCENE, kolumo_scenes::BuildMatch);
}

void FillBoard(platform::Runtime& runtime, Fill fill) {
  if (fill == Fill::EveryLayer) {
    for (std::size_t i = 0; i < runtime.RootCount(); ++i)
      ShowEverySlot(runtime.Root(i));
    return;
  }
  int32_t turn = 1;
  for (int32_t column = 0; column < BOARD_SIZE; ++column)
    for (int32_t row = BOARD_SIZE - 1; row >= 0; --row)
      App::Main::Handle(Events::Slot_Put, {row, column, PieceAt(row, column), turn++});
  Engine::Scene::Match::BoardCells line;
  for (int32_t column = 4; column < 11; ++column)
    line.push_back(
        std::make_shared<Engine::Scene::Match::BoardPosition>(7, column, Piece::First, false));
  App::Main::Handle(Events::Slot_Highlight_Win, {line});
}

}  // namespace kolumo_bench
