/*
 * Drives a few small components from Start() and Update(). The two orientation layers share the
 * group lookup and the switch at the top, and reapply the visibility on every frame, so an alpha
 * set on the group elsewhere does not last.
 */
#include "screens/common/screen_helpers.h"

#include "platform/object.h"
#include "platform/runtime.h"
#include "platform/services.h"

namespace {

// Shows the group and lets it catch taps, or hides it and lets taps through.
void ShowGroup(platform::CanvasGroup* group, bool shown) {
  if (!group) return;
  group->alpha = shown ? 1.0f : 0.0f;
  group->blocksRaycasts = shown;
}

platform::CanvasGroup* GroupOf(platform::CanvasGroup* set, const platform::Component& owner) {
  return set ? set : owner.GetObject().GetCanvasGroup();
}

}  // namespace

void LandscapeScreen::Update() {
  const platform::PixelSize size = platform::Screen::Current().Size();
  ShowGroup(GroupOf(canvasGroup, *this), size.height < size.width);
}

void PortraitScreen::Update() {
  const platform::PixelSize size = platform::Screen::Current().Size();
  ShowGroup(GroupOf(canvasGroup, *this), size.height > size.width);
}

void Rotate::Start() {
  angle = Rect().EulerAngles();
}

void Rotate::Update() {
  // Scaled by the frame's time, so the speed does not depend on the frame rate: a 0.02 s frame
  // adds 2 degrees. The running angle is kept here and overwrites a rotation set on the object
  // elsewhere.
  angle.y += GetRuntime().DeltaTime() * DEGREES_PER_SECOND;
  Rect().SetEulerAngles(angle);
}

void LoadSprite::Start() {
  platform::Image* image = GetObject().GetImage();
  const platform::SpriteAtlas& from = atlas ? *atlas : platform::SpriteAtlas::Default();
  const platform::Sprite* sprite = from.GetSprite(key);
  if (image && sprite) image->sprite = *sprite;
}

void DBG::Update() {
  if (platform::Text* text = GetObject().GetText()) text->text = message.value_or("");
}
