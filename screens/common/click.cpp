#include "screens/common/click.h"

namespace App::Components {

void Click::Start() {
  events.push_back(event1);
  events.push_back(event2);
  events.push_back(event3);
}

void Click::OnPointerClick(const platform::PointerData& data) {
  Tap(data);
}

void Click::Tap(const std::any& tapData) {
  // A handler may change `events` (a scene reload, say); raise from a copy of the list.
  const std::vector<Events> raised = events;
  const Payload payload{tapData};
  for (Events e : raised)
    Main::Handle(e, payload);
}

}  // namespace App::Components
