// platform/debug_assert.h - the project's assertion of invariants.
//
// KOLUMO_ASSERT(condition, why) checks an invariant of the code itself (never outside input, which
// is returned as a value or a clear error). In builds with NDEBUG it compiles to nothing and does
// not evaluate its condition, so it is free in release; otherwise a broken invariant prints the
// file, the line, the condition and why, then aborts.
#pragma once

#include <cstdio>
#include <cstdlib>

#ifdef NDEBUG
#define KOLUMO_ASSERT(condition, why) static_cast<void>(0)
#else
#define KOLUMO_ASSERT(condition, why) \
  ((condition) ? static_cast<void>(0) \
               : ::platform::debug_assert_detail::Broken(__FILE__, __LINE__, #condition, why))
namespace platform::debug_assert_detail {

[[noreturn]] inline void Broken(const char* file, int line, const char* condition,
                                const char* why) {
  std::fprintf(stderr, "%s:%d: invariant broken: %s (%s)\n", file, line, condition, why);
  std::abort();
}

}  // namespace platform::debug_assert_detail
#endif
