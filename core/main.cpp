#include "core/main.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace App {

std::atomic<Main::List*> Main::list_{nullptr};
std::atomic<Main::List*> Main::parked_{nullptr};
std::atomic<int> Main::writers_{0};
// Static initialisation runs on the program's main thread, so the first scene's subscriptions,
// made before anything is raised, already free their replaced lists as they go.
const std::thread::id Main::mainThread_ = std::this_thread::get_id();
int Main::raiseDepth_ = 0;

const Payload& Main::Empty() {
  static const Payload empty;
  return empty;
}

void Main::CheckMainThread([[maybe_unused]] const char* what) {
#ifndef NDEBUG
  if (std::this_thread::get_id() != mainThread_) {
    std::fprintf(stderr,
                 "App::Main::%s called off the main thread; events are raised, and components "
                 "subscribe, on the main thread only.\n",
                 what);
    std::abort();
  }
#endif
}

void Main::Handle(Events e, const Payload& p) {
  CheckMainThread("Handle");
  const List* list = list_.load();
  if (!list) return;

  struct Depth {
    Depth() { ++raiseDepth_; }
    ~Depth() {
      if (--raiseDepth_ == 0) FreeParked();
    }
  } depth;  // also when a handler throws
  for (const Handler& handler : list->handlers)
    handler(e, p);
}

Main::HandlerList Main::Handlers() {
  writers_.fetch_add(1);  // keeps the list alive while it is copied
  const List* list = list_.load();
  HandlerList copy = list ? list->handlers : HandlerList{};
  writers_.fetch_sub(1);
  return copy;
}

template <class Change>
void Main::Update(Change change) {
  // Counted before the list is read: a list read from here on is never freed under us.
  writers_.fetch_add(1);
  List* current = list_.load();
  List* next = new List;
  for (;;) {
    next->handlers = current ? current->handlers : HandlerList{};
    if (!change(next->handlers)) {
      delete next;
      break;
    }
    List* const replacement = next->handlers.empty() ? nullptr : next;
    if (list_.compare_exchange_weak(current, replacement)) {
      if (!replacement) delete next;
      if (current) Park(current);
      break;
    }
  }
  writers_.fetch_sub(1);
  // A scene start subscribes its objects one by one; free as we go rather than keep every
  // intermediate list until the next raise.
  if (mainThread_ == std::this_thread::get_id() && raiseDepth_ == 0) {
    FreeParked();
  }
}

void Main::Subscribe(Handler handler) {
  if (const platform::Component* owner = handler.Owner()) {
    CheckMainThread("Subscribe of a component");
    if (owner->IsDestroyed()) return;
    static const bool listening = [] {
      platform::AddDestroyListener(&Main::ReleaseOwner);
      return true;
    }();
    (void)listening;
    const_cast<platform::Component*>(owner)->WatchDestroy();
  }
  Update([&](HandlerList& handlers) {
    handlers.push_back(handler);
    return true;
  });
}

void Main::Unsubscribe(Handler handler) {
  if (handler.Owner()) CheckMainThread("Unsubscribe of a component");
  Update([&](HandlerList& handlers) {
    const auto last = std::find(handlers.rbegin(), handlers.rend(), handler);
    if (last == handlers.rend()) return false;
    handlers.erase(std::next(last).base());
    return true;
  });
}

// Drops every handler of a component that is going. Runs on the main thread, from the runtime.
void Main::ReleaseOwner(platform::Component& owner) {
  // Most components unsubscribed in OnDestroy already: look before copying the list. Only the
  // main thread frees lists, so it may read the current one as it is.
  const List* list = list_.load();
  if (!list || std::none_of(list->handlers.begin(), list->handlers.end(),
                            [&](const Handler& h) { return h.Owner() == &owner; }))
    return;
  Update([&](HandlerList& handlers) {
    return std::erase_if(handlers, [&](const Handler& h) { return h.Owner() == &owner; }) > 0;
  });
}

void Main::Park(List* list) {
  list->nextParked = parked_.load();
  while (!parked_.compare_exchange_weak(list->nextParked, list)) {
  }
}

// Main thread, outside any raise. Every parked list was swapped out before it was parked; a
// reader that starts after the writer count is seen at zero reads a newer list, so the parked
// ones are unreachable.
void Main::FreeParked() {
  List* parked = parked_.exchange(nullptr);
  if (!parked) return;
  if (writers_.load() != 0) {
    // A writer may still be reading one of them: park them again for the next time.
    List* last = parked;
    while (last->nextParked)
      last = last->nextParked;
    last->nextParked = parked_.load();
    while (!parked_.compare_exchange_weak(last->nextParked, parked)) {
    }
    return;
  }
  while (parked) {
    List* next = parked->nextParked;
    delete parked;
    parked = next;
  }
}

void Main::Reset() {
  for (const Handler& handler : Handlers())
    Unsubscribe(handler);
}

}  // namespace App
