/*
 * Checks the translation of SDL events into the platform's pointer and key events. Hand-made SDL
 * events go through ToPointer and ToKey, which return an empty result for events that are not
 * theirs or that repeat another one. Positions come out in window pixels, whatever units SDL used,
 * and the last steps of the path are covered by queueing such pointers into a headless runtime and
 * reading what a component received.
 */
#include "platform/sdl/input.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/headless_driver.h"
#include "platform/ui.h"

namespace platform::sdl {
namespace {

// A high-DPI window: 400x300 window coordinates drawn on 800x600 pixels.
const WindowMetrics kHighDpi{400, 300, 800, 600};

// The value of which tells a real mouse, 0 in these tests, from SDL_TOUCH_MOUSEID, the mark SDL
// puts on mouse events it makes from touches. Positions are in window coordinates, not pixels.
SDL_Event MouseButton(Uint32 type, Uint32 which, Uint8 button, int x, int y) {
  SDL_Event e{};
  e.type = type;
  e.button.which = which;
  e.button.button = button;
  e.button.x = x;
  e.button.y = y;
  return e;
}

// Unlike mouse positions, finger positions are fractions of the window from 0 to 1.
SDL_Event Finger(Uint32 type, SDL_TouchID touch, SDL_FingerID finger, float x, float y) {
  SDL_Event e{};
  e.type = type;
  e.tfinger.touchId = touch;
  e.tfinger.fingerId = finger;
  e.tfinger.x = x;
  e.tfinger.y = y;
  return e;
}

TEST(Input, MouseClickBecomesPointerInWindowPixels) {
  auto down = ToPointer(MouseButton(SDL_MOUSEBUTTONDOWN, 0, SDL_BUTTON_LEFT, 100, 50), kHighDpi);
  ASSERT_TRUE(down);
  EXPECT_EQ(down->phase, PointerEvent::Phase::Down);
  // Window coordinates are scaled by pixels over window size: 100 * 800 / 400 = 200, and 50 * 600
  // / 300 = 100.
  EXPECT_FLOAT_EQ(down->x, 200);
  EXPECT_FLOAT_EQ(down->y, 100);
  EXPECT_EQ(down->pointer, 0);
  auto up = ToPointer(MouseButton(SDL_MOUSEBUTTONUP, 0, SDL_BUTTON_LEFT, 100, 50), kHighDpi);
  ASSERT_TRUE(up);
  EXPECT_EQ(up->phase, PointerEvent::Phase::Up);
}

TEST(Input, TouchArrivesOnceAsAFingerNotAgainAsAMouse) {
  // What SDL reports for one touch: the finger itself, and a mouse event made up from it.
  auto finger = ToPointer(Finger(SDL_FINGERDOWN, 7, 3, 0.5f, 0.25f), kHighDpi);
  // The same spot as the finger, 0.5 * 400 = 200 and 0.25 * 300 = 75, so only the mouse id can
  // tell that this is a repeat.
  auto mouse = ToPointer(
      MouseButton(SDL_MOUSEBUTTONDOWN, SDL_TOUCH_MOUSEID, SDL_BUTTON_LEFT, 200, 75), kHighDpi);
  ASSERT_TRUE(finger);
  EXPECT_FALSE(mouse);
  // Fractions scale by the pixel size directly: 0.5 * 800 = 400 and 0.25 * 600 = 150.
  EXPECT_FLOAT_EQ(finger->x, 400);
  EXPECT_FLOAT_EQ(finger->y, 150);
  // Pointer 0 belongs to the mouse, so a finger needs another number to be kept apart from it.
  EXPECT_NE(finger->pointer, 0);
}

TEST(Input, ClickArrivesOnceAsAMouseNotAgainAsAFinger) {
  auto mouse = ToPointer(MouseButton(SDL_MOUSEBUTTONDOWN, 0, SDL_BUTTON_LEFT, 10, 10), kHighDpi);
  // The click's own position as fractions, 10 / 400 = 0.025 and 10 / 300 = about 0.033, marked
  // with the touch id SDL gives to fingers made from a mouse.
  auto finger = ToPointer(Finger(SDL_FINGERDOWN, SDL_MOUSE_TOUCHID, 0, 0.025f, 0.033f), kHighDpi);
  EXPECT_TRUE(mouse);
  EXPECT_FALSE(finger);
}

TEST(Input, OtherButtonsAndHoverAreNotPointerEvents) {
  EXPECT_FALSE(ToPointer(MouseButton(SDL_MOUSEBUTTONDOWN, 0, SDL_BUTTON_RIGHT, 1, 1), kHighDpi));
  SDL_Event hover{};
  hover.type = SDL_MOUSEMOTION;
  // For motion events, state is a mask of the buttons held down. With none held the motion is a
  // hover and is dropped; with the left button held it becomes a Move.
  hover.motion.state = 0;
  EXPECT_FALSE(ToPointer(hover, kHighDpi));
  SDL_Event drag = hover;
  drag.motion.state = SDL_BUTTON_LMASK;
  drag.motion.x = 4;
  auto moved = ToPointer(drag, kHighDpi);
  ASSERT_TRUE(moved);
  EXPECT_EQ(moved->phase, PointerEvent::Phase::Move);
  EXPECT_FLOAT_EQ(moved->x, 8);
}

TEST(Input, KeysCarryTheirSdlNames) {
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.keysym.sym = SDLK_RETURN;
  auto key = ToKey(e);
  ASSERT_TRUE(key);
  EXPECT_TRUE(key->down);
  EXPECT_EQ(key->name, "Return");
  e.type = SDL_KEYUP;
  e.key.keysym.sym = SDLK_u;
  key = ToKey(e);
  ASSERT_TRUE(key);
  EXPECT_FALSE(key->down);
  EXPECT_EQ(key->name, "U");
  EXPECT_FALSE(ToKey(MouseButton(SDL_MOUSEBUTTONDOWN, 0, SDL_BUTTON_LEFT, 0, 0)));
}

TEST(Input, KeysCarryShiftControlAndAltFromEitherSide) {
  struct Case {
    Uint16 mod;
    bool shift, control, alt;
  };
  // The left or the right bit of a modifier is enough to set its flag, and caps lock set beside
  // shift changes nothing. The last case mixes sides to show that the three flags are read
  // independently.
  for (const Case& c : {Case{KMOD_NONE, false, false, false}, Case{KMOD_LSHIFT, true, false, false},
                        Case{KMOD_RSHIFT | KMOD_CAPS, true, false, false},
                        Case{KMOD_LCTRL, false, true, false}, Case{KMOD_RALT, false, false, true},
                        Case{KMOD_LCTRL | KMOD_LALT | KMOD_RSHIFT, true, true, true}}) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = SDLK_z;
    e.key.keysym.mod = c.mod;
    auto key = ToKey(e);
    ASSERT_TRUE(key);
    EXPECT_EQ(key->shift, c.shift) << c.mod;
    EXPECT_EQ(key->control, c.control) << c.mod;
    EXPECT_EQ(key->alt, c.alt) << c.mod;
  }
}

// A mouse drag from SDL events reaches a component as a press, drags and a release, at canvas
// points: the window is half the reference size, so a pixel is two canvas units.
TEST(Input, SdlPointerEventsReachComponentsThroughTheRuntimesRule) {
  // Records the callbacks in the order they come, with positions cut to whole numbers, so that one
  // comparison covers order, count and place.
  struct Drag : platform::Component {
    std::vector<std::string> seen;
    void OnPointerDown(const PointerData& d) override { Note("down", d); }
    void OnDrag(const PointerData& d) override { Note("drag", d); }
    void OnPointerUp(const PointerData& d) override { Note("up", d); }
    void OnPointerClick(const PointerData& d) override { Note("click", d); }
    void Note(const char* what, const PointerData& d) {
      seen.push_back(std::string(what) + " " + std::to_string(static_cast<int>(d.position.x)) +
                     "," + std::to_string(static_cast<int>(d.position.y)));
    }
  };
  platform::HeadlessDriver driver({540, 960});
  Object& o = driver.GetRuntime().CreateRoot("Area");
  o.Rect().SetSize(400, 400);
  o.AddComponent<platform::Image>();
  Drag& drag = o.AddComponent<Drag>();
  driver.Step();
  const WindowMetrics plain{540, 960, 540, 960};
  SDL_Event motion{};
  motion.type = SDL_MOUSEMOTION;
  motion.motion.state = SDL_BUTTON_LMASK;
  motion.motion.x = 150;
  motion.motion.y = 10;
  // ToPointer must give a value for all three events, since the result is dereferenced unchecked.
  // They are queued together and handed out by the single step below, without merging the press
  // and release that share a frame.
  for (const SDL_Event& e : {MouseButton(SDL_MOUSEBUTTONDOWN, 0, SDL_BUTTON_LEFT, 10, 10), motion,
                             MouseButton(SDL_MOUSEBUTTONUP, 0, SDL_BUTTON_LEFT, 150, 10)})
    QueuePointer(*ToPointer(e, plain), driver.GetRuntime());
  driver.Step();
  // Window pixels double into canvas units and y turns negative going down: 10,10 becomes 20,-20
  // and 150,10 becomes 300,-20. The click follows the release even though the pointer was dragged.
  EXPECT_EQ(drag.seen, (std::vector<std::string>{"down 20,-20", "drag 300,-20", "up 300,-20",
                                                 "click 300,-20"}));
}

TEST(Input, WindowPixelsMapBackToWindowCoordinates) {
  // The inverse of the scaling for events: 200 * 400 / 800 = 100 and 100 * 300 / 600 = 50.
  const SDL_Point p = PixelToWindow(200, 100, kHighDpi);
  EXPECT_EQ(p.x, 100);
  EXPECT_EQ(p.y, 50);
}

}  // namespace
}  // namespace platform::sdl
