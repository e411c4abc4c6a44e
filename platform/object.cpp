/*
 * Links, moves, switches and destroys the objects of the tree, and works out where their
 * rectangles lie on the canvas. World positions are not stored: a query brings the layout up to
 * date, then combines the transforms from the root down to the object. Changes that can alter
 * sizes or group placement mark part of the tree dirty in the runtime, which also holds the root
 * objects. Destruction marks the subtree and unregisters its components while the links still
 * stand, and only then detaches the object and hands its memory to the runtime.
 */
#include "platform/object.h"

#include <algorithm>
#include <cmath>

#include "platform/animator.h"
#include "platform/layout.h"
#include "platform/runtime.h"
#include "platform/services.h"
#include "platform/transform.h"
#include "platform/ui.h"

namespace platform {

// ---- Component ------------------------------------------------------------------------------

namespace {

// A fixed table, constant-initialised, so that a listener added during static initialisation
// of another file is never lost.
constexpr std::size_t MAX_DESTROY_LISTENERS = 8;
DestroyListener destroyListeners[MAX_DESTROY_LISTENERS] = {};

}  // namespace

// Slots fill from the front and are never cleared, so the first empty one ends the search for a
// duplicate. Adding the same listener twice keeps one entry.
void AddDestroyListener(DestroyListener listener) {
  for (DestroyListener& slot : destroyListeners) {
    if (slot == listener) return;
    if (!slot) {
      slot = listener;
      return;
    }
  }
  LogError("AddDestroyListener: the table of destroy listeners is full; the listener is dropped.");
}

Component::~Component() {
  NotifyDestroyed();
}

// The flag is cleared before the calls, so a component announced earlier is not announced again by
// its destructor. When the destructor is the caller, the derived part is already gone and
// listeners see a plain Component.
void Component::NotifyDestroyed() {
  if (!destroyWatched_) return;
  destroyWatched_ = false;
  for (DestroyListener listener : destroyListeners) {
    if (!listener) break;
    listener(*this);
  }
}

// Reached only when a class does not override Update() or its override calls the base, so the flag
// marks a component whose update does nothing. The pointer handlers below set tapUnhandled_ in the
// same way.
void Component::Update() {
  updateUnused_ = true;
}

void Component::OnPointerClick(const PointerData&) {
  tapUnhandled_ = true;
}

void Component::OnPointerDown(const PointerData&) {
  tapUnhandled_ = true;
}

void Component::OnDrag(const PointerData&) {
  tapUnhandled_ = true;
}

void Component::OnPointerUp(const PointerData&) {
  tapUnhandled_ = true;
}

RectTransform& Component::Rect() const {
  return object_->Rect();
}

Runtime& Component::GetRuntime() const {
  return object_->GetRuntime();
}

// A component on no object has no runtime to hold the call, which is logged; on a destroyed
// component the call is dropped silently.
void Component::ScheduleCall(std::function<void()> call, float seconds) {
  if (!object_) {
    LogError("Invoke on a component that is on no object; the call is dropped.");
    return;
  }
  if (destroyed_) return;
  object_->GetRuntime().Schedule(*this, std::move(call), seconds);
}

void Component::CancelInvoke() {
  if (object_) object_->GetRuntime().Cancel(*this);
}

bool Component::IsInvoking() const {
  return object_ && object_->GetRuntime().HasCalls(*this);
}

void Component::WakeIn(double seconds) {
  if (object_) object_->GetRuntime().RequestWake(*this, seconds);
}

// ---- Transforms -----------------------------------------------------------------------------

namespace {

using detail::Affine;

// Declared ahead because it and OwnTransform() call each other, climbing one parent per round
// until a root, whose parent transform is the identity.
Affine ParentTransform(const Object& o);

Vector2 ParentSize(const Object& o) {
  return o.Parent() ? o.Parent()->Rect().Size() : o.GetRuntime().GetCanvas().Size();
}

Affine OwnTransform(const Object& o) {
  return detail::ContentTransform(ParentTransform(o), o.Rect(), o.Rect().Size(), ParentSize(o));
}

Affine ParentTransform(const Object& o) {
  return o.Parent() ? OwnTransform(*o.Parent()) : Affine{};
}

}  // namespace

Vector3 RectTransform::WorldPosition() const {
  // CornerIn() reads the stored size without refreshing it, so the layout must be current before
  // it is called.
  object_->GetRuntime().EnsureLayout();
  const Affine parent = ParentTransform(*object_);
  const Vector2 p = parent.Apply(CornerIn(ParentSize(*object_)));
  return {p.x, p.y, localPosition_.z};
}

// Inverts WorldPosition(). With a parent offset of 100, a parent scale of 2 and a target x of 140,
// the corner belongs at 20 in the parent's units; if anchors and pivot shift it by 15, the local x
// becomes 5.
void RectTransform::SetWorldPosition(Vector3 p) {
  object_->GetRuntime().EnsureLayout();
  const Affine parent = ParentTransform(*object_);
  // The anchors and pivot move the corner by the same amount whatever the local position.
  const Vector2 corner = CornerIn(ParentSize(*object_));
  Vector3 local = localPosition_;
  // An axis scaled to zero cannot be inverted, so it keeps its old local value instead of dividing
  // by zero.
  if (parent.scale.x != 0)
    local.x = (p.x - parent.offset.x) / parent.scale.x - (corner.x - localPosition_.x);
  if (parent.scale.y != 0)
    local.y = (p.y - parent.offset.y) / parent.scale.y - (corner.y - localPosition_.y);
  local.z = p.z;
  localPosition_ = local;
}

// For a 900 x 600 rectangle with anchors and pivot at 0.5 and local position 0, a 1600 x 1000
// parent gives x = 800 - 450 = 350 and y = -500 + 300 = -200.
Vector2 RectTransform::CornerIn(Vector2 parentSize) const {
  const Vector2 p{localPosition_.x, localPosition_.y};
  // A layout group places the children it controls by their corner, so anchors and pivot must not
  // shift them again.
  if (!anchored_ || sizeControlled_) return p;
  Vector2 c = p;
  if (!stretchX_) {
    c.x += parentSize.x * anchorMin_.x;
    if (anchorMin_.x != anchorMax_.x)
      c.x += margins_.left;
    else
      c.x -= pivot_.x * size_.x;
  }
  // Signs are the reverse of the x axis because fractions run down while y grows up. With anchors
  // and pivot at 1, local y 20 and height 160 in a parent 1000 high, the corner is at 20 - 1000 +
  // 160 = -820, leaving 20 below the rectangle.
  if (!stretchY_) {
    c.y -= parentSize.y * anchorMin_.y;
    if (anchorMin_.y != anchorMax_.y)
      c.y -= margins_.top;
    else
      c.y += pivot_.y * size_.y;
  }
  return c;
}

void RectTransform::SetAnchors(Vector2 min, Vector2 max) {
  if (min == anchorMin_ && max == anchorMax_) return;
  anchorMin_ = min;
  anchorMax_ = max;
  // Keeps the shortcut in CornerIn() valid; SetPivot() must compute the same condition.
  anchored_ = anchorMin_ != Vector2{} || anchorMax_ != Vector2{} || pivot_ != Vector2{};
  object_->GetRuntime().DirtyAround(*object_);
}

// Needs no dirty mark: CornerIn() reads the pivot on each call, so the next position query already
// sees the new one.
void RectTransform::SetPivot(Vector2 pivot) {
  if (pivot == pivot_) return;
  pivot_ = pivot;
  anchored_ = anchorMin_ != Vector2{} || anchorMax_ != Vector2{} || pivot_ != Vector2{};
}

void RectTransform::SetMargins(RectOffset margins) {
  if (margins == margins_) return;
  margins_ = margins;
  object_->GetRuntime().DirtyAround(*object_);
}

void RectTransform::SetSize(Vector2 size) {
  if (size == requestedSize_) return;
  requestedSize_ = size;
  // On a free axis the current size follows at once. On an axis filled from the parent only the
  // request is stored, and it takes effect if the axis stops filling.
  if (!sizeControlled_ && !(FillsX() && FillsY())) {
    if (!FillsX()) size_.x = size.x;
    if (!FillsY()) size_.y = size.y;
    // Only what depends on this size needs laying out: the parent's layout, or the children.
    if (object_->parent_ && object_->parent_->layout_)
      object_->GetRuntime().Dirty(*object_->parent_);
    else if (!object_->children_.empty())
      object_->GetRuntime().Dirty(*object_);
  } else {
    object_->GetRuntime().DirtyAround(*object_);
  }
}

Vector2 RectTransform::Size() const {
  object_->GetRuntime().EnsureLayout();
  return size_;
}

void RectTransform::SetStretch(bool width, bool height) {
  if (stretchX_ == width && stretchY_ == height) return;
  stretchX_ = width;
  stretchY_ = height;
  object_->GetRuntime().DirtyAround(*object_);
}

void RectTransform::SetIgnoreLayout(bool ignore) {
  if (ignoreLayout_ == ignore) return;
  ignoreLayout_ = ignore;
  // Drops the mark of the last layout pass, so that anchors and pivot count again in CornerIn()
  // and SetSize() can write the current size directly.
  sizeControlled_ = false;
  object_->GetRuntime().DirtyAround(*object_);
}

platform::Rect RectTransform::WorldRect() const {
  object_->GetRuntime().EnsureLayout();
  // The box starts at the origin because OwnTransform() maps the rectangle's own space, whose zero
  // is its top-left corner.
  return OwnTransform(*object_).Box({0, 0}, size_);
}

platform::Rect BoxCollider2D::WorldBox() const {
  const Object& o = GetObject();
  o.GetRuntime().EnsureLayout();
  return OwnTransform(o).Box(LocalCorner(), size);
}

// ---- Object ---------------------------------------------------------------------------------

Object::Object(Runtime& runtime, std::string name, Object* parent)
    : runtime_(&runtime), name_(std::move(name)), parent_(parent) {
  // The rectangle reaches its parent and the runtime through this pointer, so it must be set
  // before any other use of rect_.
  rect_.object_ = this;
  ++runtime.tree_changes_;
  if (parent) {
    activeInHierarchy_ = parent->activeInHierarchy_;
    destroyed_ = parent->destroyed_;  // a child made during its parent's destruction goes too
  }
}

Object::~Object() = default;

void Object::SetActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  UpdateActiveInHierarchy(parent_ ? parent_->activeInHierarchy_ : true);
  // The group places active children only, so its other children may have to move.
  if (parent_ && parent_->layout_) runtime_->Dirty(*parent_);
}

void Object::UpdateActiveInHierarchy(bool parentActive) {
  const bool now = parentActive && activeSelf_;
  // An unchanged result also means nothing changes below, so the walk stops here. A child whose
  // own flag is off stays off when its parent is switched on, and its subtree is not visited.
  if (now == activeInHierarchy_) return;
  activeInHierarchy_ = now;
  for (auto& child : children_)
    child->UpdateActiveInHierarchy(now);
}

int Object::SiblingIndex() const {
  // A destroyed object can still be in its parent's list while callbacks run, so the flag is
  // tested before the search.
  if (destroyed_) return -1;
  if (parent_) {
    for (std::size_t i = 0; i < parent_->children_.size(); ++i)
      if (parent_->children_[i].get() == this) return static_cast<int>(i);
    return -1;
  }
  for (std::size_t i = 0; i < runtime_->roots_.size(); ++i)
    if (runtime_->roots_[i].get() == this) return static_cast<int>(i);
  return -1;
}

Object& Object::CreateChild(std::string name) {
  // The vector holds pointers, so references to earlier children stay valid when it grows.
  children_.push_back(std::unique_ptr<Object>(new Object(*runtime_, std::move(name), this)));
  Object& child = *children_.back();
  if (layout_) runtime_->Dirty(*this);
  return child;
}

void Object::SetParent(Object* parent) {
  if (destroyed_ || (parent && parent->destroyed_)) {
    LogError("SetParent of \"" + Path() + "\": a destroyed object cannot move.");
    return;
  }
  // IsDescendantOf() counts the object itself, so this also refuses making an object its own
  // parent.
  if (parent && parent->IsDescendantOf(*this)) {
    LogError("SetParent of \"" + Path() + "\" under \"" + parent->Path() +
             "\" would put it inside itself; it stays where it is.");
    return;
  }
  // Marks the old surroundings while parent_ still leads to them; the call at the end marks the
  // new ones.
  if (parent_) runtime_->DirtyAround(*this);
  // Between the two lists this pointer is the sole owner of the object. Passing the current parent
  // again moves the object to the end of its children.
  std::unique_ptr<Object> owned =
      parent_ ? runtime_->DetachChild(*parent_, *this) : runtime_->DetachRoot(*this);
  parent_ = parent;
  ++runtime_->tree_changes_;
  rect_.sizeControlled_ = false;
  if (parent) {
    parent->children_.push_back(std::move(owned));
  } else {
    runtime_->roots_.push_back(std::move(owned));
  }
  UpdateActiveInHierarchy(parent ? parent->activeInHierarchy_ : true);
  runtime_->DirtyAround(*this);
}

Object* Object::FindChild(std::string_view name) const {
  for (const auto& child : children_)
    if (child->name_ == name) return child.get();
  return nullptr;
}

// Each round takes the name up to the next slash: "Board/Row 3/Cell" looks up Board, then Row 3,
// then Cell. Only the first child of a given name is followed, even if a later namesake holds the
// rest of the path.
Object* Object::Find(std::string_view path) const {
  const Object* at = this;
  while (!path.empty()) {
    const std::size_t slash = path.find('/');
    const std::string_view name = path.substr(0, slash);
    at = at->FindChild(name);
    if (!at) return nullptr;
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
  }
  return const_cast<Object*>(at);
}

std::string Object::Path() const {
  if (!parent_) return name_;
  return parent_->Path() + "/" + name_;
}

Vector2 Object::TapPoint() const {
  if (const BoxCollider2D* box = GetCollider(); box && box->enabled && !GetImage())
    return box->WorldBox().Center();
  return Rect().WorldRect().Center();
}

bool Object::IsDescendantOf(const Object& ancestor) const {
  for (const Object* o = this; o; o = o->parent_)
    if (o == &ancestor) return true;
  return false;
}

// The order matters: the parent's group is marked and the callbacks run while parent_ and the
// child lists are intact, then the object is detached. Retiring it instead of freeing it keeps the
// memory alive for callers still running inside it.
void Object::Destroy() {
  if (destroyed_) return;
  Runtime& runtime = *runtime_;
  if (parent_ && parent_->layout_) runtime.Dirty(*parent_);
  DestroyTree();
  std::unique_ptr<Object> owned =
      parent_ ? runtime.DetachChild(*parent_, *this) : runtime.DetachRoot(*this);
  if (owned) runtime.Retire(std::move(owned));
}

void Object::DestroyTree() {
  if (destroyed_) return;
  // Set before the descent, so a Destroy() call from a callback on this object returns at once.
  destroyed_ = true;
  ++runtime_->tree_changes_;
  // Children first, last to first, so that a parent's OnDestroy still finds nothing half gone
  // below it that it could reach through its own components.
  for (std::size_t i = children_.size(); i-- > 0;)
    children_[i]->DestroyTree();
  // The size is read again on each pass, so a component attached during the loop is reached too.
  for (std::size_t i = 0; i < components_.size(); ++i)
    runtime_->Unregister(*components_[i]);
  runtime_->ForgetPresses(*this);
}

// The first component of each kind is cached and later ones leave the cache alone. The static
// casts rely on part_ matching the real class, so a class passing a Part to Component must derive
// from the type cast to here.
void Object::Attach(std::unique_ptr<Component> component) {
  Component& c = *component;
  // Set before Register(), since the component finds its object and runtime through this pointer.
  c.object_ = this;
  components_.push_back(std::move(component));
  switch (c.part_) {
    case Component::Part::None:
      break;
    case Component::Part::Image:
      if (!image_) image_ = static_cast<Image*>(&c);
      break;
    case Component::Part::Text:
      if (!text_) text_ = static_cast<Text*>(&c);
      break;
    case Component::Part::CanvasGroup:
      if (!group_) group_ = static_cast<CanvasGroup*>(&c);
      break;
    case Component::Part::Collider:
      if (!collider_) collider_ = static_cast<BoxCollider2D*>(&c);
      break;
    case Component::Part::Layout:
      if (!layout_) {
        layout_ = static_cast<LayoutGroup*>(&c);
        runtime_->Dirty(*this);
      }
      break;
    case Component::Part::Animator:
      ++animators_;
      break;
  }
  if (destroyed_) {
    c.destroyed_ = true;  // added during its object's destruction: never starts
    return;
  }
  runtime_->Register(c);
}

}  // namespace platform
