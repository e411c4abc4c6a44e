// model/player.h - one side of a match: its piece, who plays it, its turn and its clock.
//
// Every board owns its two players and every player owns its clock; copying a player copies the
// clock (see PlayerTimer's copy), so each board of the history keeps the clocks as they stood.
// Main thread only. A computer side's turn start posts one background search and forgets it; the
// search never touches the player.
#pragma once

#include "core/defines.h"
#include "model/player_timer.h"

namespace Engine::Scene::Match {

class IPlayer {
 public:
  virtual ~IPlayer() = default;

  virtual App::Piece GetPiece() const = 0;
  virtual void SetPiece(App::Piece _piece) = 0;
  // The clock object itself.
  virtual PlayerTimer& GetTimer() = 0;
  virtual const PlayerTimer& GetTimer() const = 0;
  virtual bool IsTurn() const = 0;
  virtual bool IsHuman() const = 0;
  virtual void SetPlayerType(App::PlayerType _type) = 0;
  // Ends the turn; the clock keeps the time left.
  virtual void Engine_EndTurn() = 0;
  // Starts a turn from the clock's stored time; a computer side also starts its search.
  virtual void Kolumo_StartTurn() = 0;
  // Starts the turn again after an undo (clock Restart, not Start); a computer side also searches.
  virtual void Kolumo_RestartTurn() = 0;
  // Ends the turn for good and freezes the clock.
  virtual void Engine_EndGame() = 0;

 protected:
  IPlayer() = default;
  IPlayer(const IPlayer&) = default;
  IPlayer& operator=(const IPlayer&) = default;
};

class Player final : public IPlayer {
 public:
  // Not to move, no piece, a person, and a new (idle, untimed) clock.
  Player() = default;
  // Copies isTurn, piece and type; the copy's clock is a copy of `p`'s clock.
  Player(const Player& p)
      : IPlayer(p), isTurn(p.isTurn), timer(p.timer), piece(p.piece), type(p.type) {}
  Player& operator=(const Player& p) = default;

  App::Piece GetPiece() const override { return piece; }
  void SetPiece(App::Piece _piece) override { piece = _piece; }
  PlayerTimer& GetTimer() override { return timer; }
  const PlayerTimer& GetTimer() const override { return timer; }
  bool IsTurn() const override { return isTurn; }
  bool IsHuman() const override { return type == App::PlayerType::Human; }
  void SetPlayerType(App::PlayerType _type) override { type = _type; }
  void Engine_EndTurn() override;
  void Kolumo_StartTurn() override;
  void Kolumo_RestartTurn() override;
  void Engine_EndGame() override;

  bool isTurn = false;
  PlayerTimer timer;
  App::Piece piece = App::Piece::None;
  App::PlayerType type = App::PlayerType::Human;
};

}  // namespace Engine::Scene::Match
