#include "screens/setup/setup_scene.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "core/ai_levels.h"
#include "platform/selectable.h"
#include "screens/common/screen_keys.h"
#include "screens/common/widgets.h"
#include "screens/setup/match_setup_main.h"
#include "screens/setup/match_setup_select.h"

namespace kolumo_scenes {

namespace {

using platform::Object;
namespace Setup = Engine::Scene::MatchSetup;

constexpr float ROW_TITLE_HEIGHT = 58;
constexpr float ROW_SPACING = 6;      // between a row's title and its buttons
constexpr float CHOICE_HEIGHT = 96;   // at the least; taller where a thumb needs it
constexpr float CHOICE_SPACING = 8;   // between buttons, across and down
constexpr float CHOICE_PADDING = 24;  // around a label, inside its button
constexpr float LEVEL_NAME_SIZE = 36;
constexpr float START_WIDTH = 720;
constexpr float START_HEIGHT = 150;
constexpr float DISABLED_ALPHA = 0.35f;
// A control under a row's buttons stands this much over a thumb's least size: slimmer than the
// choices, which keep their own height, without reading as cramped.
constexpr float UNDER_TARGET_SHARE = 1.12f;
// About how wide a bold character of the screen's font is, as a share of its size.
constexpr float CHARACTER_WIDTH = 0.64f;

// Characters, not bytes: "\xE2\x88\x9E" is one infinity sign.
float TextWidth(std::string_view text, float size) {
  const auto characters = std::count_if(text.begin(), text.end(), [](char c) {
    return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  });
  return static_cast<float>(characters) * size * CHARACTER_WIDTH;
}

// The label of an icon button takes the color its icon is given, so the pair reads as one.
class LabelFollowsIcon final : public platform::Component {
 public:
  LabelFollowsIcon() { FollowChanges(); }
  App::Components::KColor* icon = nullptr;
  App::Components::KColor* label = nullptr;
  void Update() override {
    if (icon && label && label->textColorKey != icon->imageColorKey)
      label->SetTextColorKey(icon->imageColorKey);
  }
};

// The level row only matters against the computer: while a person is chosen it is dimmed, takes
// no taps and the keyboard passes it by. The vary switch under it is put away meanwhile, and the
// page is laid out again without it.
class ShownForTheComputer final : public platform::Component {
 public:
  ShownForTheComputer() { FollowChanges(); }
  platform::CanvasGroup* group = nullptr;
  Object* putAway = nullptr;  // taken off the page while a person is chosen
  PageFlow* flow = nullptr;
  void Update() override {
    const bool computer = Setup::MatchSetupSettings::Opponent == App::Opponent::AI;
    if (group) {
      group->alpha = computer ? 1 : DISABLED_ALPHA;
      group->interactable = computer;
    }
    if (putAway && putAway->ActiveSelf() != computer) {
      putAway->SetActive(computer);
      if (flow) flow->Arrange();
    }
  }
};

// The row of who moves first reads as the player's own choice against the computer ("You move":
// First, Second) and as who starts between two people ("Who starts": Player 1, Player 2).
class WhoStartsWords final : public platform::Component {
 public:
  WhoStartsWords() { FollowChanges(); }
  platform::Text* title = nullptr;
  platform::Text* first = nullptr;
  platform::Text* second = nullptr;
  void Update() override {
    const bool people = Setup::MatchSetupSettings::Opponent == App::Opponent::Human;
    Write(title, people ? "Who starts" : "You move");
    Write(first, people ? "Player 1" : "First");
    Write(second, people ? "Player 2" : "Second");
  }

 private:
  static void Write(platform::Text* text, const char* words) {
    if (text && text->text != words) text->text = words;
  }
};

// A row of the screen: its title above its buttons ("<row>/Buttons"), which wrap into as many
// lines as the page's width needs for buttons a thumb can press; a shorter last line is centred.
class ChoiceRow final : public PageItem {
 public:
  Object* buttons = nullptr;
  float minWidth = 0;  // what the widest label needs, in page units
  // A control under the buttons, as wide as the row and `underHeight` tall, or a little over
  // the least a thumb needs where that is taller; left out while it is put away.
  Object* under = nullptr;
  float underHeight = 0;

  void FitTo(const PageFit& fit) override {
    std::vector<Object*> choices;
    for (std::size_t i = 0; i < buttons->ChildCount(); ++i)
      choices.push_back(&buttons->Child(i));
    const int n = static_cast<int>(choices.size());
    if (n == 0) return;
    const float width = fit.width;
    const float least = std::max(fit.target, minWidth);
    int columns =
        std::clamp(static_cast<int>((width + CHOICE_SPACING) / (least + CHOICE_SPACING)), 1, n);
    const int lines = (n + columns - 1) / columns;
    columns = (n + lines - 1) / lines;  // balanced: 5 and 4, not 7 and 2
    const float w =
        (width - static_cast<float>(columns - 1) * CHOICE_SPACING) / static_cast<float>(columns);
    const float h = std::max(CHOICE_HEIGHT, fit.target);
    for (int i = 0; i < n; ++i) {
      const int line = i / columns, column = i % columns;
      const int inLine = std::min(columns, n - line * columns);
      const float indent = static_cast<float>(columns - inLine) * (w + CHOICE_SPACING) * 0.5f;
      choices[static_cast<std::size_t>(i)]->Rect().SetSize(w, h + SHADOW_DROP);
      choices[static_cast<std::size_t>(i)]->Rect().SetLocalPosition(
          indent + static_cast<float>(column) * (w + CHOICE_SPACING),
          -static_cast<float>(line) * (h + SHADOW_DROP + CHOICE_SPACING));
    }
    const float block = static_cast<float>(lines) * (h + SHADOW_DROP) +
                        static_cast<float>(lines - 1) * CHOICE_SPACING;
    buttons->Rect().SetSize(width, block);
    float height = ROW_TITLE_HEIGHT + ROW_SPACING + block;
    if (under && under->ActiveSelf()) {
      const float h_under = std::max(underHeight, fit.target * UNDER_TARGET_SHARE);
      under->Rect().SetSize(width, h_under);
      height += ROW_SPACING + h_under;
    }
    GetObject().Rect().SetSize(width, height);
  }
};

ChoiceRow& MakeRow(Object& page, std::string name, std::string title) {
  Object& row = Box(page, std::move(name), PAGE_WIDTH, ROW_TITLE_HEIGHT + CHOICE_HEIGHT);
  auto& column = row.AddComponent<platform::VerticalLayoutGroup>();
  column.spacing = ROW_SPACING;
  Label(Box(row, "Title", PAGE_WIDTH, ROW_TITLE_HEIGHT), std::move(title), SMALL_TEXT_SIZE,
        App::Defines::MAIN_FG_COLOR_KEY, true, platform::TextAnchor::MiddleLeft);
  auto& fit = row.AddComponent<ChoiceRow>();
  fit.buttons = &Box(row, "Buttons", PAGE_WIDTH, CHOICE_HEIGHT + SHADOW_DROP);
  return fit;
}

// A part of a choice that covers it, less `top` and `bottom`: the face above its shadow.
Object& Cover(Object& button, std::string name, float top, float bottom) {
  Object& o = button.CreateChild(std::move(name));
  o.Rect().SetAnchors({0, 0}, {1, 1});
  o.Rect().SetMargins({0, 0, top, bottom});
  return o;
}

// One choice: a rounded face painted by the selector over its shadow, sized by its row. Its
// content (a label, an icon) goes on the returned face.
template <class Selector>
Selector& ChoiceButton(ChoiceRow& row, std::string name, Object*& face) {
  Object& button = Box(*row.buttons, std::move(name), CHOICE_HEIGHT, CHOICE_HEIGHT + SHADOW_DROP);
  Object& shadow = Cover(button, "Shadow", SHADOW_DROP, 0);
  auto& shadow_image = shadow.AddComponent<platform::Image>();
  shadow_image.sprite = platform::Sprite::Rounded(SMALL_CORNER);
  shadow_image.raycastTarget = false;
  Themed(shadow, App::Defines::BUTTON_SHADOW_BG_COLOR_KEY);

  face = &Cover(button, "Face", 0, SHADOW_DROP);
  face->AddComponent<platform::Image>().sprite = platform::Sprite::Rounded(SMALL_CORNER);
  auto& selector = button.AddComponent<Selector>();
  selector.colorComponent = &Themed(*face, App::Defines::BUTTON_BG_COLOR_KEY);
  button.AddComponent<platform::Selectable>();
  PressResponse(button);
  return selector;
}

// A choice with a label, or an icon and a label.
template <class Selector>
Selector& Choice(ChoiceRow& row, std::string name, std::string text, std::string icon = {}) {
  Object* face = nullptr;
  Selector& selector = ChoiceButton<Selector>(row, std::move(name), face);
  const bool infinity = text == "\xE2\x88\x9E";  // a small glyph at text size
  const float size = infinity ? SMALL_TEXT_SIZE * 1.6f : SMALL_TEXT_SIZE;
  if (icon.empty()) {
    row.minWidth = std::max(row.minWidth, TextWidth(text, size) + 2 * CHOICE_PADDING);
    Object& label = Cover(*face, "Label", 0, 0);
    Label(label, std::move(text), size, {}, true);
    selector.textColorComponent = &Themed(label, {}, App::Defines::BUTTON_FG_COLOR_KEY);
    return selector;
  }
  auto& content = face->AddComponent<platform::HorizontalLayoutGroup>();
  content.childAlignment = platform::TextAnchor::MiddleCenter;
  content.spacing = 18;
  const float side = CHOICE_HEIGHT * 0.42f;
  Object& glyph = Box(*face, "Icon", side, side);
  auto& image = glyph.AddComponent<platform::Image>();
  image.sprite = platform::Sprite::Icon(icon);
  image.raycastTarget = false;
  selector.textColorComponent = &Themed(glyph, App::Defines::BUTTON_FG_COLOR_KEY);
  const float width = TextWidth(text, size);
  row.minWidth = std::max(row.minWidth, side + content.spacing + width + 2 * CHOICE_PADDING);
  Object& label = Box(*face, "Label", width, CHOICE_HEIGHT);
  Label(label, std::move(text), size, {}, true);
  auto& follow = selector.GetObject().template AddComponent<LabelFollowsIcon>();
  follow.icon = selector.textColorComponent;
  follow.label = &Themed(label, {}, App::Defines::BUTTON_FG_COLOR_KEY);
  return selector;
}

// The name of a level button repaints with its number.
class NameFollowsNumber final : public platform::Component {
 public:
  NameFollowsNumber() { FollowChanges(); }
  App::Components::KColor* number = nullptr;
  App::Components::KColor* name = nullptr;
  void Update() override {
    if (number && name && name->textColorKey != number->textColorKey)
      name->SetTextColorKey(number->textColorKey);
  }
};

// A level: its number above its name, both in the button's foreground.
Setup::MatchSetupSelectAILevel& LevelButton(ChoiceRow& row, const LevelChoice& level) {
  // Named by the number the settings hold; shown by its mark (1 to 5, B, M).
  const std::string number = std::to_string(App::ToInt(level.level));
  const auto info = App::FindAILevel(level.level);
  const std::string mark = info ? std::string(info->mark) : number;
  Object* face = nullptr;
  auto& selector = ChoiceButton<Setup::MatchSetupSelectAILevel>(row, number, face);
  selector.value = level.level;
  auto& lines = face->AddComponent<platform::VerticalLayoutGroup>();
  lines.childAlignment = platform::TextAnchor::MiddleCenter;
  const float width = TextWidth(level.name, LEVEL_NAME_SIZE);
  row.minWidth = std::max(row.minWidth, width + 2 * CHOICE_PADDING);
  Object& digits = Box(*face, "Label", width, SMALL_TEXT_SIZE * 1.1f);
  Label(digits, mark, SMALL_TEXT_SIZE, {}, true);
  selector.textColorComponent = &Themed(digits, {}, App::Defines::BUTTON_FG_COLOR_KEY);
  Object& name = Box(*face, "Name", width, LEVEL_NAME_SIZE * 1.2f);
  Label(name, std::string(level.name), LEVEL_NAME_SIZE, {}, false);
  // The name takes the color the selector gives the number.
  auto& follow = selector.GetObject().AddComponent<NameFollowsNumber>();
  follow.number = selector.textColorComponent;
  follow.name = &Themed(name, {}, App::Defines::BUTTON_FG_COLOR_KEY);
  return selector;
}

// "Vary the computer's play", under the level buttons: its words at the left of a face like a
// choice's, a switch at the right. Slimmer than a choice (still a thumb's size), so that the rows
// below keep their places as far as it can. It is put away with the level row's use.
Object& VarySwitch(ChoiceRow& level) {
  constexpr float HEIGHT = 86;  // with its shadow
  constexpr float TRACK_WIDTH = 132;
  constexpr float TRACK_HEIGHT = 60;
  constexpr float KNOB_INSET = 7;
  Object& button = Box(level.GetObject(), "Vary", PAGE_WIDTH, HEIGHT);
  level.under = &button;
  level.underHeight = HEIGHT;

  Object& shadow = Cover(button, "Shadow", SHADOW_DROP, 0);
  auto& shadow_image = shadow.AddComponent<platform::Image>();
  shadow_image.sprite = platform::Sprite::Rounded(SMALL_CORNER);
  shadow_image.raycastTarget = false;
  Themed(shadow, App::Defines::BUTTON_SHADOW_BG_COLOR_KEY);
  Object& face = Cover(button, "Face", 0, SHADOW_DROP);
  face.AddComponent<platform::Image>().sprite = platform::Sprite::Rounded(SMALL_CORNER);

  auto& toggle = button.AddComponent<Setup::MatchSetupVarySwitch>();
  toggle.colorComponent = &Themed(face, App::Defines::BUTTON_BG_COLOR_KEY);
  toggle.knobInset = KNOB_INSET;

  Object& label = Cover(face, "Label", 0, 0);
  label.Rect().SetMargins({CHOICE_PADDING, 2 * CHOICE_PADDING + TRACK_WIDTH, 0, 0});
  Label(label, "Vary the computer's play", SMALL_TEXT_SIZE, {}, true,
        platform::TextAnchor::MiddleLeft);
  toggle.textColorComponent = &Themed(label, {}, App::Defines::BUTTON_FG_COLOR_KEY);

  Object& track = face.CreateChild("Switch");
  track.Rect().SetAnchor({1, 0.5f});
  track.Rect().SetPivot({1, 0.5f});
  track.Rect().SetSize(TRACK_WIDTH, TRACK_HEIGHT);
  track.Rect().SetLocalPosition(-CHOICE_PADDING, 0);
  auto& track_image = track.AddComponent<platform::Image>();
  track_image.sprite = platform::Sprite::Rounded(TRACK_HEIGHT / 2);
  track_image.raycastTarget = false;
  toggle.track = &Themed(track, App::Defines::BUTTON_SHADOW_BG_COLOR_KEY);

  Object& knob = Box(track, "Knob", TRACK_HEIGHT - 2 * KNOB_INSET, TRACK_HEIGHT - 2 * KNOB_INSET);
  auto& knob_image = knob.AddComponent<platform::Image>();
  knob_image.sprite = platform::Sprite::Circle();
  knob_image.raycastTarget = false;
  toggle.knob = &Themed(knob, App::Defines::BUTTON_FG_COLOR_KEY);

  button.AddComponent<platform::Selectable>();
  PressResponse(button);
  return button;
}

}  // namespace

void BuildMatchSetup(platform::Scene& scene) {
  BuildMatchSetupWithLevels(scene, LEVELS);
}

void BuildMatchSetupWithLevels(platform::Scene& scene, std::span<const LevelChoice> levels) {
  const Screen screen = MakeScreen(scene, "MatchSetup", 18);
  // The controller loads the settings file before any selector of the screen starts.
  auto& controller = screen.root->AddComponent<Setup::MatchSetupMain>();
  auto& keys = screen.root->AddComponent<ScreenKeys>();
  keys.back = [] { RaiseAsTap(App::Events::CloseMatchSetupClick); };
  keys.enter = [] { RaiseAsTap(App::Events::MatchLocalStartClick); };
  Object& page = *screen.page;
  Header(page, "New game", App::Events::CloseMatchSetupClick);

  ChoiceRow& opponent = MakeRow(page, "Opponent", "Opponent");
  Choice<Setup::MatchSetupSelectOpponent>(opponent, "Person", "Person", "user").value =
      App::Opponent::Human;
  Choice<Setup::MatchSetupSelectOpponent>(opponent, "Computer", "Computer", "desktop").value =
      App::Opponent::AI;

  ChoiceRow& level = MakeRow(page, "Level", "Computer level");
  auto& level_group = level.GetObject().AddComponent<platform::CanvasGroup>();
  auto& level_use = level.GetObject().AddComponent<ShownForTheComputer>();
  level_use.group = &level_group;
  for (const LevelChoice& choice : levels)
    LevelButton(level, choice);
  level_use.putAway = &VarySwitch(level);
  level_use.flow = page.GetComponent<PageFlow>();

  ChoiceRow& piece = MakeRow(page, "Piece", "You move");
  // Built with the longer words, so that either set fits its buttons.
  Choice<Setup::MatchSetupSelectPiece>(piece, "First", "Player 1", "angle-right").value =
      App::Piece::First;
  Choice<Setup::MatchSetupSelectPiece>(piece, "Second", "Player 2", "angle-double-right").value =
      App::Piece::Second;
  auto& words = piece.GetObject().AddComponent<WhoStartsWords>();
  words.title = piece.GetObject().Find("Title")->GetText();
  words.first = piece.buttons->Find("First/Face/Label")->GetText();
  words.second = piece.buttons->Find("Second/Face/Label")->GetText();

  ChoiceRow& width = MakeRow(page, "Width", "Board width");
  for (int n = 3; n <= 15; ++n)
    Choice<Setup::MatchSetupSelectBoardWidth>(width, std::to_string(n), std::to_string(n)).value =
        static_cast<App::BoardWidth>(n);

  ChoiceRow& height = MakeRow(page, "Height", "Board height");
  for (int n = 3; n <= 15; ++n)
    Choice<Setup::MatchSetupSelectBoardHeight>(height, std::to_string(n), std::to_string(n)).value =
        static_cast<App::BoardHeight>(n);

  ChoiceRow& win = MakeRow(page, "WinRow", "In a row to win");
  for (int n = 3; n <= 7; ++n)
    Choice<Setup::MatchSetupSelectWinRow>(win, std::to_string(n), std::to_string(n)).value =
        static_cast<App::WinRow>(n);

  // Minutes for the whole game, or seconds for every move: the row decides the kind.
  const std::vector<int> minutes{1, 3, 5, 6, 10, 15, 20, 30, 1000000};
  ChoiceRow& game = MakeRow(page, "GameClock", "Game clock, minutes");
  for (int n : minutes) {
    const std::string label = n == 1000000 ? "\xE2\x88\x9E" : std::to_string(n);  // infinity
    auto& choice = Choice<Setup::MatchSetupSelectTime>(
        game, n == 1000000 ? "Unlimited" : std::to_string(n), label);
    choice.value = static_cast<App::Time>(n);
    choice.timer = App::Timer::Game;
  }
  ChoiceRow& turn = MakeRow(page, "TurnClock", "Move clock, seconds");
  for (int n = 10; n <= 90; n += 10) {
    const int seconds = n == 10 ? 5 : n - 10;  // 5, 10, 20 ... 80
    auto& choice =
        Choice<Setup::MatchSetupSelectTime>(turn, std::to_string(seconds), std::to_string(seconds));
    choice.value = static_cast<App::Time>(seconds);
    choice.timer = App::Timer::Turn;
  }

  Box(page, "Gap", PAGE_WIDTH, 10);
  // Always at hand: at the bottom of the window when the page scrolls.
  page.GetComponent<PageFlow>()->footer =
      &Button(page, "Start", "Start", START_WIDTH, START_HEIGHT, ButtonStyle::Special,
              App::Events::MatchLocalStartClick, "play");

  controller.sceneOverlay = &Overlay(*screen.root);
}

}  // namespace kolumo_scenes
