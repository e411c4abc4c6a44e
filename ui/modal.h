// ui/modal.h - dialog layers that slide in, animate their parts, and park when hidden.
//
// How a screen uses it: put a Modal (or a subclass) on the dialog's root object, which has a
// CanvasGroup (one is added when it has none). Give the dialog descendants named "Background"
// and "Content", each with an Animator whose controller knows the triggers "Show" and "Hide"
// (either may be missing). List in `animators` the controllers inside the dialog that must start
// clean at the next opening; they need a state "PieceNoHighlight". Then:
//   modal.Show();   // at x 0, opaque, "Show" on Background and Content; nothing waits
//   modal.Hide();   // "Hide" on both; after transitionLength seconds Off() parks it
// Parked means transparent at world x 10000, not deactivated, so its components keep running.
// World x counts from where the rectangle's anchors put it (App::Views::MoveToWorldX), so a
// dialog centred by its anchors shows centred.
// The scene builds the dialog in its first state; the modal does not park itself at start.
//
// A Show() while an earlier Hide()'s Off() is still pending cancels that Off(): a dialog that is
// reopened quickly stays open instead of vanishing under the player's finger.
//
// Enable() makes the dialog catch taps; Disable() lets taps through to what is below while its
// controls stay interactable.
//
// Main thread only.
#pragma once

#include <deque>
#include <vector>

#include "platform/animator.h"
#include "platform/object.h"
#include "platform/ui.h"
#include "ui/checked.h"
#include "ui/k_component.h"
#include "ui/view.h"

class Modal : public KComponent {
 public:
  static constexpr float PARKED_X = App::Views::PARKED_X;

  // Seconds from the start of hiding to parking.
  float transitionLength = 0.15f;
  // The group on the modal's own object (set at Start, or by the first operation needing it).
  platform::CanvasGroup* canvas = nullptr;
  // The rectangle moved in and out; the modal's own when the scene sets none.
  platform::RectTransform* rectTransform = nullptr;
  // Controllers reset to "PieceNoHighlight", with no "Show" or "Hide" pending, at every parking;
  // one destroyed before the dialog is skipped.
  std::vector<App::Views::Checked<platform::Animator>> animators;

  void Start() override;

  void Show();
  void Hide();
  void On();   // world x 0, alpha 1
  void Off();  // alpha 0, world x 10000, the listed controllers reset
  void Enable();
  void Disable();

  // Whether a Hide()'s Off() is still to come.
  bool IsHiding() const;

 protected:
  platform::CanvasGroup& Group();
  platform::RectTransform& Rectangle();
  void TriggerPart(const char* part, const char* trigger) const;

 private:
  // One entry per Hide() whose Off() has not run yet, in the order the calls come due.
  struct PendingOff {
    double due;
    bool cancelled;
  };
  void OffAfterHide();
  std::deque<PendingOff> pendingOffs_;
};
