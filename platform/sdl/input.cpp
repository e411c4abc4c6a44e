/*
 * Translates SDL's mouse, touch and key events into the game's own, keeping no state between
 * calls. A pointer event takes two steps: ToPointer() filters it and scales it to renderer pixels,
 * then QueuePointer() maps it to the canvas and hands it to the runtime. PixelToWindow() goes the
 * other way. The caller supplies the window metrics, so they must match the window's current size.
 */
#include "platform/sdl/input.h"

#include <cmath>

namespace platform::sdl {

namespace {

// In a window 540 wide with 1080 output pixels, x = 100 becomes 200. The window size divides, so
// it must not be zero.
float ScaleX(float x, const WindowMetrics& m) {
  return x * static_cast<float>(m.pixel_w) / static_cast<float>(m.window_w);
}
float ScaleY(float y, const WindowMetrics& m) {
  return y * static_cast<float>(m.pixel_h) / static_cast<float>(m.window_h);
}

}  // namespace

std::optional<PointerEvent> ToPointer(const SDL_Event& event, const WindowMetrics& m) {
  PointerEvent out;
  switch (event.type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      // Releases are filtered like presses, so letting go of the right button cannot end a drag
      // made with the left.
      if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT)
        return std::nullopt;
      out.phase =
          event.type == SDL_MOUSEBUTTONDOWN ? PointerEvent::Phase::Down : PointerEvent::Phase::Up;
      out.x = ScaleX(static_cast<float>(event.button.x), m);
      out.y = ScaleY(static_cast<float>(event.button.y), m);
      return out;
    case SDL_MOUSEMOTION:
      // Motion carries a mask of the buttons held, not a single button, hence the bit test.
      if (event.motion.which == SDL_TOUCH_MOUSEID || !(event.motion.state & SDL_BUTTON_LMASK))
        return std::nullopt;
      out.phase = PointerEvent::Phase::Move;
      out.x = ScaleX(static_cast<float>(event.motion.x), m);
      out.y = ScaleY(static_cast<float>(event.motion.y), m);
      return out;
    case SDL_FINGERDOWN:
    case SDL_FINGERUP:
    case SDL_FINGERMOTION:
      if (event.tfinger.touchId == SDL_MOUSE_TOUCHID) return std::nullopt;
      out.phase = event.type == SDL_FINGERDOWN ? PointerEvent::Phase::Down
                  : event.type == SDL_FINGERUP ? PointerEvent::Phase::Up
                                               : PointerEvent::Phase::Move;
      // Finger positions are fractions of the window.
      out.x = event.tfinger.x * static_cast<float>(m.pixel_w);
      // Only the pixel size matters for a finger: 0.5 of an output 1920 high is 960.
      out.y = event.tfinger.y * static_cast<float>(m.pixel_h);
      // Finger ids are small numbers per device; keep them clear of the mouse's 0.
      out.pointer = static_cast<std::int64_t>(event.tfinger.fingerId) + 1;
      return out;
    default:
      return std::nullopt;
  }
}

void QueuePointer(const PointerEvent& event, Runtime& runtime) {
  const Vector2 point = runtime.GetCanvas().PixelToCanvas({event.x, event.y});
  const int id = static_cast<int>(event.pointer);
  switch (event.phase) {
    case PointerEvent::Phase::Down:
      runtime.PointerDown(point, id);
      break;
    case PointerEvent::Phase::Move:
      runtime.PointerMove(point, id);
      break;
    case PointerEvent::Phase::Up:
      runtime.PointerUp(point, id);
      break;
  }
}

std::optional<platform::KeyEvent> ToKey(const SDL_Event& event) {
  if (event.type != SDL_KEYDOWN && event.type != SDL_KEYUP) return std::nullopt;
  platform::KeyEvent out;
  out.down = event.type == SDL_KEYDOWN;
  out.repeat = event.key.repeat != 0;
  out.name = SDL_GetKeyName(event.key.keysym.sym);
  // The modifiers come from the event itself, so they are those held when the key moved, even if
  // the event is handled later.
  const Uint16 mod = event.key.keysym.mod;
  out.shift = (mod & KMOD_SHIFT) != 0;
  out.control = (mod & KMOD_CTRL) != 0;
  out.alt = (mod & KMOD_ALT) != 0;
  // SDL gives an empty name to a key it has no name for. The name is all that identifies a key
  // here, so such an event is dropped.
  if (out.name.empty()) return std::nullopt;
  return out;
}

// Rounds to the nearest whole coordinate, so a trip there and back can shift a point: at two
// pixels per unit, 201 becomes 101, which ToPointer() turns into 202.
SDL_Point PixelToWindow(float x, float y, const WindowMetrics& m) {
  return {static_cast<int>(std::lround(x * static_cast<float>(m.window_w) / m.pixel_w)),
          static_cast<int>(std::lround(y * static_cast<float>(m.window_h) / m.pixel_h))};
}

}  // namespace platform::sdl
