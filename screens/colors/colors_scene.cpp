#include "screens/colors/colors_scene.h"

#include <algorithm>
#include <optional>
#include <string>

#include "platform/selectable.h"
#include "screens/colors/settings_view.h"
#include "screens/common/screen_keys.h"
#include "screens/common/widgets.h"
#include "ui/modal.h"
#include "ui/view.h"

namespace kolumo_scenes {

namespace {

using platform::Object;
namespace Settings = App::Settings;

constexpr float SWATCH_BUTTON_WIDTH = (PAGE_WIDTH - 20) / 2;
constexpr float SWATCH_BUTTON_HEIGHT = 104;  // at the least; taller where a thumb needs it
constexpr float SWATCH_LINE_SPACING = 16;
constexpr float SWATCH = 60;
constexpr float PREVIEW_GAP = 40;
// This page is short, so a square window draws it above its natural size; its texts can be a
// little smaller than the setup's and still read at 12 px there.
constexpr float COLOR_TEXT_SIZE = 42;

// The dialogs, in their own units: a card DIALOG_WIDTH wide, scaled to the room it gets.
constexpr float DIALOG_WIDTH = 900;
constexpr float DIALOG_PADDING = 50;
constexpr float DIALOG_SPACING = 36;
constexpr float DIALOG_TITLE_HEIGHT = 80;
constexpr float DIALOG_BUTTON_WIDTH = 380;
constexpr float DIALOG_BUTTON_HEIGHT = 120;
constexpr float PICKER_HEIGHT = 720;  // at the most
// The picker's field at the least, in window pixels, under its two bars.
constexpr float MIN_FIELD_PIXELS = 90;
// The dialog at the most, in window pixels per dialog unit: a card 720 pixels wide.
constexpr float MAX_DIALOG_SCALE = 0.8f;
constexpr float DIM = 0.6f;  // the backdrop's darkness

// The names the buttons and the dialog show for each color.
const char* NameOf(Settings::Type type) {
  switch (type) {
    case Settings::Type::Background:
      return "Background";
    case Settings::Type::BackgroundSecondary:
      return "Badge";
    case Settings::Type::BackgroundButtonCommon:
      return "Button";
    case Settings::Type::BackgroundButtonSpecial:
      return "Main button";
    case Settings::Type::BackgroundButtonSelected:
      return "Chosen button";
    case Settings::Type::Foreground:
      return "Text";
    case Settings::Type::ForegroundSecondary:
      return "Badge text";
    case Settings::Type::ForegroundButtonCommon:
      return "Button text";
    case Settings::Type::ForegroundButtonSpecial:
      return "Main button text";
    case Settings::Type::ForegroundButtonSelected:
      return "Chosen text";
    case Settings::Type::Board:
      return "Board";
    case Settings::Type::BoardSlot:
      return "Board holes";
    case Settings::Type::FirstPiece:
      return "First piece";
    case Settings::Type::SecondPiece:
      return "Second piece";
    default:
      return "";
  }
}

// The name in paths: the type's own name.
const char* PathNameOf(Settings::Type type) {
  switch (type) {
    case Settings::Type::Background:
      return "Background";
    case Settings::Type::BackgroundSecondary:
      return "BackgroundSecondary";
    case Settings::Type::BackgroundButtonCommon:
      return "BackgroundButtonCommon";
    case Settings::Type::BackgroundButtonSpecial:
      return "BackgroundButtonSpecial";
    case Settings::Type::BackgroundButtonSelected:
      return "BackgroundButtonSelected";
    case Settings::Type::Foreground:
      return "Foreground";
    case Settings::Type::ForegroundSecondary:
      return "ForegroundSecondary";
    case Settings::Type::ForegroundButtonCommon:
      return "ForegroundButtonCommon";
    case Settings::Type::ForegroundButtonSpecial:
      return "ForegroundButtonSpecial";
    case Settings::Type::ForegroundButtonSelected:
      return "ForegroundButtonSelected";
    case Settings::Type::Board:
      return "Board";
    case Settings::Type::BoardSlot:
      return "BoardSlot";
    case Settings::Type::FirstPiece:
      return "FirstPiece";
    case Settings::Type::SecondPiece:
      return "SecondPiece";
    default:
      return "";
  }
}

// The dialog's title names the color being edited.
class DialogTitle final : public platform::Component {
 public:
  DialogTitle() { FollowChanges(); }
  Settings::SettingsModal* modal = nullptr;
  platform::Text* text = nullptr;
  void Update() override {
    // Written only when the dialog is opened for another color: the title is otherwise still.
    if (!modal || !text || modal->type == shown_) return;
    shown_ = modal->type;
    text->text = NameOf(*shown_);
  }

 private:
  std::optional<Settings::Type> shown_;
};

// One of the 14 buttons: a swatch of its color on a ring, with a checkerboard under it that
// shows through a color that is not opaque, and the color's name.
template <class B>
void ColorButton(Object& row, Settings::SettingsModal& modal) {
  const Settings::Type type = B::TYPE;
  std::string name = NameOf(type);
  Object& button = Button(row, PathNameOf(type), {}, SWATCH_BUTTON_WIDTH, SWATCH_BUTTON_HEIGHT,
                          ButtonStyle::Common, App::Events::None);
  button.AddComponent<B>().settingsColorPickModal = &modal;
  Object& face = *button.FindChild("Face");
  auto& content = *face.GetComponent<platform::HorizontalLayoutGroup>();
  content.childAlignment = platform::TextAnchor::MiddleLeft;
  content.padding.left = 20;

  Object& ring = Box(face, "Ring", SWATCH + 8, SWATCH + 8);
  ring.AddComponent<platform::Image>().sprite = platform::Sprite::Circle();
  ring.GetImage()->raycastTarget = false;
  Themed(ring, App::Defines::BUTTON_FG_COLOR_KEY);
  for (const char* part : {"Checker", "Swatch"}) {
    Object& disc = Box(ring, part, SWATCH, SWATCH);
    disc.Rect().SetLocalPosition(4, -4);
    auto& image = disc.AddComponent<platform::Image>();
    image.raycastTarget = false;
    image.sprite = std::string_view(part) == "Checker"
                       ? platform::Sprite::Pattern(platform::SpriteShape::Checker, SWATCH / 2)
                       : platform::Sprite::Circle();
    if (std::string_view(part) == "Swatch") Themed(disc, *Settings::KeyOf(type));
  }

  Label(Box(face, "Label", SWATCH_BUTTON_WIDTH - SWATCH - 80, SWATCH_BUTTON_HEIGHT),
        std::move(name), COLOR_TEXT_SIZE, App::Defines::BUTTON_FG_COLOR_KEY, true,
        platform::TextAnchor::MiddleLeft);
}

// The 14 buttons in lines of two, each line as tall as a thumb needs.
class ColorGrid final : public PageItem {
 public:
  void FitTo(const PageFit& fit) override {
    Object& grid = GetObject();
    const float h = std::max(SWATCH_BUTTON_HEIGHT, fit.target);
    float height = 0;
    for (std::size_t i = 0; i < grid.ChildCount(); ++i) {
      Object& line = grid.Child(i);
      line.Rect().SetSize(PAGE_WIDTH, h + SHADOW_DROP);
      for (std::size_t j = 0; j < line.ChildCount(); ++j)
        line.Child(j).Rect().SetSize(SWATCH_BUTTON_WIDTH, h + SHADOW_DROP);
      height += h + SHADOW_DROP + (i > 0 ? SWATCH_LINE_SPACING : 0);
    }
    grid.Rect().SetSize(PAGE_WIDTH, height);
  }
};

// Sets the preview's board and samples side by side over one column, and one above the other
// when the page stands in two: there the preview has the left column to itself and fills it.
class PreviewArrangement final : public PageItem {
 public:
  Object* board = nullptr;
  Object* samples = nullptr;
  void FitTo(const PageFit& fit) override {
    if (!board || !samples) return;
    const platform::Vector2 b = board->Rect().RequestedSize();
    const platform::Vector2 s = samples->Rect().RequestedSize();
    if (fit.twoColumns) {
      GetObject().Rect().SetSize(PAGE_WIDTH, b.y + PREVIEW_GAP + s.y);
      board->Rect().SetLocalPosition((PAGE_WIDTH - b.x) * 0.5f, 0);
      samples->Rect().SetLocalPosition((PAGE_WIDTH - s.x) * 0.5f, -(b.y + PREVIEW_GAP));
    } else {
      const float height = std::max(b.y, s.y);
      const float left = (PAGE_WIDTH - b.x - PREVIEW_GAP - s.x) * 0.5f;
      GetObject().Rect().SetSize(PAGE_WIDTH, height);
      board->Rect().SetLocalPosition(left, -(height - b.y) * 0.5f);
      samples->Rect().SetLocalPosition(left + b.x + PREVIEW_GAP, -(height - s.y) * 0.5f);
    }
  }
};

// A small board and the three kinds of button, so a change shows while it is made.
Object& Preview(Object& page) {
  Object& card = Box(page, "Preview", PAGE_WIDTH, 300);

  Object& board = Box(card, "Board", 380, 290);
  board.AddComponent<platform::Image>().sprite = platform::Sprite::Rounded(CORNER);
  board.GetImage()->raycastTarget = false;
  Themed(board, App::Defines::BOARD_BG_COLOR_KEY);
  auto& rows = board.AddComponent<platform::VerticalLayoutGroup>();
  rows.padding = {20, 20, 20, 20};
  rows.spacing = 10;
  const char* cells[3] = {"....", ".2..", "2112"};
  for (int r = 0; r < 3; ++r) {
    Object& line = Box(board, "Row" + std::to_string(r), 340, 70);
    auto& strip = line.AddComponent<platform::HorizontalLayoutGroup>();
    strip.spacing = 14;
    for (int c = 0; c < 4; ++c) {
      Object& cell = Box(line, "Cell" + std::to_string(c), 70, 70);
      cell.AddComponent<platform::Image>().sprite = platform::Sprite::Circle();
      cell.GetImage()->raycastTarget = false;
      Themed(cell, cells[r][c] == '1'   ? App::Defines::FIRST_STONE_COLOR_KEY
                   : cells[r][c] == '2' ? App::Defines::SECOND_STONE_COLOR_KEY
                                        : App::Defines::SLOT_BG_COLOR_KEY);
    }
  }

  Object& samples = Box(card, "Samples", 480, 290);
  auto& column = samples.AddComponent<platform::VerticalLayoutGroup>();
  column.spacing = 8;
  auto sample = [&samples](const char* name, std::string_view bg, std::string_view fg) {
    Object& chip = Box(samples, name, 480, 64);
    chip.AddComponent<platform::Image>().sprite = platform::Sprite::Rounded(SMALL_CORNER);
    chip.GetImage()->raycastTarget = false;
    Themed(chip, bg);
    Object& text = chip.CreateChild("Label");
    text.Rect().SetStretch(true);
    Label(text, name, COLOR_TEXT_SIZE, fg, true);
  };
  sample("Button", App::Defines::BUTTON_BG_COLOR_KEY, App::Defines::BUTTON_FG_COLOR_KEY);
  sample("Main button", App::Defines::BUTTON_SPECIAL_BG_COLOR_KEY,
         App::Defines::BUTTON_SPECIAL_FG_COLOR_KEY);
  sample("Chosen button", App::Defines::BUTTON_SELECTED_BG_COLOR_KEY,
         App::Defines::BUTTON_SELECTED_FG_COLOR_KEY);
  sample("Badge", App::Defines::SECONDARY_BG_COLOR_KEY, App::Defines::SECONDARY_FG_COLOR_KEY);

  auto& arrangement = card.AddComponent<PreviewArrangement>();
  arrangement.board = &board;
  arrangement.samples = &samples;
  return card;
}

// Where a dialog of the screen stands, and how large: a card in the room the window leaves it,
// over a backdrop that dims everything but the preview, so that a change shows while it is made.
// In a tall window the card takes the room under the preview, in two columns the right one;
// where that room is too small for a thumb, the whole window under the header. Inside the card
// the parts stand in a column: the title, the flexible part (the picker, which gives up height
// first), and the two buttons side by side. Placed again when the window changes or the dialog
// opens.
class DialogLayout final : public platform::Component {
 public:
  DialogLayout() { FollowChanges(); }  // it answers the dialog opening and the window
  Modal* modal = nullptr;
  Object* content = nullptr;
  Object* title = nullptr;
  Object* body = nullptr;            // the part between the title and the buttons
  float bodyHeight = PICKER_HEIGHT;  // what it wants, in dialog units
  float minBodyPixels = 0;           // what it needs, in window pixels (units, when dense)
  float minBodyUnits = 0;            // and in dialog units (a text's lines)
  Object* left = nullptr;            // the two buttons
  Object* right = nullptr;
  Object* preview = nullptr;  // kept visible when there is room; may be none
  PageFlow* flow = nullptr;
  App::Views::ScrollView* scroll = nullptr;
  std::vector<Object*> dim;  // four parts of the backdrop, round the preview

  void Update() override {
    const bool open = IsOpen();
    if (open && !wasOpen_) {
      // The preview belongs at the top, as the page starts, where the card leaves it shown.
      if (preview && scroll && scroll->Offset() > 0) {
        scroll->ScrollTo(0);
        if (flow) flow->Arrange();
      }
      Arrange();
    } else if (open && GetRuntime().GetCanvas().PixelSize() != arrangedFor_) {
      Arrange();
    }
    wasOpen_ = open;
  }

 private:
  bool IsOpen() const { return modal && !App::Views::IsParked(modal->GetObject().Rect()); }

  struct Room {
    float x, y, width, height;  // window pixels
  };

  float FixedHeight() const {
    return 2 * DIALOG_PADDING + DIALOG_TITLE_HEIGHT + DIALOG_BUTTON_HEIGHT + SHADOW_DROP +
           2 * DIALOG_SPACING;
  }

  // The card's scale (window pixels per dialog unit) and body height in a room, or nothing when
  // the room is too small for a thumb.
  std::optional<std::pair<float, float>> FitIn(const Room& room, float density) const {
    const float scale = std::min(room.width / DIALOG_WIDTH, MAX_DIALOG_SCALE * density);
    if ((DIALOG_BUTTON_HEIGHT + SHADOW_DROP) * scale < MIN_TARGET_PIXELS * density + 1)
      return std::nullopt;
    const float body = std::min(bodyHeight, room.height / scale - FixedHeight());
    if (body * scale < minBodyPixels * density || body < minBodyUnits) return std::nullopt;
    return std::make_pair(scale, body);
  }

  void Arrange() {
    const platform::Canvas& canvas = GetRuntime().GetCanvas();
    arrangedFor_ =
        canvas.PixelSize();  // the window, not the canvas: a phone and its double share a canvas
    const WindowMetrics m = MetricsFor(canvas);
    const float k = m.pixelsPerUnit;
    // The preview in window pixels, or an empty box at the top.
    platform::Rect shown{0, 0, 0, 0};
    if (preview) {
      const platform::Rect r = preview->Rect().WorldRect();
      shown = {r.x * k, -r.y * k, r.width * k, r.height * k};
    }
    const float gap = m.margin;
    std::vector<Room> rooms;
    if (preview && flow && flow->TwoColumns())
      rooms.push_back({shown.x + shown.width + gap, m.headerBottom,
                       m.window.x - m.margin - (shown.x + shown.width + gap),
                       m.window.y - m.margin - m.headerBottom});
    else if (preview)
      rooms.push_back({m.margin, shown.y + shown.height + gap, m.window.x - 2 * m.margin,
                       m.window.y - m.margin - (shown.y + shown.height + gap)});
    const Room whole{m.margin, m.headerBottom, m.window.x - 2 * m.margin,
                     m.window.y - m.margin - m.headerBottom};
    rooms.push_back(whole);
    Room room = whole;
    std::pair<float, float> fit{std::min(whole.width / DIALOG_WIDTH, MAX_DIALOG_SCALE * m.density),
                                bodyHeight};
    bool keepsPreview = false;
    for (std::size_t i = 0; i < rooms.size(); ++i)
      if (const auto f = FitIn(rooms[i], m.density)) {
        room = rooms[i];
        fit = *f;
        keepsPreview = preview && i + 1 < rooms.size();
        break;
      }
    const auto [scale, bodySize] = fit;

    // The card: centred across its room, at the top of it when there is more room than it needs.
    const float height = FixedHeight() + bodySize;
    const float s = scale / k;  // canvas units per dialog unit
    const float x = room.x + (room.width - DIALOG_WIDTH * scale) * 0.5f;
    const float y = keepsPreview ? room.y : room.y + (room.height - height * scale) * 0.5f;
    content->Rect().SetSize(DIALOG_WIDTH, height);
    content->Rect().SetLocalScale({s, s, 1});
    const platform::Vector2 c{DIALOG_WIDTH * 0.5f, -height * 0.5f};
    content->Rect().SetLocalPosition(x / k - c.x + s * c.x, -y / k - c.y + s * c.y);

    const float inner = DIALOG_WIDTH - 2 * DIALOG_PADDING;
    title->Rect().SetSize(inner, DIALOG_TITLE_HEIGHT);
    title->Rect().SetLocalPosition(DIALOG_PADDING, -DIALOG_PADDING);
    const float bodyTop = DIALOG_PADDING + DIALOG_TITLE_HEIGHT + DIALOG_SPACING;
    body->Rect().SetSize(inner, bodySize);
    body->Rect().SetLocalPosition(DIALOG_PADDING, -bodyTop);
    const float buttonsTop = bodyTop + bodySize + DIALOG_SPACING;
    const float between = inner - 2 * DIALOG_BUTTON_WIDTH;
    left->Rect().SetLocalPosition(DIALOG_PADDING, -buttonsTop);
    right->Rect().SetLocalPosition(DIALOG_PADDING + DIALOG_BUTTON_WIDTH + between, -buttonsTop);

    // The backdrop round the preview: above, below, left and right of it (none when the card
    // covers it).
    const platform::Rect hole = keepsPreview ? shown : platform::Rect{0, 0, 0, 0};
    const Room parts[4] = {
        {0, 0, m.window.x, hole.y},
        {0, hole.y + hole.height, m.window.x, m.window.y - (hole.y + hole.height)},
        {0, hole.y, hole.x, hole.height},
        {hole.x + hole.width, hole.y, m.window.x - (hole.x + hole.width), hole.height},
    };
    for (std::size_t i = 0; i < dim.size() && i < 4; ++i) {
      dim[i]->Rect().SetLocalPosition(parts[i].x / k, -parts[i].y / k);
      dim[i]->Rect().SetSize(std::max(0.0f, parts[i].width) / k,
                             std::max(0.0f, parts[i].height) / k);
    }
  }

  platform::Vector2 arrangedFor_{-1, -1};
  bool wasOpen_ = false;
};

// A dialog of the screen, parked until it is opened: a backdrop that takes every tap outside the
// card, its dim parts, and the card ("<name>/Content") with its title.
struct Dialog {
  Object* root = nullptr;
  Object* content = nullptr;
  DialogLayout* layout = nullptr;
};

template <class M>
Dialog MakeDialog(Object& screenRoot, std::string name, M*& modal) {
  Dialog d;
  Object& dialog = screenRoot.CreateChild(std::move(name));
  dialog.Rect().SetAnchors({0, 0}, {1, 1});
  dialog.Rect().SetLocalPosition(M::PARKED_X, 0);
  dialog.AddComponent<platform::CanvasGroup>().alpha = 0;
  modal = &dialog.AddComponent<M>();

  Object& backdrop = dialog.CreateChild("Background");
  backdrop.Rect().SetStretch(true);
  backdrop.AddComponent<platform::Image>().color = {0, 0, 0, 0};  // takes the taps, shows nothing
  backdrop.AddComponent<platform::CanvasGroup>().alpha = 0;
  backdrop.AddComponent<platform::Animator>().controller = DialogPartLook(false);

  // The card in the screen's own background, edged, so that its buttons stand out on it.
  Object& content = dialog.CreateChild("Content");
  content.AddComponent<platform::Image>().sprite = platform::Sprite::Rounded(CORNER * 1.4f);
  Themed(content, App::Defines::MAIN_BG_COLOR_KEY);
  Object& edge = content.CreateChild("Edge");
  edge.Rect().SetAnchors({0, 0}, {1, 1});
  auto& edge_image = edge.AddComponent<platform::Image>();
  edge_image.sprite = platform::Sprite::Frame(CORNER * 1.4f, 6);
  edge_image.raycastTarget = false;
  Themed(edge, App::Defines::BUTTON_BG_COLOR_KEY);
  content.AddComponent<platform::CanvasGroup>().alpha = 0;
  content.AddComponent<platform::Animator>().controller = DialogPartLook(false);

  auto& layout = dialog.AddComponent<DialogLayout>();
  layout.modal = modal;
  layout.content = &content;
  for (const char* part : {"Above", "Below", "Left", "Right"}) {
    Object& shade = backdrop.CreateChild(part);
    auto& image = shade.AddComponent<platform::Image>();
    image.color = {0, 0, 0, DIM};
    image.raycastTarget = false;
    layout.dim.push_back(&shade);
  }
  layout.title = &Box(content, "Title", DIALOG_WIDTH, DIALOG_TITLE_HEIGHT);
  d.root = &dialog;
  d.content = &content;
  d.layout = &layout;
  return d;
}

// A button of a dialog that runs `action` when tapped.
Object& DialogButton(Object& content, std::string name, std::string text, ButtonStyle style,
                     std::string icon, std::function<void()> action) {
  Object& button = Button(content, std::move(name), std::move(text), DIALOG_BUTTON_WIDTH,
                          DIALOG_BUTTON_HEIGHT, style, App::Events::None, std::move(icon));
  button.AddComponent<OnTap>().action = std::move(action);
  return button;
}

// The color dialog: the color's name, the picker, Cancel and Done.
Settings::SettingsModal& ColorDialog(const Screen& screen, Object& preview) {
  Settings::SettingsModal* modal = nullptr;
  Dialog d = MakeDialog(*screen.root, "ColorDialog", modal);
  auto& title_text =
      Label(*d.layout->title, "", TITLE_SIZE * 0.7f, App::Defines::MAIN_FG_COLOR_KEY, true);
  auto& follow = d.layout->title->AddComponent<DialogTitle>();
  follow.modal = modal;
  follow.text = &title_text;

  Object& picker = Box(*d.content, "Picker", DIALOG_WIDTH - 2 * DIALOG_PADDING, PICKER_HEIGHT);
  auto& control = picker.AddComponent<platform::ColorPicker>();
  modal->picker = &control;
  d.layout->body = &picker;
  d.layout->minBodyPixels = 2 * control.barPixels + MIN_FIELD_PIXELS;
  d.layout->left = &DialogButton(*d.content, "Cancel", "Cancel", ButtonStyle::Common, "times",
                                 [modal] { modal->Cancel(); });
  // Done raises the dialog's own closing event, as its tap component always did.
  Object& done = Button(*d.content, "Done", "Done", DIALOG_BUTTON_WIDTH, DIALOG_BUTTON_HEIGHT,
                        ButtonStyle::Special, App::Events::CloseSettingsModal, "check");
  d.layout->right = &done;
  d.layout->preview = &preview;
  d.layout->flow = screen.page->GetComponent<PageFlow>();
  d.layout->scroll = screen.scroll;
  return *modal;
}

// The question before the reset: Cancel, or Reset.
Modal& ResetDialog(const Screen& screen) {
  Modal* modal = nullptr;
  Dialog d = MakeDialog(*screen.root, "ResetDialog", modal);
  Label(*d.layout->title, "Reset all colors?", TITLE_SIZE * 0.7f, App::Defines::BUTTON_FG_COLOR_KEY,
        true);
  Object& text = Box(*d.content, "Text", DIALOG_WIDTH - 2 * DIALOG_PADDING, 160);
  Label(text,
        "The 14 colors go back to the game's own. As with every change, they are kept when you "
        "go back.",
        COLOR_TEXT_SIZE, App::Defines::MAIN_FG_COLOR_KEY)
      .wrap = true;
  d.layout->body = &text;
  d.layout->bodyHeight = 160;
  d.layout->minBodyUnits = 160;
  d.layout->left = &DialogButton(*d.content, "Cancel", "Cancel", ButtonStyle::Common, "times",
                                 [modal] { modal->Hide(); });
  d.layout->right =
      &DialogButton(*d.content, "Reset", "Reset", ButtonStyle::Special, "undo", [modal] {
        Settings::SettingsView::ResetToDefaults();
        modal->Hide();
      });
  return *modal;
}

bool IsOpen(const Modal& modal) {
  return !App::Views::IsParked(modal.GetObject().Rect()) && !modal.IsHiding();
}

}  // namespace

void BuildSettings(platform::Scene& scene) {
  const Screen screen = MakeScreen(scene, "Settings", 24);
  auto& view = screen.root->AddComponent<Settings::SettingsView>();
  Object& page = *screen.page;
  Header(page, "Colors", App::Events::CloseSettingsClick);
  Object& preview = Preview(page);
  // Under the preview, where it reads as its caption and, in two columns, fills the left one.
  Label(Box(page, "Hint", PAGE_WIDTH, 120),
        "Tap a color to change it. The new colors are kept when you go back.", COLOR_TEXT_SIZE,
        App::Defines::MAIN_FG_COLOR_KEY)
      .wrap = true;
  Settings::SettingsModal& modal = ColorDialog(screen, preview);
  Modal& reset = ResetDialog(screen);

  // Escape answers an open dialog first: the color dialog puts its color back, the question is
  // not asked; Return without a focused control is Done there.
  auto& keys = screen.root->AddComponent<ScreenKeys>();
  keys.back = [&modal, &reset] {
    if (IsOpen(modal))
      modal.Cancel();
    else if (IsOpen(reset))
      reset.Hide();
    else
      RaiseAsTap(App::Events::CloseSettingsClick);
  };
  keys.enter = [&modal] {
    if (IsOpen(modal)) RaiseAsTap(App::Events::CloseSettingsModal);
  };

  Object& grid = Box(page, "Colors", PAGE_WIDTH, 7 * (SWATCH_BUTTON_HEIGHT + SHADOW_DROP) + 6 * 16);
  auto& lines = grid.AddComponent<platform::VerticalLayoutGroup>();
  lines.spacing = SWATCH_LINE_SPACING;
  grid.AddComponent<ColorGrid>();
  auto line = [&grid](int i) -> Object& {
    Object& l =
        Box(grid, "Line" + std::to_string(i + 1), PAGE_WIDTH, SWATCH_BUTTON_HEIGHT + SHADOW_DROP);
    l.AddComponent<platform::HorizontalLayoutGroup>().spacing = 20;
    return l;
  };
  // Backgrounds on the left, the texts that go on them on the right.
  Object* l = &line(0);
  ColorButton<Settings::SettingsButtonShowBackgroundColorModal>(*l, modal);
  ColorButton<Settings::SettingsButtonShowForegroundColorModal>(*l, modal);
  l = &line(1);
  ColorButton<Settings::SettingsButtonShowBackgroundCommonButtonColorModal>(*l, modal);
  ColorButton<Settings::SettingsButtonShowForegroundCommonButtonColorModal>(*l, modal);
  l = &line(2);
  ColorButton<Settings::SettingsButtonShowBackgroundSpecialButtonColorModal>(*l, modal);
  ColorButton<Settings::SettingsButtonShowForegroundSpecialButtonColorModal>(*l, modal);
  l = &line(3);
  ColorButton<Settings::SettingsButtonShowBackgroundSelectedButtonColorModal>(*l, modal);
  ColorButton<Settings::SettingsButtonShowForegroundSelectedButtonColorModal>(*l, modal);
  l = &line(4);
  ColorButton<Settings::SettingsButtonShowBackgroundSecondaryColorModal>(*l, modal);
  ColorButton<Settings::SettingsButtonShowForegroundSecondaryColorModal>(*l, modal);
  l = &line(5);
  ColorButton<Settings::SettingsButtonShowBoardColorModal>(*l, modal);
  ColorButton<Settings::SettingsButtonShowBoardSlotColorModal>(*l, modal);
  l = &line(6);
  ColorButton<Settings::SettingsButtonShowFirstPieceColorModal>(*l, modal);
  ColorButton<Settings::SettingsButtonShowSecondPieceColorModal>(*l, modal);

  // Last on the page, away from the colors, and asked again before it acts.
  Object& resetButton = Button(page, "Reset", "Reset to defaults", 720, 130, ButtonStyle::Common,
                               App::Events::None, "undo");
  resetButton.AddComponent<OnTap>().action = [&reset] { reset.Show(); };

  view.sceneOverlay = &Overlay(*screen.root);
}

}  // namespace kolumo_scenes
