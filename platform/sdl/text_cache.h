// platform/sdl/text_cache.h - text and icon glyphs rendered with SDL2_ttf into cached textures.
//
// Fonts are opened at the pixel size the text has on the window (its size in UI units times the
// canvas scale), so text stays crisp at any window size instead of being a scaled bitmap. Each
// text is rendered once in its color and kept: a texture is rebuilt only when its text, face,
// pixel size, wrap width or color change. The color is baked in, not applied by color and alpha
// modulation, for the same reason as in shape_cache.h: modulated blits take the software
// renderer's slow path. Textures not drawn and fonts not used for a while are freed by EndFrame().
// Main thread only.
#pragma once

#include <SDL.h>
#include <SDL_ttf.h>

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/sdl/shape_cache.h"

namespace platform::sdl {

enum class Face : std::uint8_t {
  Regular,
  Bold,
  Icons,
};

enum class Align : std::uint8_t {
  Start,  // left or top
  Center,
  End,  // right or bottom
};

struct TextStyle {
  Face face = Face::Regular;
  int pixel_size = 16;
  int wrap_width = 0;  // pixels; 0 keeps the text on one line (explicit newlines still break it)
  Align horizontal = Align::Center;
  Align vertical = Align::Center;
};

class TextCache {
 public:
  TextCache(SDL_Renderer* renderer, std::string assets_folder);
  ~TextCache();
  TextCache(const TextCache&) = delete;
  TextCache& operator=(const TextCache&) = delete;

  // Opens the three faces once to check that they load; false with a sentence in `error` if not.
  bool Check(std::string& error);

  // Draws `text` inside `box` (pixels), aligned by `style`, tinted by `color`, turned `angle`
  // degrees clockwise about the box's center. Text larger than the box overflows it, as a label
  // does, rather than being cut.
  void Draw(std::string_view text, const TextStyle& style, const SDL_Rect& box, Rgba color,
            double angle = 0);

  // The size in pixels `text` takes, for layout and tests.
  SDL_Point Measure(std::string_view text, const TextStyle& style);

  // The font size (SDL2_ttf's point size, which is pixels at its 72 dpi) whose line, from top to
  // bottom, is `line_height` pixels tall in `face`.
  int SizeForLineHeight(Face face, float line_height);
  // The line height of `face` per unit of font size.
  float LineRatio(Face face);

  // The icon code point of a Font Awesome name ("play", "undo"), or 0 when there is none.
  std::uint32_t IconCodepoint(std::string_view name);

  // Draws the named icon as large as fits in `box`, centred on the glyph's own ink rather than
  // on the font's line. Unknown names draw nothing.
  void DrawIcon(std::string_view name, const SDL_Rect& box, Rgba color, double angle = 0);

  // Make the textures that Draw and DrawIcon with the same arguments would use, drawing nothing.
  void Prepare(std::string_view text, const TextStyle& style, Rgba color);
  void PrepareIcon(std::string_view name, const SDL_Rect& box, Rgba color);

  void EndFrame(int keep_frames = 120);

  std::size_t CachedTextures() const { return textures_.size(); }
  std::size_t OpenFonts() const { return fonts_.size(); }
  std::size_t Renders() const { return renders_; }  // textures made so far, for tests

 private:
  struct Entry {
    SDL_Texture* texture = nullptr;
    int w = 0, h = 0;
    SDL_Rect ink{0, 0, 0, 0};  // icons: the part that is not transparent; texts: all of it
    std::uint64_t last_used = 0;
  };

  // Each open font holds its file open, and sizes follow the window's scale and animated boxes,
  // so fonts not used for a while are closed like textures.
  struct OpenFont {
    TTF_Font* font = nullptr;
    std::uint64_t last_used = 0;
  };

  TTF_Font* Font(Face face, int pixel_size);
  const Entry* Texture(std::string_view text, const TextStyle& style, Rgba color);
  // The glyph of a named icon at the size that fits `box`, or nullptr when it draws nothing.
  const Entry* IconTexture(std::string_view name, const SDL_Rect& box, Rgba color);
  void LoadIconNames();

  SDL_Renderer* renderer_;
  std::string assets_;
  std::map<std::pair<Face, int>, OpenFont> fonts_;
  std::unordered_map<std::string, Entry> textures_;
  std::unordered_map<std::string, std::uint32_t> icons_;
  std::map<Face, float> line_ratio_;              // line height per point of size
  std::map<std::uint32_t, SDL_FPoint> icon_ink_;  // ink size per point of size
  bool icons_loaded_ = false;
  std::uint64_t frame_ = 0;
  std::size_t renders_ = 0;
};

// Reads the icon names file ("name hex" a line, '#' comments) into `icons`. A malformed line is
// skipped with a sentence naming it in `problems`; false only when the file cannot be read.
bool ReadIconNames(const std::string& path, std::unordered_map<std::string, std::uint32_t>& icons,
                   std::vector<std::string>& problems);

// UTF-8 of one code point.
std::string Utf8(std::uint32_t codepoint);

}  // namespace platform::sdl
