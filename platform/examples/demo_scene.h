// platform/examples/demo_scene.h - a small scene that shows the platform layer working on its own,
// without the game's screens, and that the end-to-end tests drive.
//
// "Demo" (centred in the window, whatever its shape) draws a title, a board panel of 7 x 6 circles,
// a button that changes color and counts taps, a line that counts Return presses, and three icons.
// Escape asks the program to quit.
#pragma once

#include "platform/runtime.h"

namespace platform::examples {

inline constexpr const char* DEMO_SCENE = "Demo";

// The demo's colors, which the end-to-end tests look for in screenshots.
inline constexpr platform::Color DEMO_BACKGROUND{0.08f, 0.09f, 0.13f, 1};
inline constexpr platform::Color DEMO_BUTTON{0.20f, 0.45f, 0.90f, 1};
inline constexpr platform::Color DEMO_BUTTON_TAPPED{0.95f, 0.55f, 0.15f, 1};
inline constexpr platform::Color DEMO_TEXT{1, 1, 1, 1};

// The demo is a 1080 x 1920 screen centred in the window (anchors and pivot at the center), over
// a backdrop of DEMO_BACKGROUND that fills the window. In a portrait window of the reference
// shape it covers the canvas exactly.
inline constexpr platform::Vector2 DEMO_SIZE{1080, 1920};

// Where the demo puts its parts inside its screen (top-left origin, y up); on the canvas when
// the window has the reference shape.
inline constexpr platform::Rect DEMO_BUTTON_RECT{240, -1120, 600, 170};
inline constexpr platform::Rect DEMO_COUNTER_RECT{0, -1340, 1080, 100};
inline constexpr platform::Rect DEMO_KEYS_RECT{0, -1450, 1080, 80};

void RegisterDemoScene(platform::Runtime& runtime);

}  // namespace platform::examples
