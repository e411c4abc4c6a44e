// bench/render/render_bench.cpp - milliseconds per frame of the SDL backend's drawing.
//
// The software renderer (what a machine without a GPU gets, and what offscreen runs use) draws
// the 15 x 15 board scene of board_scene.h into an offscreen window. A frame is: clear, every
// drawn item of the scene through the shape and text caches, present. The caches are warm, as
// they are from the second frame of a real run on.
//
//   render_bench                               the benchmarks
//   render_bench --screenshot FILE.png [full]  saves one frame of the scene (full: a real full
//                                              board instead of every layer shown) and exits
#include <benchmark/benchmark.h>

#include <chrono>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "bench/render/board_scene.h"
#include "platform/sdl/assets.h"
#include "platform/sdl/scene_renderer.h"
#include "platform/sdl/window.h"
#include "platform/services.h"

namespace {

using kolumo_bench::Fill;

// An offscreen window with the board scene loaded and laid out.
class Stage {
 public:
  bool Open(int width, int height, Fill fill, std::string& error) {
    platform::sdl::WindowOptions options;
    options.width = width;
    options.height = height;
    options.offscreen = true;
    options.software = true;
    if (!window_.Open(options, error)) return false;
    std::string assets;
    if (!platform::sdl::FindAssets(assets, error)) return false;
    renderer_ = std::make_unique<platform::sdl::SceneRenderer>(window_.renderer(), assets);
    if (!renderer_->Check(error)) return false;
    const auto m = window_.Metrics();
    screen_ = std::make_unique<platform::FakeScreen>(platform::PixelSize{m.pixel_w, m.pixel_h});
    screen_guard_ = std::make_unique<platform::ScopedService<platform::Screen>>(*screen_);
    runtime_ = std::make_unique<platform::Runtime>();
    kolumo_bench::RegisterBoardScene(*runtime_, fill);
    runtime_->LoadScene(kolumo_bench::BOARD_SCENE);
    // A second of frames: the overlay clears and the board settles; then the filling, and
    // another second for the pieces to land and the marks to appear.
    auto now = platform::Clock::Current().MonotonicNow();
    const auto frame = std::chrono::microseconds(16667);
    for (int i = 0; i < 60; ++i)
      runtime_->Step(now += frame);
    kolumo_bench::FillBoard(*runtime_, fill);
    for (int i = 0; i < 60; ++i)
      runtime_->Step(now += frame);
    runtime_->EnsureLayout();
    return true;
  }

  ~Stage() {
    runtime_.reset();  // the scene before the textures, the textures before the window
    renderer_.reset();
  }

  platform::sdl::DrawStats Draw() { return renderer_->Draw(*runtime_); }

  platform::sdl::DrawStats Frame() {
    const auto stats = Draw();
    SDL_RenderPresent(window_.renderer());
    renderer_->EndFrame();
    return stats;
  }

  platform::Runtime& GetRuntime() { return *runtime_; }
  platform::sdl::Window& GetWindow() { return window_; }

 private:
  platform::sdl::Window window_;
  std::unique_ptr<platform::sdl::SceneRenderer> renderer_;
  std::unique_ptr<platform::FakeScreen> screen_;
  std::unique_ptr<platform::ScopedService<platform::Screen>> screen_guard_;
  std::unique_ptr<platform::Runtime> runtime_;
};

void DrawFrame(benchmark::State& state, Fill fill, int width, int height, bool step) {
  Stage stage;
  std::string error;
  if (!stage.Open(width, height, fill, error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  for (int i = 0; i < 3; ++i)
    stage.Frame();  // warm the caches
  platform::sdl::DrawStats stats;
  for (auto _ : state) {
    if (step) stage.GetRuntime().Step();
    stats = stage.Frame();
  }
  state.counters["images"] = stats.images;
  state.counters["texts"] = stats.texts;
}

// The figure that counts: every cell of every layer at the default window size.
BENCHMARK_CAPTURE(DrawFrame, every_layer_540x960, Fill::EveryLayer, 540, 960, false)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(DrawFrame, full_board_540x960, Fill::FullBoard, 540, 960, false)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(DrawFrame, every_layer_step_540x960, Fill::EveryLayer, 540, 960, true)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
// The reference canvas size, one window pixel per unit: four times the pixels.
BENCHMARK_CAPTURE(DrawFrame, every_layer_1080x1920, Fill::EveryLayer, 1080, 1920, false)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(DrawFrame, full_board_1080x1920, Fill::FullBoard, 1080, 1920, false)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// Building the match scene at 15 x 15: the builder, the seven layers' 1,575 cells made when the
// controller starts, every component's start, and the first layout. No window is needed.
void BuildScene(benchmark::State& state) {
  platform::FakeScreen screen({540, 960});
  platform::ScopedService<platform::Screen> guard(screen);
  for (auto _ : state) {
    state.PauseTiming();
    auto runtime = std::make_unique<platform::Runtime>();
    kolumo_bench::RegisterBoardScene(*runtime, Fill::FullBoard);
    runtime->LoadScene(kolumo_bench::BOARD_SCENE);
    state.ResumeTiming();
    runtime->Step();
    runtime->EnsureLayout();
    state.PauseTiming();
    runtime.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BuildScene)->Unit(benchmark::kMillisecond)->UseRealTime();

// The color picker's field for a new hue: the pixels of the texture the shape cache makes once per
// hue (and size), at the field's size in a 360x640, a 1280x720 and a 2560x1440 window. A drag
// within the field makes none; one along the hue bar, one per new hue.
void PickerField(benchmark::State& state) {
  const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
  std::uint8_t hue = 0;
  for (auto _ : state) {
    auto pixels = platform::sdl::ShapePixels(platform::sdl::Shape::SaturationValue, w, h, 6, 0,
                                             {255, hue++, 0, 255});
    benchmark::DoNotOptimize(pixels.data());
  }
}
BENCHMARK(PickerField)
    ->Args({296, 155})
    ->Args({544, 200})
    ->Args({1000, 450})
    ->Unit(benchmark::kMillisecond);

int Screenshot(const char* file, Fill fill) {
  Stage stage;
  std::string error;
  platform::sdl::RgbImage image;
  if (!stage.Open(540, 960, fill, error)) {
    std::fprintf(stderr, "render_bench: %s\n", error.c_str());
    return 1;
  }
  stage.Frame();  // fills the caches, as the first frame of a run does
  stage.Draw();   // read before presenting, as the program's screenshots do
  if (!stage.GetWindow().ReadPixels(image, error) || !platform::sdl::WritePng(file, image, error)) {
    std::fprintf(stderr, "render_bench: %s\n", error.c_str());
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // The match screen keeps its match as it starts: in a folder of its own, not the working one.
  platform::TemporaryDataFolder data;
  platform::ScopedService<platform::DataFolder> in_data(data);
  if (argc >= 3 && std::strcmp(argv[1], "--screenshot") == 0)
    return Screenshot(argv[2], argc >= 4 && std::strcmp(argv[3], "full") == 0 ? Fill::FullBoard
                                                                              : Fill::EveryLayer);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
