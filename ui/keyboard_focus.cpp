/*
 * Decides which controls may hold the keyboard focus, moves it between them and keeps a ring
 * around the current one. Stops and Next walk the whole scene afresh on each call, so no list of
 * controls can go stale between keys. Next and Move choose a target and hand it to Focus, which
 * records it, places the ring and scrolls the control into sight. A shown dialog narrows the
 * choice to its own descendants. Control and ring are held through Checked links, so either may be
 * destroyed between calls and then reads as nullptr.
 */
#include "ui/keyboard_focus.h"

#include <cmath>
#include <functional>
#include <limits>

#include "platform/object.h"
#include "platform/runtime.h"
#include "ui/modal.h"
#include "ui/scroll_view.h"
#include "ui/view.h"

namespace App::Views {

namespace {

using platform::Object;
using platform::Selectable;

// Every object of the scene in tree order.
void Walk(const platform::Runtime& runtime, const std::function<void(Object&)>& visit) {
  // A named std::function lets the lambda call itself; a parent is visited before its children.
  std::function<void(Object&)> down = [&](Object& o) {
    visit(o);
    for (std::size_t i = 0; i < o.ChildCount(); ++i)
      down(o.Child(i));
  };
  for (std::size_t i = 0; i < runtime.RootCount(); ++i)
    down(runtime.Root(i));
}

// The object of the dialog opened last that is still shown, or nullptr.
const Object* OpenDialog(const platform::Runtime& runtime) {
  const Object* open = nullptr;
  Walk(runtime, [&](Object& o) {
    const Modal* modal = o.GetComponent<Modal>();
    // Modal hides by parking its rectangle and leaves the object active, so the active test alone
    // would not exclude a hidden dialog.
    if (!modal || !o.ActiveInHierarchy() || IsParked(o.Rect())) return;
    const platform::CanvasGroup* group = o.GetCanvasGroup();
    if (group && group->enabled && group->alpha <= 0) return;
    // Each match replaces the one before, so the last in tree order wins.
    open = &o;
  });
  return open;
}

platform::Vector2 Center(const platform::Rect& r) {
  // A rectangle's y is its top edge and y grows upward: top 100 with height 40 gives a center at
  // 80.
  return {r.x + r.width * 0.5f, r.y - r.height * 0.5f};
}

}  // namespace

bool KeyboardFocus::IsStop(const Selectable& control) const {
  return IsStop(control, OpenDialog(GetRuntime()));
}

bool KeyboardFocus::IsStop(const Selectable& control, const Object* dialog) const {
  if (!control.enabled || control.IsDestroyed()) return false;
  const Object& object = control.GetObject();
  if (!object.ActiveInHierarchy()) return false;
  // Starts at the control's own object, since one blocking group at any level is enough to rule it
  // out.
  for (const Object* o = &object; o; o = o->Parent()) {
    const platform::CanvasGroup* g = o->GetCanvasGroup();
    if (g && g->enabled && (!g->interactable || !g->blocksRaycasts || g->alpha <= 0.01f))
      return false;
  }
  return !dialog || object.IsDescendantOf(*dialog);
}

std::vector<Selectable*> KeyboardFocus::Stops() const {
  std::vector<Selectable*> stops;
  // Looked up once and passed on, which spares a scene walk for every control tested.
  const Object* dialog = OpenDialog(GetRuntime());
  Walk(GetRuntime(), [&](Object& o) {
    if (dialog && !o.IsDescendantOf(*dialog)) return;
    Selectable* control = o.GetComponent<Selectable>();
    if (control && IsStop(*control, dialog)) stops.push_back(control);
  });
  return stops;
}

void KeyboardFocus::Focus(Selectable* control) {
  focused_ = control;
  // Comes before the null return because clearing the focus must also hide the ring.
  PlaceRing();
  if (!control) return;
  Object& object = control->GetObject();
  for (Object* o = &object; o; o = o->Parent())
    if (ScrollView* scroll = o->GetComponent<ScrollView>()) {
      if (scroll->IsPinned(object)) break;  // in sight wherever the page is
      // Converts the control's units to canvas units: a control 100 wide that shows 50 wide gives
      // 0.5, so a gap of 14 asks for a margin of 14. Zero width falls back to 1 to avoid dividing
      // by zero.
      const float canvasPerUnit =
          object.Rect().Size().x > 0 ? object.Rect().WorldRect().width / object.Rect().Size().x : 1;
      scroll->Reveal(object.Rect().WorldRect(), 2 * ringGap * canvasPerUnit);
      break;
    }
}

bool KeyboardFocus::Next(int direction) {
  // Every control in tree order, stops or not, so that the focus moves on from where it is even
  // when that control is no longer a stop (its row was just disabled).
  std::vector<Selectable*> all;
  Walk(GetRuntime(), [&](Object& o) {
    if (Selectable* s = o.GetComponent<Selectable>()) all.push_back(s);
  });
  const Object* dialog = OpenDialog(GetRuntime());
  const int n = static_cast<int>(all.size());
  int at = -1;
  for (int i = 0; i < n; ++i)
    if (all[static_cast<std::size_t>(i)] == Focused()) at = i;
  // Without a focused control the search starts just outside the list, so the first step lands on
  // index 0 going forward or n - 1 going back.
  if (at < 0) at = direction > 0 ? -1 : n;
  // The last step comes back to the starting control, so a lone stop is focused again and counts
  // as success.
  for (int k = 1; k <= n; ++k) {
    // The remainder of a negative number is negative in C++, hence the second round: from 0 going
    // back among 5, -1 becomes 4.
    const int i = (((at + direction * k) % n) + n) % n;
    Selectable* s = all[static_cast<std::size_t>(i)];
    if (IsStop(*s, dialog)) {
      Focus(s);
      return true;
    }
  }
  return false;
}

bool KeyboardFocus::Move(int dx, int dy) {
  Selectable* current = Focused();
  if (current && IsStop(*current) && current->Step(dx, dy)) return true;
  const std::vector<Selectable*> stops = Stops();
  if (stops.empty()) return false;
  if (!current || !IsStop(*current)) {
    Focus(stops.front());
    return true;
  }
  const platform::Rect from = current->GetObject().Rect().WorldRect();
  const platform::Vector2 c = Center(from);
  const platform::Vector2 d{static_cast<float>(dx), static_cast<float>(dy)};
  Selectable* best = nullptr;
  float bestScore = std::numeric_limits<float>::max();
  for (Selectable* s : stops) {
    if (s == current) continue;
    const platform::Rect r = s->GetObject().Rect().WorldRect();
    const platform::Vector2 v{Center(r).x - c.x, Center(r).y - c.y};
    const float along = v.x * d.x + v.y * d.y;
    // Distance between centers along the arrow; controls level with the current one or behind it
    // drop out here.
    if (along <= 1) continue;  // not that way
    // Beside each other on the other axis costs nothing; apart costs twice its distance.
    const float across = std::fabs(v.x * d.y - v.y * d.x);
    const float overlap =
        dx != 0 ? std::min(from.y, r.y) - std::max(from.y - from.height, r.y - r.height)
                : std::min(from.x + from.width, r.x + r.width) - std::max(from.x, r.x);
    // Example for a right arrow: an overlapping control 100 away scores 100 and beats one 60 away
    // but 30 off the row without overlap, which scores 120.
    const float score = along + (overlap > 0 ? 0.0f : 2 * across);
    // Strictly less, so on a tie the earlier stop in tree order stays.
    if (score < bestScore) {
      bestScore = score;
      best = s;
    }
  }
  if (!best) return false;
  Focus(best);
  return true;
}

bool KeyboardFocus::PressFocused() {
  Selectable* current = Focused();
  // Tested again at press time, because the control may have been disabled since it got the focus.
  if (!current || !IsStop(*current)) return false;
  current->Press();
  return true;
}

void KeyboardFocus::PlaceRing() {
  Selectable* control = Focused();
  platform::Image* ring = ring_.Get();
  if (!control) {
    if (ring) ring->GetObject().SetActive(false);
    return;
  }
  Object& target = control->GetObject();
  if (!ring) {
    Object& made = target.CreateChild("FocusRing");
    // Keeps a layout group on the control from arranging the ring as one of its items.
    made.Rect().SetIgnoreLayout(true);
    if (makeRing) makeRing(made);
    ring = made.GetImage();
    if (!ring) ring = &made.AddComponent<platform::Image>();
    // The ring covers the control, so it must not catch the taps meant for it.
    ring->raycastTarget = false;
    ring_ = ring;
  }
  Object& o = ring->GetObject();
  if (o.Parent() != &target) o.SetParent(&target);
  // Around the control at any size: stretched over it, with margins outside it.
  o.Rect().SetAnchors({0, 0}, {1, 1});
  o.Rect().SetMargins({-ringGap, -ringGap, -ringGap, -ringGap});
  o.Rect().SetLocalPosition(0, 0);
  o.SetActive(true);
}

void KeyboardFocus::OnDestroy() {
  focused_ = nullptr;
}

}  // namespace App::Views
