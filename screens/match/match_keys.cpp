#include "screens/match/match_keys.h"

#include <algorithm>
#include <string>

#include "core/main.h"
#include "model/match_settings.h"
#include "screens/common/screen_keys.h"

namespace Engine::Scene::Match {

namespace {

using App::Events;
using kolumo_scenes::RaiseAsTap;

}  // namespace

void MatchKeys::ShowCursor() {
  if (aim) aim->Cursor(cursor_);
}

void MatchKeys::HideCursor() {
  if (aim) aim->HideCursor();
}

void MatchKeys::OnKey(const platform::KeyEvent& key) {
  if (!key.down) return;
  // The restart's question takes the keys while it is asked.
  if (restart && restart->IsOpen()) {
    if (key.repeat) return;
    if (key.name == "Return" || key.name == "Keypad Enter") restart->Confirm();
    if (key.name == "Escape") restart->Cancel();
    return;
  }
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
  } else if ((name == "Return" || name == "Keypad Enter") && match &&
             match->Accepts(MatchAction::PlayAgain)) {
    RaiseAsTap(Events::Local_Game_Start);  // the end banner's Play again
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
    if (restart)
      restart->Ask();
    else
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
