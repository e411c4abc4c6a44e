#include "screens/credits/credits_scene.h"

#include <string>

#include "platform/sdl/icon_set.h"
#include "screens/common/screen_keys.h"
#include "screens/common/widgets.h"
#include "screens/credits/credits_main.h"
#include "screens/credits/links.h"

namespace kolumo_scenes {

namespace {

using platform::Object;

constexpr float CARD_PADDING = 40;
constexpr float LINK_WIDTH = 680;
constexpr float LINK_HEIGHT = 132;
constexpr float HEADING_HEIGHT = 64;
// Two columns in a square window draw the cards at nine tenths: their texts start larger.
constexpr float CARD_TEXT_SIZE = SMALL_TEXT_SIZE + 6;

// A rounded card with a heading, a few lines of text and, when given, a link button
// ("<card>/Link") that opens a page with the link component L.
template <class L>
Object& Card(Object& page, std::string name, std::string heading, std::string body,
             float bodyHeight, std::string link) {
  const float height = 2 * CARD_PADDING + HEADING_HEIGHT + 12 + bodyHeight +
                       (link.empty() ? 0 : LINK_HEIGHT + SHADOW_DROP + 24);
  Object& card = Box(page, std::move(name), PAGE_WIDTH, height);
  card.AddComponent<platform::Image>().sprite = platform::Sprite::Rounded(CORNER);
  card.GetImage()->raycastTarget = false;
  Themed(card, App::Defines::BUTTON_BG_COLOR_KEY);
  auto& column = card.AddComponent<platform::VerticalLayoutGroup>();
  column.padding = {CARD_PADDING, CARD_PADDING, CARD_PADDING, CARD_PADDING};
  column.spacing = 12;
  column.childAlignment = platform::TextAnchor::UpperLeft;
  const float inner = PAGE_WIDTH - 2 * CARD_PADDING;

  Label(Box(card, "Heading", inner, HEADING_HEIGHT), std::move(heading), CARD_TEXT_SIZE,
        App::Defines::BUTTON_SPECIAL_BG_COLOR_KEY, true, platform::TextAnchor::MiddleLeft);
  platform::Text& text =
      Label(Box(card, "Body", inner, bodyHeight), std::move(body), CARD_TEXT_SIZE,
            App::Defines::BUTTON_FG_COLOR_KEY, false, platform::TextAnchor::UpperLeft);
  text.wrap = true;
  if (!link.empty()) {
    Object& button = Button(card, "Link", std::move(link), LINK_WIDTH, LINK_HEIGHT,
                            ButtonStyle::Special, App::Events::None, "external-link");
    button.AddComponent<L>();
    // A link's label is card text too: as large as the body, not the size of a short button.
    button.FindChild("Face")->FindChild("Label")->GetComponent<platform::Text>()->fontSize =
        CARD_TEXT_SIZE;
  }
  return card;
}

struct NoLink : platform::Component {};

}  // namespace

void BuildCredits(platform::Scene& scene) {
  const Screen screen = MakeScreen(scene, "Credits", 28);
  // Side by side in a square window too: the cards stay large enough to read.
  screen.page->GetComponent<PageFlow>()->columnGap = 40;
  auto& controller = screen.root->AddComponent<Engine::Scene::Credits::CreditsSceneMain>();
  screen.root->AddComponent<ScreenKeys>().back = [] { RaiseAsTap(App::Events::CloseCreditsClick); };
  Header(*screen.page, "Credits", App::Events::CloseCreditsClick);

  Card<NoLink>(*screen.page, "Game", "Kolumo",
               "Drop your pieces, line them up, beat a friend or the computer. "
               "Written in C++20 on SDL2.",
               200, {});
  Card<App::Components::AILink>(*screen.page, "Opponent", "The computer opponent",
                                "Monte-Carlo tree search: eight trees grown on eight threads "
                                "from random games.",
                                200, "How it thinks");
  Card<App::Components::IconsLink>(*screen.page, "Icons", "Icons",
                                   std::string(platform::sdl::ICON_SET_NAME) +
                                       " by Dave Gandy, under the " +
                                       std::string(platform::sdl::ICON_SET_LICENSE) + ".",
                                   140, "fontawesome.com");
  Card<NoLink>(*screen.page, "Font", "Font",
               std::string(platform::sdl::TEXT_FONT_NAME) +
                   ", under the Bitstream Vera licence; the DejaVu changes are in the public "
                   "domain.",
               200, {});
  Card<App::Components::VarloLink>(*screen.page, "FiveInARow", "Five in a row",
                                   "Enjoy lining up? Try the classic with five in a row.", 130,
                                   "Read about it");

  controller.sceneOverlay = &Overlay(*screen.root);
}

}  // namespace kolumo_scenes
