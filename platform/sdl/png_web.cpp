// platform/sdl/png_web.cpp - the web build's stand-in for png.cpp: a page takes no screenshots
// (its canvas is the picture, and a browser test captures the page), so it links no libpng.
#include "platform/sdl/png.h"

namespace platform::sdl {

bool WritePng(const std::string& path, const RgbImage&, std::string& error) {
  error = "cannot write \"" + path + "\": the browser build makes no screenshots.";
  return false;
}

bool WritePng(std::FILE*, const std::string& path, const RgbImage&, std::string& error) {
  error = "cannot write \"" + path + "\": the browser build makes no screenshots.";
  return false;
}

bool ReadPng(const std::string& path, RgbImage&, std::string& error) {
  error = "cannot read \"" + path + "\": the browser build reads no PNG files.";
  return false;
}

}  // namespace platform::sdl
