// platform/object.h - scene objects and their rectangles.
//
// Coordinates are canvas units (see canvas.h). The world origin is the top-left corner of the
// screen, x grows to the right and y grows upwards, so everything on screen has y <= 0. A
// rectangle is pivoted at its top-left corner by default: its position is where that corner is,
// and it covers x .. x + width, y - height .. y. "The world y of A minus the height of A" is
// therefore directly below A. Anchors and a pivot can pin it elsewhere (RectTransform, below);
// world positions and rectangles always name the top-left corner.
//
// Ownership: a scene owns its root objects, an object owns its children and its components.
// Destroy() takes an object and its subtree out of the tree at once (OnDestroy() runs right
// away, children before their parent); the memory is freed at the end of the frame, so a caller
// that is still inside a callback of a destroyed component does not stand on freed memory.
// Everything here is main thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/component.h"
#include "platform/math.h"

namespace platform {

class Animator;
class BoxCollider2D;
class CanvasGroup;
class Image;
class LayoutGroup;
class Text;

// The UI rectangle every object has. Sizes come in two kinds: the requested size that the scene
// or the code sets, and the current size that the object really has. They are the same unless a
// parent layout group controls the size or the rectangle stretches over its parent.
//
// Anchors and pivot. By default a rectangle is pinned by its top-left corner to its parent's
// top-left corner, and its local position is where that corner is. Anchors pin it elsewhere:
//   - An anchor is a point of the parent given as fractions of its size, measured from its
//     top-left corner: (0, 0) is the top-left corner, (1, 1) the bottom-right, (0.5, 0.5) the
//     center, (1, 0) the top-right. (Fractions run down the parent, while canvas y runs up.)
//   - The pivot is a point of the rectangle itself, in the same fractions of its own size.
//   - Along an axis where the two anchors are equal, the rectangle keeps its size, and its local
//     position is the offset (x right, y up) from the anchor point to the pivot. So a rectangle
//     with anchors and pivot at (0.5, 0.5) and local position 0 sits centred in its parent at
//     any parent size, and one with both at (1, 1) is pinned to the bottom-right corner.
//   - Along an axis where they differ, the rectangle stretches between the two anchor lines,
//     inset by its margins (left and right, or top and bottom); its requested size and the pivot
//     play no part on that axis, and its local position shifts it.
// WorldPosition() and WorldRect() always report the top-left corner, whatever the anchors. A
// parent layout group places and sizes its children itself and ignores their anchors and pivot
// (unless they ignore layout). SetStretch(true) is the old form of anchors (0, 0) to (1, 1) with
// no margins; it also holds the position at 0.
//
//   Object& dialog = root.CreateChild("Dialog");      // centred, 900 x 600, at any window shape
//   dialog.Rect().SetAnchor({0.5f, 0.5f});
//   dialog.Rect().SetPivot({0.5f, 0.5f});
//   dialog.Rect().SetSize(900, 600);
//
//   Object& bar = root.CreateChild("Bar");            // full width, 40 from the sides, 160 high,
//   bar.Rect().SetAnchors({0, 1}, {1, 1});            // 20 above the bottom edge
//   bar.Rect().SetPivot({0.5f, 1});
//   bar.Rect().SetMargins({40, 40, 0, 0});
//   bar.Rect().SetSize(0, 160);
//   bar.Rect().SetLocalPosition(0, 20);
class RectTransform {
 public:
  Object& GetObject() const { return *object_; }

  // Where the rectangle is relative to its anchors (see above); with the default anchors and
  // pivot, the position of the top-left corner relative to the parent's top-left corner.
  Vector3 LocalPosition() const { return localPosition_; }
  void SetLocalPosition(Vector3 p) { localPosition_ = p; }
  void SetLocalPosition(float x, float y) { localPosition_ = {x, y, localPosition_.z}; }

  // Position of the top-left corner on the canvas (parents' scales applied). Reading it brings
  // the layout up to date first.
  Vector3 WorldPosition() const;
  void SetWorldPosition(Vector3 p);

  // The requested size. Setting it also sets the current size unless a layout controls it.
  Vector2 RequestedSize() const { return requestedSize_; }
  void SetSize(Vector2 size);
  void SetSize(float width, float height) { SetSize(Vector2{width, height}); }

  // The current size; reading it brings the layout up to date first.
  Vector2 Size() const;
  float Width() const { return Size().x; }
  float Height() const { return Size().y; }

  // Scale about the rectangle's center, so a piece that pops in grows in place.
  Vector3 LocalScale() const { return localScale_; }
  void SetLocalScale(Vector3 s) { localScale_ = s; }

  // Euler angles in degrees. On the flat canvas a turn about x or y shows as the rectangle
  // narrowing (by the cosine of the angle), which is how a coin or an icon spins; a turn about z
  // is handed to the backend (DrawItem::rotation) and ignored by hit-testing.
  Vector3 EulerAngles() const { return eulerAngles_; }
  void SetEulerAngles(Vector3 degrees) { eulerAngles_ = degrees; }

  // When set, the rectangle covers its parent (the canvas, for a root): position 0, current size
  // the parent's current size. For backgrounds, overlays and screen-wide containers.
  bool Stretches() const { return stretchX_ && stretchY_; }
  void SetStretch(bool stretch) { SetStretch(stretch, stretch); }
  // Stretching along one axis only: a layer as wide as its section and as high as its rows.
  void SetStretch(bool width, bool height);
  bool StretchesWidth() const { return stretchX_; }
  bool StretchesHeight() const { return stretchY_; }

  // Anchors and pivot, in fractions from the top-left (see above). Defaults: all (0, 0).
  Vector2 AnchorMin() const { return anchorMin_; }
  Vector2 AnchorMax() const { return anchorMax_; }
  void SetAnchors(Vector2 min, Vector2 max);
  void SetAnchor(Vector2 point) { SetAnchors(point, point); }
  Vector2 Pivot() const { return pivot_; }
  void SetPivot(Vector2 pivot);
  // Insets from the anchor lines on the axes where the rectangle stretches between its anchors.
  RectOffset Margins() const { return margins_; }
  void SetMargins(RectOffset margins);

  // The top-left corner's offset from the parent's top-left corner, in the parent's units, for a
  // parent of `parentSize`: the local position moved by the anchors and the pivot.
  Vector2 CornerIn(Vector2 parentSize) const;

  // When set, the parent's layout group leaves this child alone (a parked template, a badge).
  bool IgnoresLayout() const { return ignoreLayout_; }
  void SetIgnoreLayout(bool ignore);

  // The drawn rectangle on the canvas, with every scale on the way down applied.
  platform::Rect WorldRect() const;

 private:
  friend class Object;
  friend class Runtime;
  friend struct LayoutEngine;

  Object* object_ = nullptr;
  Vector3 localPosition_;
  Vector2 requestedSize_;
  Vector2 size_;
  Vector3 localScale_{1, 1, 1};
  Vector3 eulerAngles_;
  bool stretchX_ = false;
  bool stretchY_ = false;
  Vector2 anchorMin_;
  Vector2 anchorMax_;
  Vector2 pivot_;
  RectOffset margins_;
  bool anchored_ = false;  // anchors or pivot differ from the top-left default
  // Whether the size along an axis comes from the parent (stretch or anchors apart).
  bool FillsX() const { return stretchX_ || anchorMin_.x != anchorMax_.x; }
  bool FillsY() const { return stretchY_ || anchorMin_.y != anchorMax_.y; }
  bool ignoreLayout_ = false;
  bool sizeControlled_ = false;  // the last layout pass set the size
};

class Object {
 public:
  ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  const std::string& Name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }

  // The object's own flag, and whether it and every ancestor are active. Inactive subtrees are
  // not drawn, not hit, not laid out, and their components get no Start() or Update().
  bool ActiveSelf() const { return activeSelf_; }
  bool ActiveInHierarchy() const { return activeInHierarchy_; }
  void SetActive(bool active);

  Object* Parent() const { return parent_; }
  std::size_t ChildCount() const { return children_.size(); }
  Object& Child(std::size_t index) const { return *children_[index]; }
  // This object's position among its parent's children (or among the roots); -1 if destroyed.
  int SiblingIndex() const;

  // A new empty object, appended as the last child.
  Object& CreateChild(std::string name);
  // Moves this object to the end of `parent`'s children (nullptr: becomes a root of the active
  // scene), keeping its local position.
  void SetParent(Object* parent);

  // The first direct child with this exact name, or nullptr.
  Object* FindChild(std::string_view name) const;
  // Follows a path of child names ("Board/Row 3/Cell"); an empty path is this object.
  Object* Find(std::string_view path) const;
  // The names from the root down, joined by '/', as Find and the headless driver take them.
  std::string Path() const;
  // Whether `ancestor` is this object or above it.
  bool IsDescendantOf(const Object& ancestor) const;
  // Where a finger taps this object, in world units: the center of its rectangle, or of its
  // collider when it has an enabled collider and no image.
  Vector2 TapPoint() const;

  // Takes this object and its subtree out of the scene now. See the ownership note above.
  void Destroy();
  bool IsDestroyed() const { return destroyed_; }

  RectTransform& Rect() { return rect_; }
  const RectTransform& Rect() const { return rect_; }

  template <class T, class... Args>
  T& AddComponent(Args&&... args);
  // The first component of type T or derived from it, or nullptr.
  template <class T>
  T* GetComponent() const;
  template <class T>
  void GetComponents(std::vector<T*>& out) const;
  std::size_t ComponentCount() const { return components_.size(); }
  Component& ComponentAt(std::size_t index) const { return *components_[index]; }

  Runtime& GetRuntime() const { return *runtime_; }

  // The first element of each kind on this object, kept for drawing and hit-testing.
  Image* GetImage() const { return image_; }
  Text* GetText() const { return text_; }
  CanvasGroup* GetCanvasGroup() const { return group_; }
  BoxCollider2D* GetCollider() const { return collider_; }
  LayoutGroup* GetLayoutGroup() const { return layout_; }
  // Whether an Animator is among the components, without looking at each.
  bool HasAnimator() const { return animators_ > 0; }

 private:
  friend class Runtime;
  friend class RectTransform;
  friend struct LayoutEngine;

  Object(Runtime& runtime, std::string name, Object* parent);
  void Attach(std::unique_ptr<Component> component);
  void UpdateActiveInHierarchy(bool parentActive);
  void DestroyTree();

  Runtime* runtime_;
  std::string name_;
  Object* parent_;
  std::vector<std::unique_ptr<Object>> children_;
  std::vector<std::unique_ptr<Component>> components_;
  RectTransform rect_;
  Image* image_ = nullptr;
  Text* text_ = nullptr;
  CanvasGroup* group_ = nullptr;
  BoxCollider2D* collider_ = nullptr;
  LayoutGroup* layout_ = nullptr;
  std::uint32_t animators_ = 0;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = true;
  bool destroyed_ = false;
  bool persistent_ = false;    // a root kept across scene loads
  bool layoutQueued_ = false;  // in the runtime's list of subtrees to lay out
};

template <class T, class... Args>
T& Object::AddComponent(Args&&... args) {
  static_assert(std::is_base_of_v<Component, T>, "components derive from platform::Component");
  auto owned = std::make_unique<T>(std::forward<Args>(args)...);
  T& component = *owned;
  Attach(std::move(owned));
  return component;
}

template <class T>
T* Object::GetComponent() const {
  for (const auto& c : components_)
    if (auto* found = dynamic_cast<T*>(c.get())) return found;
  return nullptr;
}

template <class T>
void Object::GetComponents(std::vector<T*>& out) const {
  for (const auto& c : components_)
    if (auto* found = dynamic_cast<T*>(c.get())) out.push_back(found);
}

template <class T>
T* Component::GetComponent() const {
  return object_->GetComponent<T>();
}

}  // namespace platform
