/*
 * Detects whether the picture differs from the last one read, and works out how long to rest
 * before the next frame. DrawnFrame walks the draw list once per call, comparing each entry with a
 * kept copy and overwriting the copies that differ, so comparing and updating are one pass.
 * FramePacer turns the times and flags it is given into a Wait and reads no clock itself. The two
 * share no state.
 */
#include "platform/sdl/frame_loop.h"

#include <algorithm>

#include "platform/draw.h"
#include "platform/runtime.h"

namespace platform::sdl {

// ---- DrawnFrame -----------------------------------------------------------------------------

bool DrawnFrame::Same(const Item& kept, const DrawItem& now) {
  // Presence of an image and a text is compared here, so the blocks below run only when the kept
  // item has that part too.
  if (kept.object != now.object || !(kept.rect == now.rect) || kept.alpha != now.alpha ||
      kept.rotation != now.rotation || kept.image != (now.image != nullptr) ||
      kept.text != (now.text != nullptr))
    return false;
  if (const Image* image = now.image) {
    if (!(kept.image_color == image->color) || kept.shape != image->sprite.shape ||
        kept.corner != image->sprite.cornerRadius || kept.thickness != image->sprite.thickness ||
        kept.icon != image->sprite.icon)
      return false;
  }
  if (const Text* text = now.text) {
    if (kept.string != text->text || kept.font_size != text->fontSize ||
        !(kept.text_color == text->color) || kept.alignment != text->alignment ||
        kept.bold != text->bold || kept.wrap != text->wrap)
      return false;
  }
  return true;
}

// The fields of an absent image or text keep old values. That is harmless because Same() rejects a
// differing presence flag before reading them.
void DrawnFrame::Keep(Item& kept, const DrawItem& now) {
  kept.object = now.object;
  kept.rect = now.rect;
  kept.alpha = now.alpha;
  kept.rotation = now.rotation;
  kept.image = now.image != nullptr;
  kept.text = now.text != nullptr;
  if (const Image* image = now.image) {
    kept.image_color = image->color;
    kept.shape = image->sprite.shape;
    kept.corner = image->sprite.cornerRadius;
    kept.thickness = image->sprite.thickness;
    kept.icon = image->sprite.icon;
  }
  if (const Text* text = now.text) {
    kept.string = text->text;
    kept.font_size = text->fontSize;
    kept.text_color = text->color;
    kept.alignment = text->alignment;
    kept.bold = text->bold;
    kept.wrap = text->wrap;
  }
}

bool DrawnFrame::Changed(const Runtime& runtime, Color background) {
  bool changed = !valid_;
  const Vector2 pixels = runtime.GetCanvas().PixelSize();
  if (!(pixels == pixel_size_) || !(background == background_)) changed = true;
  pixel_size_ = pixels;
  background_ = background;
  std::size_t i = 0;
  // The walk goes on after the first difference, since every kept item must match this list before
  // the next call.
  ForEachDrawn(runtime, [&](const DrawItem& item) {
    if (i == items_.size()) items_.emplace_back();
    // Slots from count_ up are leftovers of a longer earlier list and count as new, whatever they
    // hold.
    if (i >= count_ || !Same(items_[i], item)) {
      changed = true;
      Keep(items_[i], item);
    }
    ++i;
  });
  // Catches a list that only lost its tail: five items, then the first three unchanged, ends with
  // i = 3 against count_ = 5.
  if (i != count_) changed = true;
  count_ = i;
  valid_ = true;
  return changed;
}

// ---- FramePacer -----------------------------------------------------------------------------

FramePacer::Wait FramePacer::After(const Frame& frame) {
  // The beat: the frame after this one is due a period after the last was due. A frame more than
  // a few periods late, or the first after a sleep, starts a new beat from its own start.
  if (!on_beat_ || frame.start - beat_ > 4 * period_)
    beat_ = frame.start + period_;
  else
    beat_ += period_;
  // With a 16 ms period and a beat due at 100, a frame starting at 103 moves the beat to 116, not
  // 119. One starting at 170 is more than 64 late, so its beat becomes 186.
  Wait wait;
  wait.not_before = beat_;
  if (frame.moving) {
    on_beat_ = true;
    if (frame.present_blocked) {
      wait.now = true;
      return wait;
    }
    wait.until = beat_;
    return wait;
  }
  // Makes the next frame start a new beat, however short the sleep was.
  on_beat_ = false;
  wait.for_events = true;
  // A call due before the beat waits for it: with the beat at 116, a call at 105 wakes the loop at
  // 116, one at 500 at 500.
  wait.until = frame.next_call ? std::max(*frame.next_call, beat_) : TimePoint::max();
  return wait;
}

// The range check also keeps zero out of the division. 144 Hz gives 6,944,444 ns.
FramePacer::Duration RefreshPeriod(int hertz) {
  if (hertz < 20 || hertz > 1000) hertz = 60;
  return std::chrono::duration_cast<FramePacer::Duration>(std::chrono::nanoseconds(1'000'000'000) /
                                                          hertz);
}

}  // namespace platform::sdl
