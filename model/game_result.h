// model/game_result.h - how a game ended, and the score of a sitting of games.
//
// Plain values: the match screen reports them, the kept match stores the score, and the
// statistics count results. Main thread only, like the match.
#pragma once

#include <cstdint>

namespace Engine::Scene::Match {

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

}  // namespace Engine::Scene::Match
