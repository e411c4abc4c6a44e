// fuzz/fuzz_check.h - the one assertion of the fuzz targets.
//
// A broken property prints what was expected and aborts, so libFuzzer keeps the input as a crash
// file. It is a plain check, not assert(), so that it holds in every build.
#pragma once

#include <cstdio>
#include <cstdlib>

#define FUZZ_CHECK(condition, what)                                                           \
  do {                                                                                        \
    if (!(condition)) {                                                                       \
      std::fprintf(stderr, "%s:%d: %s (failed: %s)\n", __FILE__, __LINE__, what, #condition); \
      std::abort();                                                                           \
    }                                                                                         \
  } while (false)
