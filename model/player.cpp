#include "model/player.h"

#include "model/match_settings.h"
#include "model/preferences.h"
#include "opponent/bot.h"

namespace Engine::Scene::Match {

namespace {

// The search's level and limits come from the settings the match was set up with.
void StartSearch() {
  using Engine::Scene::MatchSetup::MatchSetupSettings;
  using Engine::Scene::MatchSetup::Preferences;
  Kolumo::Bot::StartTurnTask(
      Kolumo::Bot::Plan(MatchSetupSettings::AILevel, MatchSetupSettings::Time, Preferences::vary));
}

}  // namespace

void Player::Engine_EndTurn() {
  isTurn = false;
  timer.End();
}

void Player::Kolumo_StartTurn() {
  isTurn = true;
  timer.Start();
  if (type == App::PlayerType::AI) StartSearch();
}

void Player::Kolumo_RestartTurn() {
  isTurn = true;
  timer.Restart();
  if (type == App::PlayerType::AI) StartSearch();
}

void Player::Engine_EndGame() {
  isTurn = false;
  timer.Stop();
}

}  // namespace Engine::Scene::Match
