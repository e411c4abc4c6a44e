#include "screens/match/match_keys.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "core/main.h"
#include "model/match_settings.h"
#include "platform/object.h"
#include "platform/runtime.h"
#include "platform/ui.h"
#include "screens/common/screen_keys.h"
#include "theme/colored_component.h"

namespace Engine::Scene::Match {

namespace {

using App::Events;
using kolumo_scenes::RaiseAsTap;

// The column cursor's marker: it follows its column's top cell, which moves when the window's
// shape changes. It lives in the match scene, so it only runs there, and only once a key has
// shown it; the keyboard itself never needs a frame.
class KeyCursorMarker : public platform::Component {
 public:
  int column = 0;

  void Update() override { Place(); }

  void Place() {
    const platform::Object* cell =
        GetRuntime().Find("Match/Board/Frame/Empty/Row 0/Cell " + std::to_string(column));
    if (!cell) return;
    const platform::Rect box = cell->Rect().WorldRect();
    const float side = box.width * 0.55f;
    Rect().SetSize(side, side);
    Rect().SetWorldPosition({box.x + (box.width - side) * 0.5f, box.y + side * 1.05f, 0});
  }
};

constexpr std::string_view MARKER = "KeyCursor";

}  // namespace

void MatchKeys::ShowCursor() {
  // Under the board section, so the overlay covers it when the match is left.
  platform::Object* board = GetRuntime().Find("Match/Board");
  if (!board) return;
  platform::Object* marker = board->FindChild(MARKER);
  if (!marker) {
    marker = &board->CreateChild(std::string(MARKER));
    marker->Rect().SetIgnoreLayout(true);
    auto& image = marker->AddComponent<platform::Image>();
    image.sprite = platform::Sprite::Icon("caret-down");
    image.raycastTarget = false;
    App::Components::KColor::AddTo(*marker, std::string(App::Defines::BUTTON_SPECIAL_BG_COLOR_KEY));
    marker->AddComponent<KeyCursorMarker>();
  }
  marker->SetActive(true);
  auto* place = marker->GetComponent<KeyCursorMarker>();
  place->column = cursor_;
  place->Place();
}

void MatchKeys::HideCursor() {
  if (platform::Object* marker = GetRuntime().Find("Match/Board/" + std::string(MARKER)))
    marker->SetActive(false);
}

void MatchKeys::OnKey(const platform::KeyEvent& key) {
  if (!key.down) return;
  const std::string& name = key.name;
  const int width = App::ToInt(Engine::Scene::MatchSetup::MatchSetupSettings::boardWidth.Get());
  if (cursor_ < 0 || cursor_ >= width) cursor_ = width / 2;

  const bool modified = key.shift || key.control || key.alt;
  if ((name == "Left" && modified) || name == "[") {
    RaiseAsTap(Events::ClientLookBack);
  } else if ((name == "Right" && modified) || name == "]") {
    RaiseAsTap(Events::ClientLookForward);
  } else if (name == "Left") {
    cursor_ = std::max(0, cursor_ - 1);
    ShowCursor();
  } else if (name == "Right") {
    cursor_ = std::min(width - 1, cursor_ + 1);
    ShowCursor();
  } else if (key.repeat) {
    return;  // only the cursor and the look steps repeat while a key is held
  } else if (name == "Return" || name == "Keypad Enter" || name == "Space" || name == "Down") {
    DropIn(cursor_);
  } else if (name.size() == 1 && name[0] >= '0' && name[0] <= '9') {
    const int column = name[0] == '0' ? 9 : name[0] - '1';
    if (column < width) {
      cursor_ = column;
      ShowCursor();
      DropIn(column);
    }
  } else if (name == "U") {
    RaiseAsTap(Events::Undo);
  } else if (name == "R") {
    RaiseAsTap(Events::Game_Start);
  } else if (name == "H") {
    RaiseAsTap(Events::HintClick);
  } else if (name == "Escape") {
    HideCursor();
    RaiseAsTap(Events::CloseMatch);
  }
}

void MatchKeys::DropIn(int column) {
  // As a tap on the column's top cell: the move falls to the lowest free cell.
  App::Main::Handle(Events::SlotColumn_Click, App::Payload{int32_t{0}, int32_t{column}});
}

}  // namespace Engine::Scene::Match
