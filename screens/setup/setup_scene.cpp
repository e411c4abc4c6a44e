#include "screens/setup/setup_scene.h"

#include <functional>
#include <string>
#include <vector>

#include "core/ai_levels.h"
#include "model/preferences.h"
#include "screens/common/screen_keys.h"
#include "screens/common/widgets.h"
#include "screens/setup/match_setup_main.h"
#include "screens/setup/match_setup_select.h"

namespace kolumo_scenes {

namespace {

using platform::Object;
namespace Setup = Engine::Scene::MatchSetup;

constexpr float ROW_TITLE_HEIGHT = 58;
constexpr float CHOICE_HEIGHT = 96;
constexpr float CHOICE_SPACING = 8;
constexpr float START_WIDTH = 720;
constexpr float START_HEIGHT = 150;

// The label of an icon button takes the color its icon is given, so the pair reads as one.
class LabelFollowsIcon final : public platform::Component {
 public:
  App::Components::KColor* icon = nullptr;
  App::Components::KColor* label = nullptr;
  void Update() override {
    if (icon && label && label->textColorKey != icon->imageColorKey)
      label->SetTextColorKey(icon->imageColorKey);
  }
};

// The level row only matters against the computer: it fades while a person is chosen.
class ShownForTheComputer final : public platform::Component {
 public:
  platform::CanvasGroup* group = nullptr;
  void Update() override {
    if (group) group->alpha = Setup::MatchSetupSettings::Opponent == App::Opponent::AI ? 1 : 0.35f;
  }
};

// The row of who moves first reads as the player's own choice against the computer ("You move":
// First, Second) and as who starts between two people ("Who starts": Player 1, Player 2).
class WhoStartsWords final : public platform::Component {
 public:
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

// A row of the screen: its title above a strip of `count` equal buttons ("<row>/Buttons").
struct Row {
  Object* row = nullptr;
  Object* buttons = nullptr;
  float choiceWidth = 0;
};

Row MakeRow(Object& page, std::string name, std::string title, int count) {
  Row r;
  r.row =
      &Box(page, std::move(name), PAGE_WIDTH, ROW_TITLE_HEIGHT + CHOICE_HEIGHT + SHADOW_DROP + 6);
  auto& column = r.row->AddComponent<platform::VerticalLayoutGroup>();
  column.spacing = 6;
  Label(Box(*r.row, "Title", PAGE_WIDTH, ROW_TITLE_HEIGHT), std::move(title), SMALL_TEXT_SIZE,
        App::Defines::MAIN_FG_COLOR_KEY, true, platform::TextAnchor::MiddleLeft);
  r.buttons = &Box(*r.row, "Buttons", PAGE_WIDTH, CHOICE_HEIGHT + SHADOW_DROP);
  auto& strip = r.buttons->AddComponent<platform::HorizontalLayoutGroup>();
  strip.spacing = CHOICE_SPACING;
  r.choiceWidth = (PAGE_WIDTH - (count - 1) * CHOICE_SPACING) / count;
  return r;
}

// One choice: a rounded face painted by the selector, with a label or an icon (and label).
template <class Selector>
Selector& Choice(const Row& row, std::string name, std::string text, std::string icon = {}) {
  const float w = row.choiceWidth;
  Object& button = Box(*row.buttons, std::move(name), w, CHOICE_HEIGHT + SHADOW_DROP);
  Object& shadow = Box(button, "Shadow", w, CHOICE_HEIGHT);
  shadow.Rect().SetLocalPosition(0, -SHADOW_DROP);
  auto& shadow_image = shadow.AddComponent<platform::Image>();
  shadow_image.sprite = platform::Sprite::Rounded(SMALL_CORNER);
  shadow_image.raycastTarget = false;
  Themed(shadow, App::Defines::BUTTON_SHADOW_BG_COLOR_KEY);

  Object& face = Box(button, "Face", w, CHOICE_HEIGHT);
  face.AddComponent<platform::Image>().sprite = platform::Sprite::Rounded(SMALL_CORNER);
  auto& selector = button.AddComponent<Selector>();
  selector.colorComponent = &Themed(face, App::Defines::BUTTON_BG_COLOR_KEY);
  auto& content = face.AddComponent<platform::HorizontalLayoutGroup>();
  content.childAlignment = platform::TextAnchor::MiddleCenter;
  content.spacing = 18;

  const bool infinity = text == "\xE2\x88\x9E";  // a small glyph at text size
  const float size = infinity ? SMALL_TEXT_SIZE * 1.6f : SMALL_TEXT_SIZE;
  if (icon.empty()) {
    Object& label = Box(face, "Label", w, CHOICE_HEIGHT);
    Label(label, std::move(text), size, {}, true);
    selector.textColorComponent = &Themed(label, {}, App::Defines::BUTTON_FG_COLOR_KEY);
  } else {
    Object& glyph = Box(face, "Icon", CHOICE_HEIGHT * 0.42f, CHOICE_HEIGHT * 0.42f);
    auto& image = glyph.AddComponent<platform::Image>();
    image.sprite = platform::Sprite::Icon(icon);
    image.raycastTarget = false;
    selector.textColorComponent = &Themed(glyph, App::Defines::BUTTON_FG_COLOR_KEY);
    Object& label =
        Box(face, "Label", static_cast<float>(text.size()) * size * 0.62f, CHOICE_HEIGHT);
    Label(label, std::move(text), size, {}, true);
    auto& follow = button.AddComponent<LabelFollowsIcon>();
    follow.icon = selector.textColorComponent;
    follow.label = &Themed(label, {}, App::Defines::BUTTON_FG_COLOR_KEY);
  }
  PressResponse(button);
  return selector;
}

// The level row's title names the chosen level: the buttons show only their marks, which is all
// that stays readable on a small window.
class LevelTitle final : public platform::Component {
 public:
  platform::Text* text = nullptr;
  void Update() override {
    const auto info = App::FindAILevel(Setup::MatchSetupSettings::AILevel);
    const std::string want = "Level: " + (info ? std::string(info->name) : std::string("-"));
    if (text && text->text != want) text->text = want;
  }
};

// "Vary the computer's play", a switch at the right of the level row's title line, so the
// screen keeps its height.
void VaryToggle(const Row& row) {
  Object* title = row.row->FindChild("Title");
  if (!title) return;
  constexpr float width = 480;
  Object& button = Box(*title, "Vary", width, ROW_TITLE_HEIGHT);
  button.Rect().SetIgnoreLayout(true);
  button.Rect().SetLocalPosition(PAGE_WIDTH - width, 0);
  button.AddComponent<platform::Image>().sprite = platform::Sprite::Rounded(SMALL_CORNER);
  auto& toggle = button.AddComponent<Setup::MatchSetupSelectVary>();
  toggle.colorComponent = &Themed(button, App::Defines::BUTTON_BG_COLOR_KEY);
  Object& label = Box(button, "Label", width, ROW_TITLE_HEIGHT);
  toggle.label = &Label(label, "", SMALL_TEXT_SIZE, {}, false);
  toggle.textColorComponent = &Themed(label, {}, App::Defines::BUTTON_FG_COLOR_KEY);
  PressResponse(button);
}

}  // namespace

void BuildMatchSetup(platform::Scene& scene) {
  const Screen screen = MakeScreen(scene, "MatchSetup", 18);
  // The controller loads the settings file before any selector of the screen starts.
  auto& controller = screen.root->AddComponent<Setup::MatchSetupMain>();
  auto& keys = screen.root->AddComponent<ScreenKeys>();
  keys.back = [] { RaiseAsTap(App::Events::CloseMatchSetupClick); };
  keys.enter = [] { RaiseAsTap(App::Events::MatchLocalStartClick); };
  Object& page = *screen.page;
  Header(page, "New game", App::Events::CloseMatchSetupClick);

  const Row opponent = MakeRow(page, "Opponent", "Opponent", 2);
  Choice<Setup::MatchSetupSelectOpponent>(opponent, "Person", "Person", "user").opponent =
      App::Opponent::Human;
  Choice<Setup::MatchSetupSelectOpponent>(opponent, "Computer", "Computer", "desktop").opponent =
      App::Opponent::AI;

  // Every level of the one list by its mark; the title names the chosen one.
  const Row level =
      MakeRow(page, "Level", "Computer level", static_cast<int>(App::AI_LEVELS.size()));
  auto& level_group = level.row->AddComponent<platform::CanvasGroup>();
  level.row->AddComponent<ShownForTheComputer>().group = &level_group;
  for (const App::AILevelInfo& info : App::AI_LEVELS) {
    // Levels 1 to 5 keep their numbers as names, so scripts find them as they always did.
    const int number = App::ToInt(info.level);
    const std::string name =
        number >= 1 && number <= 5 ? std::to_string(number) : std::string(info.name);
    auto& choice = Choice<Setup::MatchSetupSelectAILevel>(level, name, std::string(info.mark));
    choice.level = info.level;
  }

  VaryToggle(level);
  if (Object* title = level.row->FindChild("Title"))
    level.row->AddComponent<LevelTitle>().text = title->GetComponent<platform::Text>();

  const Row piece = MakeRow(page, "Piece", "You move", 2);
  // Built with the longer words, so that either set fits its buttons.
  Choice<Setup::MatchSetupSelectPiece>(piece, "First", "Player 1", "angle-right").piece =
      App::Piece::First;
  Choice<Setup::MatchSetupSelectPiece>(piece, "Second", "Player 2", "angle-double-right").piece =
      App::Piece::Second;
  auto& words = piece.row->AddComponent<WhoStartsWords>();
  words.title = piece.row->Find("Title")->GetText();
  words.first = piece.buttons->Find("First/Face/Label")->GetText();
  words.second = piece.buttons->Find("Second/Face/Label")->GetText();

  const Row width = MakeRow(page, "Width", "Board width", 13);
  for (int n = 3; n <= 15; ++n)
    Choice<Setup::MatchSetupSelectBoardWidth>(width, std::to_string(n), std::to_string(n)).width =
        static_cast<App::BoardWidth>(n);

  const Row height = MakeRow(page, "Height", "Board height", 13);
  for (int n = 3; n <= 15; ++n)
    Choice<Setup::MatchSetupSelectBoardHeight>(height, std::to_string(n), std::to_string(n))
        .height = static_cast<App::BoardHeight>(n);

  const Row win = MakeRow(page, "WinRow", "In a row to win", 5);
  for (int n = 3; n <= 7; ++n)
    Choice<Setup::MatchSetupSelectWinRow>(win, std::to_string(n), std::to_string(n)).winRow =
        static_cast<App::WinRow>(n);

  // Minutes for the whole game, or seconds for every move: the row decides the kind.
  const std::vector<int> minutes{1, 3, 5, 6, 10, 15, 20, 30, 1000000};
  const Row game = MakeRow(page, "GameClock", "Game clock, minutes", 9);
  for (int n : minutes) {
    const std::string label = n == 1000000 ? "\xE2\x88\x9E" : std::to_string(n);  // infinity
    auto& choice = Choice<Setup::MatchSetupSelectTime>(
        game, n == 1000000 ? "Unlimited" : std::to_string(n), label);
    choice.time = static_cast<App::Time>(n);
    choice.timer = App::Timer::Game;
  }
  const Row turn = MakeRow(page, "TurnClock", "Move clock, seconds", 9);
  for (int n = 10; n <= 90; n += 10) {
    const int seconds = n == 10 ? 5 : n - 10;  // 5, 10, 20 ... 80
    auto& choice =
        Choice<Setup::MatchSetupSelectTime>(turn, std::to_string(seconds), std::to_string(seconds));
    choice.time = static_cast<App::Time>(seconds);
    choice.timer = App::Timer::Turn;
  }

  Box(page, "Gap", PAGE_WIDTH, 10);
  Button(page, "Start", "Start", START_WIDTH, START_HEIGHT, ButtonStyle::Special,
         App::Events::MatchLocalStartClick, "play");

  controller.sceneOverlay = &Overlay(*screen.root);
}

}  // namespace kolumo_scenes
