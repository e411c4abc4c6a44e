// screens/match/player_piece_section.h - a side's piece icon, in the theme color of the piece it
// holds: the piece colors the board draws with and the colors screen edits ("first_stone",
// "second_stone"), so an edited color reaches the panels as it reaches the board.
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

  // The icon takes the color of "first_stone" or "second_stone"; any other piece keeps the key
  // it had. The icon is repainted at once either way.
  void UpdateColor(App::Piece piece);
};

}  // namespace Engine::Scene::Match
