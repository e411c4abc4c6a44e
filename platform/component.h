// platform/component.h - the base class of everything that lives on a scene object.
//
// Lifecycle, as the frame loop runs it (runtime.h has the whole frame):
//   - A component is made with Object::AddComponent. Its object and runtime are set before the
//     constructor's caller gets it back; nothing else runs then.
//   - Start() runs once, in the start pass of the frame, before the component's first Update().
//     Components start in creation order; one created during a start pass starts in that same
//     pass. A component whose object is inactive starts in the first start pass after it becomes
//     active.
//   - Update() runs once per frame for every started, enabled component on an active object.
//     A component created during the update pass gets its first Update() next frame.
//   - OnPointerDown(), OnDrag() and OnPointerUp() follow a finger or the mouse button: down when
//     it presses on the object, drag at every movement while it stays pressed (wherever it goes),
//     up when it lifts. OnPointerClick() runs after OnPointerUp() when the press and the release
//     both landed on the same element: a tap (see Runtime::HitTest for what is hit).
//   - OnDestroy() runs when the object is destroyed, only for components that had started, so
//     every Start() that subscribes has its OnDestroy() to unsubscribe. After it, the component
//     receives no callback, tap or delayed call, and the destroy listeners hear of it (below).
//   - OnValidate() is for scene builders that change public fields after Start() and want the
//     component to take them again; the runtime never calls it by itself.
//   - OnStopping() runs when the program is told to stop (its window closed, a signal, the end of
//     a script) or goes to the background, where a phone or a browser may end it unseen: the
//     moment to keep what the player has not saved yet. It may come more than once in a run;
//     Runtime::QuitRequested() tells a stop (true) from the background (false).
//
// Frames and sleep. A backend steps frames only while something can change: input, a delayed
// call coming due, a moving animator, a scene load, and the frame after any of those (so that a
// hook that answers a change sees it). By default a running component with an Update() of its
// own keeps the frames coming, every refresh, since it may change things by itself at any time.
// A component whose Update() only answers what others change (input, calls, animations, other
// components, the window's size) calls FollowChanges(), in its constructor or Start(): its
// Update() then runs in the frames others cause, and a still screen sleeps. If such a component
// will change by itself later (a clock's next second), it asks for a frame then with WakeIn().
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

#include "platform/math.h"

namespace platform {

class Component;
class Object;
class RectTransform;
class Runtime;

// What a press, a drag, a release or a tap hands to the pointer callbacks.
struct PointerData {
  Vector2 position;   // canvas units (y up, y <= 0 on screen)
  int pointerId = 0;  // 0 for the mouse, a finger number otherwise
  int clickCount = 1;
  Object* hit = nullptr;           // the element pressed (for a tap: the one it landed on)
  Object* pointerPress = nullptr;  // the object whose components received it (hit or an ancestor)
  double time = 0;                 // Runtime::Time() of the frame that delivered it
  Vector2 pressPosition;           // where the press began
  Vector2 delta;                   // movement since the last event of this press (drags)
};

// A key press or release, named as the backend names keys ("Return", "U", "Left", "Escape"),
// with the modifier keys held at the time.
struct KeyEvent {
  std::string name;
  bool down = true;
  bool repeat = false;
  bool shift = false;
  bool control = false;
  bool alt = false;
};

// A process-wide listener told when a component goes: right after its OnDestroy() (whether or not
// it had started; at runtime teardown too), or when it is freed without having been destroyed.
// It lets a layer above the platform (the game's event bus) drop what it keeps for a component
// without the platform knowing that layer. Only components that asked, with WatchDestroy(), are
// reported, each once. Main thread only; adding a listener twice adds it once.
using DestroyListener = void (*)(Component&);
void AddDestroyListener(DestroyListener listener);

class Component {
 public:
  Component() = default;
  virtual ~Component();
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;

  virtual void Start() {}
  // The base marks the component as having no frame hook, and the runtime stops calling it, so
  // elements and other hook-less components cost nothing per frame. An override must therefore
  // not call platform::Component::Update().
  virtual void Update();
  virtual void OnDestroy() {}
  virtual void OnValidate() {}
  virtual void OnStopping() {}
  // The base marks the tap as not handled, so it travels on to the parent object. Override to
  // handle taps.
  virtual void OnPointerClick(const PointerData& data);
  // The same for presses, drags and releases: each travels up from the pressed element to the
  // first object with a component that overrides it. A drag keeps going to the pressed element
  // after the pointer leaves it; a press whose element is destroyed ends without a release.
  virtual void OnPointerDown(const PointerData& data);
  virtual void OnDrag(const PointerData& data);
  virtual void OnPointerUp(const PointerData& data);
  // Key events reach every started, enabled component on an active object, in creation order.
  virtual void OnKey(const KeyEvent&) {}

  // A disabled component gets no Update(), tap or key; it is still drawn if it is an element.
  bool enabled = true;

  Object& GetObject() const { return *object_; }
  bool HasObject() const { return object_ != nullptr; }
  RectTransform& Rect() const;
  Runtime& GetRuntime() const;
  template <class T>
  T* GetComponent() const;

  bool IsStarted() const { return started_; }
  bool IsDestroyed() const { return destroyed_; }
  // Asks for the destroy listeners to be told when this component goes.
  void WatchDestroy() { destroyWatched_ = true; }

  // Runs `method` on this component once, `seconds` from the current frame's time, on the main
  // thread, at the start of the first frame whose time has reached it (delays count in whole
  // microseconds). Every call schedules its own run; a call of a destroyed component never runs.
  template <class T>
  void Invoke(void (T::*method)(), float seconds) {
    T* self = static_cast<T*>(this);
    ScheduleCall([self, method] { (self->*method)(); }, seconds);
  }
  // Drops every pending delayed call of this component.
  void CancelInvoke();
  bool IsInvoking() const;

  // This component's Update() only answers changes made elsewhere and needs no frames by itself
  // (see "Frames and sleep" above).
  void FollowChanges() { followsChanges_ = true; }
  bool FollowsChanges() const { return followsChanges_; }
  // Asks for a frame no later than `seconds` after the current frame's time (0: the next frame).
  // Each call replaces this component's earlier request; the request lapses once a frame at or
  // after that time has run, or when the component is destroyed. Main thread only.
  void WakeIn(double seconds);

 protected:
  // The engine's own parts, which objects and the runtime keep track of by this tag rather than
  // a dynamic_cast of every component made (a 15 x 15 match makes thousands of them).
  enum class Part : std::uint8_t {
    None,
    Image,
    Text,
    CanvasGroup,
    Collider,
    Layout,
    Animator,
  };
  explicit Component(Part part) : part_(part) {}

 private:
  friend class Object;
  friend class Runtime;

  void ScheduleCall(std::function<void()> call, float seconds);
  void NotifyDestroyed();  // tells the destroy listeners, once

  Object* object_ = nullptr;
  Part part_ = Part::None;
  std::size_t registryIndex_ = 0;  // place in the runtime's list of components
  std::size_t updateIndex_ = 0;    // place in the runtime's list of frame hooks
  bool updateUnused_ = false;      // set by the base Update()
  bool followsChanges_ = false;    // FollowChanges()
  bool waking_ = false;            // in the runtime's list of wake requests
  std::chrono::steady_clock::time_point wakeAt_{};
  bool started_ = false;
  bool destroyed_ = false;
  bool tapUnhandled_ = false;  // set by the base pointer callbacks
  bool destroyWatched_ = false;
};

}  // namespace platform
