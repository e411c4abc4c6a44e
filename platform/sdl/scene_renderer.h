// platform/sdl/scene_renderer.h - draws the runtime's scene with the shape and text caches.
//
// Items come from platform::ForEachDrawn in tree order (inactive and fully transparent subtrees
// already left out), turned into window pixels by platform::PixelFrame with this renderer's
// fonts; each is an image, then its text, at the alpha of its groups times its own. Rectangles
// have their edges rounded, so neighbouring cells tile without gaps or overlaps. The frame loop
// resolves a frame once, compares it with the one shown (platform::DrawnFrame) and draws the
// same PixelFrame only when it differs. Main thread only.
#pragma once

#include <SDL.h>

#include <chrono>
#include <string>

#include "platform/drawn_frame.h"
#include "platform/math.h"
#include "platform/runtime.h"
#include "platform/sdl/shape_cache.h"
#include "platform/sdl/text_cache.h"

namespace platform::sdl {

struct DrawStats {
  int images = 0;
  int texts = 0;
};

class SceneRenderer {
 public:
  SceneRenderer(SDL_Renderer* renderer, const std::string& assets_folder);

  bool Check(std::string& error) { return text_.Check(error); }

  // The runtime's scene in pixels, with the text sizes of this renderer's fonts.
  void Resolve(const Runtime& runtime, Color background, PixelFrame& frame);
  // Clears to the frame's background and draws its items.
  DrawStats Draw(const PixelFrame& frame);
  // Clears to black and draws, invisibly, one of each kind of thing a frame draws (a blended
  // fill, a shape, a text), so that a driver that sets up each on its first use does so now.
  void WarmUp();
  // Makes the textures the frame's items need, drawing nothing, so that drawing it later only
  // blits: a new scene's caches are filled in frames of their own. Stops once `until` has passed
  // (after the item under way); true when every item has what it needs. Items already prepared
  // cost a cache look-up, so calling it again on the next frame's items goes on where it stopped.
  bool Prepare(const PixelFrame& frame, std::chrono::steady_clock::time_point until =
                                            std::chrono::steady_clock::time_point::max());
  // Both: clears the frame to `background` and draws every item of the runtime's scene.
  DrawStats Draw(const Runtime& runtime, Color background = {0, 0, 0, 1});

  // Frees cached textures that went unused for a while; call once per presented frame.
  void EndFrame();

  ShapeCache& Shapes() { return shapes_; }
  TextCache& Texts() { return text_; }

 private:
  SDL_Renderer* renderer_;
  ShapeCache shapes_;
  TextCache text_;
  PixelFrame scratch_;  // for Draw(runtime, background)
};

// Window pixels of a canvas rectangle, edges rounded.
SDL_Rect PixelRect(const Canvas& canvas, const platform::Rect& rect);

// A color with alpha multiplied by `alpha`, as 8-bit channels.
Rgba ToRgba(const Color& color, float alpha);

}  // namespace platform::sdl
