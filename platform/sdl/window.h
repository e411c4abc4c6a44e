// platform/sdl/window.h - the SDL window and renderer.
//
// Startup reads as sections: (1) video driver and hints, (2) SDL and SDL2_ttf, (3) the window,
// (4) the renderer. The window is resizable and high-DPI aware. The renderer is a hardware one
// with vsync where the system has one, and SDL's software renderer otherwise or when asked for.
// With the offscreen or dummy video driver (no display at all) the software renderer draws into
// the window's framebuffer; SDL_FRAMEBUFFER_ACCELERATION=0 keeps SDL from routing that through a
// second renderer, which costs 18 ms a frame.
#pragma once

#include <SDL.h>

#include <string>

#include "platform/sdl/input.h"
#include "platform/sdl/png.h"

namespace platform::sdl {

struct WindowOptions {
  std::string title = "Kolumo";
  int width = 540;  // SDL window coordinates
  int height = 960;
  bool offscreen = false;  // no display: SDL's offscreen video driver
  bool software = false;   // SDL's software renderer even where a hardware one exists
  bool vsync = true;
};

class Window {
 public:
  Window() = default;
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // Runs the startup sections. On failure returns false with what SDL said in `error`; whatever
  // was set up is torn down by the destructor. Without `offscreen`, SDL's offscreen and dummy
  // drivers are refused: no_display() then tells the failure apart.
  bool Open(const WindowOptions& options, std::string& error);
  bool no_display() const { return no_display_; }

  SDL_Window* sdl_window() const { return window_; }
  SDL_Renderer* renderer() const { return renderer_; }

  // Window coordinates and renderer output pixels, read fresh (the window may have been resized).
  WindowMetrics Metrics() const;

  const std::string& renderer_name() const { return renderer_name_; }
  const std::string& video_driver() const { return video_driver_; }
  bool software() const { return software_; }
  bool vsync() const { return vsync_; }
  bool headless() const { return headless_; }  // offscreen or dummy driver

  // The refresh rate of the display the window is on, in hertz; 0 when SDL cannot tell
  // (offscreen, some virtual displays).
  int RefreshRate() const;

  // Reads the frame drawn so far (call before Present).
  bool ReadPixels(RgbImage& image, std::string& error) const;

 private:
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  bool sdl_ready_ = false;
  bool ttf_ready_ = false;
  bool software_ = false;
  bool vsync_ = false;
  bool headless_ = false;
  bool no_display_ = false;
  std::string renderer_name_;
  std::string video_driver_;
};

}  // namespace platform::sdl
