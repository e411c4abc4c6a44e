// ui/k_component.h - the base of the game's own screen components.
//
// How a screen uses it: derive the component from KComponent instead of platform::Component and
// add it to an object that has a rectangle (every object has one). It gives the subclass a small
// key-value store (Set/Get), readers and setters of its rectangle, the children operations that
// generators need (NewChild/NewChildren from a template, DeleteChildren, FindChildIndex,
// RecursiveFindChild) and the one-frame `updated` marker. It has no screen logic of its own.
//
// Hooks: the base's Start() and OnValidate() clear `updated`, its Update() sets it again. A
// subclass that overrides a hook replaces the base's and does not call it; for such a subclass
// `updated` changes only through Refresh() and its parent's RefreshChildren().
//
// Main thread only, like every component.
#pragma once

#include <any>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/component.h"
#include "platform/object.h"
#include "platform/prefab.h"

class KComponent : public platform::Component {
 public:
  using Dictionary = std::unordered_map<std::string, std::any>;

  // The base's frame hook only follows the component's own changes (the `updated` marker), so
  // it needs no frames of its own.
  KComponent() { FollowChanges(); }

  // A per-instance debugging switch for the scene; nothing in the base reads it.
  bool debug = false;

  void Start() override;
  void Update() override;
  void OnValidate() override;

  // ---- Key-value store ----------------------------------------------------------------------
  // The whole store, or nullptr: it is absent until the first Set (or SetItems).
  const Dictionary* Items() const { return items_ ? &*items_ : nullptr; }
  Dictionary* Items() { return items_ ? &*items_ : nullptr; }
  void SetItems(Dictionary items) { items_ = std::move(items); }

  // The value under `key`. A missing key, or no store yet, throws std::out_of_range naming the
  // key: asking for what was never stored is the caller's mistake.
  const std::any& Get(std::string_view key) const;

  // The value under `key` as a T; never throws. A stored null (an empty std::any or a nullptr)
  // gives a freshly made T{}; a missing key, no store, or a value of another type gives nullopt.
  template <class T>
  std::optional<T> Get(std::string_view key) const;

  // Stores or replaces the value under `key`, creating the store on first use; returns this
  // component so that calls chain: Set("row", 2).Set("column", 3).
  KComponent& Set(std::string_view key, std::any value);

  // ---- Geometry of the rectangle (canvas units) ---------------------------------------------
  float GetWorldX() const;
  float GetWorldY() const;
  float GetRectX() const;  // local position, relative to the parent
  float GetRectY() const;
  float GetRectWidth() const;  // current size
  float GetRectHeight() const;
  // Local position (newX, newY, 0).
  void SetPosition(float newX, float newY);
  // The requested size. A BoxCollider2D on the same object gets the same size, is moved so that
  // its top-left corner sits on the pivot, and becomes a trigger.
  void SetSize(float newWidth, float newHeight);

  // ---- Children -----------------------------------------------------------------------------
  void SetIndexAmongParentChildren(int32_t newIndexAmongParentChildren) {
    indexAmongParentChildren = newIndexAmongParentChildren;
  }
  int32_t GetIndexAmongParentChildren() const { return indexAmongParentChildren; }

  // Clears `updated`, so the component counts as not fresh until its next frame.
  void Refresh() { updated = false; }
  // False from start, validation or Refresh() until the base's next frame hook.
  bool IsUpdated() const { return updated; }

  // The first descendant of `parent` named exactly `childName`, searched depth first in
  // pre-order: children in order, each child's whole subtree before its next sibling. `parent`
  // itself is not tested. nullptr when there is none.
  static platform::Object* RecursiveFindChild(const platform::Object& parent,
                                              std::string_view childName);

  // The number of direct children.
  int GetChildrenCount() const;

  // Appends a copy of `template_` as the last child, at local position (0, 0, 0) - where its
  // anchors and pivot put it, the top-left corner by default - and returns it.
  // The copy is named after the template (or `name`, when given: copies that tests and scripts
  // must reach each need a name of their own).
  //
  // Size rule: copies are meant to take their size from where they are put, so the copy's
  // requested size is reset to 0 - but only along the axes where 0 is not a real 0-unit box.
  // Under a parent layout group (that the copy does not ignore) those are the axes the group
  // sizes: the cross axis when it controls it, the main axis when it controls and force-expands
  // it. Elsewhere they are the axes the copy stretches along (SetStretch, or anchors that differ
  // on that axis). Along any other axis the copy keeps the size its recipe gave it, so a copy
  // always shows. A caller that wants another size calls SetSize afterwards.
  platform::Object& NewChild(const platform::Prefab& template_);
  platform::Object& NewChild(const platform::Prefab& template_, std::string name);

  // `newChildrenCount` copies in creation order (none for 0). Each copy is named after the
  // template with its position among this object's children ("Row 0", "Row 1", ...), so every
  // copy has a path of its own. After making copy i, the KComponent of this object's child at
  // position i is given index i (on an object without earlier children that is copy i itself);
  // the template therefore carries a KComponent (a missing one is logged and skipped).
  std::vector<platform::Object*> NewChildren(const platform::Prefab& template_,
                                             int newChildrenCount);

  // Destroys every direct child now, last to first: the count is 0 at once, in the same frame.
  void DeleteChildren();

  // Clears `updated` on the KComponent of every direct child; children without one are skipped.
  void RefreshChildren();

 protected:
  // The parent object, or nullptr for a root.
  platform::Object* GetParent() const;
  // The KComponent (or subclass) on the parent, or nullptr.
  KComponent* GetParentComponent() const;
  // The direct child at `index` in the children's order.
  platform::Object& GetChild(int index) const;
  // The KComponent on that child, or nullptr.
  KComponent* GetChildComponent(int index) const;
  // The position of the first direct child that is `child`, or -1.
  int FindChildIndex(const platform::Object* child) const;

  // Position among the parent's children, as NewChildren or SetIndexAmongParentChildren set it.
  int32_t indexAmongParentChildren = 0;

 private:
  bool updated = false;
  std::optional<Dictionary> items_;
};

template <class T>
std::optional<T> KComponent::Get(std::string_view key) const {
  if (!items_) return std::nullopt;
  const auto found = items_->find(std::string(key));
  if (found == items_->end()) return std::nullopt;
  const std::any& value = found->second;
  if (!value.has_value() || value.type() == typeid(std::nullptr_t)) return T{};
  if (const T* typed = std::any_cast<T>(&value)) return *typed;
  return std::nullopt;
}
