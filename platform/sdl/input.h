// platform/sdl/input.h - SDL input events as the pointer and key events of the game.
//
// A touch screen makes SDL report every touch twice: as a finger event and as a synthesized mouse
// event (and a mouse as synthesized fingers on some systems). Only the originals pass: finger
// events whose touch id is not SDL_MOUSE_TOUCHID and mouse events whose device is not
// SDL_TOUCH_MOUSEID. Positions are converted to window pixels (the renderer's output), which
// differ from SDL's window coordinates on high-DPI screens. What a press, a drag and a release
// mean (and when they make a tap) is the runtime's rule (runtime.h); this file only feeds it.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <optional>

#include "platform/component.h"
#include "platform/runtime.h"

namespace platform::sdl {

struct PointerEvent {
  enum class Phase {
    Down,
    Move,
    Up,
  };
  Phase phase = Phase::Down;
  float x = 0;  // window pixels
  float y = 0;
  std::int64_t pointer = 0;  // 0 for the mouse; the finger id otherwise
};

struct WindowMetrics {
  int window_w = 1, window_h = 1;  // SDL window coordinates
  int pixel_w = 1, pixel_h = 1;    // renderer output pixels
};

// The pointer event an SDL event stands for, or nothing when it is not one, is a duplicate of a
// touch (or of a mouse), or is a mouse button other than the left one. Mouse motion passes only
// while the left button is held.
std::optional<PointerEvent> ToPointer(const SDL_Event& event, const WindowMetrics& metrics);

// Queues a pointer event on the runtime at its canvas point (the canvas as laid out now), under
// a pointer id of its own: 0 for the mouse, the finger's id otherwise.
void QueuePointer(const PointerEvent& event, Runtime& runtime);

// A key event under SDL's key name ("Return", "U", "Left"), with the shift, control and alt keys
// held (either side), or nothing for other events.
std::optional<platform::KeyEvent> ToKey(const SDL_Event& event);

// SDL window coordinates of a window pixel, for pushing synthetic mouse events.
SDL_Point PixelToWindow(float x, float y, const WindowMetrics& metrics);

}  // namespace platform::sdl
