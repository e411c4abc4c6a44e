// screens/match/player_piece_section.h - a side's piece icon, in the theme color of the piece it
// holds.
#pragma once

#include "core/defines.h"
#include "platform/component.h"

namespace App::Components {
class KColor;
}

namespace Engine::Scene::Match {

class PlayerPieceSection : public platform::Component {
 public:
  App::PlayerIndex playerIndex = App::PlayerIndex::First;  // the side; read by nothing
  App::Components::KColor* colorComponent = nullptr;       // paints the icon

  // The icon takes the color of "first_piece" or "second_piece"; any other piece keeps the key
  // it had. The icon is repainted at once either way.
  void UpdateColor(App::Piece piece);
};

}  // namespace Engine::Scene::Match
