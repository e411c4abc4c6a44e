// screens/match/end_banner.h - the banner over the board at the end of a game: what happened in
// words, the sitting's score, and Play again.
//
// It shows once the game is over and the deciding piece has landed, over the middle of the board,
// which stays visible through and around it (the winning line's rings stay lit). It steps aside
// while the player looks back through the moves and comes back at the live board; an undo that
// reopens the game takes it away. Hidden, it lets every tap through to the board. Play again raises
// Local_Game_Start, which the controller answers with a rematch. It polls the match once a frame
// (a fade only while it changes) and writes its texts only when they change.
#pragma once

#include <memory>
#include <string>

#include "platform/object.h"
#include "platform/ui.h"
#include "screens/match/match_state.h"
#include "screens/match/piece_falls.h"

namespace Engine::Scene::Match {

// How the game ended, in words: "You win", "The computer wins", "Player 2 wins", "Draw",
// "Player 1 ran out of time", "You ran out of time"; empty while it is played.
std::string ResultText(const GameResult& result, bool againstComputer);
// The score in words, the first side first: "You: 2 · Computer: 1", "Player 1: 0 · Player 2: 1",
// with " · Draws: 1" once there was a draw.
std::string ScoreText(const SittingScore& score, bool againstComputer);
// Whether either side of the match's last board is the computer.
bool AgainstComputer(const IMatchState& match);

class EndBanner : public platform::Component {
 public:
  const IMatchState* matchComponent = nullptr;
  std::shared_ptr<const Kolumo::PieceFalls> falls;  // the end shows once the last piece landed
  platform::CanvasGroup* group = nullptr;           // the banner's whole look and its taps
  platform::Text* title = nullptr;
  platform::Text* score = nullptr;
  float titleWidth = 820;  // canvas units the title may take; a long one is drawn smaller
  float titleSize = 84;
  float fadeSeconds = 0.25f;

  // Whether the banner belongs on the screen now.
  bool Wanted() const;

  void Start() override;
  void Update() override;

 private:
  void Write();
};

}  // namespace Engine::Scene::Match
