#include "screens/menu/menu_scene.h"

#include "screens/common/screen_keys.h"
#include "screens/common/widgets.h"
#include "screens/menu/menu_main.h"

namespace kolumo_scenes {

namespace {

constexpr float MENU_BUTTON_WIDTH = 720;
constexpr float MENU_BUTTON_HEIGHT = 150;

}  // namespace

void BuildMainMenu(platform::Scene& scene) {
  const Screen screen = MakeScreen(scene, "MainMenu", 120);
  auto& controller = screen.root->AddComponent<App::Scenes::MainMenu::Main>();
  auto& keys = screen.root->AddComponent<ScreenKeys>();
  keys.back = [&runtime = scene.GetRuntime()] { runtime.RequestQuit(); };
  keys.enter = [] { RaiseAsTap(App::Events::MatchLocalSetupStartClick); };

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

  // A stack as tall as its buttons, so that one more (above Play, say) takes its place in it.
  platform::Object& buttons = Box(*screen.page, "Buttons", PAGE_WIDTH, 0);
  auto& button_column = buttons.AddComponent<platform::VerticalLayoutGroup>();
  button_column.childAlignment = platform::TextAnchor::UpperCenter;
  button_column.spacing = 40;
  buttons.AddComponent<Stack>();
  Button(buttons, "Play", "Play", MENU_BUTTON_WIDTH, MENU_BUTTON_HEIGHT, ButtonStyle::Special,
         App::Events::MatchLocalSetupStartClick, "play");
  Button(buttons, "Settings", "Colors", MENU_BUTTON_WIDTH, MENU_BUTTON_HEIGHT, ButtonStyle::Common,
         App::Events::ShowSettingsClick, "paint-brush");
  Button(buttons, "Credits", "Credits", MENU_BUTTON_WIDTH, MENU_BUTTON_HEIGHT, ButtonStyle::Common,
         App::Events::ShowCreditsClick, "info-circle");

  controller.sceneOverlay = &Overlay(*screen.root);
}

}  // namespace kolumo_scenes
