/*
 * Turns text anchors into fractions and keeps sprites by name. An atlas is searched from the
 * front, and Add() keeps names unique, so the first match is the only one.
 */
#include "platform/ui.h"

namespace platform {

float HorizontalFraction(TextAnchor anchor) {
  switch (anchor) {
    case TextAnchor::UpperLeft:
    case TextAnchor::MiddleLeft:
    case TextAnchor::LowerLeft:
      return 0;
    case TextAnchor::UpperCenter:
    case TextAnchor::MiddleCenter:
    case TextAnchor::LowerCenter:
      return 0.5f;
    case TextAnchor::UpperRight:
    case TextAnchor::MiddleRight:
    case TextAnchor::LowerRight:
      return 1;
  }
  // Reached only by a value without a case above; it counts as left.
  return 0;
}

// Grows downward, from 0 at the top to 1 at the bottom, against the canvas's upward y.
float VerticalFraction(TextAnchor anchor) {
  switch (anchor) {
    case TextAnchor::UpperLeft:
    case TextAnchor::UpperCenter:
    case TextAnchor::UpperRight:
      return 0;
    case TextAnchor::MiddleLeft:
    case TextAnchor::MiddleCenter:
    case TextAnchor::MiddleRight:
      return 0.5f;
    case TextAnchor::LowerLeft:
    case TextAnchor::LowerCenter:
    case TextAnchor::LowerRight:
      return 1;
  }
  return 0;
}

void SpriteAtlas::Add(Sprite sprite) {
  for (Sprite& s : sprites_)
    if (s.name == sprite.name) {
      // Overwritten in place, so a pointer from GetSprite() now shows the new sprite.
      s = std::move(sprite);
      return;
    }
  sprites_.push_back(std::move(sprite));
}

const Sprite* SpriteAtlas::GetSprite(std::string_view name) const {
  for (const Sprite& s : sprites_)
    if (s.name == name) return &s;
  return nullptr;
}

SpriteAtlas& SpriteAtlas::Default() {
  // The lambda runs once, on the first call; later callers share the atlas and whatever was added
  // to it.
  static SpriteAtlas atlas = [] {
    SpriteAtlas a("ui");
    a.Add(Sprite::Rectangle());
    a.Add(Sprite::Rounded(24));
    a.Add(Sprite::Circle());
    return a;
  }();
  return atlas;
}

}  // namespace platform
