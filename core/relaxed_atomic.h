// core/relaxed_atomic.h - a value that one thread writes and another may read at any moment.
//
// For settings that a background task may read while the main thread changes them: each read and
// write is whole and race-free; no ordering with other memory is implied (none is needed). Only
// the main thread writes (asserted in debug builds).
#pragma once

#include <atomic>

#include "core/main_thread.h"
#include "platform/debug_assert.h"

namespace App {

template <class T>
class RelaxedAtomic {
 public:
  constexpr RelaxedAtomic(T value) : value_(value) {}  // NOLINT: reads like the plain value
  RelaxedAtomic(const RelaxedAtomic&) = delete;

  operator T() const { return value_.load(std::memory_order_relaxed); }  // NOLINT
  T Get() const { return value_.load(std::memory_order_relaxed); }
  RelaxedAtomic& operator=(T value) {
    KOLUMO_ASSERT(IsMainThread(), "settings are written on the main thread only");
    value_.store(value, std::memory_order_relaxed);
    return *this;
  }
  RelaxedAtomic& operator=(const RelaxedAtomic&) = delete;

 private:
  std::atomic<T> value_;
};

}  // namespace App
