// opponent/bot.h - the bridge from the match to the native search.
//
// Reset and Put run on the main thread and keep the native game in step with the match board;
// Search runs on a background task. The native module copies its game under a mutex when a search
// begins, and reset and put take the same mutex, so a copy never overlaps a change and Reset and
// Put never wait for a running search.
//
// Input the search cannot take is refused here, before the native module is called: a size outside
// Defines::BOARD_SIZE_MIN..BOARD_SIZE_MAX, a win length outside KOLUMO_WINROW_SIZE_MIN..MAX, a
// column outside the board of the last accepted Reset. A refusal writes one error line to the debug
// log, leaves the native game as it was and returns 0.
#pragma once

#include <cstdint>

#include "core/defines.h"
#include "opponent/hand_over.h"
#include "opponent/levels.h"

namespace Kolumo {

struct SearchLimits {
  int32_t max_time;  // whole seconds
  int32_t max_iter;  // iterations per tree
};

class Bot {
 public:
  // 1 when the native game took the move or ignored it because the game is over; 0 when the
  // column was refused (outside the board, or full).
  static int32_t Put(int32_t move);
  // 1 when the native game is now an empty board of this size; 0 when the size was refused.
  static int32_t Reset(int32_t rows, int32_t columns, int32_t win_row);
  // Searches the native game's position within `limits` (see Limits). A column with room, or -1
  // when the position has no legal move (logged).
  static int32_t Search(SearchLimits limits);
  // The same, giving up within an iteration once `ticket` is no longer current.
  static int32_t Search(SearchLimits limits, const Engine::Scene::Match::SearchTicket& ticket);

  // The limits of a level, shortened for a turn clock that is shorter than the search time.
  static SearchLimits Limits(App::AILevel level, App::Time time);

  // Main thread, at a computer side's turn start: takes the search's ticket now (which makes any
  // earlier search stale) and posts one task on the platform's background runner that runs
  // Search(limits, ticket) and publishes the column with that ticket. A task that begins after
  // its ticket went stale does not search at all. The caller passes the limits, so the task reads
  // nothing that the main thread may change.
  static void StartSearchTask(SearchLimits limits);

  // A computer turn as its level plays it: the level, its limits (as Limits gives them; the
  // Master's time is max_time) and the vary switch with the game's seed.
  struct TurnPlan {
    App::AILevel level = App::AILevel::AILevel_3;
    SearchLimits limits{0, 10000};
    bool vary = false;
    uint64_t seed = 0;
  };
  // Main thread: the plan of the present game's next computer turn.
  static TurnPlan Plan(App::AILevel level, App::Time time, bool vary);
  // Main thread, at a computer side's turn start. Levels 1 to 5 (and the test levels) without
  // vary are StartSearchTask(plan.limits), exactly as ever. Otherwise it takes the ticket the
  // same way and posts one task that plays the level (levels.h) on the moves made so far, stops
  // once the ticket is stale, and publishes its column with that ticket.
  static void StartTurnTask(const TurnPlan& plan);
  // Main thread: a hint for the side to move, from the Master with a one-second budget (the
  // solver may take longer on 7x6 four in a row, where the hint is exact). Takes a hint ticket
  // (hint_hand_over.h), which makes an earlier hint stale, and posts one background task that
  // publishes the hint there.
  static void StartHintTask();
  // The game the bridge holds: the shape of the last accepted Reset and the moves put since.
  static GameRecord Record();
  // Makes the games' seeds (vary on) start from `salt` instead of a random number (tests).
  static void SetSeedSalt(uint64_t salt);

  // The native game and the bridge as they are at program load (tests; main thread).
  static void ResetToStart();

  // Program exit only: every running search, and any started later, stops its trees at once.
  static void Shutdown();
};

}  // namespace Kolumo
