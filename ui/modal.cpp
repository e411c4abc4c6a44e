/*
 * Shows and hides a dialog through its group's alpha and by parking its rectangle, leaving the
 * object active. Show restores both at once and triggers the Background and Content animators;
 * Hide triggers them and leaves the switch-off to a delayed OffAfterHide. Every Hide adds one
 * entry to pendingOffs_ and one delayed call, and each call takes the front entry, so the two must
 * stay paired.
 */
#include "ui/modal.h"

#include <algorithm>

#include "platform/runtime.h"
#include "ui/view.h"

void Modal::Start() {
  canvas = &Group();
}

platform::CanvasGroup& Modal::Group() {
  // Resolved on demand, so it also works before Start has run.
  if (!canvas) {
    canvas = GetObject().GetCanvasGroup();
    if (!canvas) canvas = &GetObject().AddComponent<platform::CanvasGroup>();
  }
  return *canvas;
}

platform::RectTransform& Modal::Rectangle() {
  if (!rectTransform) rectTransform = &Rect();
  return *rectTransform;
}

void Modal::TriggerPart(const char* part, const char* trigger) const {
  platform::Object* found = RecursiveFindChild(GetObject(), part);
  if (!found) return;
  if (auto* animator = found->GetComponent<platform::Animator>()) animator->SetTrigger(trigger);
}

void Modal::Show() {
  // Entries are marked rather than erased because their delayed calls still come. After Hide,
  // Show, Hide, the first call removes the cancelled entry and only the second switches the dialog
  // off.
  for (PendingOff& pending : pendingOffs_)
    pending.cancelled = true;
  On();
  TriggerPart("Background", "Show");
  TriggerPart("Content", "Show");
}

void Modal::Hide() {
  TriggerPart("Background", "Hide");
  TriggerPart("Content", "Hide");
  const PendingOff pending{GetRuntime().Time() + transitionLength, false};
  // Kept sorted by due time, as the runtime runs the calls; equal times keep their order.
  const auto place =
      std::upper_bound(pendingOffs_.begin(), pendingOffs_.end(), pending.due,
                       [](double due, const PendingOff& other) { return due < other.due; });
  pendingOffs_.insert(place, pending);
  Invoke(&Modal::OffAfterHide, transitionLength);
}

void Modal::OffAfterHide() {
  if (pendingOffs_.empty()) return;
  const bool cancelled = pendingOffs_.front().cancelled;
  pendingOffs_.pop_front();
  if (!cancelled) Off();
}

bool Modal::IsHiding() const {
  return std::any_of(pendingOffs_.begin(), pendingOffs_.end(),
                     [](const PendingOff& p) { return !p.cancelled; });
}

void Modal::On() {
  App::Views::Unpark(Rectangle());
  Group().alpha = 1;
}

void Modal::Off() {
  Group().alpha = 0;
  App::Views::Park(Rectangle());
  for (const App::Views::Checked<platform::Animator>& entry : animators) {
    platform::Animator* animator = entry.Get();
    if (!animator) continue;
    animator->Play("PieceNoHighlight");
    animator->ResetTrigger("Hide");
    animator->ResetTrigger("Show");
  }
}

void Modal::Enable() {
  Group().interactable = true;
  Group().blocksRaycasts = true;
}

void Modal::Disable() {
  Group().interactable = true;
  Group().blocksRaycasts = false;
}
