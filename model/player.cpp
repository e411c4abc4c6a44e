#include "model/player.h"

#include "opponent/bot.h"

namespace Engine::Scene::Match {

void Player::Engine_EndTurn() {
  isTurn = false;
  timer.End();
}

void Player::Kolumo_StartTurn() {
  isTurn = true;
  timer.Start();
  if (type == App::PlayerType::AI) Kolumo::Bot::StartSearchTask();
}

void Player::Kolumo_RestartTurn() {
  isTurn = true;
  timer.Restart();
  if (type == App::PlayerType::AI) Kolumo::Bot::StartSearchTask();
}

void Player::Engine_EndGame() {
  isTurn = false;
  timer.Stop();
}

}  // namespace Engine::Scene::Match
