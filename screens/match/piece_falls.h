// screens/match/piece_falls.h - how many pieces of the board view are falling.
//
// Shared by the pieces (each counts itself while it falls) and by what waits for them: the end
// of a game is shown once the winning piece has landed. Held by shared pointer, so a piece and a
// panel of the same scene never outlive it whatever order the scene is destroyed in. Main thread
// only.
#pragma once

namespace Kolumo {

struct PieceFalls {
  int falling = 0;
  bool Any() const { return falling > 0; }
};

}  // namespace Kolumo
