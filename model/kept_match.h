// model/kept_match.h - the match that match_in_progress.json keeps, for the whole process.
//
// The match screen keeps its match here after every move, undo and restart and when the program
// is told to stop; the main menu asks here whether there is a match to continue; Continue hands
// it back to the match screen through Resume(). The process holds the match it kept last, so a
// write the file writer still has in hand (or one a full disk refused) never makes the menu offer
// an older match. Reading goes to the file once per data folder:
//   - a file that cannot be used (not JSON, another version, an illegal or impossible match) is
//     moved aside to match_in_progress.json.bad, replacing an older one, with one log line;
//   - a finished game, left by a program that was ended before the players moved on from it, is
//     counted in the statistics then, and the file goes;
//   - the settings files are never read or written by any of this.
// Main thread only.
#pragma once

#include <optional>

#include "model/match_record.h"
#include "model/statistics.h"

namespace Engine::Scene::Match {

class KeptMatch {
 public:
  // The unfinished match kept in the data folder in force, when it is worth continuing; else
  // nullptr.
  static const MatchRecord* Unfinished();
  // `record` is the match now; the file is written through the file writer.
  static void Keep(const MatchRecord& record);
  // No match is kept any more: the file goes.
  static void Forget();
  // Waits until the file says what was last kept; false when that write failed.
  static bool Flush();

  // Continue: the next start of the match screen takes up `record` (TakeResume) instead of
  // setting up a new game. The match settings in memory become the record's, so that the screen
  // is built for its board and a restart plays the same kind of game; no file is written.
  static void Resume(const MatchRecord& record);
  static std::optional<MatchRecord> TakeResume();

  // Forgets the copy and a pending resume (tests): the next look reads the folder again.
  static void Reset();
};

// Whether Continue is worth offering for `record`: a move has been played, or the sitting has a
// score. A match just opened and left holds nothing to lose.
bool WorthContinuing(const MatchRecord& record);

// The statistics' view of the finished game in `record`, which ended as `result`.
CountedGame CountedGameOf(const MatchRecord& record, const GameResult& result);

}  // namespace Engine::Scene::Match
