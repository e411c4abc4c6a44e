/*
 * Walks the scene depth first, each parent before its children, and collects one JSON entry per
 * object. Rectangles go through ToPixelBox(), and the tap verdict comes from the runtime. The
 * finished entries are then joined into the text by hand, which gives a layout of one object a
 * line.
 */
#include "platform/tree_dump.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "platform/json.h"
#include "platform/selectable.h"
#include "platform/ui.h"

namespace platform {

PixelBox ToPixelBox(const Canvas& canvas, const Rect& rect) {
  const Vector2 a = canvas.CanvasToPixel({rect.x, rect.y});
  // Canvas y points up and rect.y is the top edge, so the bottom is y minus the height.
  const Vector2 b = canvas.CanvasToPixel({rect.x + rect.width, rect.y - rect.height});
  const int x0 = static_cast<int>(std::lround(std::min(a.x, b.x)));
  const int x1 = static_cast<int>(std::lround(std::max(a.x, b.x)));
  const int y0 = static_cast<int>(std::lround(std::min(a.y, b.y)));
  const int y1 = static_cast<int>(std::lround(std::max(a.y, b.y)));
  // Edges are rounded, not sizes. Cells spanning 10.4 to 20.6 and 20.6 to 30.8 become 10 to 21 and
  // 21 to 31: widths 11 and 10, with a shared edge.
  return {x0, y0, x1 - x0, y1 - y0};
}

std::string DumpTree(const Runtime& runtime, Vector2 window) {
  const Canvas& canvas = runtime.GetCanvas();
  OrderedJson objects = OrderedJson::array();
  // A std::function, because the lambda has to call itself by name.
  std::function<void(const Object&)> visit = [&](const Object& o) {
    OrderedJson entry;
    const std::string path = o.Path();
    entry["path"] = path;
    entry["active"] = o.ActiveInHierarchy();
    const PixelBox r = ToPixelBox(canvas, o.Rect().WorldRect());
    entry["rect"] = {{"x", r.x}, {"y", r.y}, {"width", r.width}, {"height", r.height}};
    if (const Text* text = o.GetText()) entry["text"] = text->text;
    const Selectable* control = o.GetComponent<Selectable>();
    entry["control"] = control && control->enabled;
    std::string blocked;
    const bool tappable = runtime.TapPointOf(path, &blocked).has_value();
    entry["tappable"] = tappable;
    if (!tappable) entry["why"] = blocked;
    objects.push_back(std::move(entry));
    for (std::size_t i = 0; i < o.ChildCount(); ++i)
      visit(o.Child(i));
  };
  for (std::size_t i = 0; i < runtime.RootCount(); ++i)
    visit(runtime.Root(i));
  // One object a line, so that the file reads and diffs well. Names and texts are the game's,
  // but a string that is not UTF-8 must not stop the dump.
  auto compact = [](const OrderedJson& value) {
    // The -1 keeps each value on one line, false leaves non-ASCII characters unescaped, and
    // replace substitutes U+FFFD for invalid bytes where the default handler would throw.
    return value.dump(-1, ' ', false, OrderedJson::error_handler_t::replace);
  };
  const OrderedJson size = {{"width", static_cast<int>(std::lround(window.x))},
                            {"height", static_cast<int>(std::lround(window.y))}};
  std::string text = "{\n  \"scene\": " + compact(runtime.ActiveSceneName()) +
                     ",\n  \"window\": " + compact(size) + ",\n  \"objects\": [";
  // The comma goes before every entry but the first, so none trails; an empty scene still gives a
  // valid array.
  for (std::size_t i = 0; i < objects.size(); ++i)
    text += (i == 0 ? "\n    " : ",\n    ") + compact(objects[i]);
  text += "\n  ]\n}\n";
  return text;
}

}  // namespace platform
