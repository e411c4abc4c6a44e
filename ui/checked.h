// ui/checked.h - a reference to a component that turns to nothing when the component goes.
//
// How a screen uses it: a list that a view or a dialog keeps of components it does not own (the
// view's sections, the dialog's animators to reset) holds Checked<T> instead of T*. Assigning a
// pointer reads as before (`view.Sections["Advanced"] = &section;`); reading gives the component,
// or nullptr once it has been destroyed, so a list that outlives an entry never points at freed
// memory. The platform tells the toolkit of every destroyed component that a handle points at
// (platform::AddDestroyListener), right after its OnDestroy().
//
// Main thread only, like the components it points at.
#pragma once

#include "platform/component.h"

namespace App::Views {

// The part that does not depend on the type: a link registered under its component.
class CheckedLink {
 public:
  CheckedLink() = default;
  explicit CheckedLink(platform::Component* target) { Attach(target); }
  CheckedLink(const CheckedLink& other) { Attach(other.target_); }
  CheckedLink& operator=(const CheckedLink& other);
  ~CheckedLink() { Detach(); }

  platform::Component* Target() const { return target_; }
  // How many links point at live components now, for tests.
  static std::size_t LiveLinks();

 protected:
  void Reset(platform::Component* target);

 private:
  friend struct CheckedRegistry;
  void Attach(platform::Component* target);
  void Detach();
  platform::Component* target_ = nullptr;
};

template <class T>
class Checked : public CheckedLink {
 public:
  Checked() = default;
  Checked(T* target) : CheckedLink(target) {}  // NOLINT: a pointer converts, as T* would
  Checked& operator=(T* target) {
    Reset(target);
    return *this;
  }

  // The component, or nullptr when there is none or it has been destroyed.
  T* Get() const { return static_cast<T*>(Target()); }
  T* operator->() const { return Get(); }
  T& operator*() const { return *Get(); }
  explicit operator bool() const { return Get() != nullptr; }
};

}  // namespace App::Views
