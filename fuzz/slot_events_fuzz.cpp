// fuzz/slot_events_fuzz.cpp - any sequence of slot events, with any payloads, on a board view.
//
// A 3 x 3 board of slots in the six slot layers (plain, dim and highlight, for either piece), each
// with its group and a stone that shows the move number, hears events decoded from the input:
// mostly the slot events, some others, with payloads of the right shape or of any other (missing
// elements, other types, empty or stray cells, numbers off the board). Checked for every raise:
//   - it ends normally, or with the bad-payload error the bus lets end a raise (bad_any_cast,
//     out_of_range); nothing else escapes, nothing crashes;
//   - a raise that ends with that error leaves every slot exactly as it was;
//   - an event about one cell (put, highlight, clear, dim, undim) shows, hides or fills no slot of
//     another cell, and writes no other cell's move number.
#include <fuzzer/FuzzedDataProvider.h>

#include <any>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>
#include <typeinfo>
#include <vector>

#include "core/main.h"
#include "fuzz/fuzz_check.h"
#include "model/board.h"
#include "model/board_position.h"
#include "platform/headless_driver.h"
#include "platform/object.h"
#include "platform/ui.h"
#include "screens/match/slot.h"

namespace {

using App::Events;
using App::Payload;
using App::Piece;
using Engine::Scene::Match::BoardCell;
using Engine::Scene::Match::BoardCells;
using Engine::Scene::Match::BoardPosition;
using Kolumo::Slot;

constexpr int SIDE = 3;

struct SlotState {
  int32_t turn;
  bool isFilled;
  bool isHighlighted;
  float alpha;
  std::string number;
  bool operator==(const SlotState&) const = default;
};

struct Board {
  platform::HeadlessDriver driver;
  std::vector<Slot*> slots;

  Board() {
    driver.Register("Slots", [this](platform::Scene& scene) {
      platform::Object& root = scene.CreateObject("Board");
      for (Piece piece : {Piece::First, Piece::Second})
        for (int layer = 0; layer < 3; ++layer)
          for (int row = 0; row < SIDE; ++row)
            for (int column = 0; column < SIDE; ++column) {
              platform::Object& cell = root.CreateChild("Cell");
              cell.AddComponent<platform::CanvasGroup>();
              Slot& slot = cell.AddComponent<Slot>();
              slot.Init(row, column);
              slot.color = piece;
              slot.isDim = layer == 1;
              slot.isHighlight = layer == 2;
              slot.canvas = cell.GetComponent<platform::CanvasGroup>();
              platform::Object& stone = cell.CreateChild("Stone");
              stone.AddComponent<platform::Text>();
              slot.stone = &stone.AddComponent<App::Components::Stone>();
              slots.push_back(&slot);
            }
    });
    FUZZ_CHECK(driver.Load("Slots"), "the board of slots could not be built");
  }

  std::vector<SlotState> State() const {
    std::vector<SlotState> state;
    for (const Slot* s : slots)
      state.push_back({s->turn, s->isFilled, s->isHighlighted, s->canvas->alpha,
                       s->stone->GetObject().GetText()->text});
    return state;
  }
};

// The events a slot reads, then some it must leave alone.
constexpr Events EVENTS[] = {
    Events::Slot_Put,      Events::Slot_Highlight,     Events::Slot_Clear,
    Events::Slot_ClearAll, Events::Slot_Highlight_Win, Events::DimSlot,
    Events::UnDimSlot,     Events::UnDimSlotAll,       Events::Slot_Click,
    Events::Slot_Undo,     Events::Slot_PutWin,        Events::SlotColumn_Click,
};

int32_t Coordinate(FuzzedDataProvider& in) {
  // Mostly on the board, sometimes just off it, now and then anything.
  switch (in.ConsumeIntegralInRange(0, 7)) {
    case 0:
      return in.ConsumeIntegral<int32_t>();
    case 1:
      return in.ConsumeIntegralInRange(-1, SIDE);
    default:
      return in.ConsumeIntegralInRange(0, SIDE - 1);
  }
}

Piece APiece(FuzzedDataProvider& in) {
  return static_cast<Piece>(in.ConsumeIntegralInRange(0, 4));
}

BoardCell ACell(FuzzedDataProvider& in) {
  if (in.ConsumeIntegralInRange(0, 9) == 0) return nullptr;
  const int32_t row = Coordinate(in);
  const int32_t column = Coordinate(in);
  return std::make_shared<BoardPosition>(row, column, APiece(in), in.ConsumeBool());
}

std::any AnElement(FuzzedDataProvider& in) {
  switch (in.ConsumeIntegralInRange(0, 10)) {
    case 0:
    case 1:
    case 2:
      return Coordinate(in);
    case 3:
    case 4:
      return APiece(in);
    case 5:
      return ACell(in);
    case 6: {
      BoardCells cells(in.ConsumeIntegralInRange(0, 4));
      for (BoardCell& cell : cells)
        cell = ACell(in);
      return cells;
    }
    case 7:
      return static_cast<int64_t>(in.ConsumeIntegral<int32_t>());
    case 8:
      return std::string("7");
    case 9:
      return std::any();
    default:
      return in.ConsumeFloatingPoint<float>();
  }
}

// A payload of the event's own shape most of the time, so that the readers go past the first
// element; otherwise any elements.
Payload APayload(FuzzedDataProvider& in, Events e) {
  Payload p;
  if (in.ConsumeIntegralInRange(0, 3) != 0) {
    switch (e) {
      case Events::Slot_Put:
        p = {Coordinate(in), Coordinate(in), APiece(in), in.ConsumeIntegral<int32_t>()};
        break;
      case Events::Slot_Highlight:
      case Events::Slot_Clear:
        p = {Coordinate(in), Coordinate(in), APiece(in)};
        break;
      case Events::Slot_Highlight_Win: {
        BoardCells cells(in.ConsumeIntegralInRange(0, 5));
        for (BoardCell& cell : cells)
          cell = ACell(in);
        p = {cells};
        break;
      }
      case Events::DimSlot:
      case Events::UnDimSlot:
        p = {ACell(in)};
        break;
      default:
        break;
    }
    // Now and then one element is swapped for anything.
    if (!p.empty() && in.ConsumeIntegralInRange(0, 3) == 0)
      p[in.ConsumeIntegralInRange<std::size_t>(0, p.size() - 1)] = AnElement(in);
    return p;
  }
  p.resize(in.ConsumeIntegralInRange(0, 5));
  for (std::any& element : p)
    element = AnElement(in);
  return p;
}

// The one cell an event is about, when its payload names one that well.
bool CellOf(Events e, const Payload& p, int32_t& row, int32_t& column) {
  switch (e) {
    case Events::Slot_Put:
    case Events::Slot_Highlight:
    case Events::Slot_Clear:
      row = std::any_cast<int32_t>(p.at(0));
      column = std::any_cast<int32_t>(p.at(1));
      return true;
    case Events::DimSlot:
    case Events::UnDimSlot: {
      const BoardCell& cell = std::any_cast<const BoardCell&>(p.at(0));
      row = cell->row;
      column = cell->column;
      return true;
    }
    default:
      return false;
  }
}

// What a failing raise was, for the report.
void Describe(Events e, const Payload& p) {
  std::fprintf(stderr, "event %d with %zu elements:", static_cast<int>(e), p.size());
  for (const std::any& element : p) {
    if (element.type() == typeid(int32_t))
      std::fprintf(stderr, " %d", std::any_cast<int32_t>(element));
    else if (element.type() == typeid(Piece))
      std::fprintf(stderr, " piece %d", static_cast<int>(std::any_cast<Piece>(element)));
    else
      std::fprintf(stderr, " <%s>", element.type().name());
  }
  std::fprintf(stderr, "\n");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Board board;
  // Every input starts on an empty board.
  App::Main::Handle(Events::Slot_ClearAll);
  for (Slot* s : board.slots) {
    s->turn = 0;
    s->stone->GetObject().GetText()->text.clear();
  }

  FuzzedDataProvider in(data, size);
  for (int raises = 0; raises < 64 && in.remaining_bytes() > 0; ++raises) {
    const Events e = EVENTS[in.ConsumeIntegralInRange<std::size_t>(0, std::size(EVENTS) - 1)];
    const Payload p = APayload(in, e);
    const std::vector<SlotState> before = board.State();
    bool refused = false;
    try {
      App::Main::Handle(e, p);
    } catch (const std::bad_any_cast&) {
      refused = true;
    } catch (const std::out_of_range&) {
      refused = true;
    }
    const std::vector<SlotState> after = board.State();
    if (refused) {
      if (after != before) Describe(e, p);
      FUZZ_CHECK(after == before, "a slot event with a bad payload changed a slot");
      continue;
    }
    int32_t row = 0;
    int32_t column = 0;
    if (!CellOf(e, p, row, column)) continue;
    for (std::size_t i = 0; i < board.slots.size(); ++i) {
      const Slot& s = *board.slots[i];
      if (s.row == row && s.column == column) continue;
      const bool drawnAsBefore = after[i].alpha == before[i].alpha &&
                                 after[i].isFilled == before[i].isFilled &&
                                 after[i].number == before[i].number;
      if (!drawnAsBefore) Describe(e, p);
      FUZZ_CHECK(drawnAsBefore, "an event about one cell changed a slot of another cell");
    }
  }
  return 0;
}
