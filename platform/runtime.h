// platform/runtime.h - the frame loop, the scenes, input and the canvas.
//
// One Runtime exists while the program (or a test) runs; Runtime::Current() is it. Main thread
// only, except RequestQuit(), which any thread (a signal handler's flag reader) may call.
//
// The frame, as Step() runs it:
//   1. Input: queued pointer events (presses, movements, releases; a tap is a press and a
//      release) are hit-tested and delivered in the order they came, then queued keys (OnKey).
//   2. Due delayed calls (Component::Invoke) run, earliest first; calls scheduled now wait for a
//      later frame even with a delay of 0.
//   3. Start pass: Start() of every component not yet started, in creation order; components
//      created during the pass start in the same pass.
//   4. Update pass: Update() of every started, enabled component on an active object, in
//      creation order. Components created during the pass wait for the next frame.
//   5. Animators advance by the frame's delta time.
//   6. A pending scene load completes: every object of the loaded scene is destroyed (OnDestroy),
//      the new scene's builder runs, and its components start (a start pass). At most one load
//      completes per frame; a load asked for during that is done at the end of the next frame.
//   7. Layout is brought up to date, memory of destroyed objects is freed.
// The backend then draws (draw.h). A scene load asked for inside a handler therefore never
// happens inside that handler: the handler and the rest of the frame still see the old scene.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/canvas.h"
#include "platform/clock.h"
#include "platform/component.h"
#include "platform/math.h"
#include "platform/object.h"

namespace platform {

class Animator;
class Runtime;

// What a scene builder gets: the place to create the scene's root objects.
class Scene {
 public:
  const std::string& Name() const { return name_; }
  Runtime& GetRuntime() const { return *runtime_; }
  Object& CreateObject(std::string name);

 private:
  friend class Runtime;
  Scene(Runtime& runtime, std::string name) : runtime_(&runtime), name_(std::move(name)) {}
  Runtime* runtime_;
  std::string name_;
};

using SceneBuilder = std::function<void(Scene& scene)>;

class Runtime {
 public:
  Runtime();
  ~Runtime();  // destroys every object (OnDestroy runs) and restores the previous Current()
  Runtime(const Runtime&) = delete;
  Runtime& operator=(const Runtime&) = delete;

  // The runtime in force; calling it without one is a programming error (it aborts with a
  // message). CurrentOrNull() is for code that may run without one.
  static Runtime& Current();
  static Runtime* CurrentOrNull();

  // ---- Scenes -----------------------------------------------------------------------------
  // Registers (or replaces) the builder of a scene.
  void RegisterScene(std::string name, SceneBuilder builder);
  bool HasScene(std::string_view name) const;
  std::vector<std::string> SceneNames() const;

  // Asks for `name` to replace the loaded scene at the end of the current frame (or of the next
  // Step() when called between frames). The latest request wins. An unknown name is written to
  // the debug log as an error naming the registered scenes, and the current scene stays.
  bool LoadScene(std::string_view name);
  bool IsLoadPending() const { return pendingLoad_ >= 0; }
  // The name of the scene last built; empty before the first.
  const std::string& ActiveSceneName() const { return activeScene_; }
  std::uint64_t ScenesLoaded() const { return scenesLoaded_; }

  // ---- Objects ----------------------------------------------------------------------------
  // A new root object of the active scene, drawn after the existing roots.
  Object& CreateRoot(std::string name);
  std::size_t RootCount() const { return roots_.size(); }
  Object& Root(std::size_t index) const { return *roots_[index]; }
  // Follows a path of names from the roots: "MainMenu/Buttons/Play".
  Object* Find(std::string_view path) const;
  // Counts objects made, moved to another parent or destroyed; a change tells a cache of
  // objects found by name to look them up again.
  std::uint64_t TreeChanges() const { return tree_changes_; }
  // Keeps a root object (and its subtree) alive across scene loads.
  void KeepAcrossScenes(Object& root);

  // ---- The frame --------------------------------------------------------------------------
  void Step();  // a frame at Clock::Current().MonotonicNow()
  void Step(Clock::MonotonicPoint now);
  // Seconds from the first frame to the current one, and the length of the last frame (0 on the
  // first). A frame whose clock went backwards counts as 0 long.
  double Time() const { return time_; }
  float DeltaTime() const { return deltaTime_; }
  std::uint64_t FrameCount() const { return frameCount_; }
  bool InFrame() const { return inFrame_; }

  // ---- Input ------------------------------------------------------------------------------
  // Pointer events at canvas points, queued and delivered at the start of the next Step(), in
  // the order they came. The rule every input road shares (the backend, the headless driver,
  // scripts):
  //   - A press hit-tests its point (HitTest) and is delivered to OnPointerDown. The hit element
  //     is the pressed one until the release; a press on nothing is ignored, with its movements
  //     and release.
  //   - A movement of a pressed pointer is delivered to OnDrag, wherever it is.
  //   - A release is delivered to OnPointerUp; then, if it hit-tests to the pressed element, it
  //     is a tap and goes to OnPointerClick. Sliding off a button before lifting cancels the tap.
  //   - Destroying the pressed element (a scene load, say) ends the press with no more calls.
  // Each pointer id is its own press; a new press of an id that is still down replaces it.
  void PointerDown(Vector2 canvasPoint, int pointerId = 0);
  void PointerMove(Vector2 canvasPoint, int pointerId = 0);
  void PointerUp(Vector2 canvasPoint, int pointerId = 0);
  // Queues a press and a release at a canvas point.
  void Tap(Vector2 canvasPoint, int pointerId = 0);
  // Queues a tap at a window pixel (y down).
  void TapPixel(Vector2 pixel, int pointerId = 0);
  // Whether a press of `pointerId` is under way (delivered, not yet released).
  bool IsPressed(int pointerId = 0) const;
  void Key(KeyEvent key);
  // The topmost element a tap at `canvasPoint` lands on, or nullptr. Candidates are objects with
  // an enabled Image or Text whose raycastTarget is set (their rectangle counts) or with an
  // enabled BoxCollider2D (its box counts), on active objects, not under a CanvasGroup that is
  // not interactable or does not block taps. "Topmost" is the last in drawing order. The tap
  // goes to the hit object's components, or, when none of them handles taps (overrides
  // OnPointerClick), to the nearest ancestor that has one that does; alpha plays no part.
  Object* HitTest(Vector2 canvasPoint) const;
  // The tap rule of tests and scripts, one for the headless driver and the script runner: where
  // a finger taps the object at `path` (its Object::TapPoint), provided the object exists, is
  // active, that point is on the canvas, and a tap there lands on the object or on one of its
  // descendants. Otherwise nothing, and `why` (when given) says which of these failed and, for a
  // tap that would land elsewhere, on what ("... takes no taps itself; a tap there lands on
  // \"Menu/Button\"." for an ancestor, "... is covered by ..." otherwise).
  std::optional<Vector2> TapPointOf(std::string_view path, std::string* why = nullptr) const;

  void RequestQuit() { quit_.store(true, std::memory_order_relaxed); }
  bool QuitRequested() const { return quit_.load(std::memory_order_relaxed); }
  // Withdraws a quit request: where a program cannot end itself (a browser page), the backend
  // takes the request as a stop notice (NotifyStopping) instead.
  void CancelQuit() { quit_.store(false, std::memory_order_relaxed); }

  // The program is told to stop or goes to the background: OnStopping() of every started
  // component that is not destroyed, in creation order (the backend calls it).
  void NotifyStopping();

  // ---- Canvas and layout ------------------------------------------------------------------
  Canvas& GetCanvas() { return canvas_; }
  const Canvas& GetCanvas() const { return canvas_; }
  // Lays the tree out now if anything changed since the last layout.
  void EnsureLayout();
  // Lays everything out again at the next reading or frame (after changing a layout group's
  // fields, say). Size and tree changes mark what they touch by themselves.
  void MarkLayoutDirty() { layoutDirty_ = true; }
  bool LayoutDirty() const { return layoutDirty_ || !dirty_.empty(); }

  // Counters, for tests and benchmarks.
  std::size_t LiveComponents() const { return liveComponents_; }
  std::size_t PendingCalls() const { return calls_.size(); }

  // ---- What the next frames will do (a backend deciding whether to draw or sleep) ------------
  // An animator on an active object whose state is still tweening; nullptr when none is. With
  // `loops` false, looping states (a pulsing highlight), which never end, do not count.
  const Animator* MovingAnimator(bool loops = true) const;
  // When the earliest delayed call is due; nullopt when none is waiting.
  std::optional<Clock::MonotonicPoint> NextCallDue() const;
  // Whether some started, enabled component has an Update() of its own, so that a frame may
  // change things without any input.
  bool HasUpdaters() const;

 private:
  friend class Object;
  friend class Component;
  friend class Scene;
  friend class RectTransform;
  friend struct LayoutEngine;

  struct Call {
    Clock::MonotonicPoint due;
    std::uint64_t order;
    Component* target;
    std::function<void()> run;
  };
  enum class Phase {
    Down,
    Move,
    Up,
  };
  struct QueuedPointer {
    Phase phase;
    Vector2 point;
    int pointerId;
  };
  struct Press {
    int pointerId;
    Object* hit;  // cleared from the list when it is destroyed (ForgetPresses)
    Vector2 start;
    Vector2 last;
  };

  Object& MakeRoot(std::string name);
  void Register(Component& component);
  void Unregister(Component& component);
  void Retire(std::unique_ptr<Object> object);
  void Dirty(Object& object);        // `object`'s subtree needs laying out
  void DirtyAround(Object& object);  // a change of `object` that its parent's layout sees
  void Schedule(Component& target, std::function<void()> run, float seconds);
  void Cancel(const Component& target);
  bool HasCalls(const Component& target) const;
  void DeliverInput();
  void DeliverPointer(const QueuedPointer& event);
  // Calls `callback` on the components of `from`, then of its ancestors, until an object has one
  // that handles it; returns that object or nullptr.
  Object* Climb(Object* from, PointerData& data, void (Component::*callback)(const PointerData&),
                const char* what);
  void ForgetPresses(const Object& object);
  void RunDueCalls();
  void StartPass();
  void UpdatePass();
  void AdvanceAnimators();
  void CompleteLoad();
  void Compact();
  void DestroyScene();
  std::unique_ptr<Object> DetachRoot(Object& root);
  std::unique_ptr<Object> DetachChild(Object& parent, Object& child);

  Runtime* previous_;
  Canvas canvas_;

  std::vector<std::pair<std::string, SceneBuilder>> scenes_;
  int pendingLoad_ = -1;
  std::string activeScene_;
  std::uint64_t scenesLoaded_ = 0;

  std::vector<std::unique_ptr<Object>> roots_;
  std::vector<std::unique_ptr<Object>> retired_;  // destroyed, freed at the end of the frame

  std::vector<Component*> components_;  // creation order; null where destroyed
  std::vector<Component*> unstarted_;   // creation order; null where started or destroyed
  std::vector<Component*> updaters_;    // creation order; null where destroyed; the base Update
                                        // found unused is dropped at the next compaction
  bool updatersToDrop_ = false;
  std::vector<Animator*> animators_;  // creation order; null where destroyed
  std::size_t liveComponents_ = 0;
  std::size_t holes_ = 0;           // nulls in components_ and animators_
  std::uint64_t tree_changes_ = 0;  // objects made, moved or destroyed: see TreeChanges()

  std::vector<Call> calls_;
  std::vector<Call> dueCalls_;
  std::uint64_t callOrder_ = 0;

  std::vector<QueuedPointer> pointers_;
  std::vector<Press> presses_;
  std::vector<KeyEvent> keys_;

  bool started_ = false;
  Clock::MonotonicPoint firstFrame_{};
  Clock::MonotonicPoint frameTime_{};
  double time_ = 0;
  float deltaTime_ = 0;
  std::uint64_t frameCount_ = 0;
  bool inFrame_ = false;
  bool layoutDirty_ = true;     // everything
  std::vector<Object*> dirty_;  // subtrees
  bool layingOut_ = false;
  std::atomic<bool> quit_{false};
};

}  // namespace platform
