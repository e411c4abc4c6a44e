// model/match_setup_serialize.h - the record that match_settings.json holds.
//
// The file is one compact JSON object with nine keys in a fixed order and plain integer values:
//   {"Piece":1,"Opponent":2,"Timer":1,"Time":6,"AITime":0,"Rules":0,"boardHeight":6,
//    "boardWidth":7,"winRow":4}
// The computer's level is never stored: AITime and Rules are always written as 0 and their read
// values are not used.
//
// Reading matches keys by name in any order. A key that is missing, holds something other than a
// whole number in 32 bits (9.7, 4294967297, "7"), or names a value its setting does not have (a
// width of 99, a win length of 0, a piece of 7) leaves that field as it was, so a damaged file
// can never start a match on an impossible board; each value refused is logged in one line (key,
// value, why). Keys that name no field are ignored.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/defines.h"
#include "model/match_settings.h"

namespace Engine::Scene::MatchSetup {

struct MatchSetupSerialize {
  using Defaults = MatchSetupSettings::Defaults;
  App::Piece Piece = Defaults::Piece;
  App::Opponent Opponent = Defaults::Opponent;
  App::Timer Timer = Defaults::Timer;
  App::Time Time = Defaults::Time;
  App::AILevel AITime = App::AILevel::AILevel_0;  // always 0: the level is not kept
  App::Rules Rules = App::Rules::None;            // always 0
  App::BoardHeight boardHeight = Defaults::boardHeight;
  App::BoardWidth boardWidth = Defaults::boardWidth;
  App::WinRow winRow = Defaults::winRow;

  // A record of the seven stored settings as they are now; AITime and Rules stay 0.
  static MatchSetupSerialize FromSettings();
  // Copies the seven stored fields into the settings, the win length lowered to the longest that
  // fits the board when it does not; the level and the rules are not touched.
  void ToSettings() const;

  // The file's one-line text.
  std::string ToJson() const;
  // Overwrites the fields the text holds valid values for. False, with nothing changed and the
  // reason in `why` (when given), when the text is not a JSON object.
  bool FromJson(std::string_view text, std::string* why = nullptr);
};

// Whether a number is a value the setting can hold.
bool IsValidPiece(int64_t value);      // First, Second, Random
bool IsValidOpponent(int64_t value);   // Human, AI
bool IsValidTimer(int64_t value);      // Game, Turn
bool IsValidTime(int64_t value);       // a number some clock length has
bool IsValidBoardSide(int64_t value);  // 3 to 15
bool IsValidWinRow(int64_t value);     // 3 to 7

}  // namespace Engine::Scene::MatchSetup
