#include "screens/menu/menu_scene.h"

#include "model/kept_match.h"
#include "screens/common/question.h"
#include "screens/common/screen_keys.h"
#include "screens/common/widgets.h"
#include "screens/menu/menu_main.h"

namespace kolumo_scenes {

namespace {

constexpr float MENU_BUTTON_WIDTH = 720;
constexpr float MENU_BUTTON_HEIGHT = 150;
constexpr float MENU_BUTTON_GAP = 32;
constexpr float KEPT_HEIGHT = 60;  // the line under Continue that says what it continues
constexpr float KEPT_SIZE = 44;

}  // namespace

void BuildMainMenu(platform::Scene& scene) {
  const Screen screen = MakeScreen(scene, "MainMenu", 120);
  auto& controller = screen.root->AddComponent<App::Scenes::MainMenu::Main>();
  const auto* kept = Engine::Scene::Match::KeptMatch::Unfinished();

  // The title: the game's mark above its name.
  platform::Object& title = Box(*screen.page, "Title", PAGE_WIDTH, 520);
  auto& title_column = title.AddComponent<platform::VerticalLayoutGroup>();
  title_column.childAlignment = platform::TextAnchor::MiddleCenter;
  title_column.spacing = 36;
  PieceMark(title, 4, 96);
  Label(Box(title, "Name", PAGE_WIDTH, 190), "Kolumo", TITLE_SIZE * 2,
        App::Defines::MAIN_FG_COLOR_KEY, true);
  Label(Box(title, "Tagline", PAGE_WIDTH, 60), "Drop. Connect. Win.", HEADING_SIZE,
        App::Defines::BUTTON_SPECIAL_BG_COLOR_KEY);

  // A stack as tall as its buttons: Continue and the line under it take their place in it while a
  // match is kept, and Continue is then the main action.
  platform::Object& buttons = Box(*screen.page, "Buttons", PAGE_WIDTH, 0);
  auto& button_column = buttons.AddComponent<platform::VerticalLayoutGroup>();
  button_column.childAlignment = platform::TextAnchor::UpperCenter;
  button_column.spacing = MENU_BUTTON_GAP;
  buttons.AddComponent<Stack>();
  // Built either way, shown only for a kept match: the menu is the same tree of objects whatever
  // the data folder holds.
  platform::Object& resume =
      Button(buttons, "Continue", "Continue", MENU_BUTTON_WIDTH, MENU_BUTTON_HEIGHT,
             ButtonStyle::Special, App::Events::ContinueMatchClick, "play");
  platform::Object& what = Box(buttons, "Kept", MENU_BUTTON_WIDTH, KEPT_HEIGHT);
  Label(what, kept ? kept->Describe() : "", KEPT_SIZE, App::Defines::MAIN_FG_COLOR_KEY);
  resume.SetActive(kept != nullptr);
  what.SetActive(kept != nullptr);
  Button(buttons, "Play", kept ? "New game" : "Play", MENU_BUTTON_WIDTH, MENU_BUTTON_HEIGHT,
         kept ? ButtonStyle::Common : ButtonStyle::Special, App::Events::MatchLocalSetupStartClick,
         kept ? "plus" : "play");
  Button(buttons, "Statistics", "Statistics", MENU_BUTTON_WIDTH, MENU_BUTTON_HEIGHT,
         ButtonStyle::Common, App::Events::ShowStatisticsClick, "bar-chart");
  Button(buttons, "Settings", "Colors", MENU_BUTTON_WIDTH, MENU_BUTTON_HEIGHT, ButtonStyle::Common,
         App::Events::ShowSettingsClick, "paint-brush");
  Button(buttons, "Credits", "Credits", MENU_BUTTON_WIDTH, MENU_BUTTON_HEIGHT, ButtonStyle::Common,
         App::Events::ShowCreditsClick, "info-circle");

  Question& question =
      BuildQuestion(*screen.root, "Replace the game in progress?", "Replace", "Keep it");
  controller.replaceQuestion = &question;
  auto& keys = screen.root->AddComponent<ScreenKeys>();
  keys.back = [&runtime = scene.GetRuntime(), &question] {
    if (question.IsOpen()) {
      RaiseAsTap(App::Events::DialogNoClick);
    } else {
      runtime.RequestQuit();
    }
  };
  keys.enter = [kept = kept != nullptr, &question] {
    if (question.IsOpen()) {
      RaiseAsTap(App::Events::DialogYesClick);
    } else {
      RaiseAsTap(kept ? App::Events::ContinueMatchClick : App::Events::MatchLocalSetupStartClick);
    }
  };

  controller.sceneOverlay = &Overlay(*screen.root);
}

}  // namespace kolumo_scenes
