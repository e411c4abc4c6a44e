// platform/tree_dump.h - the scene tree as JSON, for scripts and tests.
//
// What the script step `dump FILE.json` writes and the headless driver's Dump() returns: the
// scene's name, the window's size in pixels, and every object in drawing order, one a line:
//   {"path":"Menu/Play", "active":true, "rect":{"x":..,"y":..,"width":..,"height":..},
//    "text":"Play", "control":true, "tappable":true}
// The rectangle is in window pixels (y down), its edges rounded as the backend draws them.
// "text" is there when the object has a Text; "control" is true for an object with an enabled
// platform::Selectable (selectable.h); "tappable" says whether a tap at the object's tap point
// reaches it or a descendant (Runtime::TapPointOf), and "why" says why not.
#pragma once

#include <string>

#include "platform/math.h"
#include "platform/runtime.h"

namespace platform {

// A canvas rectangle in window pixels, y down, its edges rounded to whole pixels (so that
// neighbouring cells tile without gaps).
struct PixelBox {
  int x = 0, y = 0, width = 0, height = 0;
};
PixelBox ToPixelBox(const Canvas& canvas, const Rect& rect);

// `window` is the size the dump reports for the window (the backend's drawable size).
std::string DumpTree(const Runtime& runtime, Vector2 window);

}  // namespace platform
