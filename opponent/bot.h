// opponent/bot.h - the bridge from the match to the native search.
//
// Reset and Put run on the main thread and keep the native game in step with the match board;
// Search runs on a background task. The native module copies its game under a mutex when a search
// begins, and reset and put take the same mutex, so a copy never overlaps a change and Reset and
// Put never wait for a running search.
#pragma once

#include <cstdint>

#include "frame/defines.h"

namespace Kolumo {

struct SearchLimits {
  int32_t max_time;  // whole seconds
  int32_t max_iter;  // iterations per tree
};

class Bot {
 public:
  static int32_t Put(int32_t move);                                      // always 1
  static int32_t Reset(int32_t rows, int32_t columns, int32_t win_row);  // always 1
  // Searches the native game's position with the limits of the current settings (AILevel, Time).
  static int32_t Search();

  // The limits of a level, shortened for a turn clock that is shorter than the search time.
  static SearchLimits Limits(App::AILevel level, App::Time time);

  // Main thread, at a computer side's turn start: reads the game index now and posts one task on
  // the platform's background runner that runs Search() and publishes the column with that index.
  static void StartSearchTask();

  // Program exit only: every running search, and any started later, stops its trees at once.
  static void Shutdown();
};

}  // namespace Kolumo
