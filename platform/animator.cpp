/*
 * Plays the tweens of an animator's current state. Finish turns state and trigger names into
 * indices once, so a frame compares integers. Advance adopts the current controller, takes a
 * matching transition, moves time_ and calls Apply, which blends from starts_ to each track's end
 * value. Enter begins a state and fills starts_ before the first Apply, which indexes them. Tracks
 * of all states share one row, so targets_ is addressed by a state's offset plus the track number.
 */
#include "platform/animator.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "platform/object.h"
#include "platform/runtime.h"
#include "platform/services.h"
#include "platform/ui.h"

namespace platform {

// Both halves of the in-out curves give 0.5 at t = 0.5, so they join without a jump. OutBack
// passes 1 before it settles: at t = 0.5, u is -0.5 and the result is 1 - 0.338 + 0.425, about
// 1.09.
float Evaluate(Ease ease, float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  switch (ease) {
    case Ease::Linear:
      return t;
    case Ease::InQuad:
      return t * t;
    case Ease::OutQuad:
      return 1 - (1 - t) * (1 - t);
    case Ease::InOutQuad:
      return t < 0.5f ? 2 * t * t : 1 - 2 * (1 - t) * (1 - t);
    case Ease::OutCubic: {
      const float u = 1 - t;
      return 1 - u * u * u;
    }
    case Ease::InOutCubic: {
      if (t < 0.5f) return 4 * t * t * t;
      const float u = 1 - t;
      return 1 - 4 * u * u * u;
    }
    case Ease::OutBack: {
      constexpr float C1 = 1.70158f;
      constexpr float C3 = C1 + 1;
      const float u = t - 1;
      return 1 + C3 * u * u * u + C1 * u * u;
    }
  }
  return t;
}

float AnimationState::Length() const {
  float length = 0;
  for (const Track& track : tracks)
    length = std::max(length, track.delay + track.duration);
  return length;
}

// ---- Controller -----------------------------------------------------------------------------

int AnimatorController::StateIndex(std::string_view name) const {
  for (std::size_t i = 0; i < states.size(); ++i)
    if (states[i].name == name) return static_cast<int>(i);
  return -1;
}

int AnimatorController::TriggerIndex(std::string_view name) const {
  for (std::size_t i = 0; i < triggers_.size(); ++i)
    if (triggers_[i] == name) return static_cast<int>(i);
  return -1;
}

// Starts from empty lookups, so a repeated call does not pile up entries; finished_ turns true
// only after every check has passed.
bool AnimatorController::Finish(std::string& error) {
  finished_ = false;
  triggers_.clear();
  edges_.clear();
  next_.clear();
  trackOffsets_.clear();
  trackTotal_ = 0;
  if (states.empty()) {
    error = "an animator controller needs at least one state";
    return false;
  }
  for (const Transition& t : transitions) {
    const int from = t.from.empty() ? -1 : StateIndex(t.from);
    const int to = StateIndex(t.to);
    if ((!t.from.empty() && from < 0) || to < 0) {
      error = "transition \"" + t.from + "\" -> \"" + t.to + "\" on trigger \"" + t.trigger +
              "\" names a state the controller does not have";
      return false;
    }
    int trigger = TriggerIndex(t.trigger);
    if (trigger < 0) {
      trigger = static_cast<int>(triggers_.size());
      triggers_.push_back(t.trigger);
    }
    edges_.push_back({from, to, trigger});
  }
  // An Animator keeps pending triggers as bits of a 32-bit mask, so an index must stay below 32.
  if (triggers_.size() > 32) {
    error = "an animator controller has at most 32 triggers";
    return false;
  }
  for (const AnimationState& s : states) {
    const int next = s.next.empty() ? -1 : StateIndex(s.next);
    if (!s.next.empty() && next < 0) {
      error = "state \"" + s.name + "\" moves on to \"" + s.next + "\", which does not exist";
      return false;
    }
    next_.push_back(next);
    // States with 2, 3 and 1 tracks get offsets 0, 2 and 5, and the total is 6.
    trackOffsets_.push_back(trackTotal_);
    trackTotal_ += s.tracks.size();
  }
  default_ = defaultState.empty() ? 0 : StateIndex(defaultState);
  if (default_ < 0) {
    error = "the default state \"" + defaultState + "\" does not exist";
    return false;
  }
  finished_ = true;
  return true;
}

std::shared_ptr<const AnimatorController> MakeController(AnimatorController controller) {
  std::string error;
  if (!controller.Finish(error)) throw std::invalid_argument("MakeController: " + error + ".");
  return std::make_shared<const AnimatorController>(std::move(controller));
}

// ---- Animator -------------------------------------------------------------------------------

namespace {

// A missing object or component reads as zeros, so a fromCurrent track then starts from 0.
std::array<float, 4> Read(const Object* o, AnimatedProperty property) {
  std::array<float, 4> v{};
  if (!o) return v;
  switch (property) {
    case AnimatedProperty::GroupAlpha:
      if (const CanvasGroup* g = o->GetCanvasGroup()) v[0] = g->alpha;
      break;
    case AnimatedProperty::Scale: {
      const Vector3 s = o->Rect().LocalScale();
      v = {s.x, s.y, 0, 0};
      break;
    }
    case AnimatedProperty::LocalPosition: {
      const Vector3 p = o->Rect().LocalPosition();
      v = {p.x, p.y, 0, 0};
      break;
    }
    case AnimatedProperty::ImageColor:
      if (const Image* i = o->GetImage()) v = {i->color.r, i->color.g, i->color.b, i->color.a};
      break;
    case AnimatedProperty::TextColor:
      if (const Text* t = o->GetText()) v = {t->color.r, t->color.g, t->color.b, t->color.a};
      break;
    case AnimatedProperty::ImageAlpha:
      if (const Image* i = o->GetImage()) v[0] = i->color.a;
      break;
  }
  return v;
}

void Write(Object* o, AnimatedProperty property, const std::array<float, 4>& v) {
  if (!o) return;
  switch (property) {
    case AnimatedProperty::GroupAlpha:
      if (CanvasGroup* g = o->GetCanvasGroup()) g->alpha = v[0];
      break;
    case AnimatedProperty::Scale: {
      const Vector3 s = o->Rect().LocalScale();
      o->Rect().SetLocalScale({v[0], v[1], s.z});
      break;
    }
    case AnimatedProperty::LocalPosition: {
      const Vector3 p = o->Rect().LocalPosition();
      o->Rect().SetLocalPosition({v[0], v[1], p.z});
      break;
    }
    case AnimatedProperty::ImageColor:
      if (Image* i = o->GetImage()) i->color = {v[0], v[1], v[2], v[3]};
      break;
    case AnimatedProperty::TextColor:
      if (Text* t = o->GetText()) t->color = {v[0], v[1], v[2], v[3]};
      break;
    case AnimatedProperty::ImageAlpha:
      if (Image* i = o->GetImage()) i->color.a = v[0];
      break;
  }
}

}  // namespace

void Animator::Resolve() {
  if (!controller) return;
  const std::uint64_t changes = GetRuntime().TreeChanges();
  const bool same_controller =
      resolvedFor_ == controller.get() && targets_.size() == controller->TrackTotal();
  // Skips the path lookups while neither the controller nor the tree's change count differs; after
  // a change every pointer is looked up again, so none to a destroyed target is kept.
  if (same_controller && resolvedAtTreeChange_ == changes) return;
  resolvedFor_ = controller.get();
  resolvedAtTreeChange_ = changes;
  targets_.assign(controller->TrackTotal(), nullptr);
  for (std::size_t s = 0; s < controller->states.size(); ++s) {
    const std::size_t offset = controller->TrackOffset(static_cast<int>(s));
    const auto& tracks = controller->states[s].tracks;
    for (std::size_t k = 0; k < tracks.size(); ++k) {
      Object* target = tracks[k].target.empty() ? &GetObject() : GetObject().Find(tracks[k].target);
      if (!target && !same_controller)  // said once per controller, not at every lookup
        LogWarning("Animator on \"" + GetObject().Path() + "\": state \"" +
                   controller->states[s].name + "\" animates \"" + tracks[k].target +
                   "\", which is not below it; that track is skipped.");
      targets_[offset + k] = target;
    }
  }
}

void Animator::Start() {
  Adopt();
  // A Play() made before Start has already set state_ and is not overridden.
  if (controller && state_ < 0) Enter(controller->DefaultIndex());
}

// State and trigger numbers mean something only within one controller, so a new pointer drops
// them; targets_ is left to Resolve, which has its own check.
void Animator::Adopt() {
  if (stateFor_ == controller.get()) return;
  stateFor_ = controller.get();
  state_ = -1;
  time_ = 0;
  moving_ = false;
  triggers_ = 0;
  starts_.clear();
}

void Animator::Enter(int state) {
  // A controller that was never finished has no track offsets to index.
  if (!HasObject() || !controller || !controller->IsFinished()) return;
  // Adopt comes before state_ is set, or it would wipe the state being entered; Resolve comes
  // before the reads through targets_.
  Adopt();
  Resolve();
  state_ = state;
  time_ = 0;
  moving_ = true;
  const AnimationState& s = controller->states[static_cast<std::size_t>(state)];
  const std::size_t offset = controller->TrackOffset(state);
  starts_.resize(s.tracks.size());
  // All start values are taken before Apply writes anything, so a fromCurrent track sees the
  // values the previous state left.
  for (std::size_t k = 0; k < s.tracks.size(); ++k)
    starts_[k] = s.tracks[k].fromCurrent ? Read(targets_[offset + k], s.tracks[k].property)
                                         : s.tracks[k].from;
  Apply();
}

void Animator::Apply() {
  Resolve();
  const AnimationState& s = controller->states[static_cast<std::size_t>(state_)];
  const std::size_t offset = controller->TrackOffset(state_);
  for (std::size_t k = 0; k < s.tracks.size(); ++k) {
    const Track& track = s.tracks[k];
    float t;
    // A zero duration is a step, which avoids dividing by it. Otherwise, with delay 0.5, duration
    // 0.25 and time 0.6, t is 0.4; before the delay t is negative and Evaluate holds it at 0.
    if (track.duration <= 0)
      t = time_ >= track.delay ? 1.0f : 0.0f;
    else
      t = (time_ - track.delay) / track.duration;
    const float e = Evaluate(track.ease, t);
    std::array<float, 4> v;
    for (std::size_t c = 0; c < 4; ++c)
      v[c] = starts_[k][c] + (track.to[c] - starts_[k][c]) * e;
    Write(targets_[offset + k], track.property, v);
  }
}

void Animator::Advance(float deltaSeconds) {
  if (!controller) return;
  Adopt();
  if (state_ < 0) Enter(controller->DefaultIndex());
  if (AtRest()) return;
  if (triggers_ != 0) {
    // Edges keep the order of the controller's transitions, so the first match wins when several
    // triggers are set. Only its trigger is consumed; the others wait for later frames.
    for (const AnimatorController::Edge& edge : controller->Edges()) {
      const std::uint32_t bit = 1u << edge.trigger;
      if ((edge.from < 0 || edge.from == state_) && (triggers_ & bit)) {
        triggers_ &= ~bit;
        Enter(edge.to);
        break;
      }
    }
  }
  // A controller that is not finished cannot be entered, so state_ stays -1 and moving_ false;
  // returning here keeps -1 from being used as an index.
  if (!moving_) return;
  const AnimationState& s = controller->states[static_cast<std::size_t>(state_)];
  const float length = s.Length();
  time_ += std::max(0.0f, deltaSeconds);
  if (time_ >= length) {
    // Looping keeps the phase: at length 0.5, a time of 1.2 becomes 0.2. starts_ is not read
    // again, so a fromCurrent track repeats from its value at entry. A looping state of zero
    // length ends like a plain one, since fmod by 0 gives NaN.
    if (s.loop && length > 0) {
      time_ = std::fmod(time_, length);
    } else {
      // Landing on the end writes the final values even when a frame overshoots. The excess is
      // dropped: at length 0.5, going from 0.45 by 0.1 loses 0.05, and the next state begins at 0.
      // moving_ is cleared before Enter, which sets it again.
      time_ = length;
      Apply();
      moving_ = false;
      const int next = controller->NextIndex(state_);
      if (next >= 0) Enter(next);
      return;
    }
  }
  Apply();
}

int Animator::TriggerIndex(std::string_view name) const {
  return controller ? controller->TriggerIndex(name) : -1;
}

int Animator::StateIndex(std::string_view name) const {
  return controller ? controller->StateIndex(name) : -1;
}

void Animator::WarnMissing(std::string_view what, std::string_view name,
                           std::string_view call) const {
  LogWarning("Animator on \"" + (HasObject() ? GetObject().Path() : std::string("?")) +
             "\" has no " + std::string(what) + " \"" + std::string(name) + "\"; " +
             std::string(call) + " is ignored.");
}

void Animator::SetTrigger(std::string_view name) {
  const int index = TriggerIndex(name);
  if (index < 0) {
    WarnMissing("trigger", name, "SetTrigger");
    return;
  }
  // Must precede setting the bit: after a controller swap, a later Adopt would clear the trigger
  // just set.
  Adopt();
  triggers_ |= 1u << index;
}

void Animator::ResetTrigger(std::string_view name) {
  const int index = TriggerIndex(name);
  // Bits set under a replaced controller number its triggers, not this one's, so they are left for
  // Adopt to clear.
  if (index >= 0 && stateFor_ == controller.get()) triggers_ &= ~(1u << index);
}

bool Animator::IsTriggerSet(std::string_view name) const {
  const int index = TriggerIndex(name);
  return index >= 0 && stateFor_ == controller.get() && (triggers_ & (1u << index)) != 0;
}

void Animator::Play(std::string_view state) {
  const int index = StateIndex(state);
  if (index < 0) {
    WarnMissing("state", state, "Play");
    return;
  }
  Enter(index);
}

std::string_view Animator::CurrentState() const {
  // After a swap, state_ still indexes the old controller until Adopt runs, so it must not be used
  // on the new one.
  if (!controller || state_ < 0 || stateFor_ != controller.get()) return {};
  return controller->states[static_cast<std::size_t>(state_)].name;
}

}  // namespace platform
