#include "screens/colors/colors_scene.h"

#include <algorithm>
#include <optional>
#include <string>

#include "screens/colors/settings_view.h"
#include "screens/common/screen_keys.h"
#include "screens/common/widgets.h"
#include "ui/view.h"

namespace kolumo_scenes {

namespace {

using platform::Object;
namespace Settings = App::Settings;

constexpr float SWATCH_BUTTON_WIDTH = (PAGE_WIDTH - 20) / 2;
constexpr float SWATCH_BUTTON_HEIGHT = 104;
constexpr float SWATCH = 60;
constexpr float DIALOG_WIDTH = 900;
constexpr float DIALOG_HEIGHT = 1120;
constexpr float PICKER_WIDTH = 780;
constexpr float PICKER_HEIGHT = 720;
constexpr float FADE = 0.15f;
constexpr float PREVIEW_GAP = 40;
// This page is short, so a square window draws it above its natural size; its texts can be a
// little smaller than the setup's and still read at 12 px there.
constexpr float COLOR_TEXT_SIZE = 42;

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

std::shared_ptr<const platform::AnimatorController> DialogPartController(bool grows) {
  platform::AnimatorController c;
  platform::Track in{"", platform::AnimatedProperty::GroupAlpha, {}, {1}};
  in.fromCurrent = true;
  in.duration = FADE;
  platform::Track out{"", platform::AnimatedProperty::GroupAlpha, {}, {0}};
  out.fromCurrent = true;
  out.duration = FADE;
  std::vector<platform::Track> show{in}, hide{out};
  if (grows) {
    platform::Track grow{"", platform::AnimatedProperty::Scale, {0.92f, 0.92f}, {1, 1}};
    grow.duration = FADE * 1.4f;
    grow.ease = platform::Ease::OutBack;
    show.push_back(grow);
  }
  c.states = {{"Hidden", {}, false, {}}, {"Shown", show, false, {}}, {"Gone", hide, false, {}}};
  c.transitions = {{"", "Shown", "Show"}, {"", "Gone", "Hide"}};
  return platform::MakeController(std::move(c));
}

// One of the 14 buttons: a swatch of its color on a ring, and the color's name.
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
  Object& swatch = Box(ring, "Swatch", SWATCH, SWATCH);
  swatch.Rect().SetLocalPosition(4, -4);
  swatch.AddComponent<platform::Image>().sprite = platform::Sprite::Circle();
  swatch.GetImage()->raycastTarget = false;
  Themed(swatch, *Settings::KeyOf(type));

  Label(Box(face, "Label", SWATCH_BUTTON_WIDTH - SWATCH - 80, SWATCH_BUTTON_HEIGHT),
        std::move(name), COLOR_TEXT_SIZE, App::Defines::BUTTON_FG_COLOR_KEY, true,
        platform::TextAnchor::MiddleLeft);
}

// Sets the preview's board and samples side by side over one column, and one above the other
// when the page stands in two: there the preview has the left column to itself and fills it.
class PreviewArrangement final : public platform::Component {
 public:
  kolumo_scenes::PageFlow* flow = nullptr;
  Object* board = nullptr;
  Object* samples = nullptr;
  void Start() override { Arrange(); }
  void Update() override {
    if (flow && flow->TwoColumns() != stacked_) Arrange();
  }

 private:
  void Arrange() {
    if (!flow || !board || !samples) return;
    stacked_ = flow->TwoColumns();
    const platform::Vector2 b = board->Rect().RequestedSize();
    const platform::Vector2 s = samples->Rect().RequestedSize();
    if (stacked_) {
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
    flow->Arrange();
  }
  bool stacked_ = false;
};

// A small board and the three kinds of button, so a change shows while it is made.
void Preview(Object& page) {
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
  arrangement.flow = page.GetComponent<PageFlow>();
  arrangement.board = &board;
  arrangement.samples = &samples;
}

// The color dialog, parked until a button opens it: a dimmed backdrop, and a card with the
// color's name, the picker and Done.
Settings::SettingsModal& ColorDialog(Object& root) {
  Object& dialog = root.CreateChild("ColorDialog");
  dialog.Rect().SetAnchors({0, 0}, {1, 1});
  dialog.Rect().SetLocalPosition(Settings::SettingsModal::PARKED_X, 0);
  dialog.AddComponent<platform::CanvasGroup>().alpha = 0;
  auto& modal = dialog.AddComponent<Settings::SettingsModal>();

  Object& backdrop = dialog.CreateChild("Background");
  backdrop.Rect().SetStretch(true);
  backdrop.AddComponent<platform::Image>().color = {0, 0, 0, 0.65f};
  backdrop.AddComponent<platform::CanvasGroup>().alpha = 0;
  backdrop.AddComponent<platform::Animator>().controller = DialogPartController(false);

  Object& content = dialog.CreateChild("Content");
  content.Rect().SetAnchor({0.5f, 0.5f});
  content.Rect().SetPivot({0.5f, 0.5f});
  content.Rect().SetSize(DIALOG_WIDTH, DIALOG_HEIGHT);
  content.AddComponent<platform::Image>().sprite = platform::Sprite::Rounded(CORNER * 1.4f);
  Themed(content, App::Defines::BUTTON_BG_COLOR_KEY);
  content.AddComponent<platform::CanvasGroup>().alpha = 0;
  content.AddComponent<platform::Animator>().controller = DialogPartController(true);
  auto& column = content.AddComponent<platform::VerticalLayoutGroup>();
  column.padding = {60, 60, 50, 50};
  column.spacing = 40;
  column.childAlignment = platform::TextAnchor::UpperCenter;

  Object& title = Box(content, "Title", PICKER_WIDTH, 80);
  auto& title_text = Label(title, "", TITLE_SIZE * 0.7f, App::Defines::BUTTON_FG_COLOR_KEY, true);
  auto& follow = title.AddComponent<DialogTitle>();
  follow.modal = &modal;
  follow.text = &title_text;

  Object& picker = Box(content, "Picker", PICKER_WIDTH, PICKER_HEIGHT);
  modal.picker = &picker.AddComponent<platform::ColorPicker>();

  Button(content, "Done", "Done", 520, 130, ButtonStyle::Special, App::Events::CloseSettingsModal,
         "check");
  return modal;
}

}  // namespace

void BuildSettings(platform::Scene& scene) {
  const Screen screen = MakeScreen(scene, "Settings", 24);
  auto& view = screen.root->AddComponent<Settings::SettingsView>();
  Object& page = *screen.page;
  Header(page, "Colors", App::Events::CloseSettingsClick);
  Preview(page);
  // Under the preview, where it reads as its caption and, in two columns, fills the left one.
  Label(Box(page, "Hint", PAGE_WIDTH, 120),
        "Tap a color to change it. The new colors are kept when you go back.", COLOR_TEXT_SIZE,
        App::Defines::MAIN_FG_COLOR_KEY)
      .wrap = true;
  Settings::SettingsModal& modal = ColorDialog(*screen.root);
  // Escape closes the color dialog first, when it is open.
  screen.root->AddComponent<ScreenKeys>().back = [dialog = &modal.GetObject().Rect()] {
    RaiseAsTap(App::Views::IsParked(*dialog) ? App::Events::CloseSettingsClick
                                             : App::Events::CloseSettingsModal);
  };

  Object& grid = Box(page, "Colors", PAGE_WIDTH, 7 * (SWATCH_BUTTON_HEIGHT + SHADOW_DROP) + 6 * 16);
  auto& lines = grid.AddComponent<platform::VerticalLayoutGroup>();
  lines.spacing = 16;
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

  view.sceneOverlay = &Overlay(*screen.root);
}

}  // namespace kolumo_scenes
