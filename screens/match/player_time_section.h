// screens/match/player_time_section.h - a side's clock on the match screen: the time left as
// "mm:ss" and a bar of the share of its clock already used.
//
// It polls the match once a frame and subscribes to nothing. The text shows minutes within the
// hour and seconds, each with two digits ("06:00"; a clock of 70 minutes starts at "10:00").
// A clock that has run out shows "00:00", never a negative time; an untimed clock shows "--:--"
// and no bar. The bar follows the clock: it keeps its size while the other side moves and after
// the game has ended, and empties again when an undo or a new game gives the time back.
#pragma once

#include <cstdint>

#include "platform/object.h"
#include "platform/ui.h"
#include "screens/match/match_state.h"

namespace Engine::Scene::Match {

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

  void Start() override;
  void Update() override;

 private:
  int32_t shown_ = -2;  // the whole seconds last written; -1 for "--:--"
};

}  // namespace Engine::Scene::Match
