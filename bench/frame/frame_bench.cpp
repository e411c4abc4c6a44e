// Frame benchmarks of the platform layer with the game's bus.
//
// The scene is what the match screen holds at its largest, rounded up: 1,600 cells in rows made
// from prefabs by layout groups, each cell with an image, a group, an animator at rest and a
// component that subscribes to the bus when it starts and filters events by its row and column,
// as the slots do. Allocations are counted by replacing the global operator new.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/frame/alloc_counter.h"
#include "core/main.h"
#include "platform/headless_driver.h"
#include "platform/platform.h"

namespace {

using App::Events;
using platform::Object;

constexpr int ROWS = 40;
constexpr int COLUMNS = 40;  // 1,600 cells

// A slot's share of the work: compare a few integers, change its group when the event is its own.
class Cell : public platform::Component {
 public:
  int row = 0;
  int column = 0;
  int turn = 0;
  int updates = 0;
  platform::CanvasGroup* canvas = nullptr;

  void Start() override { App::Main::Subscribe(App::Handler::Of<&Cell::Handlers>(this)); }
  void OnDestroy() override { App::Main::Unsubscribe(App::Handler::Of<&Cell::Handlers>(this)); }
  // The colored component's per-frame check: one comparison when nothing changed.
  void Update() override {
    if (seen_ != generation) {
      seen_ = generation;
      ++updates;
    }
  }
  void Handlers(Events e, const App::Payload& p) {
    if (e != Events::Slot_Put) return;
    turn = std::any_cast<int32_t>(p[3]);
    if (std::any_cast<int32_t>(p[0]) == row && std::any_cast<int32_t>(p[1]) == column)
      canvas->alpha = 1;
  }

  static inline int generation = 0;

 private:
  int seen_ = -1;
};

std::shared_ptr<const platform::AnimatorController> SlotLook() {
  using P = platform::AnimatedProperty;
  platform::AnimatorController c;
  c.states = {{"PieceNoHighlight", {{"", P::Scale, {1, 1}, {1, 1}, false, 0, 0}}, false, {}},
              {"Highlight", {{"", P::Scale, {1, 1}, {1.2f, 1.2f}, false, 0, 0.3f}}, false, {}}};
  c.transitions = {{"", "Highlight", "Show"}, {"", "PieceNoHighlight", "Hide"}};
  return platform::MakeController(std::move(c));
}

void BuildBoard(platform::Scene& scene) {
  static const auto look = SlotLook();
  const platform::Prefab cell("Cell", [](Object& root) {
    auto& image = root.AddComponent<platform::Image>();
    image.sprite = platform::Sprite::Circle();
    auto& group = root.AddComponent<platform::CanvasGroup>();
    group.alpha = 0;
    root.AddComponent<platform::Animator>().controller = look;
    root.AddComponent<Cell>().canvas = &group;
  });
  const platform::Prefab row("Row", [](Object& root) {
    auto& cells = root.AddComponent<platform::HorizontalLayoutGroup>();
    cells.childControlWidth = cells.childForceExpandWidth = cells.childControlHeight = true;
    cells.spacing = 2;
  });
  Object& board = scene.CreateObject("Board");
  board.Rect().SetSize(1080, 1080);
  board.Rect().SetLocalPosition(0, -400);
  auto& rows = board.AddComponent<platform::VerticalLayoutGroup>();
  rows.childControlWidth = true;
  for (int r = 0; r < ROWS; ++r) {
    Object& line = row.Instantiate(board);
    line.Rect().SetSize(1080, 1080.0f / ROWS - 2);
    for (int c = 0; c < COLUMNS; ++c) {
      Cell* slot = cell.Instantiate(line).GetComponent<Cell>();
      slot->row = r;
      slot->column = c;
    }
  }
}

// A driver with the board loaded and started.
struct Board {
  Board() {
    driver.Register("Board", BuildBoard);
    driver.Load("Board");
    driver.Step();
  }
  platform::HeadlessDriver driver;
};

void BM_OneEventToEveryCell(benchmark::State& state) {
  Board board;
  const App::Payload payload{int32_t{20}, int32_t{20}, int32_t{1}, int32_t{7}};
  for (auto _ : state)
    App::Main::Handle(Events::Slot_Put, payload);
  state.counters["handlers"] = static_cast<double>(App::Main::Handlers().size());
  state.counters["per handler ns"] = benchmark::Counter(
      static_cast<double>(state.iterations()) * ROWS * COLUMNS,
      benchmark::Counter::kIsRate | benchmark::Counter::kInvert, benchmark::Counter::kIs1000);
}
BENCHMARK(BM_OneEventToEveryCell)->Unit(benchmark::kMicrosecond);

void BM_FrameOfUpdates(benchmark::State& state) {
  Board board;
  const long long before = kolumo_bench::AllocationCount();
  for (auto _ : state)
    board.driver.Step();
  state.counters["allocs/frame"] = static_cast<double>(kolumo_bench::AllocationCount() - before) /
                                   static_cast<double>(state.iterations());
  state.counters["components"] = static_cast<double>(board.driver.GetRuntime().LiveComponents());
}
BENCHMARK(BM_FrameOfUpdates)->Unit(benchmark::kMicrosecond);

void BM_FrameWithAThemeChange(benchmark::State& state) {
  Board board;
  for (auto _ : state) {
    ++Cell::generation;  // every cell repaints once
    board.driver.Step();
  }
}
BENCHMARK(BM_FrameWithAThemeChange)->Unit(benchmark::kMicrosecond);

void BM_FrameWithAMoveAndAHighlight(benchmark::State& state) {
  Board board;
  platform::Animator* mark =
      board.driver.Find("Board")->Child(20).Child(20).GetComponent<platform::Animator>();
  const App::Payload payload{int32_t{20}, int32_t{20}, int32_t{1}, int32_t{7}};
  bool show = true;
  for (auto _ : state) {
    App::Main::Handle(Events::Slot_Put, payload);
    mark->SetTrigger(show ? "Show" : "Hide");
    show = !show;
    board.driver.Step();
  }
}
BENCHMARK(BM_FrameWithAMoveAndAHighlight)->Unit(benchmark::kMicrosecond);

void BM_DrawListWalk(benchmark::State& state) {
  Board board;
  long long items = 0;
  for (auto _ : state) {
    platform::ForEachDrawn(board.driver.GetRuntime(),
                           [&](const platform::DrawItem& item) { items += item.alpha > 0; });
  }
  benchmark::DoNotOptimize(items);
}
BENCHMARK(BM_DrawListWalk)->Unit(benchmark::kMicrosecond);

void BM_TapHitTest(benchmark::State& state) {
  Board board;
  const platform::Runtime& runtime = board.driver.GetRuntime();
  for (auto _ : state)
    benchmark::DoNotOptimize(runtime.HitTest({540, -940}));
}
BENCHMARK(BM_TapHitTest)->Unit(benchmark::kMicrosecond);

void BM_FullLayout(benchmark::State& state) {
  Board board;
  platform::Runtime& runtime = board.driver.GetRuntime();
  const long long before = kolumo_bench::AllocationCount();
  for (auto _ : state) {
    runtime.MarkLayoutDirty();  // as a window resize does
    runtime.EnsureLayout();
  }
  state.counters["allocs"] = static_cast<double>(kolumo_bench::AllocationCount() - before) /
                             static_cast<double>(state.iterations());
}
BENCHMARK(BM_FullLayout)->Unit(benchmark::kMicrosecond);

void BM_BuildAndStartTheBoard(benchmark::State& state) {
  for (auto _ : state) {
    platform::HeadlessDriver driver;
    driver.Register("Board", BuildBoard);
    driver.Load("Board");
    benchmark::DoNotOptimize(driver.Find("Board")->Child(0).Child(0).Rect().Width());
  }
}
BENCHMARK(BM_BuildAndStartTheBoard)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
