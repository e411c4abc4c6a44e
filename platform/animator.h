// platform/animator.h - animation controllers: named states, named triggers, tweens.
//
// A controller (shared, immutable, usually one per kind of widget) lists states and transitions.
// A state tweens properties of objects below the animator's object over its length, then stays
// at its end, loops, or moves on to its `next` state. A transition leads from one state (or from
// any state, when `from` is empty) to another when its trigger is set; taking it consumes the
// trigger. A trigger that no transition of the current state uses stays set until a transition
// takes it or ResetTrigger() clears it.
//
// Timing: the runtime advances animators once per frame after the updates (runtime.h). An
// advance first takes at most one transition, then moves the state's time by the frame's delta
// and applies the tweens. Play() jumps to a state at its start and applies it at once.
// Animators of inactive objects do not advance. Headless runs advance them the same way.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/component.h"
#include "platform/math.h"

namespace platform {

enum class Ease {
  Linear,
  InQuad,
  OutQuad,
  InOutQuad,
  OutCubic,
  InOutCubic,
  OutBack,  // overshoots a little, for pieces that pop in
};

float Evaluate(Ease ease, float t);  // t in 0..1

enum class AnimatedProperty {
  GroupAlpha,     // CanvasGroup::alpha (1 value)
  Scale,          // RectTransform local scale x, y (2 values; z stays)
  LocalPosition,  // RectTransform local position x, y (2 values; z stays)
  ImageColor,     // Image::color r, g, b, a (4 values)
  TextColor,      // Text::color r, g, b, a (4 values)
  ImageAlpha,     // Image::color.a only (1 value)
};

struct Track {
  std::string target;  // path of child names below the animator's object; empty: the object itself
  AnimatedProperty property = AnimatedProperty::GroupAlpha;
  std::array<float, 4> from{};
  std::array<float, 4> to{};
  bool fromCurrent = false;  // start from the value the property has when the state is entered
  float delay = 0;           // seconds into the state before the tween starts
  float duration = 0;        // seconds; 0 jumps to `to` at `delay`
  Ease ease = Ease::Linear;
};

struct AnimationState {
  std::string name;
  std::vector<Track> tracks;
  bool loop = false;
  std::string next;  // entered when the state ends (not looping); empty: stay at the end
  // The state's length: the latest end of its tracks.
  float Length() const;
};

struct Transition {
  std::string from;  // a state name; empty: any state
  std::string to;
  std::string trigger;
};

class AnimatorController {
 public:
  std::vector<AnimationState> states;
  std::vector<Transition> transitions;
  std::string defaultState;  // entered when the animator starts; empty: the first state

  // Checks the names and builds the lookups. Call once when the controller is complete;
  // returns false with a sentence in `error` for an unknown state name or over 32 triggers.
  bool Finish(std::string& error);
  bool IsFinished() const { return finished_; }

  int StateIndex(std::string_view name) const;    // -1 when there is none
  int TriggerIndex(std::string_view name) const;  // -1 when there is none
  const std::vector<std::string>& Triggers() const { return triggers_; }

  struct Edge {
    int from;  // -1: any state
    int to;
    int trigger;
  };
  const std::vector<Edge>& Edges() const { return edges_; }
  int NextIndex(int state) const { return next_[static_cast<std::size_t>(state)]; }
  int DefaultIndex() const { return default_; }
  // Tracks of all states in one row: state s has TrackCount(s) tracks from TrackOffset(s).
  std::size_t TrackOffset(int state) const {
    return trackOffsets_[static_cast<std::size_t>(state)];
  }
  std::size_t TrackTotal() const { return trackTotal_; }

 private:
  std::vector<std::size_t> trackOffsets_;
  std::size_t trackTotal_ = 0;
  std::vector<std::string> triggers_;
  std::vector<Edge> edges_;
  std::vector<int> next_;
  int default_ = 0;
  bool finished_ = false;
};

// Builds a finished controller, failing loudly (std::invalid_argument with the sentence) on a
// broken one: controllers are scene data of the build, so a mistake is a programming error.
std::shared_ptr<const AnimatorController> MakeController(AnimatorController controller);

class Animator : public Component {
 public:
  Animator() : Component(Part::Animator) {}
  // May be replaced at any time: the animator then forgets its state and pending triggers (they
  // were the old controller's) and enters the new controller's default state at its next frame.
  std::shared_ptr<const AnimatorController> controller;

  // Sets the trigger; an unknown trigger name is logged and ignored.
  void SetTrigger(std::string_view name);
  void ResetTrigger(std::string_view name);
  bool IsTriggerSet(std::string_view name) const;

  // Jumps to `state` at its start and applies it now; pending triggers stay as they are.
  // An unknown state is logged and ignored.
  void Play(std::string_view state);

  // The current state's name (empty before the animator started or played anything).
  std::string_view CurrentState() const;
  float StateTime() const { return time_; }
  // Whether the current state is still moving (false once a non-looping state has ended).
  bool IsMoving() const { return moving_; }

  // Called by the runtime once per frame; tests may call it directly.
  void Advance(float deltaSeconds);

  void Start() override;

 private:
  // In a state of the current controller, not tweening, no trigger waiting: a frame has nothing
  // to do.
  bool AtRest() const {
    return state_ >= 0 && !moving_ && triggers_ == 0 && stateFor_ == controller.get();
  }
  // Forgets the state and the triggers when they belong to a controller that was replaced.
  void Adopt();
  void Enter(int state);
  void Apply();
  void Resolve();
  // -1 without a controller or when it has no trigger or state of that name.
  int TriggerIndex(std::string_view name) const;
  int StateIndex(std::string_view name) const;
  void WarnMissing(std::string_view what, std::string_view name, std::string_view call) const;

  int state_ = -1;
  const AnimatorController* stateFor_ = nullptr;  // the controller state_ and triggers_ index
  float time_ = 0;
  bool moving_ = false;
  std::uint32_t triggers_ = 0;
  std::vector<Object*> targets_;  // one per track of every state
  // What targets_ was resolved for: a new controller, or objects made, moved or destroyed since
  // (a target may be gone), resolve it again.
  const AnimatorController* resolvedFor_ = nullptr;
  std::uint64_t resolvedAtTreeChange_ = 0;
  std::vector<std::array<float, 4>> starts_;  // from-values of the current state's tracks
  std::size_t animatorIndex_ = 0;             // place in the runtime's list of animators
  friend class Runtime;
};

}  // namespace platform
