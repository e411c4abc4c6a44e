// screens/match/match_state.h - what the match screen's panels read of the running match.
//
// The match controller implements it; the panels poll it once a frame. Keeping the panels on
// this small interface lets the controller use the board view and the piece panels without the
// views depending back on the controller. The panels ask it what it would do (Accepts) and how
// the game ended (Result) rather than working the rules out again. Main thread only.
#pragma once

#include <cstdint>

#include "model/board_history.h"
#include "model/game_result.h"

namespace Engine::Scene::Match {

// What a player can ask of the match.
enum class MatchAction {
  Drop,     // a tap on a column plays there (while looking back it only returns to the present)
  Restart,  // a new game, started as the one it replaces
  Undo,
  Back,       // one move back through the history
  Forward,    // one move forward
  PlayAgain,  // after the end: a new game in which the other side opens
  Hint,       // a suggested column for the person to move on the present board
};

class IMatchState {
 public:
  virtual ~IMatchState() = default;
  // The history of the running game; nullptr before the first game is set up.
  virtual const BoardHistory* GetBoardHistory() const = 0;
  // True while a game is in progress.
  virtual bool IsGamePlaying() const = 0;
  // Whether the controller acts on `action` now; a control it would ignore shows faded.
  virtual bool Accepts(MatchAction action) const = 0;
  // How the game on the board ended, or End::None while it is played.
  virtual GameResult Result() const = 0;
  // The sitting's score, the game on the board counted once it has ended.
  virtual SittingScore Score() const = 0;

 protected:
  IMatchState() = default;
  IMatchState(const IMatchState&) = default;
  IMatchState& operator=(const IMatchState&) = default;
};

}  // namespace Engine::Scene::Match
