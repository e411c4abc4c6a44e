#include "bench/render/board_scene.h"

#include <string>

#include "platform/platform.h"

namespace kolumo_bench {

namespace {

using platform::Color;
using platform::Object;
using platform::Sprite;

constexpr Color BACKGROUND{0.08f, 0.09f, 0.13f, 1};
constexpr Color PANEL{0.14f, 0.16f, 0.22f, 1};
constexpr Color BOARD{0.12f, 0.23f, 0.58f, 1};
constexpr Color HOLE{0.06f, 0.10f, 0.25f, 1};
constexpr Color FIRST{0.90f, 0.22f, 0.27f, 1};
constexpr Color SECOND{0.98f, 0.80f, 0.20f, 1};
constexpr Color TEXT{1, 1, 1, 1};
constexpr Color MUTED{0.65f, 0.68f, 0.75f, 1};

constexpr float WIDTH = 1080;
constexpr float PANEL_HEIGHT = 220;
constexpr float BOARD_TOP = -40 - PANEL_HEIGHT - 20;

Object& Place(Object& parent, std::string name, float x, float y, float w, float h) {
  Object& o = parent.CreateChild(std::move(name));
  o.Rect().SetLocalPosition(x, y);
  o.Rect().SetSize(w, h);
  return o;
}

platform::Image& Paint(Object& o, Color color, Sprite sprite) {
  auto& image = o.AddComponent<platform::Image>();
  image.color = color;
  image.sprite = std::move(sprite);
  return image;
}

platform::Text& Write(Object& o, std::string text, float size, Color color) {
  auto& label = o.AddComponent<platform::Text>();
  label.text = std::move(text);
  label.fontSize = size;
  label.color = color;
  return label;
}

// One side's panel: piece icon, name, clock and the bar of clock time used.
void Panel(Object& root, const char* name, float y, Color piece, const char* clock, float used) {
  Object& panel = Place(root, name, 20, y, WIDTH - 40, PANEL_HEIGHT);
  Paint(panel, PANEL, Sprite::Rounded(36));
  Paint(Place(panel, "Piece", 40, -50, 120, 120), piece, Sprite::Circle());
  Write(Place(panel, "Name", 200, -40, 500, 70), name, 52, TEXT).alignment =
      platform::TextAnchor::MiddleLeft;
  Write(Place(panel, "Time", 700, -40, 280, 90), clock, 76, TEXT).bold = true;
  Paint(Place(panel, "Bar", 200, -150, 760, 24), {0.25f, 0.28f, 0.36f, 1}, Sprite::Rounded(12));
  Paint(Place(panel, "Progress", 200, -150, 760 * used, 24), piece, Sprite::Rounded(12));
}

// One of the seven layers: rows from the top, cells from the left, by layout groups.
void Layer(Object& board, int index, Fill fill) {
  Object& layer = board.CreateChild("Layer " + std::to_string(index));
  layer.Rect().SetStretch(true);
  auto& rows = layer.AddComponent<platform::VerticalLayoutGroup>();
  rows.padding = {12, 12, 12, 12};
  rows.childControlWidth = true;
  rows.childControlHeight = true;
  rows.childForceExpandHeight = true;
  const bool second = index >= 4;
  const int kind = index == 0 ? 0 : (index - 1) % 3 + 1;  // 0 empty, 1 plain, 2 dim, 3 highlight
  for (int r = 0; r < BOARD_SIZE; ++r) {
    Object& row = layer.CreateChild("Row " + std::to_string(r));
    auto& cells = row.AddComponent<platform::HorizontalLayoutGroup>();
    cells.childControlWidth = true;
    cells.childControlHeight = true;
    cells.childForceExpandWidth = true;
    cells.spacing = 4;
    for (int c = 0; c < BOARD_SIZE; ++c) {
      Object& cell = row.CreateChild("Cell " + std::to_string(c));
      const int turn = r * BOARD_SIZE + c + 1;
      const bool own = ((r + c) % 2 == 1) == second;  // a checkerboard of the two pieces
      bool shown = true;
      if (fill == Fill::FullBoard)
        shown = kind == 0 || (kind == 1 && own) || (kind == 3 && own && turn == 113);
      cell.AddComponent<platform::CanvasGroup>().alpha = shown ? 1.0f : 0.0f;
      const Color piece = second ? SECOND : FIRST;
      switch (kind) {
        case 0:
          Paint(cell, HOLE, Sprite::Circle());
          break;
        case 1:
          Paint(cell, piece, Sprite::Circle());
          Write(cell, std::to_string(turn), 26, TEXT);
          break;
        case 2:
          Paint(cell, {piece.r, piece.g, piece.b, 0.45f}, Sprite::Circle());
          Write(cell, std::to_string(turn), 26, MUTED);
          break;
        case 3: {
          Object& ring = cell.CreateChild("Mark");
          ring.Rect().SetStretch(true);
          ring.Rect().SetLocalScale({0.4f, 0.4f, 1});
          Paint(ring, {1, 1, 1, 0.8f}, Sprite::Circle());
          break;
        }
      }
    }
  }
}

void Build(platform::Scene& scene, Fill fill) {
  Object& root = scene.CreateObject(BOARD_SCENE);
  root.Rect().SetStretch(true);
  Paint(root, BACKGROUND, Sprite::Rectangle());

  Panel(root, "First player", -40, FIRST, "05:59", 0.35f);
  Object& board = Place(root, "Board", 0, BOARD_TOP, WIDTH, WIDTH);
  Paint(board, BOARD, Sprite::Rounded(40));
  for (int i = 0; i < LAYERS; ++i)
    Layer(board, i, fill);
  Panel(root, "Second player", BOARD_TOP - WIDTH - 20, SECOND, "04:12", 0.6f);

  const char* actions[4] = {"undo", "step-backward", "step-forward", "refresh"};
  for (int i = 0; i < 4; ++i) {
    Object& button = Place(root, actions[i], 60 + 255.0f * i, -1700, 195, 150);
    Paint(button, PANEL, Sprite::Rounded(30));
    Object& icon = Place(button, "Icon", 55, -35, 85, 80);
    Paint(icon, TEXT, Sprite::Icon(actions[i])).raycastTarget = false;
  }
}

}  // namespace

void RegisterBoardScene(platform::Runtime& runtime, Fill fill) {
  runtime.RegisterScene(BOARD_SCENE, [fill](platform::Scene& scene) { Build(scene, fill); });
}

}  // namespace kolumo_bench
