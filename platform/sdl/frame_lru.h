// platform/sdl/frame_lru.h - dropping cache entries that no frame has used for a while.
#pragma once

#include <cstddef>
#include <cstdint>

namespace platform::sdl {

// Erases every entry of `cache` (a map whose values have a `last_used` frame number) not used in
// the last `keep` frames before `frame`, calling `release(entry)` first. Returns how many went.
template <class Map, class Release>
std::size_t DropUnused(Map& cache, std::uint64_t frame, std::uint64_t keep, Release release) {
  return std::erase_if(cache, [&](auto& item) {
    if (frame - item.second.last_used <= keep) return false;
    release(item);
    return true;
  });
}

}  // namespace platform::sdl
