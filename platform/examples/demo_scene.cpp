/*
 * Hands the runtime a builder that assembles a demo screen from objects, images, texts and layout
 * groups. Two small components make it respond: one to clicks on the button, one to keys. Each
 * holds a plain pointer to a text that lives on another object, so the builder creates that text
 * first and wires the pointer afterwards.
 */
#include "platform/examples/demo_scene.h"

#include <string>

#include "platform/platform.h"

namespace platform::examples {

namespace {

using platform::Color;
using platform::Object;
using platform::Sprite;

constexpr Color WHITE = DEMO_TEXT;
constexpr Color MUTED{0.65f, 0.68f, 0.75f, 1};
constexpr Color BOARD{0.12f, 0.23f, 0.58f, 1};
constexpr Color EMPTY_CELL{0.06f, 0.10f, 0.25f, 1};
constexpr Color FIRST_PIECE{0.90f, 0.22f, 0.27f, 1};
constexpr Color SECOND_PIECE{0.98f, 0.80f, 0.20f, 1};

// Counts taps and flips its image between two colors.
class DemoButton final : public platform::Component {
 public:
  // Not owned. While it is null, taps are still counted and the image still changes color.
  platform::Text* counter = nullptr;

  void OnPointerClick(const platform::PointerData&) override {
    ++taps_;
    // Odd counts show the tapped color: tap 1 gives DEMO_BUTTON_TAPPED, tap 2 goes back to
    // DEMO_BUTTON.
    if (auto* image = GetComponent<platform::Image>())
      image->color = (taps_ % 2 == 1) ? DEMO_BUTTON_TAPPED : DEMO_BUTTON;
    if (counter) counter->text = "Taps: " + std::to_string(taps_);
  }

 private:
  int taps_ = 0;
};

// Counts Return presses; Escape quits.
class DemoKeys final : public platform::Component {
 public:
  platform::Text* counter = nullptr;

  void OnKey(const platform::KeyEvent& key) override {
    // Releases and auto-repeats are dropped here, so holding Return down counts once.
    if (!key.down || key.repeat) return;
    if (key.name == "Escape") GetRuntime().RequestQuit();
    // The increment comes after the null test, so without a counter presses are not counted,
    // unlike the taps above.
    if (key.name == "Return" && counter) counter->text = "Keys: " + std::to_string(++presses_);
  }

 private:
  int presses_ = 0;
};

// Positions are relative to the parent with y up, so parts further down the screen have a larger
// negative y. The board starts at -240 and is 780 tall, so it ends at -1020, 100 above the button.
Object& Place(Object& parent, const char* name, float x, float y, float w, float h) {
  Object& object = parent.CreateChild(name);
  object.Rect().SetLocalPosition(x, y);
  object.Rect().SetSize(w, h);
  return object;
}

Object& Place(Object& parent, const char* name, const platform::Rect& rect) {
  return Place(parent, name, rect.x, rect.y, rect.width, rect.height);
}

// Returns the new Text so that callers can keep its address for a component or set further fields,
// as the hint does with its alignment.
platform::Text& Label(Object& object, std::string text, float size, Color color, bool bold) {
  auto& label = object.AddComponent<platform::Text>();
  label.text = std::move(text);
  label.fontSize = size;
  label.color = color;
  label.bold = bold;
  return label;
}

void BuildDemo(platform::Scene& scene) {
  // The backdrop fills the window; the demo is a reference-sized screen centred on it, so a
  // landscape or square window shows it in the middle with the backdrop on both sides.
  Object& backdrop = scene.CreateObject("Backdrop");
  backdrop.Rect().SetStretch(true);
  auto& backdrop_image = backdrop.AddComponent<platform::Image>();
  backdrop_image.color = DEMO_BACKGROUND;
  // Keeps the window-sized image from being a target for taps.
  backdrop_image.raycastTarget = false;

  // The root carries the scene's name, so paths to the parts begin with it, as in "Demo/Button".
  Object& root = scene.CreateObject(DEMO_SCENE);
  root.Rect().SetAnchor({0.5f, 0.5f});
  root.Rect().SetPivot({0.5f, 0.5f});
  root.Rect().SetSize(DEMO_SIZE.x, DEMO_SIZE.y);
  // The same color as the backdrop, so no edge shows where the screen ends.
  root.AddComponent<platform::Image>().color = DEMO_BACKGROUND;

  Label(Place(root, "Title", 0, -60, 1080, 140), "Kolumo", 110, WHITE, true);

  // A 7 x 6 board with a few pieces, drawn as rows of circles by layout groups.
  Object& board = Place(root, "Board", 90, -240, 900, 780);
  auto& board_image = board.AddComponent<platform::Image>();
  board_image.color = BOARD;
  board_image.sprite = Sprite::Rounded(40);
  auto& rows = board.AddComponent<platform::VerticalLayoutGroup>();
  rows.padding = {20, 20, 25, 25};
  rows.childControlWidth = true;
  rows.childControlHeight = true;
  rows.childForceExpandHeight = true;
  // One string per row and one character per cell: '1' and '2' are the two players' pieces,
  // anything else an empty cell. The loops below read indexes 0 to 6, so each string needs seven
  // characters.
  const char* pieces[6] = {".......", ".......", "...2...", "..21...", "..112..", ".21121."};
  for (int r = 0; r < 6; ++r) {
    Object& row = board.CreateChild("Row " + std::to_string(r));
    auto& cells = row.AddComponent<platform::HorizontalLayoutGroup>();
    cells.childForceExpandWidth = true;
    cells.childAlignment = platform::TextAnchor::MiddleCenter;
    for (int c = 0; c < 7; ++c) {
      Object& cell = row.CreateChild("Cell " + std::to_string(c));
      cell.Rect().SetSize(104, 104);
      auto& disc = cell.AddComponent<platform::Image>();
      disc.sprite = Sprite::Circle();
      disc.color = pieces[r][c] == '1'   ? FIRST_PIECE
                   : pieces[r][c] == '2' ? SECOND_PIECE
                                         : EMPTY_CELL;
    }
  }

  Object& counter = Place(root, "Counter", DEMO_COUNTER_RECT);
  auto& counter_text = Label(counter, "Taps: 0", 64, WHITE, false);

  Object& button = Place(root, "Button", DEMO_BUTTON_RECT);
  auto& button_image = button.AddComponent<platform::Image>();
  button_image.color = DEMO_BUTTON;
  button_image.sprite = Sprite::Rounded(44);
  // The button keeps this address, so the counter object has to stay as long as the button can be
  // clicked.
  button.AddComponent<DemoButton>().counter = &counter_text;
  Object& button_label = button.CreateChild("Label");
  button_label.Rect().SetStretch(true);
  Label(button_label, "Tap me", 64, WHITE, true);

  Object& keys = Place(root, "Keys", DEMO_KEYS_RECT);
  auto& keys_text = Label(keys, "Keys: 0", 48, MUTED, false);
  root.AddComponent<DemoKeys>().counter = &keys_text;

  const char* icons[3] = {"play", "undo", "cog"};
  for (int i = 0; i < 3; ++i) {
    // Lefts are 300, 480 and 660. With 120 wide icons the row spans 300 to 780, which centers it
    // on 540, half the screen's width.
    Object& icon = Place(root, icons[i], 300 + 180.0f * i, -1580, 120, 120);
    auto& image = icon.AddComponent<platform::Image>();
    image.sprite = Sprite::Icon(icons[i]);
    image.color = MUTED;
    image.raycastTarget = false;
  }

  Label(Place(root, "Hint", 0, -1760, 1080, 80), "Escape quits", 40, MUTED, false).alignment =
      platform::TextAnchor::MiddleCenter;
}

}  // namespace

void RegisterDemoScene(platform::Runtime& runtime) {
  runtime.RegisterScene(DEMO_SCENE, BuildDemo);
}

}  // namespace platform::examples
