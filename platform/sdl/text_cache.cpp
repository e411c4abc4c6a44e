/*
 * Renders text and icon glyphs with SDL2_ttf into textures kept under a string key, and copies
 * them to the renderer. Drawing, measuring and preparing all meet in Texture(), which returns a
 * kept entry or takes a font from Font() and renders a new one. Icons pass through IconTexture()
 * first, which turns a name into a code point and a box into a font size. Texture() and Font()
 * stamp what they return with frame_, and EndFrame() uses those stamps to free what has gone
 * unused, then advances the counter.
 */
#include "platform/sdl/text_cache.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "platform/sdl/assets.h"
#include "platform/sdl/frame_lru.h"
#include "platform/services.h"

namespace platform::sdl {

namespace {

const char* FaceFile(Face face) {
  switch (face) {
    case Face::Regular:
      return TEXT_FONT_FILE;
    case Face::Bold:
      return BOLD_FONT_FILE;
    case Face::Icons:
      return ICON_FONT_FILE;
  }
  // Reached only by a value outside the enumerators, which then gets the regular face.
  return TEXT_FONT_FILE;
}

// The result is negative when the content is larger than the room, so it overflows by alignment:
// with room 100 and size 140, Center gives -20 (20 over on both sides) and End gives -40.
int Offset(Align align, int room, int size) {
  switch (align) {
    case Align::Start:
      return 0;
    case Align::Center:
      return (room - size) / 2;
    case Align::End:
      return room - size;
  }
  return 0;
}

// The smallest rectangle holding every pixel of `surface` that is not fully transparent.
SDL_Rect InkBox(SDL_Surface* surface) {
  // The scan below reads pixels as Uint32 and tests an alpha mask; a surface without either counts
  // as ink all over.
  if (surface->format->BytesPerPixel != 4 || !surface->format->Amask)
    return {0, 0, surface->w, surface->h};
  SDL_LockSurface(surface);
  // The box starts inside out, so the first inked pixel sets all four edges, and x1 is still -1 if
  // none was found.
  int x0 = surface->w, y0 = surface->h, x1 = -1, y1 = -1;
  const Uint32 amask = surface->format->Amask;
  for (int y = 0; y < surface->h; ++y) {
    const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(surface->pixels) +
                                                      static_cast<std::size_t>(y) * surface->pitch);
    for (int x = 0; x < surface->w; ++x) {
      if (row[x] & amask) {
        x0 = std::min(x0, x);
        x1 = std::max(x1, x);
        y0 = std::min(y0, y);
        y1 = std::max(y1, y);
      }
    }
  }
  SDL_UnlockSurface(surface);
  if (x1 < 0) return {0, 0, 0, 0};
  // The edges are inclusive, hence the + 1: ink in columns 3 to 10 is 8 wide.
  return {x0, y0, x1 - x0 + 1, y1 - y0 + 1};
}

// Multiplies the alpha of every pixel of a 32-bit surface by alpha / 255.
void ScaleAlpha(SDL_Surface* surface, std::uint8_t alpha) {
  if (surface->format->BytesPerPixel != 4 || !surface->format->Amask) return;
  SDL_LockSurface(surface);
  const Uint32 amask = surface->format->Amask;
  const int shift = surface->format->Ashift;
  for (int y = 0; y < surface->h; ++y) {
    auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(surface->pixels) +
                                          static_cast<std::size_t>(y) * surface->pitch);
    for (int x = 0; x < surface->w; ++x) {
      const Uint32 a = (row[x] & amask) >> shift;
      // Adding 127 rounds to the nearest value: 101 at alpha 128 becomes (12928 + 127) / 255 = 51,
      // where plain division gives 50. The result cannot exceed 255, so it stays within the alpha
      // bits.
      row[x] = (row[x] & ~amask) | (((a * alpha + 127) / 255) << shift);
    }
  }
  SDL_UnlockSurface(surface);
}

}  // namespace

// Picks the sequence length by range and puts six bits in each trailing byte: 0x20AC becomes E2 82
// AC. Surrogates and values above 0x10FFFF are not checked here; ReadIconNames keeps them out of
// the icon table.
std::string Utf8(std::uint32_t c) {
  std::string s;
  if (c < 0x80) {
    s += static_cast<char>(c);
  } else if (c < 0x800) {
    s += static_cast<char>(0xC0 | (c >> 6));
    s += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    s += static_cast<char>(0xE0 | (c >> 12));
    s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    s += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    s += static_cast<char>(0xF0 | (c >> 18));
    s += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    s += static_cast<char>(0x80 | (c & 0x3F));
  }
  return s;
}

TextCache::TextCache(SDL_Renderer* renderer, std::string assets_folder)
    : renderer_(renderer), assets_(std::move(assets_folder)) {}

// Must run before the renderer is destroyed and before TTF_Quit(), both of which Window's
// destructor does, so the cache has to go before the window.
TextCache::~TextCache() {
  for (auto& [key, entry] : textures_)
    SDL_DestroyTexture(entry.texture);
  for (auto& [key, open] : fonts_)
    TTF_CloseFont(open.font);
}

bool TextCache::Check(std::string& error) {
  for (Face face : {Face::Regular, Face::Bold, Face::Icons}) {
    if (!Font(face, 16)) {
      error = "cannot open the font \"" + assets_ + "/" + FaceFile(face) + "\": " + TTF_GetError();
      return false;
    }
  }
  return true;
}

TTF_Font* TextCache::Font(Face face, int pixel_size) {
  // The clamped size goes into the key, so requests for 2000 and 3000 pixels share one font.
  pixel_size = std::clamp(pixel_size, 1, 2000);
  auto key = std::make_pair(face, pixel_size);
  if (auto it = fonts_.find(key); it != fonts_.end()) {
    // Only a call to this method renews the stamp. A hit in Texture() does not come here, so a
    // font may be closed while textures made from it live on.
    it->second.last_used = frame_;
    return it->second.font;
  }
  const std::string path = assets_ + "/" + FaceFile(face);
  TTF_Font* font = TTF_OpenFont(path.c_str(), pixel_size);
  if (!font) {
    std::fprintf(stderr, "kolumo: cannot open the font \"%s\" at %d pixels: %s\n", path.c_str(),
                 pixel_size, TTF_GetError());
    return nullptr;
  }
  TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
  fonts_.emplace(key, OpenFont{font, frame_});
  return font;
}

// The returned pointer survives later insertions, since unordered_map does not move its elements,
// but not the entry's removal in EndFrame(). Failures return nullptr and are not remembered.
const TextCache::Entry* TextCache::Texture(std::string_view text, const TextStyle& style,
                                           Rgba color) {
  std::string key;
  key.reserve(text.size() + 32);
  // The color takes four raw bytes and the face one digit, so they need no separators. The text
  // comes last, so a ',' or '|' in it cannot be mistaken for a field. After the color bytes,
  // "Play" in the default style reads "016,0,1|Play". Vertical alignment is left out because it
  // only affects placement in Draw().
  key += static_cast<char>(color.r);
  key += static_cast<char>(color.g);
  key += static_cast<char>(color.b);
  key += static_cast<char>(color.a);
  key += static_cast<char>('0' + static_cast<int>(style.face));
  key += std::to_string(style.pixel_size);
  key += ',';
  key += std::to_string(style.wrap_width);
  key += ',';
  key += static_cast<char>('0' + static_cast<int>(style.horizontal));
  key += '|';
  key += text;
  if (auto it = textures_.find(key); it != textures_.end()) {
    it->second.last_used = frame_;
    return &it->second;
  }
  TTF_Font* font = Font(style.face, style.pixel_size);
  if (!font) return nullptr;
  // SDL2_ttf takes a null-terminated string, which a string_view does not promise.
  const std::string owned(text);
  const SDL_Color ink{color.r, color.g, color.b, 255};
  // The single-line call does not break at newlines, so such text takes the wrapped call even
  // without a wrap width; a width of 0 there breaks at newlines only.
  const bool multi_line = style.wrap_width > 0 || owned.find('\n') != std::string::npos;
  SDL_Surface* surface = nullptr;
  if (multi_line) {
    // The alignment is a setting of the font, which styles of the same face and size share, so it
    // is set again before each wrapped render.
    TTF_SetFontWrappedAlign(font, style.horizontal == Align::Start    ? TTF_WRAPPED_ALIGN_LEFT
                                  : style.horizontal == Align::Center ? TTF_WRAPPED_ALIGN_CENTER
                                                                      : TTF_WRAPPED_ALIGN_RIGHT);
    surface = TTF_RenderUTF8_Blended_Wrapped(font, owned.c_str(), ink,
                                             static_cast<Uint32>(std::max(style.wrap_width, 0)));
  } else {
    surface = TTF_RenderUTF8_Blended(font, owned.c_str(), ink);
  }
  if (!surface) {
    std::fprintf(stderr, "kolumo: cannot render the text \"%s\": %s\n", owned.c_str(),
                 TTF_GetError());
    return nullptr;
  }
  // Only icons are placed by their ink; it is found before the alpha is scaled, so that a
  // fading icon keeps its faint edges in the box and does not shift by a pixel.
  const SDL_Rect inked =
      style.face == Face::Icons ? InkBox(surface) : SDL_Rect{0, 0, surface->w, surface->h};
  if (color.a < 255) ScaleAlpha(surface, color.a);
  SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer_, surface);
  const int w = surface->w;
  const int h = surface->h;
  SDL_FreeSurface(surface);
  if (!texture) {
    std::fprintf(stderr, "kolumo: cannot make a texture of the text \"%s\": %s\n", owned.c_str(),
                 SDL_GetError());
    return nullptr;
  }
  SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
  ++renders_;
  // The map now owns the texture; EndFrame() or the destructor destroys it.
  auto [it, inserted] = textures_.emplace(std::move(key), Entry{texture, w, h, inked, frame_});
  return &it->second;
}

namespace {

void Blit(SDL_Renderer* renderer, SDL_Texture* texture, const SDL_Rect* source,
          const SDL_Rect& dest, const SDL_Rect& box, double angle) {
  if (angle == 0) {
    SDL_RenderCopy(renderer, texture, source, &dest);
    return;
  }
  // Turn about the box's center, where the element's own rectangle turns.
  const SDL_Point center{box.x + box.w / 2 - dest.x, box.y + box.h / 2 - dest.y};
  // SDL takes the center relative to dest's corner: a box at x 100, 50 wide, with dest at x 110
  // gives 15.
  SDL_RenderCopyEx(renderer, texture, source, &dest, angle, &center, SDL_FLIP_NONE);
}

}  // namespace

void TextCache::Draw(std::string_view text, const TextStyle& style, const SDL_Rect& box, Rgba color,
                     double angle) {
  // The size check matters because Font() would raise a size of 0 to 1 and draw a speck.
  if (text.empty() || color.a == 0 || style.pixel_size <= 0) return;
  const Entry* entry = Texture(text, style, color);
  if (!entry) return;
  const SDL_Rect dest{box.x + Offset(style.horizontal, box.w, entry->w),
                      box.y + Offset(style.vertical, box.h, entry->h), entry->w, entry->h};
  Blit(renderer_, entry->texture, nullptr, dest, box, angle);
}

// Measured once per face at size 100, so a height of 117 gives 1.17. The result is always
// positive, 1 if the font cannot be opened, so SizeForLineHeight() can divide by it.
float TextCache::LineRatio(Face face) {
  auto it = line_ratio_.find(face);
  if (it == line_ratio_.end()) {
    constexpr int kProbe = 100;
    TTF_Font* font = Font(face, kProbe);
    const float ratio = font ? static_cast<float>(TTF_FontHeight(font)) / kProbe : 1.0f;
    it = line_ratio_.emplace(face, ratio > 0 ? ratio : 1.0f).first;
  }
  return it->second;
}

int TextCache::SizeForLineHeight(Face face, float line_height) {
  return std::max(1, static_cast<int>(std::lround(line_height / LineRatio(face))));
}

// Renders the text to learn its size and keeps the texture under the default color, so drawing in
// another color renders again.
SDL_Point TextCache::Measure(std::string_view text, const TextStyle& style) {
  if (text.empty()) return {0, 0};
  const Entry* entry = Texture(text, style, Rgba{});
  return entry ? SDL_Point{entry->w, entry->h} : SDL_Point{0, 0};
}

void TextCache::LoadIconNames() {
  // Set before reading, so a file that cannot be read is tried and reported once, not at each
  // lookup.
  icons_loaded_ = true;
  const std::string path = assets_ + "/" + ICON_NAMES_FILE;
  std::vector<std::string> problems;
  if (!ReadIconNames(path, icons_, problems)) {
    LogWarning("cannot read the icon names \"" + path + "\"; icons will not show.");
    return;
  }
  // A broken line costs its icon, not the program.
  constexpr std::size_t kShown = 5;
  for (std::size_t i = 0; i < problems.size() && i < kShown; ++i)
    LogWarning(problems[i]);
  // With 8 problems, 5 are logged one by one and this line reports 3 more.
  if (problems.size() > kShown)
    LogWarning("... and " + std::to_string(problems.size() - kShown) +
               " more lines of the icon names skipped.");
}

bool ReadIconNames(const std::string& path, std::unordered_map<std::string, std::uint32_t>& icons,
                   std::vector<std::string>& problems) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    // Blank and comment lines count too, so the reported number matches the file.
    ++number;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // A '#' starts a comment only in the first column; after a name and code it is a third word,
    // which makes the line malformed.
    if (line.empty() || line[0] == '#') continue;
    std::istringstream words(line);
    std::string name, hex, extra;
    words >> name >> hex >> extra;
    std::uint32_t code = 0;
    const char* end = hex.data() + hex.size();
    const auto [ptr, ec] = std::from_chars(hex.data(), end, code, 16);
    // The whole word must be hexadecimal: "0xf04b" fails because parsing stops at the x. Zero is
    // refused because IconCodepoint() uses it for "no such icon", and surrogates because UTF-8
    // cannot encode them.
    const bool valid = !hex.empty() && ec == std::errc() && ptr == end && extra.empty() &&
                       code > 0 && code <= 0x10ffff && !(code >= 0xd800 && code <= 0xdfff);
    if (!valid) {
      std::string shown = line.substr(0, 60);
      for (char& c : shown)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
      problems.push_back(path + ":" + std::to_string(number) + ": \"" + shown +
                         "\" is not an icon name and a hexadecimal code point; skipped.");
      continue;
    }
    // If a name appears twice, the later line wins.
    icons[name] = code;
  }
  return true;
}

std::uint32_t TextCache::IconCodepoint(std::string_view name) {
  if (!icons_loaded_) LoadIconNames();
  // "fa-play" and "play" find the same entry, so the file must list names without the prefix.
  if (name.substr(0, 3) == "fa-") name.remove_prefix(3);
  auto it = icons_.find(std::string(name));
  return it == icons_.end() ? 0 : it->second;
}

void TextCache::DrawIcon(std::string_view name, const SDL_Rect& box, Rgba color, double angle) {
  const Entry* entry = IconTexture(name, box, color);
  if (!entry) return;
  const SDL_Rect dest{box.x + (box.w - entry->ink.w) / 2, box.y + (box.h - entry->ink.h) / 2,
                      entry->ink.w, entry->ink.h};
  Blit(renderer_, entry->texture, &entry->ink, dest, box, angle);
}

void TextCache::Prepare(std::string_view text, const TextStyle& style, Rgba color) {
  // The same conditions as in Draw(), so no texture is made that Draw() would skip.
  if (!text.empty() && color.a != 0 && style.pixel_size > 0) Texture(text, style, color);
}

void TextCache::PrepareIcon(std::string_view name, const SDL_Rect& box, Rgba color) {
  IconTexture(name, box, color);
}

const TextCache::Entry* TextCache::IconTexture(std::string_view name, const SDL_Rect& box,
                                               Rgba color) {
  if (box.w <= 0 || box.h <= 0 || color.a == 0) return nullptr;
  const std::uint32_t codepoint = IconCodepoint(name);
  if (codepoint == 0) return nullptr;
  const std::string glyph = Utf8(codepoint);
  TextStyle style;
  style.face = Face::Icons;

  // The glyph's ink per point of size, measured once, tells the size at which it just fits.
  auto ink = icon_ink_.find(codepoint);
  if (ink == icon_ink_.end()) {
    constexpr int kProbe = 256;
    style.pixel_size = kProbe;
    // The probe need not stay cached: its ratios are kept in icon_ink_ after EndFrame() drops the
    // texture. A nonzero ink width implies a nonzero height, so the divisions below are sound.
    const Entry* probe = Texture(glyph, style, Rgba{});
    if (!probe || probe->ink.w == 0) return nullptr;
    ink = icon_ink_
              .emplace(codepoint, SDL_FPoint{static_cast<float>(probe->ink.w) / kProbe,
                                             static_cast<float>(probe->ink.h) / kProbe})
              .first;
  }
  // The tighter side decides. Probe ink of 192 by 256 gives 0.75 and 1.0; a 60 by 40 box then
  // allows 80 and 40, so the size is 40 and the ink about 30 by 40.
  style.pixel_size =
      std::max(1, static_cast<int>(std::min(box.w / ink->second.x, box.h / ink->second.y)));
  const Entry* entry = Texture(glyph, style, color);
  // At a very small size a glyph may leave no visible pixel, and then there is nothing to draw.
  return entry && entry->ink.w > 0 ? entry : nullptr;
}

void TextCache::EndFrame(int keep_frames) {
  const auto keep = static_cast<std::uint64_t>(keep_frames);
  DropUnused(textures_, frame_, keep,
             [](const auto& item) { SDL_DestroyTexture(item.second.texture); });
  DropUnused(fonts_, frame_, keep, [](const auto& item) { TTF_CloseFont(item.second.font); });
  // Advanced last, so that what was used in this frame carries the number the two calls above
  // compare with.
  ++frame_;
}

}  // namespace platform::sdl
