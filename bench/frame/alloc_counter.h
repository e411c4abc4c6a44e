// bench/frame/alloc_counter.h - the number of allocations the program has made so far.
#pragma once

namespace kolumo_bench {
long long AllocationCount();
}  // namespace kolumo_bench
