// screens/match/match_keys.h - the match's keys for desktop players.
//
// Every key raises the event the matching control on screen raises (with an empty tap record as
// the control's payload would carry), so a key and a tap can never behave differently:
//   1-9, 0         drop in column 1-9, 10
//   Left / Right   move the column cursor; Return, Space or Down drops there
//   Return         after the end of a game: Play again
//   U  undo        R  restart (asking first, as the button does)        H  hint
//   Escape  close
//   while the restart asks: Return restarts, Escape keeps playing
//   [ and ], or Shift/Ctrl + Left/Right: look back and forward
// The builder puts it on the match's root, so it goes with the scene.
#pragma once

#include "platform/component.h"
#include "screens/match/board_aim.h"
#include "screens/match/match_state.h"
#include "screens/match/restart_confirm.h"

namespace Engine::Scene::Match {

class MatchKeys : public platform::Component {
 public:
  const IMatchState* match = nullptr;  // what the controller accepts; set by the scene
  AimPreview* aim = nullptr;           // shows the faint piece over the cursor's column
  RestartConfirm* restart = nullptr;   // asks before a restart throws moves away; optional

  void OnKey(const platform::KeyEvent& key) override;

  // The column the cursor is on (0 is the leftmost).
  int Cursor() const { return cursor_; }

 private:
  void DropIn(int column);
  // The faint piece over the cursor's column, as a finger's aim shows it.
  void ShowCursor();
  void HideCursor();

  int cursor_ = -1;  // -1: not placed yet; the middle column on first use
};

}  // namespace Engine::Scene::Match
