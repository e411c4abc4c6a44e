#include "platform/sdl/text_cache.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "platform/sdl/assets.h"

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
  return TEXT_FONT_FILE;
}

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

}  // namespace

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

TextCache::~TextCache() {
  for (auto& [key, entry] : textures_)
    SDL_DestroyTexture(entry.texture);
  for (auto& [key, font] : fonts_)
    TTF_CloseFont(font);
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
  pixel_size = std::clamp(pixel_size, 1, 2000);
  auto key = std::make_pair(face, pixel_size);
  if (auto it = fonts_.find(key); it != fonts_.end()) return it->second;
  const std::string path = assets_ + "/" + FaceFile(face);
  TTF_Font* font = TTF_OpenFont(path.c_str(), pixel_size);
  if (!font) {
    std::fprintf(stderr, "kolumo: cannot open the font \"%s\" at %d pixels: %s\n", path.c_str(),
                 pixel_size, TTF_GetError());
    return nullptr;
  }
  TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
  fonts_.emplace(key, font);
  return font;
}

const TextCache::Entry* TextCache::Texture(std::string_view text, const TextStyle& style) {
  std::string key;
  key.reserve(text.size() + 24);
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
  const std::string owned(text);
  const SDL_Color white{255, 255, 255, 255};
  const bool multi_line = style.wrap_width > 0 || owned.find('\n') != std::string::npos;
  SDL_Surface* surface = nullptr;
  if (multi_line) {
    TTF_SetFontWrappedAlign(font, style.horizontal == Align::Start    ? TTF_WRAPPED_ALIGN_LEFT
                                  : style.horizontal == Align::Center ? TTF_WRAPPED_ALIGN_CENTER
                                                                      : TTF_WRAPPED_ALIGN_RIGHT);
    surface = TTF_RenderUTF8_Blended_Wrapped(font, owned.c_str(), white,
                                             static_cast<Uint32>(std::max(style.wrap_width, 0)));
  } else {
    surface = TTF_RenderUTF8_Blended(font, owned.c_str(), white);
  }
  if (!surface) {
    std::fprintf(stderr, "kolumo: cannot render the text \"%s\": %s\n", owned.c_str(),
                 TTF_GetError());
    return nullptr;
  }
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
  auto [it, inserted] = textures_.emplace(std::move(key), Entry{texture, w, h, frame_});
  return &it->second;
}

void TextCache::Draw(std::string_view text, const TextStyle& style, const SDL_Rect& box,
                     Rgba color) {
  if (text.empty() || color.a == 0 || style.pixel_size <= 0) return;
  const Entry* entry = Texture(text, style);
  if (!entry) return;
  SDL_Rect dest{box.x + Offset(style.horizontal, box.w, entry->w),
                box.y + Offset(style.vertical, box.h, entry->h), entry->w, entry->h};
  SDL_SetTextureColorMod(entry->texture, color.r, color.g, color.b);
  SDL_SetTextureAlphaMod(entry->texture, color.a);
  SDL_RenderCopy(renderer_, entry->texture, nullptr, &dest);
}

SDL_Point TextCache::Measure(std::string_view text, const TextStyle& style) {
  if (text.empty()) return {0, 0};
  const Entry* entry = Texture(text, style);
  return entry ? SDL_Point{entry->w, entry->h} : SDL_Point{0, 0};
}

void TextCache::LoadIconNames() {
  icons_loaded_ = true;
  const std::string path = assets_ + "/" + ICON_NAMES_FILE;
  std::ifstream in(path);
  if (!in) {
    std::fprintf(stderr, "kolumo: cannot read the icon names \"%s\"; icons will not show.\n",
                 path.c_str());
    return;
  }
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream words(line);
    std::string name, hex;
    if (words >> name >> hex)
      icons_[name] = static_cast<std::uint32_t>(std::stoul(hex, nullptr, 16));
  }
}

std::uint32_t TextCache::IconCodepoint(std::string_view name) {
  if (!icons_loaded_) LoadIconNames();
  if (name.substr(0, 3) == "fa-") name.remove_prefix(3);
  auto it = icons_.find(std::string(name));
  return it == icons_.end() ? 0 : it->second;
}

void TextCache::DrawIcon(std::string_view name, int pixel_size, const SDL_Rect& box, Rgba color) {
  const std::uint32_t codepoint = IconCodepoint(name);
  if (codepoint == 0) return;
  TextStyle style;
  style.face = Face::Icons;
  style.pixel_size = pixel_size;
  Draw(Utf8(codepoint), style, box, color);
}

void TextCache::EndFrame(int keep_frames) {
  ++frame_;
  for (auto it = textures_.begin(); it != textures_.end();) {
    if (frame_ - it->second.last_used > static_cast<std::uint64_t>(keep_frames)) {
      SDL_DestroyTexture(it->second.texture);
      it = textures_.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace platform::sdl
