#include "platform/selectable.h"

#include <vector>

#include "platform/object.h"
#include "platform/runtime.h"

namespace platform {

void Selectable::Press() {
  Object& self = GetObject();
  PointerData data;
  data.position = self.TapPoint();
  data.pressPosition = data.position;
  data.hit = &self;
  data.pointerPress = &self;
  data.time = GetRuntime().Time();
  // The callbacks may add or remove components of the object: walk what was there, and stop
  // when the object goes (a press that leaves the screen).
  std::vector<Component*> components;
  for (std::size_t i = 0; i < self.ComponentCount(); ++i)
    components.push_back(&self.ComponentAt(i));
  const auto each = [&](void (Component::*callback)(const PointerData&)) {
    for (Component* c : components) {
      if (self.IsDestroyed()) return;
      if (c->IsDestroyed() || !c->enabled || !c->IsStarted()) continue;
      (c->*callback)(data);
    }
  };
  each(&Component::OnPointerDown);
  each(&Component::OnPointerUp);
  each(&Component::OnPointerClick);
}

bool Selectable::Step(int, int) {
  return false;
}

}  // namespace platform
