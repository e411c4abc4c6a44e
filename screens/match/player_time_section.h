// screens/match/player_time_section.h - a side's clock on the match screen: the time left and a
// bar of the share of its clock already used.
//
// It polls the match once a frame and subscribes to nothing. The text (ClockText) shows whole
// seconds rounded up, so "00:00" appears only once the time is up: "mm:ss" under an hour,
// "h:mm:ss" from an hour on ("1:10:00"); never a negative time. An unlimited clock shows "∞"
// and an untimed one "--:--", neither with a bar. With a move clock the side that waits shows the
// full move time its next turn gets, not what its last turn left. The bar follows the time
// shown: it keeps its size while the other side moves on a game clock and after the game has
// ended, and empties again when a new game or a new move time gives the time back.
//
// Under ten seconds left on the clock of the side to move, in a game in progress, the text turns
// to the warning color and pulses (its group's alpha), until the turn ends or the time is given
// back.
#pragma once

#include <cstdint>
#include <string>

#include "model/player_timer.h"
#include "platform/object.h"
#include "platform/ui.h"
#include "screens/match/match_state.h"

namespace App::Components {
class KColor;
}

namespace Engine::Scene::Match {

// The time a side's panel shows for `clock`: the live time left, or with a move clock while the
// side waits for its turn, the full move time.
PlayerTimer::Duration ShownTimeLeft(const PlayerTimer& clock, bool isTurn);
// The text for `left` on `clock`, as the header above says.
std::string ClockText(const PlayerTimer& clock, PlayerTimer::Duration left);

class PlayerTimeSection : public platform::Component {
 public:
  double percentLeft = 0;  // the share of the clock used: 0 while full, 1 when run out
  float progressBarWidth = 0;
  float progressBarHeight = 0;
  bool firstPlayer = false;   // shows player index 0 (wins when both are set)
  bool secondPlayer = false;  // shows player index 1
  platform::RectTransform* progressBar = nullptr;
  platform::Text* text = nullptr;  // found on the panel's own object at start
  const IMatchState* matchComponent = nullptr;
  // The warning: the text's colored component and the group that pulses; both optional.
  App::Components::KColor* textColor = nullptr;
  platform::CanvasGroup* pulse = nullptr;
  float warnBelowSeconds = 10;

  // Whether the side's clock warns now.
  bool Warning() const { return warning_; }

  void Start() override;
  void Update() override;

 private:
  void Warn(bool warning);

  std::string shown_ = "\n";  // the text last written (none yet)
  bool warning_ = false;
  std::string calmKey_;  // the text's color key when not warning
};

}  // namespace Engine::Scene::Match
