/*
 * Turns key presses into focus moves, control presses and the screen's own callbacks. With a focus
 * to move, Tab and the arrows return early and never reach the repeat check below them.
 */
#include "screens/common/screen_keys.h"

#include "platform/component.h"
#include "platform/object.h"

namespace kolumo_scenes {

void RaiseAsTap(App::Events e) {
  App::Main::Handle(e, App::Payload{platform::PointerData{}});
}

void ScreenKeys::Start() {
  if (!focus) focus = GetObject().GetComponent<App::Views::KeyboardFocus>();
}

void ScreenKeys::OnKey(const platform::KeyEvent& key) {
  if (!key.down) return;
  // Moving the focus repeats while a key is held; pressing and leaving do not.
  if (focus) {
    if (key.name == "Tab") {
      focus->Next(key.shift ? -1 : 1);
      return;
    }
    // Up counts as positive: Up gives (0, 1) and Left gives (-1, 0).
    const int dx = key.name == "Left" ? -1 : key.name == "Right" ? 1 : 0;
    const int dy = key.name == "Down" ? -1 : key.name == "Up" ? 1 : 0;
    if (dx != 0 || dy != 0) {
      focus->Move(dx, dy);
      return;
    }
  }
  if (key.repeat) return;
  if (key.name == "Escape" && back) back();
  const bool isReturn = key.name == "Return" || key.name == "Keypad Enter";
  if (isReturn || key.name == "Space") {
    // A focused control takes the key first; when nothing was pressed, Return goes on to `enter`
    // and Space does nothing.
    if (focus && focus->PressFocused()) return;
    if (isReturn && enter) enter();
  }
}

}  // namespace kolumo_scenes
