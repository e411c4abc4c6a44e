// core/relaxed_atomic.h - a value that one thread writes and another may read at any moment.
//
// For settings that the background search reads while the main thread may change them: each read
// and write is whole and race-free; no ordering with other memory is implied (none is needed).
#pragma once

#include <atomic>

namespace App {

template <class T>
class RelaxedAtomic {
 public:
  constexpr RelaxedAtomic(T value) : value_(value) {}  // NOLINT: reads like the plain value
  RelaxedAtomic(const RelaxedAtomic&) = delete;

  operator T() const { return value_.load(std::memory_order_relaxed); }  // NOLINT
  T Get() const { return value_.load(std::memory_order_relaxed); }
  RelaxedAtomic& operator=(T value) {
    value_.store(value, std::memory_order_relaxed);
    return *this;
  }
  RelaxedAtomic& operator=(const RelaxedAtomic&) = delete;

 private:
  std::atomic<T> value_;
};

}  // namespace App
