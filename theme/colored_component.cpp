/*
 * Paints an element's image and text with registry colors and repaints them when the theme's
 * counter moves. Start paints once, notes the counter and makes sure the runtime has one frame
 * hook, which then serves all instances. On a frame where the counter differs from the last one
 * seen, the hook visits the components and refreshes the started ones that are behind.
 */
#include "theme/colored_component.h"

#include <vector>

#include "platform/animator.h"
#include "platform/runtime.h"
#include "platform/services.h"
#include "theme/color_registry.h"

namespace App::Components {

using Registry = App::Settings::KColor;

// The element's present colors are stored before any repaint can overwrite them, so they serve as
// the fallback for a key the registry lacks.
KColor& KColor::AddTo(platform::Object& object, std::optional<std::string> imageKey,
                      std::optional<std::string> textKey) {
  KColor& component = object.AddComponent<KColor>();
  component.image = object.GetImage();
  component.text = object.GetText();
  if (component.image) component.imageColor = component.image->color;
  if (component.text) component.textColor = component.text->color;
  component.imageColorKey = std::move(imageKey);
  component.textColorKey = std::move(textKey);
  return component;
}

// A color found replaces the stored fallback, so if the key is later removed or set to nullopt,
// the last theme color stays rather than the element's first one.
void KColor::Refresh() {
  ++repaints_;
  if (imageColorKey)
    if (const platform::Color* themed = Registry::Find(*imageColorKey)) imageColor = *themed;
  if (textColorKey)
    if (const platform::Color* themed = Registry::Find(*textColorKey)) textColor = *themed;
  if (image) image->color = imageColor;
  if (text) text->color = textColor;
}

void KColor::SetImageColorKey(std::optional<std::string> key) {
  imageColorKey = std::move(key);
  Refresh();
}

void KColor::SetTextColorKey(std::optional<std::string> key) {
  textColorKey = std::move(key);
  Refresh();
}

void KColor::Start() {
  WarnIfAnimatedColor();
  Refresh();
  // Noted after painting, so the hook does not repaint this instance for changes it already shows.
  refreshInstanceIndex = refreshedGlobalIndex;
  WatchTheme(GetRuntime());
}

void KColor::WatchTheme(platform::Runtime& runtime) {
  // Only the address matters: it identifies the hook, so later starts on the same runtime add no
  // second one.
  static const char hook = 0;
  if (runtime.HasFrameHook(&hook)) return;
  // Each runtime's hook keeps its own `seen`. If the counter goes from 3 to 7 between two frames,
  // there is one repaint.
  runtime.AddFrameHook(&hook, [&runtime, seen = refreshedGlobalIndex]() mutable {
    if (seen == refreshedGlobalIndex) return;
    seen = refreshedGlobalIndex;
    runtime.ForEachComponent([](platform::Component& c) {
      auto* colored = dynamic_cast<KColor*>(&c);
      if (!colored || !colored->IsStarted() ||
          colored->refreshInstanceIndex == refreshedGlobalIndex)
        return;
      colored->refreshInstanceIndex = refreshedGlobalIndex;
      colored->Refresh();
    });
  });
}

void KColor::OnValidate() {
  Refresh();
}

// Walks from this object up through its parents, resolving each track's target from the object
// that holds the animator. The first track that hits an image or text held here is logged and ends
// the search.
void KColor::WarnIfAnimatedColor() const {
  const platform::Object& self = GetObject();
  std::vector<platform::Animator*> animators;
  for (const platform::Object* holder = &self; holder; holder = holder->Parent()) {
    if (!holder->HasAnimator()) continue;
    animators.clear();
    holder->GetComponents(animators);
    for (const platform::Animator* animator : animators) {
      if (!animator->controller) continue;
      for (const platform::AnimationState& state : animator->controller->states) {
        for (const platform::Track& track : state.tracks) {
          const bool onImage = track.property == platform::AnimatedProperty::ImageColor ||
                               track.property == platform::AnimatedProperty::ImageAlpha;
          const bool onText = track.property == platform::AnimatedProperty::TextColor;
          if (!(onImage && image) && !(onText && text)) continue;
          if (holder->Find(track.target) != &self) continue;
          platform::LogWarning("The state \"" + state.name + "\" of the animator on \"" +
                               holder->Path() + "\" colors \"" + self.Path() +
                               "\", which the theme paints; animate it by group alpha, scale or "
                               "position instead.");
          return;
        }
      }
    }
  }
}

}  // namespace App::Components
