// opponent/native/kolumo_native.h - the plain entry points of the native search module.
//
// All three work on the module's one global game, which exists from program load as an empty
// board of 6 rows, 7 columns and win length 4. They may be called from any thread: reset and put
// change the game under a mutex, and search copies it under the same mutex when it begins and then
// works on its copy only, so a reset or put never waits for a running search.
#pragma once

#include <cstdint>

// Replaces the global game by an empty board; the first side moves. Returns 1.
extern "C" int32_t reset(int32_t rows, int32_t columns, int32_t win_row);

// Drops the side-to-move's piece into column `move` unless the game is already over.
// Returns 1 when the move was made, 0 when it was ignored.
extern "C" int32_t put(int32_t move);

// Searches the global game's position for at most `max_time` whole seconds and `max_iter`
// iterations per tree, and returns the column to play. The global game is not changed.
extern "C" int32_t search(int32_t max_time, int32_t max_iter);

// Program exit only: every running search, and every search started later, stops its trees at the
// end of their current iteration and returns what they have. There is no way back.
extern "C" void stop_all_searches(void);
