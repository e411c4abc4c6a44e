// screens/match/match_keeper.h - what the match screen keeps of its match, and when it counts a
// game.
//
// The controller calls it at each change of the match; the keeper writes the match through
// KeptMatch (model/kept_match.h) and counts finished games in the statistics:
//   Resume    the screen starts: takes up the match Continue handed over, if any
//   Started   a new game is set up: kept
//   Changed   a move or an undo: kept
//   MoveOn    the next game is set up (Restart, Play again): an ended game is counted first
//   Leave     Close: an ended game is counted and the file goes; an unfinished one is kept for
//             Continue (nothing after this is kept: the screen is on its way out)
//   Stopping  the program is told to stop or goes to the background: kept and on disk before
//             it returns; when the program ends on an ended game, that game is counted and the
//             file goes
//   Frame     every frame: the first one after Resume draws the board and starts the turn; a game
//             that ends on a clock (no move tells of that) is kept as ended
// A game counts once, with its final result (the controller's), when the players move on from its
// end; an undo after the end reopens it and nothing is counted yet; a game left unfinished is
// never counted. The sitting's score is the controller's own; the keeper keeps and restores it.
//
// Main thread only.
#pragma once

#include <cstdint>

#include "core/defines.h"
#include "model/match_record.h"

namespace Engine::Scene::Match {

class Main;

class MatchKeeper {
 public:
  // True when a kept match was restored into `match` (board, players, clocks, native game, score);
  // false when a new game is to be set up.
  bool Resume(Main& match);
  void Started(Main& match);
  void Changed(Main& match);
  void MoveOn(Main& match);
  void Leave(Main& match);
  void Stopping(Main& match, bool programEnds);
  void Frame(Main& match);

 private:
  void Keep(Main& match);
  // Counts the game once when it has ended; true when it has.
  bool CountEnded(Main& match);
  void Open(Main& match);

  App::AILevel level_ = App::AILevel::AILevel_3;  // the level the game is played at
  bool counted_ = false;                          // this game's end went into the statistics
  bool left_ = false;                             // Close was tapped
  bool opening_ = false;                          // restored; drawn at the first frame
  int64_t resumeTimeLeftMs_ = 0;                  // the side to move's clock when it was kept
  GameResult kept_;                               // how the game stood when last kept
};

}  // namespace Engine::Scene::Match
