// screens/match/match_keys.h - the match's keys for desktop players.
//
// Every key raises the event the matching control on screen raises (with an empty tap record as
// the control's payload would carry), so a key and a tap can never behave differently:
//   1-9, 0         drop in column 1-9, 10
//   Left / Right   move the column cursor; Return, Space or Down drops there
//   U  undo        R  restart        H  hint        Escape  close
//   [ and ], or Shift/Ctrl + Left/Right: look back and forward
// The builder puts it on the match's root, so it goes with the scene.
#pragma once

#include "platform/component.h"

namespace Engine::Scene::Match {

class MatchKeys : public platform::Component {
 public:
  void OnKey(const platform::KeyEvent& key) override;

  // The column the cursor is on (0 is the leftmost).
  int Cursor() const { return cursor_; }

 private:
  void DropIn(int column);
  // The marker over the cursor's column, made on first use.
  void ShowCursor();
  void HideCursor();

  int cursor_ = -1;  // -1: not placed yet; the middle column on first use
};

}  // namespace Engine::Scene::Match
