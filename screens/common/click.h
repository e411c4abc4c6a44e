// screens/common/click.h - makes a screen control raise a configured list of events when tapped.
#pragma once

#include <any>
#include <vector>

#include "core/main.h"
#include "platform/component.h"

namespace App::Components {

class Click : public platform::Component {
 public:
  Events event1 = Events::None;
  Events event2 = Events::None;
  Events event3 = Events::None;
  std::vector<Events> events;

  // When the control starts: event1, event2 and event3 join the end of the list, set or not.
  void Start() override;
  // A tap on the control: Tap() with the pointer data (a platform::PointerData in the payload).
  void OnPointerClick(const platform::PointerData& data) override;
  // For each listed event in order, raises it with a new one-element payload: the tap data.
  void Tap(const std::any& tapData);
};

}  // namespace App::Components
