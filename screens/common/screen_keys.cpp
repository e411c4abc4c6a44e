#include "screens/common/screen_keys.h"

#include "platform/component.h"

namespace kolumo_scenes {

void RaiseAsTap(App::Events e) {
  App::Main::Handle(e, App::Payload{platform::PointerData{}});
}

void ScreenKeys::OnKey(const platform::KeyEvent& key) {
  if (!key.down || key.repeat) return;
  if (key.name == "Escape" && back) back();
  if ((key.name == "Return" || key.name == "Keypad Enter") && enter) enter();
}

}  // namespace kolumo_scenes
