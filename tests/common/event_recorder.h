// tests/common/event_recorder.h - records every event raised on the bus while it lives.
#pragma once

#include <algorithm>
#include <any>
#include <vector>

#include "core/main.h"

namespace kolumo_test {

class EventRecorder {
 public:
  struct Raise {
    App::Events event;
    App::Payload payload;  // a copy; cells stay shared, since they travel as shared pointers
  };

  EventRecorder() { App::Main::Subscribe(App::Handler::Of<&EventRecorder::OnEvent>(this)); }
  ~EventRecorder() { App::Main::Unsubscribe(App::Handler::Of<&EventRecorder::OnEvent>(this)); }
  EventRecorder(const EventRecorder&) = delete;
  EventRecorder& operator=(const EventRecorder&) = delete;

  const std::vector<Raise>& Raises() const { return raises_; }
  std::vector<App::Events> Events() const {
    std::vector<App::Events> events;
    for (const Raise& r : raises_)
      events.push_back(r.event);
    return events;
  }
  // The raises of one event, in order.
  std::vector<Raise> Of(App::Events event) const {
    std::vector<Raise> found;
    std::copy_if(raises_.begin(), raises_.end(), std::back_inserter(found),
                 [event](const Raise& r) { return r.event == event; });
    return found;
  }
  void Clear() { raises_.clear(); }

 private:
  void OnEvent(App::Events e, const App::Payload& p) { raises_.push_back({e, p}); }

  std::vector<Raise> raises_;
};

}  // namespace kolumo_test
