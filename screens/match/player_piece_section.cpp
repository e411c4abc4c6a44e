/*
 * Hands the icon a theme color key instead of a color, then has the colored component repaint from
 * it; with no component set, the call does nothing.
 */
#include "screens/match/player_piece_section.h"

#include <string>

#include "theme/colored_component.h"

namespace Engine::Scene::Match {

void PlayerPieceSection::UpdateColor(App::Piece piece) {
  if (!colorComponent) return;
  if (piece == App::Piece::First)
    colorComponent->imageColorKey = std::string(App::Defines::FIRST_STONE_COLOR_KEY);
  else if (piece == App::Piece::Second)
    colorComponent->imageColorKey = std::string(App::Defines::SECOND_STONE_COLOR_KEY);
  colorComponent->Refresh();
}

}  // namespace Engine::Scene::Match
