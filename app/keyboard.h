// app/keyboard.h - the keyboard for desktop players.
//
// Every key raises the event the matching control on screen raises (with an empty tap record as
// the control's payload would carry), so a key and a tap can never behave differently:
//   everywhere   Escape         back (the screen's back or close control; quits on the menu)
//   main menu    Return         Play
//   match setup  Return         Start
//   settings     Escape         closes the color dialog first, when it is open
//   match        1-9, 0         drop in column 1-9, 10
//                Left / Right   move the column cursor; Return, Space or Down drops there
//                U  undo        R  restart
//                [ and ], or Shift/Ctrl + Left/Right: look back and forward
#pragma once

#include <string_view>

#include "platform/component.h"

namespace kolumo_app {

class Keyboard : public platform::Component {
 public:
  void OnKey(const platform::KeyEvent& key) override;

  // The column the cursor is on in the match (0 is the leftmost).
  int Cursor() const { return cursor_; }

 private:
  void MatchKey(const platform::KeyEvent& key);
  void DropIn(int column);
  // The marker over the cursor's column, made on first use in each match.
  void ShowCursor();
  void HideCursor();

  int cursor_ = -1;  // -1: not placed yet; the middle column on first use
};

}  // namespace kolumo_app
