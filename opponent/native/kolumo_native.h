// opponent/native/kolumo_native.h - the plain entry points of the native search module.
//
// All of them work on the module's one global game, which exists from program load as an empty
// board of 6 rows, 7 columns and win length 4. They may be called from any thread: reset and put
// change the game under a mutex, and a search copies it under the same mutex when it begins and
// then works on its copy only, so a reset or put never waits for a running search.
// No exception leaves them: input they cannot take is refused with a result that says so and one
// line on the standard error stream, and the global game is then left as it was.
#pragma once

#include <cstdint>

// Replaces the global game by an empty board; the first side moves. Rows and columns must be 1 to
// 15. Returns 1, or 0 when the size is refused.
extern "C" int32_t reset(int32_t rows, int32_t columns, int32_t win_row);

// Drops the side-to-move's piece into column `move` unless the game is already over.
// Returns 1 when the move was made, 0 when it was ignored (the game is over), -1 when it was
// refused (no such column, or the column is full).
extern "C" int32_t put(int32_t move);

// Searches the global game's position for at most `max_time` whole seconds and `max_iter`
// iterations per tree, and returns the column to play: one with room, unless the position has no
// legal move, which gives -1. The global game is not changed.
extern "C" int32_t search(int32_t max_time, int32_t max_iter);

// `search`, which also gives up once `abandoned(context)` returns non-zero: asked before the trees
// start and after every iteration of every tree, from the tree threads at once, so it must be
// cheap and safe to call from any thread. An abandoned search stops its trees within an
// iteration, joins their threads and returns a column with room (-1 without a legal move).
extern "C" int32_t search_abandonable(int32_t max_time, int32_t max_iter,
                                      int32_t (*abandoned)(void* context), void* context);

// Program exit only: every running search, and every search started later, stops its trees at the
// end of their current iteration and returns what they have. There is no way back.
extern "C" void stop_all_searches(void);
