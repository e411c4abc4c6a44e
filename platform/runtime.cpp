/*
 * Runs the engine's frame: Step delivers queued input, then due delayed calls, starts, updates,
 * animators, a pending scene load and layout, in that fixed order. Objects own their components;
 * the registries here hold raw pointers to them, and a destroyed component leaves null in its
 * slots until Compact closes the gaps at the end of the frame. Objects given to Retire stay
 * allocated until then too, so a pass can go on after a callback destroyed what it was walking.
 * Layout is lazy: changes queue objects, and hit-testing or the end of the frame brings the
 * geometry up to date.
 */
#include "platform/runtime.h"

#include <cxxabi.h>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <typeinfo>
#include <utility>

#include "platform/animator.h"
#include "platform/layout.h"
#include "platform/quoted.h"
#include "platform/services.h"
#include "platform/transform.h"
#include "platform/ui.h"

namespace platform {

// Index
//   Callbacks       - running user code, exceptions logged
//   Runtime         - construction, scenes, roots
//   Registry        - components, animators, delayed calls
//   Frame           - Step and its passes
//   Input           - hit-testing and delivery
//   Layout          - LayoutEngine

namespace {

// Top of a chain: a new Runtime saves this value and its destructor puts it back, so nested
// runtimes must end in reverse order of construction.
Runtime* current = nullptr;

// "Thrower", "App::Components::Click": the name as written, not as the compiler mangles it.
std::string TypeName(const Component& c) {
  const char* mangled = typeid(c).name();
  int status = 0;
  // __cxa_demangle allocates its result with malloc, hence std::free as the deleter.
  std::unique_ptr<char, void (*)(void*)> demangled(
      abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
  return status == 0 && demangled ? std::string(demangled.get()) : std::string(mangled);
}

// The engine catches what a callback throws, logs it and goes on with the next callback, so one
// broken component does not stop the frame for the others.
// Runs `f`; an exception it throws is logged as "<who()> threw: <what>" and goes no further.
// The name is made only then: this wraps every callback of every frame.
template <class Who, class F>
void Guarded(Who&& who, F&& f) {
  try {
    f();
  } catch (const std::exception& e) {
    LogError(who() + " threw: " + e.what());
  } catch (...) {
    LogError(who() + " threw a non-standard exception.");
  }
}

template <class F>
void Guarded(const char* what, const Component& c, F&& f) {
  Guarded(
      [&] {
        // Built after the throw and read from the component itself, so the component must still be
        // allocated even if the callback destroyed it.
        return std::string(what) + " of a " + TypeName(c) + " on \"" +
               (c.HasObject() ? c.GetObject().Path() : std::string("?")) + "\"";
      },
      std::forward<F>(f));
}

// Asked just before each callback, so a component disabled or destroyed earlier in the same pass
// is skipped. Registry slots may be null, which is why that test comes first.
bool Runs(const Component* c) {
  return c && !c->IsDestroyed() && c->IsStarted() && c->enabled &&
         c->GetObject().ActiveInHierarchy();
}

}  // namespace

// ---- Runtime --------------------------------------------------------------------------------

Runtime::Runtime() : previous_(current) {
  current = this;
  const PixelSize s = Screen::Current().Size();
  canvas_.SetPixelSize({static_cast<float>(s.width), static_cast<float>(s.height)});
}

Runtime::~Runtime() {
  // Ends only because Destroy takes the root out of roots_. OnDestroy handlers run in this loop,
  // so the registries and Current() must still work until it is done.
  while (!roots_.empty())
    roots_.back()->Destroy();
  dirty_.clear();
  components_.clear();
  unstarted_.clear();
  updaters_.clear();
  animators_.clear();
  calls_.clear();
  dueCalls_.clear();
  // Freed after the lists above, which hold raw pointers into these objects.
  retired_.clear();
  current = previous_;
}

Runtime& Runtime::Current() {
  if (!current) {
    std::fputs("platform::Runtime::Current() called with no runtime; make a Runtime first.\n",
               stderr);
    std::abort();
  }
  return *current;
}

Runtime* Runtime::CurrentOrNull() {
  return current;
}

Object& Scene::CreateObject(std::string name) {
  return runtime_->CreateRoot(std::move(name));
}

void Runtime::RegisterScene(std::string name, SceneBuilder builder) {
  for (auto& [n, b] : scenes_)
    if (n == name) {
      // Replaced in place: indices into scenes_ stay valid, among them the one waiting in
      // pendingLoad_.
      b = std::move(builder);
      return;
    }
  scenes_.emplace_back(std::move(name), std::move(builder));
}

bool Runtime::HasScene(std::string_view name) const {
  for (const auto& [n, b] : scenes_)
    if (n == name) return true;
  return false;
}

std::vector<std::string> Runtime::SceneNames() const {
  std::vector<std::string> names;
  for (const auto& [n, b] : scenes_)
    names.push_back(n);
  return names;
}

bool Runtime::LoadScene(std::string_view name) {
  for (std::size_t i = 0; i < scenes_.size(); ++i)
    if (scenes_[i].first == name) {
      // Only notes the request; CompleteLoad does the work late in the frame. A later successful
      // call replaces it, while an unknown name leaves an earlier request standing.
      pendingLoad_ = static_cast<int>(i);
      return true;
    }
  std::string known;
  for (const auto& [n, b] : scenes_) {
    if (!known.empty()) known.append(", ");
    known.append("\"").append(n).append("\"");
  }
  LogError("LoadScene(\"" + std::string(name) + "\"): no scene of that name is registered (" +
           (known.empty() ? std::string("none is") : "registered: " + known) + "); \"" +
           activeScene_ + "\" stays.");
  return false;
}

Object& Runtime::CreateRoot(std::string name) {
  roots_.push_back(std::unique_ptr<Object>(new Object(*this, std::move(name), nullptr)));
  Object& root = *roots_.back();
  Dirty(root);
  return root;
}

// For "Menu/Play" the root "Menu" is asked for "Play". Roots may share a name: if the first has no
// such child, the search goes on with the next.
Object* Runtime::Find(std::string_view path) const {
  const std::size_t slash = path.find('/');
  const std::string_view first = path.substr(0, slash);
  for (const auto& root : roots_)
    if (root->Name() == first) {
      if (slash == std::string_view::npos) return root.get();
      if (Object* found = root->Find(path.substr(slash + 1))) return found;
    }
  return nullptr;
}

void Runtime::KeepAcrossScenes(Object& root) {
  if (root.Parent()) {
    LogError("KeepAcrossScenes(\"" + root.Path() +
             "\"): only a root object can be kept; make it a root with SetParent(nullptr).");
    return;
  }
  // DestroyScene reads this flag; the Runtime's destructor does not, so kept roots end there.
  root.persistent_ = true;
}

std::unique_ptr<Object> Runtime::DetachRoot(Object& root) {
  for (auto it = roots_.begin(); it != roots_.end(); ++it)
    if (it->get() == &root) {
      // Ownership moves out before the erase, which then drops an empty pointer. The caller now
      // keeps the object alive, and the remaining roots keep their order, which hit-testing relies
      // on.
      std::unique_ptr<Object> owned = std::move(*it);
      roots_.erase(it);
      return owned;
    }
  return nullptr;
}

std::unique_ptr<Object> Runtime::DetachChild(Object& parent, Object& child) {
  auto& children = parent.children_;
  // Children go mostly from the end (DeleteChildren, templates): look there first.
  for (std::size_t i = children.size(); i-- > 0;)
    if (children[i].get() == &child) {
      std::unique_ptr<Object> owned = std::move(children[i]);
      children.erase(children.begin() + static_cast<std::ptrdiff_t>(i));
      return owned;
    }
  return nullptr;
}

// Postpones the delete to the end of Step, so pointers held by running passes, presses or the
// layout queue do not dangle. Outside a frame the object waits for the next Step or the
// destructor.
void Runtime::Retire(std::unique_ptr<Object> object) {
  retired_.push_back(std::move(object));
}

// ---- Registry -------------------------------------------------------------------------------

void Runtime::Register(Component& component) {
  // Each component remembers its slot in the lists, so Unregister can blank it without a search.
  component.registryIndex_ = components_.size();
  components_.push_back(&component);
  unstarted_.push_back(&component);
  // Each component starts out as an updater; Compact drops those whose updateUnused_ has been set.
  component.updateIndex_ = updaters_.size();
  updaters_.push_back(&component);
  ++liveComponents_;
  if (auto* animator = dynamic_cast<Animator*>(&component)) {
    animator->animatorIndex_ = animators_.size();
    animators_.push_back(animator);
  }
}

void Runtime::Unregister(Component& component) {
  if (component.destroyed_) return;
  // Set before OnDestroy runs, so a nested destroy of the same component returns at once and Runs
  // refuses it further callbacks.
  component.destroyed_ = true;
  Cancel(component);
  // OnDestroy pairs with Start: a component that never started gets neither.
  if (component.started_) Guarded("OnDestroy", component, [&] { component.OnDestroy(); });
  Cancel(component);  // whatever OnDestroy tried to schedule
  component.NotifyDestroyed();
  if (component.registryIndex_ < components_.size() &&
      components_[component.registryIndex_] == &component) {
    // Blanked rather than erased, since a pass may be walking the list by index.
    components_[component.registryIndex_] = nullptr;
    ++holes_;
  }
  // The pointer comparison matters here: Compact leaves a stale updateIndex_ in a component it
  // drops from updaters_, and that slot may by now belong to another one.
  if (component.updateIndex_ < updaters_.size() && updaters_[component.updateIndex_] == &component)
    updaters_[component.updateIndex_] = nullptr;
  if (auto* animator = dynamic_cast<Animator*>(&component)) {
    if (animator->animatorIndex_ < animators_.size() &&
        animators_[animator->animatorIndex_] == animator)
      animators_[animator->animatorIndex_] = nullptr;
  }
  --liveComponents_;
}

void Runtime::Schedule(Component& target, std::function<void()> run, float seconds) {
  // Inside the frame loop delays count from the frame time, so calls made in one frame with equal
  // delays fall due together. Before the first Step there is no frame time, so the clock is read.
  const Clock::MonotonicPoint now = started_ ? frameTime_ : Clock::Current().MonotonicNow();
  // Whole microseconds, so that a delay of 0.15f is 150 ms and not a few nanoseconds more.
  const double us = std::max(0.0, static_cast<double>(seconds)) * 1e6;
  const auto delay = std::chrono::microseconds(static_cast<std::int64_t>(std::llround(us)));
  calls_.push_back({now + std::chrono::duration_cast<Clock::MonotonicPoint::duration>(delay),
                    callOrder_++, &target, std::move(run)});
}

void Runtime::Cancel(const Component& target) {
  std::erase_if(calls_, [&](const Call& c) { return c.target == &target; });
  // RunDueCalls may be walking this list, so its entries lose their target instead of being
  // erased.
  for (Call& c : dueCalls_)
    if (c.target == &target) c.target = nullptr;
}

// Looks at both lists because calls already gathered for this frame are still to come. The one now
// running has lost its target and does not count.
bool Runtime::HasCalls(const Component& target) const {
  for (const Call& c : calls_)
    if (c.target == &target) return true;
  for (const Call& c : dueCalls_)
    if (c.target == &target) return true;
  return false;
}

namespace {

// Drops the null entries of a registry, keeping order, and tells each entry its new place.
template <class T>
void CloseHoles(std::vector<T*>& list, std::size_t T::*index) {
  // With entries A, null, B, A keeps place 0, B moves to 1 and the list shrinks to two. The write
  // position never passes the read position, so no entry is overwritten unread.
  std::size_t kept = 0;
  for (T* entry : list) {
    if (!entry) continue;
    entry->*index = kept;
    list[kept++] = entry;
  }
  list.resize(kept);
}

}  // namespace

// Moves entries and renumbers them, so it must not run while a pass walks the registries by index.
void Runtime::Compact() {
  if (holes_ > 0) {
    CloseHoles(components_, &Component::registryIndex_);
    // A destroyed animator also leaves a hole in components_, so the one counter covers both
    // lists.
    CloseHoles(animators_, &Animator::animatorIndex_);
    holes_ = 0;
    // The same destroyed components left nulls among the updaters.
    updatersToDrop_ = true;
  }
  if (updatersToDrop_) {
    std::size_t kept = 0;
    for (Component* c : updaters_)
      if (c && !c->updateUnused_) {
        c->updateIndex_ = kept;
        updaters_[kept++] = c;
      }
    updaters_.resize(kept);
    updatersToDrop_ = false;
  }
  std::erase_if(unstarted_, [](Component* c) { return !c || c->destroyed_ || c->started_; });
}

// ---- Frame ----------------------------------------------------------------------------------

void Runtime::Step() {
  Step(Clock::Current().MonotonicNow());
}

void Runtime::Step(Clock::MonotonicPoint now) {
  // A nested frame would renumber the registries and free retired objects while the outer frame
  // still uses them.
  if (inFrame_) {
    LogError(
        "Runtime::Step called from inside a frame; it is ignored. Frames are stepped by the "
        "backend or the headless driver, never from a component.");
    return;
  }
  // Clears the flag on each way out of Step, an exception included; otherwise later frames would
  // be ignored.
  struct FrameScope {
    bool& flag;
    explicit FrameScope(bool& f) : flag(f) { flag = true; }
    ~FrameScope() { flag = false; }
  } scope(inFrame_);

  // Frame time never runs backwards. Steps at 10.0, 10.5, 10.2 and 10.7 seconds give deltas of 0,
  // 0.5, 0 and 0.2, the last one measured from 10.5.
  if (!started_) {
    started_ = true;
    firstFrame_ = now;
    frameTime_ = now;
    deltaTime_ = 0;
  } else if (now > frameTime_) {
    deltaTime_ = std::chrono::duration<float>(now - frameTime_).count();
    frameTime_ = now;
  } else {
    deltaTime_ = 0;
  }
  // Taken from the first frame in double precision instead of summing float deltas, so rounding
  // does not build up.
  time_ = std::chrono::duration<double>(frameTime_ - firstFrame_).count();
  ++frameCount_;

  // Done before input, so that this frame's taps are tested against the layout for the new window
  // size.
  const PixelSize screen = Screen::Current().Size();
  const Vector2 pixels{static_cast<float>(screen.width), static_cast<float>(screen.height)};
  if (pixels != canvas_.PixelSize()) {
    canvas_.SetPixelSize(pixels);
    layoutDirty_ = true;
  }

  // Step 1. Input
  DeliverInput();
  // Step 2. Delayed calls
  RunDueCalls();
  // Step 3. Start pass
  StartPass();
  // Step 4. Update pass
  UpdatePass();
  // Step 5. Animators
  AdvanceAnimators();
  // Step 6. Scene load
  CompleteLoad();
  // Step 7. Layout and clean-up
  EnsureLayout();
  // Must come before the retired objects are freed: it reads flags of destroyed components that
  // may still be listed in unstarted_.
  Compact();
  retired_.clear();
}

void Runtime::RunDueCalls() {
  if (calls_.empty()) return;
  // Splits the list in one walk: due calls move to dueCalls_, the others close up in their old
  // order.
  std::size_t kept = 0;
  for (std::size_t i = 0; i < calls_.size(); ++i) {
    if (calls_[i].due <= frameTime_) {
      dueCalls_.push_back(std::move(calls_[i]));
    } else {
      // Skips moving an entry onto itself, after which a std::function need not hold its target
      // any more.
      if (kept != i) calls_[kept] = std::move(calls_[i]);
      ++kept;
    }
  }
  calls_.resize(kept);
  // Earliest first, ties in the order of scheduling: a call due at 1.9 s with order 9 runs before
  // two due at 2.0 s with orders 4 and 7.
  std::sort(dueCalls_.begin(), dueCalls_.end(), [](const Call& a, const Call& b) {
    return a.due != b.due ? a.due < b.due : a.order < b.order;
  });
  for (std::size_t i = 0; i < dueCalls_.size(); ++i) {
    Component* target = dueCalls_[i].target;
    if (!target || target->destroyed_) continue;
    // Cleared before the call, so HasCalls asked from inside it reports only what is still to
    // come.
    dueCalls_[i].target = nullptr;
    // Runs in place by reference. That holds because Schedule appends to calls_, not to this list,
    // so nothing moves the function while it runs.
    Guarded("A delayed call", *target, dueCalls_[i].run);
  }
  dueCalls_.clear();
}

void Runtime::StartPass() {
  // The list may grow while we walk it: components made by a Start() start in this pass.
  for (std::size_t i = 0; i < unstarted_.size(); ++i) {
    Component* c = unstarted_[i];
    if (!c || c->destroyed_ || c->started_) continue;
    if (!c->object_->activeInHierarchy_) continue;  // starts once its object is active
    unstarted_[i] = nullptr;
    // Set before Start runs: a component whose Start throws is not started again, yet it still
    // gets Update and later OnDestroy.
    c->started_ = true;
    Guarded("Start", *c, [c] { c->Start(); });
  }
  std::erase_if(unstarted_, [](Component* c) { return !c || c->destroyed_ || c->started_; });
}

void Runtime::UpdatePass() {
  // The length is fixed up front, so components added by an Update wait for the next frame. The
  // list cannot shrink meanwhile, as only Compact shortens it.
  const std::size_t count = updaters_.size();
  for (std::size_t i = 0; i < count; ++i) {
    Component* c = updaters_[i];
    if (!c || c->updateUnused_ || !Runs(c)) continue;
    Guarded("Update", *c, [c] { c->Update(); });
    // The flag was set during this call; Compact takes the component off the list at the end of
    // the frame.
    if (c->updateUnused_) updatersToDrop_ = true;
  }
}

void Runtime::AdvanceAnimators() {
  const std::size_t count = animators_.size();
  for (std::size_t i = 0; i < count; ++i) {
    Animator* a = animators_[i];
    if (!a || a->AtRest() || !Runs(a)) continue;  // at rest: nothing to do
    Guarded("An animator", *a, [this, a] { a->Advance(deltaTime_); });
  }
}

// Returns the first running animator that moves, or null. With loops false, one in a looping state
// is passed over; if its controller was swapped, the state index cannot be looked up, and the
// animator counts as moving.
const Animator* Runtime::MovingAnimator(bool loops) const {
  for (const Animator* a : animators_) {
    if (!a || !a->IsMoving() || !Runs(a)) continue;
    // state_ indexes the controller it was entered with (stateFor_) until the next advance.
    if (!loops && a->controller && a->stateFor_ == a->controller.get() && a->state_ >= 0 &&
        a->controller->states[static_cast<std::size_t>(a->state_)].loop)
      continue;
    return a;
  }
  return nullptr;
}

// Scans the whole list, because calls_ is sorted only once calls fall due. Empty when nothing is
// scheduled.
std::optional<Clock::MonotonicPoint> Runtime::NextCallDue() const {
  std::optional<Clock::MonotonicPoint> due;
  for (const Call& c : calls_)
    if (!due || c.due < *due) due = c.due;
  return due;
}

bool Runtime::HasUpdaters() const {
  for (const Component* c : updaters_)
    if (c && !c->updateUnused_ && Runs(c)) return true;
  return false;
}

void Runtime::DestroyScene() {
  // Walks from the end because destroying a root shortens the list. If root 3 of four takes roots
  // 2 and 1 with it, one root remains: indices 2 and 1 are skipped and 0 is handled.
  for (std::size_t i = roots_.size(); i-- > 0;) {
    if (i >= roots_.size()) continue;  // an OnDestroy took other roots with it
    if (!roots_[i]->persistent_) roots_[i]->Destroy();
  }
}

void Runtime::CompleteLoad() {
  if (pendingLoad_ < 0) return;
  const std::size_t index = static_cast<std::size_t>(pendingLoad_);
  // Cleared first, so a LoadScene made by an OnDestroy, the builder or a Start is kept for the
  // next frame.
  pendingLoad_ = -1;
  DestroyScene();
  // Changed after the old scene is gone, so its OnDestroy handlers still see the old name.
  activeScene_ = scenes_[index].first;
  ++scenesLoaded_;
  Scene scene(*this, activeScene_);
  const SceneBuilder builder = scenes_[index].second;  // a builder may register scenes
  // If the builder throws, the objects made so far stay and the scene counts as loaded.
  Guarded([&] { return "Building scene \"" + activeScene_ + "\""; }, [&] { builder(scene); });
  // The new components start before this frame's layout, but the update pass is over, so their
  // first Update comes in the next frame.
  StartPass();
}

// ---- Input ----------------------------------------------------------------------------------

void Runtime::PointerDown(Vector2 canvasPoint, int pointerId) {
  // Only queued: the hit test happens at delivery, against the layout of that moment.
  pointers_.push_back({Phase::Down, canvasPoint, pointerId});
}

void Runtime::PointerMove(Vector2 canvasPoint, int pointerId) {
  pointers_.push_back({Phase::Move, canvasPoint, pointerId});
}

void Runtime::PointerUp(Vector2 canvasPoint, int pointerId) {
  pointers_.push_back({Phase::Up, canvasPoint, pointerId});
}

void Runtime::Tap(Vector2 canvasPoint, int pointerId) {
  PointerDown(canvasPoint, pointerId);
  PointerUp(canvasPoint, pointerId);
}

void Runtime::TapPixel(Vector2 pixel, int pointerId) {
  // The pixel is converted now, at the canvas's present scale, not at delivery.
  Tap(canvas_.PixelToCanvas(pixel), pointerId);
}

// True only once a Down has been delivered and has hit something; queued presses and presses on
// empty space do not count.
bool Runtime::IsPressed(int pointerId) const {
  for (const Press& p : presses_)
    if (p.pointerId == pointerId) return true;
  return false;
}

void Runtime::Key(KeyEvent key) {
  keys_.push_back(std::move(key));
}

void Runtime::DeliverInput() {
  if (!pointers_.empty()) {
    // Events queued by a handler wait for the next frame.
    std::vector<QueuedPointer> events;
    events.swap(pointers_);
    for (const QueuedPointer& event : events)
      DeliverPointer(event);
    if (pointers_.empty()) {
      // The emptied vector goes back for reuse, but only if no handler queued new events, which
      // the swap would lose.
      events.clear();
      pointers_.swap(events);  // keep the capacity
    }
  }
  if (!keys_.empty()) {
    std::vector<KeyEvent> keys;
    keys.swap(keys_);
    for (const KeyEvent& key : keys) {
      // Keys have no target: each running component gets each key, in registry order, and none can
      // stop it from reaching the next.
      const std::size_t count = components_.size();
      for (std::size_t i = 0; i < count; ++i) {
        Component* c = components_[i];
        if (!Runs(c)) continue;
        Guarded("OnKey", *c, [c, &key] { c->OnKey(key); });
      }
    }
  }
}

void Runtime::NotifyStopping() {
  // Unlike Runs, the test below lets disabled components and those on inactive objects through, so
  // they are told as well.
  const std::size_t count = components_.size();
  for (std::size_t i = 0; i < count; ++i) {
    Component* c = components_[i];
    if (!c || c->destroyed_ || !c->started_) continue;
    Guarded("OnStopping", *c, [c] { c->OnStopping(); });
  }
}

void Runtime::DeliverPointer(const QueuedPointer& event) {
  auto press = std::find_if(presses_.begin(), presses_.end(),
                            [&](const Press& p) { return p.pointerId == event.pointerId; });
  PointerData data;
  data.position = event.point;
  data.pointerId = event.pointerId;
  data.time = time_;
  switch (event.phase) {
    case Phase::Down: {
      // One press per pointer: a second Down without an Up drops the old press, and its object
      // gets no OnPointerUp.
      if (press != presses_.end()) presses_.erase(press);
      Object* hit = HitTest(event.point);
      // No press is stored for a miss, so the Move and Up that follow for this pointer are
      // ignored.
      if (!hit) return;
      presses_.push_back({event.pointerId, hit, event.point, event.point});
      data.hit = hit;
      data.pressPosition = event.point;
      Climb(hit, data, &Component::OnPointerDown, "OnPointerDown");
      return;
    }
    case Phase::Move: {
      if (press == presses_.end()) return;
      data.hit = press->hit;
      data.pressPosition = press->start;
      // The delta counts from the previous event, the press position stays. After a press at x
      // 100, moves to 110 and 130 give deltas of 10 and 20.
      data.delta = {event.point.x - press->last.x, event.point.y - press->last.y};
      // Must be written before the callbacks: a handler that destroys the pressed object erases
      // this press through ForgetPresses and invalidates the iterator.
      press->last = event.point;
      Climb(data.hit, data, &Component::OnDrag, "OnDrag");
      return;
    }
    case Phase::Up: {
      if (press == presses_.end()) return;
      // Copied and erased before any handler runs, so IsPressed is already false in OnPointerUp
      // and handlers may change presses_ freely.
      const Press ended = *press;
      presses_.erase(press);
      data.hit = ended.hit;
      data.pressPosition = ended.start;
      data.delta = {event.point.x - ended.last.x, event.point.y - ended.last.y};
      Climb(ended.hit, data, &Component::OnPointerUp, "OnPointerUp");
      // OnPointerUp may have destroyed the element; a destroyed object is never hit.
      if (HitTest(event.point) != ended.hit) return;
      // Reached only if the release hits the very object that was pressed; sliding off it, even
      // onto one of its children, gives OnPointerUp but no click.
      data.pointerPress = nullptr;
      data.delta = {};
      Climb(ended.hit, data, &Component::OnPointerClick, "OnPointerClick");
      return;
    }
  }
}

Object* Runtime::Climb(Object* from, PointerData& data,
                       void (Component::*callback)(const PointerData&), const char* what) {
  // Offers the event to the hit object, then to each ancestor until one handles it. All running
  // components of an object get it, even after one of them handled it.
  for (Object* o = from; o && !o->destroyed_; o = o->parent_) {
    data.pointerPress = o;
    bool handled = false;
    for (std::size_t i = 0; i < o->components_.size(); ++i) {
      Component* c = o->components_[i].get();
      if (!Runs(c)) continue;
      c->tapUnhandled_ = false;
      Guarded(what, *c, [c, callback, &data] { (c->*callback)(data); });
      // A callback counts as handling unless it leaves tapUnhandled_ set, so one that throws
      // before setting it also ends the climb.
      if (!c->tapUnhandled_) handled = true;
      if (o->destroyed_) return handled ? o : nullptr;
    }
    if (handled) return o;
  }
  return nullptr;
}

void Runtime::ForgetPresses(const Object& object) {
  if (presses_.empty()) return;
  // Matches this very object, not its descendants. Later Move and Up events of the pointer then
  // find no press and do nothing.
  std::erase_if(presses_, [&](const Press& p) { return p.hit == &object; });
}

namespace {

using detail::Affine;

bool Blocks(const Object& o) {
  const CanvasGroup* g = o.GetCanvasGroup();
  // One enabled group that is not interactable or does not block raycasts takes its whole subtree
  // out of hit-testing. Alpha is not looked at.
  return !(g && g->enabled && (!g->interactable || !g->blocksRaycasts));
}

}  // namespace

// Reverse drawing order: children last to first, then the object itself.
static Object* HitNode(Object& o, const Affine& parent, Vector2 parentSize, Vector2 p,
                       Vector2 size) {
  if (!o.ActiveSelf() || !Blocks(o)) return nullptr;
  const Affine t = detail::ContentTransform(parent, o.Rect(), size, parentSize);
  // Children are tried before this object's own rectangle is checked, so a child that sticks out
  // of its parent can still be hit there.
  for (std::size_t i = o.ChildCount(); i-- > 0;) {
    Object& child = o.Child(i);
    if (Object* hit = HitNode(child, t, size, p, child.Rect().Size())) return hit;
  }
  const Rect rect = t.Box({0, 0}, size);
  const Image* image = o.GetImage();
  if (image && image->enabled && image->raycastTarget && rect.Contains(p)) return &o;
  const Text* text = o.GetText();
  if (text && text->enabled && text->raycastTarget && rect.Contains(p)) return &o;
  // A collider has its own corner and size, so the area that takes taps may differ from the
  // object's rectangle and needs no image or text.
  const BoxCollider2D* box = o.GetCollider();
  if (box && box->enabled && t.Box(box->LocalCorner(), box->size).Contains(p)) return &o;
  return nullptr;
}

Object* Runtime::HitTest(Vector2 canvasPoint) const {
  // Layout is lazy, so even this const query may have to write sizes and positions first. A tap
  // thus sees what an earlier handler in the same frame moved.
  const_cast<Runtime*>(this)->EnsureLayout();
  for (std::size_t i = roots_.size(); i-- > 0;) {
    Object& root = *roots_[i];
    if (Object* hit = HitNode(root, Affine{}, canvas_.Size(), canvasPoint, root.Rect().Size()))
      return hit;
  }
  return nullptr;
}

namespace {

std::string Number(float v) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%g", static_cast<double>(v));
  return buffer;
}

}  // namespace

// Gives the point where a tap would reach the object, after the same hit test a real tap goes
// through. On failure it returns nothing and fills why, which may be null.
std::optional<Vector2> Runtime::TapPointOf(std::string_view path, std::string* why) const {
  const auto fail = [why](std::string message) -> std::optional<Vector2> {
    if (why) *why = std::move(message);
    return std::nullopt;
  };
  Object* object = Find(path);
  if (!object) {
    // The first name, from the root down, that is missing.
    Object* at = nullptr;
    std::size_t start = 0;
    // For "Menu/Play" start goes 0, 5, 10 and the loop ends, as 10 exceeds the length 9. A
    // trailing slash leaves an empty last name, which is looked up like the others.
    while (start <= path.size()) {
      std::size_t slash = path.find('/', start);
      if (slash == std::string_view::npos) slash = path.size();
      const std::string_view name = path.substr(start, slash - start);
      Object* next = nullptr;
      if (!at) {
        for (const auto& root : roots_)
          if (root->Name() == name) {
            next = root.get();
            break;
          }
        if (!next)
          return fail("the scene " + Quoted(activeScene_) + " has no root object named " +
                      Quoted(name) + ".");
      } else {
        next = at->FindChild(name);
        if (!next)
          return fail("no child named " + Quoted(name) + " under " + Quoted(at->Path()) + ".");
      }
      at = next;
      start = slash + 1;
    }
    return fail("nothing at " + Quoted(path) + ".");
  }
  if (!object->ActiveInHierarchy()) return fail(Quoted(object->Path()) + " is inactive.");
  const Vector2 point = object->TapPoint();
  const Vector2 canvas = canvas_.Size();
  // The canvas runs from y 0 at the top down to minus its height: at 1080 x 1920, y 0 is inside
  // and -1920 is outside. The negated form also rejects NaN.
  if (!(point.x >= 0 && point.x < canvas.x && point.y <= 0 && point.y > -canvas.y))
    return fail("the center of " + Quoted(object->Path()) + " (" + Number(point.x) + ", " +
                Number(point.y) + ") is outside the window.");
  Object* hit = HitTest(point);
  if (!hit) return fail("a tap on " + Quoted(object->Path()) + " hits nothing that takes taps.");
  // A hit on a descendant is accepted, because events climb from there towards the object.
  if (!hit->IsDescendantOf(*object)) {
    if (object->IsDescendantOf(*hit))
      return fail(Quoted(object->Path()) + " takes no taps itself; a tap there lands on " +
                  Quoted(hit->Path()) + ".");
    return fail(Quoted(object->Path()) + " is covered by " + Quoted(hit->Path()) +
                " at its center.");
  }
  return point;
}

// ---- Layout ---------------------------------------------------------------------------------

struct LayoutEngine {
  // Works from the top down: the object's own size first, then its group places the children, then
  // each child is laid out against the final size.
  static void Subtree(Object& o, Vector2 parentSize) {
    RectTransform& r = o.rect_;
    // Set by Arrange when the parent's group has already chosen size and position; working them
    // out here would undo that.
    if (!r.sizeControlled_) {
      const auto along = [](bool stretch, float parent, float min, float max, float margins,
                            float requested) {
        if (stretch) return parent;
        // Split anchors take a share of the parent less the margins: parent 1000, anchors 0.25 and
        // 0.75, margins 20 and 30 give 500 - 50 = 450.
        if (min != max) return std::max(0.0f, parent * (max - min) - margins);
        return requested;
      };
      r.size_ = {along(r.stretchX_, parentSize.x, r.anchorMin_.x, r.anchorMax_.x,
                       r.margins_.left + r.margins_.right, r.requestedSize_.x),
                 along(r.stretchY_, parentSize.y, r.anchorMin_.y, r.anchorMax_.y,
                       r.margins_.top + r.margins_.bottom, r.requestedSize_.y)};
      if (r.stretchX_) r.localPosition_.x = 0;
      if (r.stretchY_) r.localPosition_.y = 0;
    }
    // Reset before arranging, so a child its group no longer places, or whose group is disabled,
    // goes back to its own size rules.
    for (auto& child : o.children_)
      child->rect_.sizeControlled_ = false;
    if (o.layout_ && o.layout_->enabled && !o.layout_->IsDestroyed()) Arrange(o, *o.layout_);
    for (auto& child : o.children_)
      Subtree(*child, r.size_);
  }

  static bool LaidOut(const Object& child) {
    // The counting, summing and placing loops in Arrange must all use this one test, or the shares
    // would not match the children placed.
    return child.activeSelf_ && !child.rect_.ignoreLayout_ && !child.destroyed_;
  }

  static void Arrange(Object& o, const LayoutGroup& g) {
    std::size_t n = 0;
    for (auto& child : o.children_)
      if (LaidOut(*child)) ++n;
    // With no children the gap count n - 1 would wrap around and the share would divide by zero.
    if (n == 0) return;
    const bool vertical = g.Vertical();
    const Vector2 size = o.rect_.size_;
    const float innerW = size.x - g.padding.left - g.padding.right;
    const float innerH = size.y - g.padding.top - g.padding.bottom;
    const float innerMain = vertical ? innerH : innerW;
    const float innerCross = vertical ? innerW : innerH;
    const bool controlMain = vertical ? g.childControlHeight : g.childControlWidth;
    const bool expandMain = vertical ? g.childForceExpandHeight : g.childForceExpandWidth;
    const bool controlCross = vertical ? g.childControlWidth : g.childControlHeight;
    // The part of the spare room that goes before the content: 0 puts it at the start, 0.5 in the
    // middle, 1 at the end.
    const float fracMain =
        vertical ? VerticalFraction(g.childAlignment) : HorizontalFraction(g.childAlignment);
    const float fracCross =
        vertical ? HorizontalFraction(g.childAlignment) : VerticalFraction(g.childAlignment);
    const float gaps = g.spacing * static_cast<float>(n - 1);
    // With 1000 inside, spacing 20 and three children, the gaps take 40 and each share is 320. It
    // stops at 0 when the gaps alone exceed the room.
    const float share = std::max(0.0f, (innerMain - gaps) / static_cast<float>(n));

    float total = gaps;
    if (expandMain) {
      total = innerMain;
    } else {
      for (auto& child : o.children_)
        if (LaidOut(*child))
          total += vertical ? child->rect_.requestedSize_.y : child->rect_.requestedSize_.x;
    }
    // Without expansion, children of 100 and 200 with spacing 20 total 320; in 1000 at fraction
    // 0.5 they start 340 past the padding. Content larger than the room gives a negative offset,
    // so it spills over the start too.
    float cursor = (expandMain ? 0.0f : (innerMain - total) * fracMain) +
                   (vertical ? g.padding.top : g.padding.left);

    for (auto& child : o.children_) {
      if (!LaidOut(*child)) continue;
      RectTransform& r = child->rect_;
      const Vector2 req = r.requestedSize_;
      float main = vertical ? req.y : req.x;
      // Control alone keeps the requested length; it is replaced by the share only when the group
      // also expands.
      if (controlMain && expandMain) main = share;
      const float cross = controlCross ? innerCross : (vertical ? req.x : req.y);
      const float slot = expandMain ? share : main;
      // Places the child inside its slot: a child of 120 in a slot of 320 at fraction 0.5 is moved
      // on by 100.
      const float along = cursor + (slot - main) * fracMain;
      const float across =
          (vertical ? g.padding.left : g.padding.top) + (innerCross - cross) * fracCross;
      if (vertical) {
        r.size_ = {cross, main};
        // The cursor grows downwards while canvas y points up, hence the minus sign.
        r.localPosition_ = {across, -along, r.localPosition_.z};
      } else {
        r.size_ = {main, cross};
        r.localPosition_ = {along, -across, r.localPosition_.z};
      }
      r.sizeControlled_ = true;
      cursor += slot + g.spacing;
    }
  }

  // For an object laid out on its own; it uses the size its parent got from the last layout.
  static Vector2 ParentSize(const Object& o, const Canvas& canvas) {
    return o.parent_ ? o.parent_->rect_.size_ : canvas.Size();
  }
};

void Runtime::Dirty(Object& object) {
  // The flag keeps an object in the queue at most once, so whoever empties the queue must reset
  // it.
  if (object.layoutQueued_ || object.destroyed_) return;
  object.layoutQueued_ = true;
  dirty_.push_back(&object);
}

void Runtime::DirtyAround(Object& object) {
  // Starts at the parent, whose layout group may have to move the siblings as well; a root has
  // only itself.
  Dirty(object.parent_ ? *object.parent_ : object);
}

void Runtime::EnsureLayout() {
  // The first test stops a layout request made during layout from starting a second pass inside
  // the first.
  if (layingOut_ || (!layoutDirty_ && dirty_.empty())) return;
  layingOut_ = true;
  if (layoutDirty_) {
    layoutDirty_ = false;
    // The full pass covers the queued objects, but their flags must be reset, or Dirty would never
    // queue them again.
    for (Object* o : dirty_)
      o->layoutQueued_ = false;
    dirty_.clear();
    const Vector2 canvas = canvas_.Size();
    for (auto& root : roots_) {
      root->rect_.sizeControlled_ = false;
      LayoutEngine::Subtree(*root, canvas);
    }
  } else {
    // Subtrees in the order they were marked; one marked inside another is laid out twice,
    // which gives the same result.
    for (std::size_t i = 0; i < dirty_.size(); ++i) {
      Object* o = dirty_[i];
      o->layoutQueued_ = false;
      // Reading the flag of a destroyed object works because Step frees retired objects only after
      // layout.
      if (o->destroyed_) continue;
      // The object's own sizeControlled_ is left alone, so a queued child of a layout group keeps
      // the size its group gave it.
      LayoutEngine::Subtree(*o, LayoutEngine::ParentSize(*o, canvas_));
    }
    dirty_.clear();
  }
  layingOut_ = false;
}

}  // namespace platform
