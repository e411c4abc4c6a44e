// platform/sdl/png.h - whole-image PNG files, 8-bit RGB, for screenshots and the tests that read
// them.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace platform::sdl {

struct RgbImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgb;  // rows top to bottom, 3 bytes a pixel

  struct Pixel {
    std::uint8_t r, g, b;
  };
  Pixel At(int x, int y) const {
    const std::size_t i = (static_cast<std::size_t>(y) * width + x) * 3;
    return {rgb[i], rgb[i + 1], rgb[i + 2]};
  }
};

// Writes `image` to `path`; on failure returns false with a sentence in `error`.
bool WritePng(const std::string& path, const RgbImage& image, std::string& error);
// The same into a stream already open for writing, named `path` in messages; flushed, not closed.
bool WritePng(std::FILE* file, const std::string& path, const RgbImage& image,
              std::string& error);

// Reads any 8-bit PNG into RGB (alpha dropped, palettes and grey expanded).
bool ReadPng(const std::string& path, RgbImage& image, std::string& error);

}  // namespace platform::sdl
