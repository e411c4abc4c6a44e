/*
 * Saves and loads RGB images through libpng's simplified interface, where one png_image carries
 * the size, the format and the error message. The path form of WritePng() opens the file and
 * passes it to the stream form, which checks and encodes.
 */
#include "platform/sdl/png.h"

#include <png.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

namespace platform::sdl {

namespace {

// Closes the stream on every return. unique_ptr skips the deleter for null, so a failed fopen
// never reaches fclose.
struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

}  // namespace

bool WritePng(const std::string& path, const RgbImage& image, std::string& error) {
  File file(std::fopen(path.c_str(), "wb"));
  if (!file) {
    error = "cannot create \"" + path + "\": " + std::strerror(errno) + ".";
    return false;
  }
  return WritePng(file.get(), path, image, error);
}

bool WritePng(std::FILE* file, const std::string& path, const RgbImage& image,
              std::string& error) {
  // libpng gets only a pointer to the pixels, so a short buffer would be read past its end. A 2 by
  // 2 image needs exactly 12 bytes.
  if (image.width <= 0 || image.height <= 0 ||
      image.rgb.size() != static_cast<std::size_t>(image.width) * image.height * 3) {
    error = "the image to save as \"" + path + "\" is empty or malformed.";
    return false;
  }
  png_image png;
  std::memset(&png, 0, sizeof png);
  png.version = PNG_IMAGE_VERSION;
  png.width = static_cast<png_uint_32>(image.width);
  png.height = static_cast<png_uint_32>(image.height);
  png.format = PNG_FORMAT_RGB;
  // The zero row stride means rows are packed without padding.
  const bool ok = png_image_write_to_stdio(&png, file, 0, image.rgb.data(), 0, nullptr) != 0;
  if (!ok) error = "cannot write \"" + path + "\": " + png.message + ".";
  png_image_free(&png);
  // Buffered bytes may fail to reach the file only now, as on a full disk.
  if (ok && std::fflush(file) != 0) {
    error = "cannot write \"" + path + "\": " + std::strerror(errno) + ".";
    return false;
  }
  return ok;
}

bool ReadPng(const std::string& path, RgbImage& image, std::string& error) {
  png_image png;
  std::memset(&png, 0, sizeof png);
  png.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&png, path.c_str())) {
    error = "cannot read \"" + path + "\" as a PNG: " + png.message + ".";
    png_image_free(&png);
    return false;
  }
  // Must come after the header is read and before PNG_IMAGE_SIZE, which depends on the format.
  png.format = PNG_FORMAT_RGB;
  image.width = static_cast<int>(png.width);
  image.height = static_cast<int>(png.height);
  image.rgb.assign(PNG_IMAGE_SIZE(png), 0);
  // On failure the image already has its new size and may be partly filled.
  if (!png_image_finish_read(&png, nullptr, image.rgb.data(), 0, nullptr)) {
    error = "cannot decode \"" + path + "\": " + png.message + ".";
    png_image_free(&png);
    return false;
  }
  return true;
}

}  // namespace platform::sdl
