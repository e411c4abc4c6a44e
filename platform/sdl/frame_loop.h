// platform/sdl/frame_loop.h - when the backend steps, draws and sleeps.
//
// A still screen must cost next to nothing, so the backend presents a frame only when what it
// shows changed, and between frames it sleeps until something can change: the display's next
// refresh while anything moves or updates by itself, else the next input event or delayed call.
//
//   DrawnFrame   what a frame shows, read from the draw list (platform/draw.h) and compared with
//                the frame presented last. This sees every change that reaches the screen (a
//                text, a color, a layout, an object switched on or off, a tween) without a hook in
//                each setter.
//   FramePacer   the pure timing rule: given how the frame went, how to wait for the next one.
//
// Neither includes SDL; both are main-thread objects of one backend loop.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/math.h"
#include "platform/ui.h"

namespace platform {
class Runtime;
struct DrawItem;
}  // namespace platform

namespace platform::sdl {

class DrawnFrame {
 public:
  // Reads the runtime's draw list, with the canvas's pixel size and `background`, and keeps it;
  // true when it differs from what was read last (always the first time and after Invalidate).
  // Allocates only when a text or icon name grows or the list gets longer.
  bool Changed(const Runtime& runtime, Color background);
  // The next Changed() reports a change: the window was exposed or resized, the renderer lost
  // its textures, a screenshot drew over the frame.
  void Invalidate() { valid_ = false; }
  std::size_t Items() const { return count_; }

 private:
  struct Item {
    const Object* object = nullptr;
    platform::Rect rect;
    float alpha = 0;
    float rotation = 0;
    bool image = false;
    Color image_color;
    SpriteShape shape = SpriteShape::Rect;
    float corner = 0;
    float thickness = 0;
    std::string icon;
    bool text = false;
    std::string string;
    float font_size = 0;
    Color text_color;
    TextAnchor alignment = TextAnchor::MiddleCenter;
    bool bold = false;
    bool wrap = false;
  };
  static bool Same(const Item& kept, const DrawItem& now);
  static void Keep(Item& kept, const DrawItem& now);

  std::vector<Item> items_;
  std::size_t count_ = 0;
  Vector2 pixel_size_;
  Color background_;
  bool valid_ = false;
};

class FramePacer {
 public:
  using SteadyClock = std::chrono::steady_clock;
  using TimePoint = SteadyClock::time_point;
  using Duration = SteadyClock::duration;

  explicit FramePacer(Duration period = std::chrono::nanoseconds(1'000'000'000 / 60))
      : period_(period) {}
  // One refresh of the display: the shortest time from one frame to the next.
  void SetPeriod(Duration period) { period_ = period; }
  Duration Period() const { return period_; }

  struct Frame {
    TimePoint start;                     // when the frame began
    bool moving = false;                 // something changes by itself: a tween, updates, a load
    bool present_blocked = false;        // presenting waited for the display's refresh
    std::optional<TimePoint> next_call;  // the earliest delayed call, if any
  };

  struct Wait {
    // Run the next frame at once (presenting already waited for the refresh).
    bool now = false;
    // Otherwise wake for an input event, or at `until` without one (TimePoint::max(): only an
    // event), when `for_events`; sleep to `until` whatever comes when not.
    bool for_events = false;
    TimePoint until{};
    // Never start the next frame before this: one frame a refresh, however fast input comes.
    TimePoint not_before{};
  };

  // How to wait after `frame`. While things move, frames come one a refresh, on a steady beat
  // that a late frame does not shift (one far behind, after a stall or a sleep, starts a new beat).
  // When nothing moves, the loop sleeps until input or the next delayed call.
  Wait After(const Frame& frame);

  // Whether a present that took `took` waited for the display (vsync that really blocks): a
  // quarter of a refresh or more. The software renderer claims vsync and returns at once.
  bool Blocked(Duration took) const { return took >= period_ / 4; }

 private:
  Duration period_;
  TimePoint beat_{};  // when the frame after the last one is due
  bool on_beat_ = false;
};

// The refresh period of a display running at `hertz` (60 when unknown or implausible).
FramePacer::Duration RefreshPeriod(int hertz);

}  // namespace platform::sdl
