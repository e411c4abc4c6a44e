// model/statistics.h - how the player does: statistics.json and the counting of ended games.
//
// Two tallies of the games played to their end: one per opponent ("person", or the computer as
// "beginner", "level1" to "level5" or "master") and one per board shape and win length ("7x6/4").
// Every count is from the first side's view (player index 0: the person holding the device against
// the computer, Player 1 between two people), so for games between two people `won` and `lost` are
// the wins of each side. The file, one compact line, keys in this order:
//   {"version":1,"opponents":{"level3":{"won":4,"drawn":1,"lost":2,"lostOnTime":1,"streak":2,
//    "bestStreak":3}},"boards":{"7x6/4":{...}}}
// A tally's counts are whole numbers from 0 to MAX_COUNT; lostOnTime is part of lost, the streak
// (wins in a row up to the last game) is at most the best streak, which is at most won. Reading
// refuses the whole file for anything else: another version, an unknown opponent or shape, a bad
// tally, text that is not such an object.
//
// StatisticsStore is the process's copy: read from the data folder once (per folder), counted
// into in memory and written through the file writer after every change, so the player's counts
// survive a failed write for the rest of the run. A file it cannot use is moved aside
// (statistics.json.bad) with one log line, and counting starts again. Main thread only.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "core/defines.h"

namespace Engine::Scene::Match {

inline constexpr std::string_view STATISTICS_PATH = "statistics.json";

// One finished game, as it is counted.
struct CountedGame {
  enum class For { Won, Drawn, Lost };  // the first side's result
  App::Opponent opponent = App::Opponent::AI;
  App::AILevel level = App::AILevel::AILevel_3;  // the computer's; not read for a person
  int32_t width = 7;
  int32_t height = 6;
  int32_t winRow = 4;
  For result = For::Drawn;
  bool onTime = false;  // the game ended on a clock
};

struct Tally {
  static constexpr int64_t MAX_COUNT = 1'000'000'000;

  int64_t won = 0;
  int64_t drawn = 0;
  int64_t lost = 0;
  int64_t lostOnTime = 0;
  int64_t streak = 0;      // wins in a row, up to the last game
  int64_t bestStreak = 0;  // the longest such run

  int64_t Games() const { return won + drawn + lost; }
  void Add(const CountedGame& game);
  bool Valid() const;
  friend bool operator==(const Tally&, const Tally&) = default;
};

struct Statistics {
  static constexpr int32_t VERSION = 1;

  std::map<std::string, Tally> opponents;  // by OpponentKey
  std::map<std::string, Tally> boards;     // by BoardKey

  // "person", "beginner", "level1" to "level5" or "master"; empty for anything else.
  static std::string OpponentKey(App::Opponent opponent, App::AILevel level);
  // "7x6/4": columns, rows and the length of a winning line.
  static std::string BoardKey(int32_t width, int32_t height, int32_t winRow);
  // Whether a key of the file names an opponent or a shape the game can play.
  static bool IsOpponentKey(std::string_view key);
  static bool IsBoardKey(std::string_view key);

  void Count(const CountedGame& game);
  bool Empty() const { return opponents.empty() && boards.empty(); }

  std::string ToJson() const;
  // The statistics in `text`, or nothing with the reason in `why`.
  static std::optional<Statistics> FromJson(std::string_view text, std::string& why);

  friend bool operator==(const Statistics&, const Statistics&) = default;
};

class StatisticsStore {
 public:
  // The statistics of the data folder in force.
  static const Statistics& Get();
  // Counts one finished game and writes the file.
  static void Count(const CountedGame& game);
  // Every tally back to none, and the file written so.
  static void Clear();
  // Forgets the copy (tests): the next Get() reads the folder again.
  static void Reset();
};

}  // namespace Engine::Scene::Match
