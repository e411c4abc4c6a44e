// screens/match/player_turn_section.h - what a side's panel says about the game: its name, whether
// it is to move, that the computer is thinking, and how the game ended for it.
//
// It polls the match once a frame and changes the panel only when the side's state changes:
// the name and status texts, and its animator's state, one of
//   "Idle"      the other side is to move
//   "ToMove"    a person is to move
//   "Thinking"  the computer is searching (a looping pulse, so the screen is visibly alive, and
//               the status counts dots: "Thinking", "Thinking.", ... "Thinking...")
//   "Won"       the game is over and this side won it
//   "Lost"      the game is over and the other side won it (on the board or on time)
//   "Ended"     the game is over in a draw
#pragma once

#include <memory>
#include <string>

#include "platform/animator.h"
#include "platform/ui.h"
#include "screens/match/match_state.h"
#include "screens/match/piece_falls.h"

namespace Engine::Scene::Match {

class PlayerTurnSection : public platform::Component {
 public:
  enum class Status {
    None,  // before the first game
    Idle,
    ToMove,
    Thinking,
    Won,
    Lost,
    Draw,
    OutOfTime,
  };

  int playerIndex = 0;  // 0 the first side, 1 the second
  const IMatchState* matchComponent = nullptr;
  platform::Text* name = nullptr;
  platform::Text* status = nullptr;
  platform::Animator* animator = nullptr;
  // The end of the game is shown once the piece that ended it has landed; optional.
  std::shared_ptr<const Kolumo::PieceFalls> falls;

  // The side's state on the last board of `match`.
  static Status StatusOf(const IMatchState& match, int playerIndex);
  static const char* StatusText(Status status);
  static const char* StateName(Status status);
  // "You" and "Computer" against the computer, "Player 1" and "Player 2" between two people.
  static std::string NameOf(const IMatchState& match, int playerIndex);
  // The status while the computer has thought for `seconds`.
  static std::string ThinkingText(double seconds);
  static constexpr double DOT_SECONDS = 0.35;

  void Update() override;

 private:
  Status shown_ = Status::None;
  double thinkingSince_ = 0;
};

}  // namespace Engine::Scene::Match
