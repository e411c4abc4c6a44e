/*
 * Backs a component's key-value store, its rectangle access and its work on child objects. Values
 * live in an optional map that Set creates on demand, while the lookup here throws when the map or
 * the key is missing. NewChildren builds on NewChild, which instantiates a template under this
 * object, moves it to the local origin and then clears the requested size on the axes that
 * something else drives. Parent and child share the updated marker: a component's own hooks clear
 * and set it, and its parent's RefreshChildren clears it too.
 */
#include "ui/k_component.h"

#include <cassert>
#include <stdexcept>

#include "platform/layout.h"
#include "platform/services.h"
#include "platform/ui.h"

using platform::Object;

// ---- Hooks ------------------------------------------------------------------------------------

void KComponent::Start() {
  updated = false;
}

void KComponent::Update() {
  if (!updated) updated = true;
}

void KComponent::OnValidate() {
  updated = false;
}

// ---- Key-value store --------------------------------------------------------------------------

const std::any& KComponent::Get(std::string_view key) const {
  // Tested before the lookup because items_ is an optional, and reaching through an empty one is
  // undefined behavior.
  if (!items_) {
    throw std::out_of_range("no value stored under \"" + std::string(key) + "\": the store of \"" +
                            GetObject().Path() + "\" is empty");
  }
  const auto found = items_->find(std::string(key));
  if (found == items_->end()) {
    throw std::out_of_range("no value stored under \"" + std::string(key) + "\" on \"" +
                            GetObject().Path() + "\"");
  }
  // The reference points into the map: it survives later insertions of other keys, but not the
  // removal of this entry or a replacement of the whole store.
  return found->second;
}

KComponent& KComponent::Set(std::string_view key, std::any value) {
  // Only when absent: emplace on an existing store would destroy every value already in it.
  if (!items_) items_.emplace();
  (*items_)[std::string(key)] = std::move(value);
  return *this;
}

// ---- Geometry ---------------------------------------------------------------------------------

float KComponent::GetWorldX() const {
  return Rect().WorldPosition().x;
}

float KComponent::GetWorldY() const {
  return Rect().WorldPosition().y;
}

float KComponent::GetRectX() const {
  return Rect().LocalPosition().x;
}

float KComponent::GetRectY() const {
  return Rect().LocalPosition().y;
}

float KComponent::GetRectWidth() const {
  return Rect().Width();
}

float KComponent::GetRectHeight() const {
  return Rect().Height();
}

void KComponent::SetPosition(float newX, float newY) {
  // Any earlier z is overwritten with 0.
  Rect().SetLocalPosition(platform::Vector3{newX, newY, 0});
}

void KComponent::SetSize(float newWidth, float newHeight) {
  Rect().SetSize(newWidth, newHeight);
  // Without a collider only the rectangle changes. For 100 by 40 the offset becomes (50, -20), so
  // the box spans x from 0 to 100 and y from 0 down to -40.
  if (platform::BoxCollider2D* collider = GetObject().GetCollider()) {
    collider->size = {newWidth, newHeight};
    // The collider's center is its offset from the pivot: half the box right and down puts
    // its top-left corner on the pivot, where the rectangle's is.
    collider->offset = {newWidth * 0.5f, newHeight * -0.5f};
    collider->isTrigger = true;
  }
}

// ---- Children ---------------------------------------------------------------------------------

Object* KComponent::GetParent() const {
  return GetObject().Parent();
}

KComponent* KComponent::GetParentComponent() const {
  Object* parent = GetParent();
  // A root object has no parent, so the pointer is tested before the component lookup.
  return parent ? parent->GetComponent<KComponent>() : nullptr;
}

Object& KComponent::GetChild(int index) const {
  // The range is a precondition, checked only in builds that keep assert; a negative index would
  // become a huge value in the cast below.
  assert(index >= 0 && static_cast<std::size_t>(index) < GetObject().ChildCount());
  return GetObject().Child(static_cast<std::size_t>(index));
}

KComponent* KComponent::GetChildComponent(int index) const {
  return GetChild(index).GetComponent<KComponent>();
}

int KComponent::GetChildrenCount() const {
  return static_cast<int>(GetObject().ChildCount());
}

int KComponent::FindChildIndex(const Object* child) const {
  const Object& self = GetObject();
  // Compares addresses, not names, so nullptr or a deeper descendant gives -1.
  for (std::size_t i = 0; i < self.ChildCount(); ++i)
    if (&self.Child(i) == child) return static_cast<int>(i);
  return -1;
}

Object* KComponent::RecursiveFindChild(const Object& parent, std::string_view childName) {
  for (std::size_t i = 0; i < parent.ChildCount(); ++i) {
    Object& child = parent.Child(i);
    // The child's own name is tested before its subtree. If child A holds an X and A's next
    // sibling is also named X, the one inside A is returned.
    if (child.Name() == childName) return &child;
    if (Object* deeper = RecursiveFindChild(child, childName)) return deeper;
  }
  return nullptr;
}

namespace {

// Resets the copy's requested size to 0 along the axes where something else sizes it; see the
// size rule in the header.
void ResetSizeWhereDriven(Object& copy) {
  platform::RectTransform& rect = copy.Rect();
  bool drivenX = false;
  bool drivenY = false;
  const Object* parent = copy.Parent();
  const platform::LayoutGroup* layout = parent ? parent->GetLayoutGroup() : nullptr;
  // A disabled group counts as no group, so the copy then falls under the anchor rule.
  if (layout && layout->enabled && !rect.IgnoresLayout()) {
    // The layout sizes what it controls and takes the requested size elsewhere; stretching and
    // anchors play no part under it.
    if (layout->Vertical()) {
      // Example: a vertical group that controls both sizes without force-expanding height turns a
      // requested 300 by 60 into 0 by 60.
      drivenX = layout->childControlWidth;
      drivenY = layout->childControlHeight && layout->childForceExpandHeight;
    } else {
      drivenX = layout->childControlWidth && layout->childForceExpandWidth;
      drivenY = layout->childControlHeight;
    }
  } else {
    const platform::Vector2 min = rect.AnchorMin();
    const platform::Vector2 max = rect.AnchorMax();
    drivenX = rect.StretchesWidth() || min.x != max.x;
    drivenY = rect.StretchesHeight() || min.y != max.y;
  }
  // SetSize writes both axes, so the requested value is read first and handed back for the axis
  // that nothing drives.
  const platform::Vector2 requested = rect.RequestedSize();
  rect.SetSize(drivenX ? 0.0f : requested.x, drivenY ? 0.0f : requested.y);
}

}  // namespace

Object& KComponent::NewChild(const platform::Prefab& template_) {
  Object& copy = template_.Instantiate(GetObject());
  copy.Rect().SetLocalPosition(platform::Vector3{0, 0, 0});
  // Must follow Instantiate, since the rule looks at the layout group of the copy's parent.
  ResetSizeWhereDriven(copy);
  return copy;
}

Object& KComponent::NewChild(const platform::Prefab& template_, std::string name) {
  Object& copy = NewChild(template_);
  copy.SetName(std::move(name));
  return copy;
}

std::vector<Object*> KComponent::NewChildren(const platform::Prefab& template_,
                                             int newChildrenCount) {
  std::vector<Object*> copies;
  // Covers negative counts too, which would turn into an enormous reserve once cast to an unsigned
  // size.
  if (newChildrenCount <= 0) return copies;
  copies.reserve(static_cast<std::size_t>(newChildrenCount));
  for (int i = 0; i < newChildrenCount; ++i) {
    Object& copy = NewChild(template_);
    // The number counts children that were there before: with two earlier ones, the first copy of
    // "Row" is named "Row 2".
    copy.SetName(template_.Name() + " " + std::to_string(copy.SiblingIndex()));
    copies.push_back(&copy);
    if (KComponent* numbered = GetChildComponent(i)) {
      numbered->SetIndexAmongParentChildren(i);
    } else {
      platform::LogError("NewChildren of \"" + GetObject().Path() + "\": child " +
                         std::to_string(i) + " (\"" + GetChild(i).Name() +
                         "\") has no KComponent to number; the template \"" + template_.Name() +
                         "\" needs one.");
    }
  }
  return copies;
}

void KComponent::DeleteChildren() {
  Object& self = GetObject();
  // Runs backwards so that a removal does not shift the children still to visit. The decrement
  // inside the condition lets the unsigned index stop after 0: three children give 2, 1, 0.
  for (std::size_t i = self.ChildCount(); i-- > 0;)
    self.Child(i).Destroy();
}

void KComponent::RefreshChildren() {
  const Object& self = GetObject();
  for (std::size_t i = 0; i < self.ChildCount(); ++i)
    if (auto* child = self.Child(i).GetComponent<KComponent>()) child->updated = false;
}
