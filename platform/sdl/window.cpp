#include "platform/sdl/window.h"

#include <SDL_ttf.h>

#include <cstring>

namespace platform::sdl {

Window::~Window() {
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (window_) SDL_DestroyWindow(window_);
  if (ttf_ready_) TTF_Quit();
  if (sdl_ready_) SDL_Quit();
}

bool Window::Open(const WindowOptions& options, std::string& error) {
  auto fail = [&](const std::string& what, const char* said) {
    error = what + ": " + (said && *said ? said : "no reason given") + ".";
    return false;
  };

  // Video driver and hints.
  if (options.offscreen) SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
  // A touch must not also arrive as a click, and a click not as a touch; input.h filters the
  // synthesized events, and these keep SDL from making most of them in the first place.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  SDL_SetHint(SDL_HINT_ORIENTATIONS, "Portrait PortraitUpsideDown LandscapeLeft LandscapeRight");

  // SDL and SDL2_ttf.
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    no_display_ = !options.offscreen;
    return fail("cannot start SDL's video", SDL_GetError());
  }
  sdl_ready_ = true;
  video_driver_ = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
  headless_ = video_driver_ == "offscreen" || video_driver_ == "dummy";
  // Without a display SDL falls back to a driver that shows nothing, and the program would run
  // unseen for ever: only --offscreen may ask for one.
  if (headless_ && !options.offscreen) {
    no_display_ = true;
    error = "SDL found no display and picked its \"" + video_driver_ + "\" video driver.";
    return false;
  }
  if (TTF_Init() != 0) return fail("cannot start SDL2_ttf", TTF_GetError());
  ttf_ready_ = true;
  if (headless_) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");

  // The window.
  Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (headless_) flags |= SDL_WINDOW_HIDDEN;
  window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                             options.width, options.height, flags);
  if (!window_)
    return fail("cannot open a " + std::to_string(options.width) + "x" +
                    std::to_string(options.height) + " window",
                SDL_GetError());

  // The renderer: hardware with vsync where there is one, else software.
  software_ = options.software || headless_;
  if (!software_) {
    Uint32 renderer_flags = SDL_RENDERER_ACCELERATED;
    if (options.vsync) renderer_flags |= SDL_RENDERER_PRESENTVSYNC;
    renderer_ = SDL_CreateRenderer(window_, -1, renderer_flags);
    if (!renderer_) {
      SDL_Log("kolumo: no hardware renderer (%s); drawing with the software renderer.",
              SDL_GetError());
      software_ = true;
    }
  }
  if (software_) {
    renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer_) return fail("cannot create SDL's software renderer", SDL_GetError());
  }
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(renderer_, &info) == 0) {
    renderer_name_ = info.name ? info.name : "";
    vsync_ = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
    software_ = software_ || (info.flags & SDL_RENDERER_SOFTWARE) != 0;
  }
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  return true;
}

WindowMetrics Window::Metrics() const {
  WindowMetrics m;
  SDL_GetWindowSize(window_, &m.window_w, &m.window_h);
  if (SDL_GetRendererOutputSize(renderer_, &m.pixel_w, &m.pixel_h) != 0) {
    m.pixel_w = m.window_w;
    m.pixel_h = m.window_h;
  }
  if (m.window_w <= 0) m.window_w = 1;
  if (m.window_h <= 0) m.window_h = 1;
  if (m.pixel_w <= 0) m.pixel_w = 1;
  if (m.pixel_h <= 0) m.pixel_h = 1;
  return m;
}

int Window::RefreshRate() const {
  SDL_DisplayMode mode;
  if (SDL_GetWindowDisplayMode(window_, &mode) == 0 && mode.refresh_rate > 0)
    return mode.refresh_rate;
  const int display = SDL_GetWindowDisplayIndex(window_);
  if (display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0) return mode.refresh_rate;
  return 0;
}

bool Window::ReadPixels(RgbImage& image, std::string& error) const {
  const WindowMetrics m = Metrics();
  image.width = m.pixel_w;
  image.height = m.pixel_h;
  image.rgb.assign(static_cast<std::size_t>(m.pixel_w) * m.pixel_h * 3, 0);
  if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGB24, image.rgb.data(),
                           m.pixel_w * 3) != 0) {
    error = std::string("cannot read the frame's pixels: ") + SDL_GetError() + ".";
    return false;
  }
  return true;
}

}  // namespace platform::sdl
