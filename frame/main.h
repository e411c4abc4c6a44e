// frame/main.h - the process-wide event bus.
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
#pragma once

#include <any>
#include <atomic>
#include <cstddef>
#include <thread>
#include <vector>

#include "frame/defines.h"

namespace App {

// The data of one raise; every subscriber of a raise gets the same object.
using Payload = std::vector<std::any>;

// A subscriber: a target object and a method, or a free function. Two handlers are equal when both
// the target and the method are the same, so a freshly made handler unsubscribes an earlier one.
class Handler {
 public:
  using Function = void (*)(Events, const Payload&);

  // A handler bound to `target` and its member function `Method`.
  template <auto Method, class T>
  static Handler Of(T* target) {
    return Handler(target, &CallMember<T, Method>);
  }

  // A handler without target. Each function is its own handler.
  template <Function Fn>
  static Handler Of() {
    return Handler(nullptr, &CallFree<Fn>);
  }

  void operator()(Events e, const Payload& p) const { thunk_(target_, e, p); }
  bool operator==(const Handler&) const = default;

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
};

class Main {
 public:
  using HandlerList = std::vector<Handler>;

  // Calls every handler subscribed when the raise begins, in subscription order, with the same
  // payload object. Nested raises are delivered in full before the outer raise goes on.
  static void Handle(Events e, const Payload& p);
  static void Handle(Events e) { Handle(e, Empty()); }

  // Appends `handler`; the same handler may be subscribed more than once.
  static void Subscribe(Handler handler);
  // Removes the last occurrence of a handler equal to `handler`; nothing when there is none.
  static void Unsubscribe(Handler handler);

  // The one shared payload of events without data.
  static const Payload& Empty();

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

  static std::atomic<List*> list_;    // null: no subscriber
  static std::atomic<List*> parked_;  // replaced lists waiting to be freed
  static std::atomic<int> writers_;   // subscribes and unsubscribes under way
  static const std::thread::id
      mainThread_;         // the thread that raises: the one that starts the program
  static int raiseDepth_;  // main thread only
};

}  // namespace App
