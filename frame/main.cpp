/*
 * Holds the subscribers in an immutable list behind an atomic shared pointer. Subscribe and
 * Unsubscribe edit a copy and publish it by compare-and-swap, while Handle walks the list it
 * fetched, which its own reference keeps alive even if a handler replaces it.
 */
#include "frame/main.h"

#include <algorithm>

namespace App {

std::atomic<std::shared_ptr<const Main::HandlerList>> Main::handlers_;

const Payload& Main::Empty() {
  static const Payload empty;
  return empty;
}

void Main::Handle(Events e, const Payload& p) {
  const std::shared_ptr<const HandlerList> list = Handlers();
  if (!list) return;
  for (const Handler& handler : *list) handler(e, p);
}

void Main::Subscribe(Handler handler) {
  std::shared_ptr<const HandlerList> current = handlers_.load(std::memory_order_acquire);
  for (;;) {
    auto next = std::make_shared<HandlerList>();
    if (current) {
      next->reserve(current->size() + 1);
      *next = *current;
    }
    next->push_back(handler);
    // A failed exchange, which may be spurious, reloads current, so the next pass must rebuild the
    // copy from it or lose another thread's change.
    if (handlers_.compare_exchange_weak(current, std::move(next), std::memory_order_acq_rel,
                                        std::memory_order_acquire)) {
      return;
    }
  }
}

void Main::Unsubscribe(Handler handler) {
  std::shared_ptr<const HandlerList> current = handlers_.load(std::memory_order_acquire);
  for (;;) {
    if (!current) return;
    const auto last = std::find(current->rbegin(), current->rend(), handler);
    if (last == current->rend()) return;

    // Stays null when the only handler goes, so an empty list is never stored.
    std::shared_ptr<const HandlerList> next;
    if (current->size() > 1) {
      auto list = std::make_shared<HandlerList>(*current);
      // Turns the reverse position into an index: with three handlers and a match at index 1, the
      // distance to rend is 2, so begin() + 1 is erased.
      list->erase(list->begin() + (std::distance(last, current->rend()) - 1));
      next = std::move(list);
    }
    if (handlers_.compare_exchange_weak(current, std::move(next), std::memory_order_acq_rel,
                                        std::memory_order_acquire)) {
      return;
    }
  }
}

}  // namespace App
