// screens/match/match_state.h - what the match screen's panels read of the running match.
//
// The match controller implements it; the panels poll it once a frame. Keeping the panels on
// this small interface lets the controller use the board view and the piece panels without the
// views depending back on the controller. The panels ask it what it would do (Accepts) and how
// the game ended (Result) rather than working the rules out again. Main thread only.
#pragma once

#include <cstdint>

#include "model/board_history.h"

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

// How the game on the board ended.
struct GameResult {
  enum class End {
    None,  // still being played
    Win,   // `side` made a line
    Draw,  // the board is full
    Time,  // `side` ran out of time
  };
  End end = End::None;
  int32_t side = -1;  // the player index the end is about; -1 for none and draws

  bool Over() const { return end != End::None; }
  bool operator==(const GameResult&) const = default;
};

// The running score of a sitting: the games played to their end since the match screen opened,
// each counted once with its final result (a game undone and played on counts as it last ended).
// Three whole numbers, so whoever keeps a sitting across program runs saves and restores it as is.
struct SittingScore {
  int32_t firstWins = 0;   // games won by the first side (player index 0)
  int32_t secondWins = 0;  // games won by the second side (player index 1)
  int32_t draws = 0;

  // This score with `result` counted (nothing for a game still played).
  SittingScore With(const GameResult& result) const {
    SittingScore s = *this;
    const int32_t winner = result.end == GameResult::End::Win    ? result.side
                           : result.end == GameResult::End::Time ? 1 - result.side
                                                                 : -1;
    if (result.end == GameResult::End::Draw) ++s.draws;
    if (winner == 0) ++s.firstWins;
    if (winner == 1) ++s.secondWins;
    return s;
  }
  bool operator==(const SittingScore&) const = default;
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
