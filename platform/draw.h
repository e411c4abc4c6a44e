// platform/draw.h - what a backend draws, in order.
//
// ForEachDrawn walks the roots in order and every subtree in pre-order (an object, then its
// children first to last), so later items are drawn over earlier ones. It skips inactive
// objects and whole subtrees whose accumulated group alpha is 0, and calls `draw` once for every
// object that has an enabled Image or Text. Rectangles are on the canvas (canvas.h), with every
// scale applied; Canvas::CanvasToPixel turns them into window pixels. The walk allocates nothing.
#pragma once

#include <type_traits>

#include "platform/math.h"

namespace platform {

class Image;
class Object;
class Runtime;
class Text;

struct DrawItem {
  const Object* object = nullptr;
  platform::Rect rect;           // canvas units, top-left corner and size
  float alpha = 1;               // product of the CanvasGroup alphas from the root down
  float rotation = 0;            // degrees about z, summed down the tree (counter-clockwise)
  float scale = 1;               // the vertical scale down the tree: texts and corners follow it
  const Image* image = nullptr;  // drawn first, tinted by image->color with alpha * color.a
  const Text* text = nullptr;    // drawn over the image, in text->color with alpha * color.a
};

using DrawFunction = void (*)(const DrawItem& item, void* context);
void VisitDrawn(const Runtime& runtime, DrawFunction draw, void* context);

template <class F>
void ForEachDrawn(const Runtime& runtime, F&& draw) {
  using Fn = std::remove_reference_t<F>;
  VisitDrawn(
      runtime, [](const DrawItem& item, void* context) { (*static_cast<Fn*>(context))(item); },
      const_cast<void*>(static_cast<const void*>(&draw)));
}

}  // namespace platform
