// core/main.h - the process-wide event bus.
//
// Concurrency: the subscriber list is immutable. Subscribing and unsubscribing build a new list and
// swap it in with compare-and-swap, retrying when another thread changed it meanwhile, so they are
// safe from any thread and never block. A raise reads the list once and calls that snapshot: a
// handler that subscribes or unsubscribes during a raise changes only later raises.
// Events are raised on the main thread only. That is what lets old lists be freed without locks:
// a replaced list is parked, and the main thread frees the parked lists whenever it holds none -
// after its outermost raise, or after its own change outside a raise - unless a subscribe or
// unsubscribe on another thread is under way.
//
// The bus catches nothing: an exception in a handler ends that raise and reaches the raiser.
//
// Components: a handler whose target is a platform::Component is tied to that component's
// lifetime. The bus drops it when the component is destroyed (right after its OnDestroy(), and
// so also when its runtime is torn down), and a raise that read the list before that skips it,
// so a component never hears an event after it is destroyed and never dangles on the bus.
// Unsubscribing in OnDestroy() still works and is no longer needed:
//
//   class Slot : public platform::Component {
//    public:
//     void Start() override { App::Main::Subscribe(App::Handler::Of<&Slot::MainHandler>(this)); }
//     void MainHandler(App::Events e, const App::Payload& p) {
//       if (e != App::Events::Slot_Put) return;
//       ...
//     }
//   };
//
// Debug builds check that raises, and subscriptions of components, happen on the main thread
// (the thread that started the program); a breach aborts with a message.
#pragma once

#include <any>
#include <atomic>
#include <cstddef>
#include <thread>
#include <type_traits>
#include <vector>

#include "core/defines.h"
#include "platform/component.h"

namespace App {

// The data of one raise; every subscriber of a raise gets the same object.
using Payload = std::vector<std::any>;

// A subscriber: a target object and a method, or a free function. Two handlers are equal when both
// the target and the method are the same, so a freshly made handler unsubscribes an earlier one.
class Handler {
 public:
  using Function = void (*)(Events, const Payload&);

  // A handler bound to `target` and its member function `Method`. When `target` is a
  // component, the handler lives no longer than it (see the top of this file).
  template <auto Method, class T>
  static Handler Of(T* target) {
    Handler handler(target, &CallMember<T, Method>);
    if constexpr (std::is_base_of_v<platform::Component, T>)
      handler.owner_ = static_cast<const platform::Component*>(target);
    return handler;
  }

  // A handler without target. Each function is its own handler.
  template <Function Fn>
  static Handler Of() {
    return Handler(nullptr, &CallFree<Fn>);
  }

  // Calls the method, unless the owning component has been destroyed since the raise began.
  void operator()(Events e, const Payload& p) const {
    if (owner_ && owner_->IsDestroyed()) return;
    thunk_(target_, e, p);
  }
  bool operator==(const Handler& other) const {
    return target_ == other.target_ && thunk_ == other.thunk_;
  }
  // The component the handler is bound to, or nullptr.
  const platform::Component* Owner() const { return owner_; }

 private:
  using Thunk = void (*)(void*, Events, const Payload&);

  Handler(void* target, Thunk thunk) : target_(target), thunk_(thunk) {}

  template <class T, auto Method>
  static void CallMember(void* target, Events e, const Payload& p) {
    (static_cast<T*>(target)->*Method)(e, p);
  }
  template <Function Fn>
  static void CallFree(void*, Events e, const Payload& p) {
    Fn(e, p);
  }

  void* target_;
  Thunk thunk_;  // one per (class, method): compares the method
  const platform::Component* owner_ = nullptr;
};

class Main {
 public:
  using HandlerList = std::vector<Handler>;

  // Calls every handler subscribed when the raise begins, in subscription order, with the same
  // payload object. Nested raises are delivered in full before the outer raise goes on.
  static void Handle(Events e, const Payload& p);
  static void Handle(Events e) { Handle(e, Empty()); }

  // Appends `handler`; the same handler may be subscribed more than once. A handler of a
  // component that is already destroyed is not added.
  static void Subscribe(Handler handler);
  // Removes the last occurrence of a handler equal to `handler`; nothing when there is none.
  static void Unsubscribe(Handler handler);

  // The one shared payload of events without data.
  static const Payload& Empty();

  // Removes every subscription (tests; main thread).
  static void Reset();

  // A copy of the current subscriber list, for inspection.
  static HandlerList Handlers();
  static bool HasSubscribers() { return list_.load() != nullptr; }

 private:
  struct List {
    HandlerList handlers;
    List* nextParked = nullptr;
  };
  // Runs `change` on a copy of the current list until the copy is swapped in. `change` returns
  // false to leave the list as it is.
  template <class Change>
  static void Update(Change change);
  static void Park(List* list);
  static void FreeParked();
  static void ReleaseOwner(platform::Component& owner);  // the destroy listener
  static void CheckMainThread(const char* what);

  static std::atomic<List*> list_;    // null: no subscriber
  static std::atomic<List*> parked_;  // replaced lists waiting to be freed
  static std::atomic<int> writers_;   // subscribes and unsubscribes under way
  static const std::thread::id
      mainThread_;         // the thread that raises: the one that starts the program
  static int raiseDepth_;  // main thread only
};

}  // namespace App
