// model/match_settings.h - the match settings of the whole process.
//
// They are static fields of MatchSetupMain, the setup screen's controller; they live in this
// base so that the match and the other screens can read them without linking the setup screen.
// Written on the main thread only (the setup screen's handlers and its settings file). Every field
// is one 32-bit value read and written whole, so each is atomic; no lock, no ordering between
// fields. One rule ties settings together: the win length fits the board (WinRowThatFits), so no
// setup can only end in a draw; the setup screen and the settings file apply it. Otherwise the
// settings file refuses values outside their enumerations (match_setup_serialize.h).
#pragma once

#include <algorithm>

#include "core/defines.h"
#include "core/relaxed_atomic.h"

namespace Engine::Scene::MatchSetup {

// The longest win length that fits a board of `width` by `height`: its longer side, and never more
// than the 7 the game offers.
inline App::WinRow LongestWinRowFor(App::BoardWidth width, App::BoardHeight height) {
  const int32_t side = std::max(App::ToInt(width), App::ToInt(height));
  return static_cast<App::WinRow>(std::clamp(side, 3, 7));
}

// `winRow` when a line of it fits the board, otherwise the longest that does.
inline App::WinRow WinRowThatFits(App::WinRow winRow, App::BoardWidth width,
                                  App::BoardHeight height) {
  const App::WinRow longest = LongestWinRowFor(width, height);
  return App::ToInt(winRow) > App::ToInt(longest) ? longest : winRow;
}

struct MatchSetupSettings {
  // What a first start without a settings file plays, and what Reset() puts back.
  struct Defaults {
    static constexpr App::Piece Piece = App::Piece::First;
    static constexpr App::Opponent Opponent = App::Opponent::AI;
    static constexpr App::Timer Timer = App::Timer::Game;
    static constexpr App::Time Time = App::Time::Match_6;
    static constexpr App::AILevel AILevel = App::AILevel::AILevel_3;
    static constexpr App::Rules Rules = App::Rules::None;
    static constexpr App::BoardHeight boardHeight = App::BoardHeight::BOARD_HEIGHT_6;
    static constexpr App::BoardWidth boardWidth = App::BoardWidth::BOARD_WIDTH_7;
    static constexpr App::WinRow winRow = App::WinRow::Row_4;
  };

  // The first side (player index 0, the person on this device) holds this piece; First opens.
  static inline App::RelaxedAtomic<App::Piece> Piece{Defaults::Piece};
  static inline App::RelaxedAtomic<App::Opponent> Opponent{Defaults::Opponent};
  static inline App::RelaxedAtomic<App::Timer> Timer{Defaults::Timer};
  // Minutes with a Game clock, seconds with a Turn clock.
  static inline App::RelaxedAtomic<App::Time> Time{Defaults::Time};
  static inline App::RelaxedAtomic<App::AILevel> AILevel{Defaults::AILevel};
  static inline App::RelaxedAtomic<App::Rules> Rules{Defaults::Rules};
  static inline App::RelaxedAtomic<App::BoardHeight> boardHeight{Defaults::boardHeight};
  static inline App::RelaxedAtomic<App::BoardWidth> boardWidth{Defaults::boardWidth};
  static inline App::RelaxedAtomic<App::WinRow> winRow{Defaults::winRow};

  // Every setting back to its default (main thread).
  static void Reset() {
    Piece = Defaults::Piece;
    Opponent = Defaults::Opponent;
    Timer = Defaults::Timer;
    Time = Defaults::Time;
    AILevel = Defaults::AILevel;
    Rules = Defaults::Rules;
    boardHeight = Defaults::boardHeight;
    boardWidth = Defaults::boardWidth;
    winRow = Defaults::winRow;
  }
};

}  // namespace Engine::Scene::MatchSetup
