// model/match_settings.h - the match settings of the whole process.
//
// They are static fields of MatchSetupMain, the setup screen's controller; they live in this
// base so that the search bridge and the match can read them without linking any screen code.
// Written on the main thread only (the setup screen's handlers and its settings file); the
// background search reads Time and AILevel when it begins. Every field is one 32-bit value read and
// written whole, so each is atomic; no lock, no ordering between fields.
// The values are not checked against each other: whatever is stored is kept and used as it is.
// Only the settings file refuses values outside their enumerations (match_setup_serialize.h).
#pragma once

#include "core/defines.h"
#include "core/relaxed_atomic.h"

namespace Engine::Scene::MatchSetup {

struct MatchSetupSettings {
  // The first side (player index 0, the person on this device) holds this piece; First opens.
  static inline App::RelaxedAtomic<App::Piece> Piece{App::Piece::First};
  static inline App::RelaxedAtomic<App::Opponent> Opponent{App::Opponent::AI};
  static inline App::RelaxedAtomic<App::Timer> Timer{App::Timer::Game};
  // Minutes with a Game clock, seconds with a Turn clock.
  static inline App::RelaxedAtomic<App::Time> Time{App::Time::Match_6};
  static inline App::RelaxedAtomic<App::AILevel> AILevel{App::AILevel::AILevel_3};
  static inline App::RelaxedAtomic<App::Rules> Rules{App::Rules::None};
  static inline App::RelaxedAtomic<App::BoardHeight> boardHeight{App::BoardHeight::BOARD_HEIGHT_6};
  static inline App::RelaxedAtomic<App::BoardWidth> boardWidth{App::BoardWidth::BOARD_WIDTH_7};
  static inline App::RelaxedAtomic<App::WinRow> winRow{App::WinRow::Row_4};
};

}  // namespace Engine::Scene::MatchSetup
