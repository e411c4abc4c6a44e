// Frame cost of the colored component.
//
// The scene: 1,600 themed elements (40 rows of 40, as the largest board rounded up), each an
// object with an image, a text and an App::Components::KColor naming a theme key for both. A
// theme change reaches them through the change counter only; an idle frame must cost each of
// them one comparison and allocate nothing.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "bench/frame/alloc_counter.h"
#include "core/defines.h"
#include "platform/headless_driver.h"
#include "platform/layout.h"
#include "platform/prefab.h"
#include "platform/ui.h"
#include "theme/color_registry.h"
#include "theme/colored_component.h"
#include "theme/setup_colors.h"

namespace {

using App::Components::KColor;
using platform::Object;

constexpr int ROWS = 40;
constexpr int COLUMNS = 40;

void BuildScreen(platform::Scene& scene) {
  const platform::Prefab element("Element", [](Object& root) {
    root.AddComponent<platform::Image>().sprite = platform::Sprite::Circle();
    root.AddComponent<platform::Text>().text = "7";
    KColor::AddTo(root, std::string(App::Defines::SLOT_BG_COLOR_KEY),
                  std::string(App::Defines::FIRST_STONE_TEXT_COLOR_KEY));
  });
  Object& screen = scene.CreateObject("Screen");
  screen.Rect().SetSize(1080, 1080);
  auto& rows = screen.AddComponent<platform::VerticalLayoutGroup>();
  rows.childControlWidth = rows.childControlHeight = rows.childForceExpandHeight = true;
  for (int r = 0; r < ROWS; ++r) {
    Object& row = screen.CreateChild("Row " + std::to_string(r));
    auto& cells = row.AddComponent<platform::HorizontalLayoutGroup>();
    cells.childControlWidth = cells.childForceExpandWidth = cells.childControlHeight = true;
    for (int c = 0; c < COLUMNS; ++c)
      element.Instantiate(row);
  }
}

struct Screen {
  Screen() {
    App::Settings::KColor::Clear();
    Kolumo::SetupColors::Load();
    KColor::refreshedGlobalIndex = 0;
    driver.Register("Screen", BuildScreen);
    driver.Load("Screen");
    driver.Step();
  }
  platform::HeadlessDriver driver;
};

void BM_IdleFrame(benchmark::State& state) {
  Screen screen;
  const long long before = kolumo_bench::AllocationCount();
  for (auto _ : state)
    screen.driver.Step();
  state.counters["allocs/frame"] = static_cast<double>(kolumo_bench::AllocationCount() - before) /
                                   static_cast<double>(state.iterations());
}
BENCHMARK(BM_IdleFrame)->Unit(benchmark::kMicrosecond);

void BM_FrameAfterAThemeChange(benchmark::State& state) {
  Screen screen;
  const KColor& probe = *screen.driver.Find("Screen/Row 0/Element")->GetComponent<KColor>();
  const std::uint64_t repaintsBefore = probe.Repaints();
  const long long before = kolumo_bench::AllocationCount();
  float red = 0;
  for (auto _ : state) {
    red = red > 0.9f ? 0 : red + 0.01f;
    App::Settings::KColor::Set(App::Defines::SLOT_BG_COLOR_KEY, {red, 0.2f, 0.4f, 1});
    ++KColor::refreshedGlobalIndex;  // every element repaints once
    screen.driver.Step();
  }
  state.counters["allocs/frame"] = static_cast<double>(kolumo_bench::AllocationCount() - before) /
                                   static_cast<double>(state.iterations());
  state.counters["repaints/element/frame"] =
      static_cast<double>(probe.Repaints() - repaintsBefore) /
      static_cast<double>(state.iterations());
}
BENCHMARK(BM_FrameAfterAThemeChange)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
