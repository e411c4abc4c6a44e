// screens/match/match_state.h - what the match screen's panels read of the running match.
//
// The match controller implements it; the panels poll it once a frame. Keeping the panels on
// this small interface lets the controller use the board view and the piece panels without the
// views depending back on the controller. Main thread only.
#pragma once

#include "model/board_history.h"

namespace Engine::Scene::Match {

class IMatchState {
 public:
  virtual ~IMatchState() = default;
  // The history of the running game; nullptr before the first game is set up.
  virtual const BoardHistory* GetBoardHistory() const = 0;
  // True while a game is in progress.
  virtual bool IsGamePlaying() const = 0;

 protected:
  IMatchState() = default;
  IMatchState(const IMatchState&) = default;
  IMatchState& operator=(const IMatchState&) = default;
};

}  // namespace Engine::Scene::Match
