// platform/ui.h - the UI elements: images, texts, groups, colliders, sprites.
//
// Elements are plain data that the scene sets and the backend draws. They hold no behaviour of
// their own beyond what drawing and hit-testing read; changing a field shows on the next frame.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/component.h"
#include "platform/math.h"

namespace platform {

// Where content sits inside a rectangle: texts in their box, children in a layout group.
enum class TextAnchor {
  UpperLeft,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight,
};

// 0, 0.5 or 1: how far along the free space the content sits, left to right and top to bottom.
float HorizontalFraction(TextAnchor anchor);
float VerticalFraction(TextAnchor anchor);

enum class SpriteShape {
  Rect,         // a plain filled rectangle
  RoundedRect,  // corners rounded by `cornerRadius` canvas units; only a frame `thickness` wide
                // along its edge when that is set
  Circle,       // an ellipse filling the rectangle (a circle when it is square)
  Icon,         // a glyph of the icon font, named by `icon`, fitted into the rectangle
  // Patterns, with the outline of a RoundedRect (`cornerRadius`; a square with a radius of half
  // its side is a disc). The image's alpha fades them like any shape.
  Checker,          // a checkerboard of a light and a dark grey: what shows through a color
                    // that is not opaque; the image's color is not used
  SaturationValue,  // a color field for the hue of the image's color: white to that hue from
                    // left to right, and darker to black from top to bottom
  HueBar,           // every hue from left to right, red at both ends; the color is not used
  AlphaRamp,        // the image's color, clear at the left and opaque at the right
};

struct Sprite {
  std::string name;  // the name it has in its atlas
  SpriteShape shape = SpriteShape::Rect;
  float cornerRadius =
      0;                // RoundedRect and patterns: canvas units, clamped to half the shorter side
  std::string icon;     // Icon: the icon font's name for the glyph ("undo", "cog")
  float thickness = 0;  // RoundedRect: canvas units of a frame; 0 fills the shape
  friend bool operator==(const Sprite&, const Sprite&) = default;

  static Sprite Rectangle() { return {"rect", SpriteShape::Rect, 0, {}, 0}; }
  static Sprite Rounded(float radius) {
    return {"rounded", SpriteShape::RoundedRect, radius, {}, 0};
  }
  static Sprite Frame(float radius, float thickness) {
    return {"frame", SpriteShape::RoundedRect, radius, {}, thickness};
  }
  static Sprite Circle() { return {"circle", SpriteShape::Circle, 0, {}, 0}; }
  static Sprite Icon(std::string icon) { return {"icon/" + icon, SpriteShape::Icon, 0, icon, 0}; }
  static Sprite Pattern(SpriteShape pattern, float radius = 0) {
    return {"pattern", pattern, radius, {}, 0};
  }
};

// Sprites by name. The default atlas ("ui") holds "rect", "rounded" (radius 24), "circle";
// scenes add what they need (icons, other radii) before using them.
class SpriteAtlas {
 public:
  explicit SpriteAtlas(std::string name) : name_(std::move(name)) {}
  const std::string& Name() const { return name_; }
  // Adds or replaces the sprite of that name.
  void Add(Sprite sprite);
  // The sprite of that name, or nullptr.
  const Sprite* GetSprite(std::string_view name) const;
  std::size_t Count() const { return sprites_.size(); }

  static SpriteAtlas& Default();

 private:
  std::string name_;
  std::vector<Sprite> sprites_;
};

// A filled shape or icon, tinted by `color`. Drawn before the texts and children of its object.
class Image : public Component {
 public:
  Color color;  // white, opaque
  Sprite sprite = Sprite::Rectangle();
  bool raycastTarget = true;  // whether taps can hit it
};

class Text : public Component {
 public:
  std::string text;
  float fontSize = 40;  // canvas units from line top to line bottom
  Color color{0, 0, 0, 1};
  TextAnchor alignment = TextAnchor::MiddleCenter;
  bool bold = false;
  bool wrap = false;           // break lines at spaces to fit the width
  bool raycastTarget = false;  // labels let taps through to their button by default
};

// Groups what is under its object: alpha multiplies down the tree (an element drawn at
// image alpha a under groups g1, g2 shows at a * g1 * g2); a group that is not interactable or
// does not block taps takes its whole subtree out of hit-testing, so taps reach what is below.
class CanvasGroup : public Component {
 public:
  float alpha = 1;
  bool interactable = true;
  bool blocksRaycasts = true;
};

// A tap area independent of the drawn elements, and the rectangle KComponent sizes. The box has
// `size` and its center at the object's pivot (top-left corner) plus `offset` (y up).
class BoxCollider2D : public Component {
 public:
  Vector2 size;
  Vector2 offset;
  bool isTrigger = false;

  // The box on the canvas, given the object's world transform.
  platform::Rect WorldBox() const;
  // The box's top-left corner in the object's own space: `offset` is its center.
  Vector2 LocalCorner() const { return {offset.x - size.x * 0.5f, offset.y + size.y * 0.5f}; }
};

}  // namespace platform
