// screens/setup/match_setup_select.h - the setup screen's selector buttons, one class per setting.
//
// Each button knows its own value. A tap announces it on the bus; the settings handler stores it
// (match_setup_main.h) and every selector of that setting repaints as selected or not, with the
// theme's button keys: "bg_button_selected"/"bg_button" behind, "fg_button_selected"/"fg_button"
// in front. When a selector starts it shows the current setting: the height and time selectors
// by announcing it (so every selector of the row that has started repaints), the others by
// painting themselves. They must start after the screen's controller has loaded the settings.
//
// Two rules beyond "selected when equal":
//   - A height greater than the current width repaints no height button: the previous choice
//     stays highlighted although the setting holds the new height.
//   - A time button also knows its row (`timer`: minutes of a game clock or seconds of a turn
//     clock), and announces it with the length, so that a 10-minute game clock and a 10-second
//     turn clock are two choices; it shows as selected only when both the length and the kind
//     match. A button without a row (None) compares the length alone.
#pragma once

#include <string_view>

#include "core/main.h"
#include "platform/component.h"
#include "platform/ui.h"
#include "theme/colored_component.h"

namespace Engine::Scene::MatchSetup {

// What every selector shares: its look and the flag of the last paint.
class MatchSetupSelect : public platform::Component {
 public:
  bool selected = false;
  App::Components::KColor* colorComponent = nullptr;      // the background
  App::Components::KColor* textColorComponent = nullptr;  // the label or picture

 protected:
  enum class Foreground { Text, Image };
  // Sets the keys for `isSelected` and repaints both components now.
  void Paint(bool isSelected, Foreground foreground);
};

class MatchSetupSelectAILevel : public MatchSetupSelect {
 public:
  App::AILevel level = App::AILevel::AILevel_3;
  void Start() override;
  void OnPointerClick(const platform::PointerData& data) override;
  void MainHandler(App::Events e, const App::Payload& p);

 private:
  void Refresh(App::AILevel value);
};

// The switch "Vary the computer's play": a tap turns the preference over and saves its file;
// it shows lit, and says "on", while the preference is on.
class MatchSetupSelectVary : public MatchSetupSelect {
 public:
  platform::Text* label = nullptr;
  void Start() override;
  void Update() override;
  void OnPointerClick(const platform::PointerData& data) override;

 private:
  int shown_ = -1;
};

class MatchSetupSelectBoardHeight : public MatchSetupSelect {
 public:
  App::BoardHeight height = App::BoardHeight::BOARD_HEIGHT_6;
  void Start() override;
  void OnPointerClick(const platform::PointerData& data) override;
  void MainHandler(App::Events e, const App::Payload& p);

 private:
  void Refresh(App::BoardHeight value);
};

class MatchSetupSelectBoardWidth : public MatchSetupSelect {
 public:
  App::BoardWidth width = App::BoardWidth::BOARD_WIDTH_7;
  void Start() override;
  void OnPointerClick(const platform::PointerData& data) override;
  void MainHandler(App::Events e, const App::Payload& p);

 private:
  void Refresh(App::BoardWidth value);
};

class MatchSetupSelectOpponent : public MatchSetupSelect {
 public:
  App::Opponent opponent = App::Opponent::AI;
  void Start() override;
  void OnPointerClick(const platform::PointerData& data) override;
  void MainHandler(App::Events e, const App::Payload& p);

 private:
  void Refresh(App::Opponent value);
};

class MatchSetupSelectPiece : public MatchSetupSelect {
 public:
  App::Piece piece = App::Piece::First;
  void Start() override;
  void OnPointerClick(const platform::PointerData& data) override;
  void MainHandler(App::Events e, const App::Payload& p);

 private:
  void Refresh(App::Piece value);
};

class MatchSetupSelectTime : public MatchSetupSelect {
 public:
  App::Time time = App::Time::Match_6;
  App::Timer timer = App::Timer::None;  // the row: Game (minutes) or Turn (seconds)
  void Start() override;
  void OnPointerClick(const platform::PointerData& data) override;
  void MainHandler(App::Events e, const App::Payload& p);

 private:
  void Refresh(App::Time value);
};

// A win length is offered only while it fits the board (at most its longer side): one that does
// not is faded and lets taps through. A size tap repaints the row, since it may have lowered the
// length (the settings handler, subscribed first, has stored it by then).
class MatchSetupSelectWinRow : public MatchSetupSelect {
 public:
  App::WinRow winRow = App::WinRow::Row_4;
  float unavailableAlpha = 0.3f;
  void Start() override;
  void OnPointerClick(const platform::PointerData& data) override;
  void MainHandler(App::Events e, const App::Payload& p);
  // Whether this length fits the board of the current settings.
  bool Offered() const;

 private:
  void Refresh(App::WinRow value);
  platform::CanvasGroup* group_ = nullptr;  // the button's, made at start when it has none
};

}  // namespace Engine::Scene::MatchSetup
