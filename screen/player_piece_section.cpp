/*
 * Points a color component at the given piece's color key, then refreshes it; where the theme
 * header is absent, the update does nothing.
 */
#include "screen/player_piece_section.h"

#include <string>

#if __has_include("theme/colored_component.h")
#include "theme/colored_component.h"
#define MATCH_TODO_THEME 1
#endif

namespace Engine::Scene::Match {

void PlayerPieceSection::UpdateColor(App::Piece piece) {
#ifndef MATCH_TODO_THEME
  (void)piece;
  return;
#else
  if (!colorComponent) return;
  // A piece that is neither First nor Second keeps the previous key.
  if (piece == App::Piece::First)
    colorComponent->imageColorKey = std::string(App::Defines::FIRST_PIECE_COLOR_KEY);
  else if (piece == App::Piece::Second)
    colorComponent->imageColorKey = std::string(App::Defines::SECOND_PIECE_COLOR_KEY);
  colorComponent->Refresh();
#endif
}

}  // namespace Engine::Scene::Match
