// screens/setup/match_setup_select.h - the setup screen's selector buttons: one template, one row
// description per setting.
//
// Each button knows its own value. A tap announces it on the bus; the settings handler stores it
// (match_setup_main.h) and every selector of that setting repaints as selected or not, with the
// theme's button keys: "bg_button_selected"/"bg_button" behind, "fg_button_selected"/"fg_button"
// in front. When a selector starts it shows the current setting: the height and time selectors
// by announcing it (so every selector of the row that has started repaints), the others by
// painting themselves. They must start after the screen's controller has loaded the settings.
//
// The rows differ only in what their Row description says (below). Three rules go beyond
// "selected when equal":
//   - A height greater than the current width repaints no height button: the previous choice
//     stays highlighted although the setting holds the new height.
//   - A time button also knows its row (`timer`: minutes of a game clock or seconds of a turn
//     clock), and announces it with the length, so that a 10-minute game clock and a 10-second
//     turn clock are two choices; it shows as selected only when both the length and the kind
//     match. A button without a row (None) compares the length alone.
//   - A win length is offered only while it fits the board (at most its longer side): one that
//     does not is faded and lets taps through. A size tap repaints the row, since it may have
//     lowered the length (the settings handler, subscribed first, has stored it by then).
#pragma once

#include "core/main.h"
#include "model/match_settings.h"
#include "platform/component.h"
#include "platform/ui.h"
#include "theme/colored_component.h"

namespace Engine::Scene::MatchSetup {

// What every selector shares: its look and the flag of the last paint.
class MatchSetupSelect : public platform::Component {
 public:
  enum class Foreground {
    Text,   // the label takes the foreground key
    Image,  // the picture does
  };

  bool selected = false;
  App::Components::KColor* colorComponent = nullptr;      // the background
  App::Components::KColor* textColorComponent = nullptr;  // the label or picture

 protected:
  // Sets the keys for `isSelected` and repaints both components now.
  void Paint(bool isSelected, Foreground foreground);
};

// ---- The rows ---------------------------------------------------------------------------------
// A row says which setting its buttons serve:
//   Value, DEFAULT   the setting's enumeration, and the value a new button holds
//   EVENT            raised on a tap with the button's value, and heard to repaint
//   FOREGROUND       which element of the button takes the foreground key
//   ANNOUNCES        at its start a button announces the current setting (true) or paints
//                    itself from it (false)
//   Current()        the setting now
//   Extra            fields that only this row's buttons have
// and, where the row has a rule of its own, Repaints(value), Shows(button, value),
// Announce(button) (the tap's payload), Offers(value) (whether a value can be chosen now),
// AlsoHears(event) (another event after which the buttons show the setting again), and
// Started(button) and Painted(button) (what a button does besides).
struct RowBase {
  struct Extra {};
  static constexpr bool ANNOUNCES = false;
  template <class Value>
  static bool Repaints(Value) {
    return true;
  }
  template <class Value>
  static bool Offers(Value) {
    return true;
  }
  static bool AlsoHears(App::Events) { return false; }
  template <class Button>
  static void Started(Button&) {}
  template <class Button>
  static void Painted(Button&) {}
  template <class Button, class Value>
  static bool Shows(const Button& button, Value announced) {
    return announced == button.value;
  }
  template <class Button>
  static App::Payload Announce(const Button& button) {
    return App::Payload{button.value};
  }
};

struct LevelRow : RowBase {
  using Value = App::AILevel;
  static constexpr Value DEFAULT = App::AILevel::AILevel_3;
  static constexpr App::Events EVENT = App::Events::SelectSetAILevel;
  static constexpr auto FOREGROUND = MatchSetupSelect::Foreground::Text;
  static Value Current() { return MatchSetupSettings::AILevel; }
};

struct HeightRow : RowBase {
  using Value = App::BoardHeight;
  static constexpr Value DEFAULT = App::BoardHeight::BOARD_HEIGHT_6;
  static constexpr App::Events EVENT = App::Events::SelectSetBoardHeight;
  static constexpr auto FOREGROUND = MatchSetupSelect::Foreground::Text;
  static constexpr bool ANNOUNCES = true;
  static Value Current() { return MatchSetupSettings::boardHeight; }
  // A board higher than it is wide is stored, but the row keeps showing the last height that
  // was not.
  static bool Repaints(Value height) {
    return App::ToInt(height) <= App::ToInt(MatchSetupSettings::boardWidth.Get());
  }
};

struct WidthRow : RowBase {
  using Value = App::BoardWidth;
  static constexpr Value DEFAULT = App::BoardWidth::BOARD_WIDTH_7;
  static constexpr App::Events EVENT = App::Events::SelectSetBoardWidth;
  static constexpr auto FOREGROUND = MatchSetupSelect::Foreground::Text;
  static Value Current() { return MatchSetupSettings::boardWidth; }
};

struct OpponentRow : RowBase {
  using Value = App::Opponent;
  static constexpr Value DEFAULT = App::Opponent::AI;
  static constexpr App::Events EVENT = App::Events::SelectSetOpponent;
  static constexpr auto FOREGROUND = MatchSetupSelect::Foreground::Image;
  static Value Current() { return MatchSetupSettings::Opponent; }
};

struct PieceRow : RowBase {
  using Value = App::Piece;
  static constexpr Value DEFAULT = App::Piece::First;
  static constexpr App::Events EVENT = App::Events::SelectSetStone;
  static constexpr auto FOREGROUND = MatchSetupSelect::Foreground::Image;
  static Value Current() { return MatchSetupSettings::Piece; }
};

struct TimeRow : RowBase {
  using Value = App::Time;
  static constexpr Value DEFAULT = App::Time::Match_6;
  static constexpr App::Events EVENT = App::Events::SelectSetTime;
  static constexpr auto FOREGROUND = MatchSetupSelect::Foreground::Text;
  static constexpr bool ANNOUNCES = true;
  struct Extra {
    App::Timer timer = App::Timer::None;  // the row: Game (minutes) or Turn (seconds)
  };
  static Value Current() { return MatchSetupSettings::Time; }
  // The kind travels with the length, so that opening the screen keeps the stored clock kind.
  static App::Payload Announcement() {
    return App::Payload{MatchSetupSettings::Time.Get(), MatchSetupSettings::Timer.Get()};
  }
  template <class Button>
  static App::Payload Announce(const Button& button) {
    if (button.timer == App::Timer::None) return App::Payload{button.value};
    return App::Payload{button.value, button.timer};
  }
  // The settings handler ran first in this raise, so the setting holds the announced kind.
  template <class Button>
  static bool Shows(const Button& button, Value announced) {
    const bool sameKind =
        button.timer == App::Timer::None || button.timer == MatchSetupSettings::Timer.Get();
    return announced == button.value && sameKind;
  }
};

struct WinRowRow : RowBase {
  using Value = App::WinRow;
  static constexpr Value DEFAULT = App::WinRow::Row_4;
  static constexpr App::Events EVENT = App::Events::SelectSetWinRow;
  static constexpr auto FOREGROUND = MatchSetupSelect::Foreground::Text;
  struct Extra {
    float unavailableAlpha = 0.3f;           // a length the board cannot hold
    platform::CanvasGroup* group = nullptr;  // the button's, made at start when it has none
  };
  static Value Current() { return MatchSetupSettings::winRow; }
  static bool Offers(Value winRow) {
    return App::ToInt(winRow) <=
           App::ToInt(LongestWinRowFor(MatchSetupSettings::boardWidth.Get(),
                                       MatchSetupSettings::boardHeight.Get()));
  }
  // A size may have lowered the length: the row shows what the settings hold.
  static bool AlsoHears(App::Events e) {
    return e == App::Events::SelectSetBoardWidth || e == App::Events::SelectSetBoardHeight;
  }
  // The length the settings hold, after the handler has fitted it to the board.
  template <class Button>
  static bool Shows(const Button& button, Value announced) {
    if (App::ToInt(announced) > App::ToInt(MatchSetupSettings::winRow.Get()))
      announced = MatchSetupSettings::winRow;
    return announced == button.value;
  }
  template <class Button>
  static void Started(Button& button) {
    button.group = button.GetObject().GetCanvasGroup();
    if (!button.group)
      button.group = &button.GetObject().template AddComponent<platform::CanvasGroup>();
  }
  template <class Button>
  static void Painted(Button& button) {
    if (!button.group) return;
    const bool offered = button.Offered();
    button.group->alpha = offered ? 1 : button.unavailableAlpha;
    button.group->interactable = offered;
  }
};

// ---- The selector -----------------------------------------------------------------------------
template <class Row>
class MatchSetupSelector final : public MatchSetupSelect, public Row::Extra {
 public:
  using Value = typename Row::Value;

  Value value = Row::DEFAULT;  // this button's value, set by the scene

  void Start() override;
  void OnPointerClick(const platform::PointerData& data) override;
  void MainHandler(App::Events e, const App::Payload& p);
  // Whether this button's value can be chosen now (a win length that fits the board).
  bool Offered() const { return Row::Offers(value); }

 private:
  void Refresh(Value announced);
};

// The seven selectors, by the names the scenes and tests use.
using MatchSetupSelectAILevel = MatchSetupSelector<LevelRow>;
using MatchSetupSelectBoardHeight = MatchSetupSelector<HeightRow>;
using MatchSetupSelectBoardWidth = MatchSetupSelector<WidthRow>;
using MatchSetupSelectOpponent = MatchSetupSelector<OpponentRow>;
using MatchSetupSelectPiece = MatchSetupSelector<PieceRow>;
using MatchSetupSelectTime = MatchSetupSelector<TimeRow>;
using MatchSetupSelectWinRow = MatchSetupSelector<WinRowRow>;

extern template class MatchSetupSelector<LevelRow>;
extern template class MatchSetupSelector<HeightRow>;
extern template class MatchSetupSelector<WidthRow>;
extern template class MatchSetupSelector<OpponentRow>;
extern template class MatchSetupSelector<PieceRow>;
extern template class MatchSetupSelector<TimeRow>;
extern template class MatchSetupSelector<WinRowRow>;

// The switch "Vary the computer's play": one control that a tap (or Return) turns over. The
// choice is a preference, not a match setting: it is written to preferences.json at once, so
// that it holds however the screen is left, and match_settings.json keeps its format. While it
// is on, the switch's face is lit like a chosen button and its knob stands at the right, on a
// track in the lit foreground; off, the knob stands at the left of a groove in the shadow color.
class MatchSetupVarySwitch : public MatchSetupSelect {
 public:
  App::Components::KColor* track = nullptr;
  App::Components::KColor* knob = nullptr;  // its object moves along the track
  float knobInset = 0;                      // between the knob and the track's ends

  void Start() override;
  void OnPointerClick(const platform::PointerData& data) override;
  // Shows the preference as it stands.
  void Refresh();
};

}  // namespace Engine::Scene::MatchSetup
