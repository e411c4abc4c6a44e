/*
 * Runs a Runtime by hand against fake services, so that a test decides when time passes and when
 * input arrives. Frames go through StepMicroseconds, which moves the fake clock and then steps the
 * runtime. Input methods pass their events on and then run at least one frame, so the effects can
 * be checked on return. Lookups that need an object go through Get and throw, while taps and drags
 * by path return false and leave the reason in error_.
 */
#include "platform/headless_driver.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <stdexcept>

#include "platform/animator.h"
#include "platform/quoted.h"
#include "platform/tree_dump.h"
#include "platform/ui.h"

namespace platform {

namespace {

// "\"a\", \"b\"" for the names of the children of `o` (or of the roots).
void AppendQuoted(std::string& list, const std::string& name) {
  if (!list.empty()) list.append(", ");
  list += Quoted(name);
}

// Time moves in whole microseconds, as delayed calls count it.
std::int64_t Microseconds(float seconds) {
  // Negative lengths become 0, so the clock is not asked to go back. Rounding is to the nearest: a
  // frame of 1/60 s is 16667 microseconds.
  return std::llround(std::max(0.0, static_cast<double>(seconds)) * 1e6);
}

}  // namespace

HeadlessDriver::HeadlessDriver(PixelSize screen)
    : screen_(screen),
      previousClock_(&platform::Clock::Current()),
      screenGuard_(screen_),
      logGuard_(log_),
      browserGuard_(browser_),
      adsGuard_(ads_) {
  // The previous clock was saved in the initializer list, before this replaces it. The runtime is
  // created last, so it starts with the fakes in place.
  platform::Clock::Install(&clock_);
  runtime_ = std::make_unique<Runtime>();
}

HeadlessDriver::~HeadlessDriver() {
  runtime_.reset();  // OnDestroy callbacks still see the fake services
  // Each driver puts back the clock it found, so drivers whose lives overlap have to be destroyed
  // in reverse order of creation.
  platform::Clock::Install(previousClock_);
}

void HeadlessDriver::Register(std::string name, SceneBuilder builder) {
  runtime_->RegisterScene(std::move(name), std::move(builder));
}

bool HeadlessDriver::Load(std::string_view name) {
  // An unknown name returns before the step, so no frame runs and the clock stays put.
  if (!runtime_->LoadScene(name)) return false;
  Step();
  return true;
}

void HeadlessDriver::Step(float seconds) {
  StepMicroseconds(Microseconds(seconds));
}

// The first frame starts the clock: time passes only between frames.
void HeadlessDriver::StepMicroseconds(std::int64_t length) {
  // The length given to the very first frame is dropped: on a new driver, Step(0.5) twice leaves
  // the clock 0.5 s on, not 1 s.
  if (stepped_) clock_.Advance(std::chrono::microseconds(length));
  stepped_ = true;
  runtime_->Step(clock_.MonotonicNow());
}

void HeadlessDriver::Run(float seconds, float frame) {
  if (frame <= 0) frame = FRAME;
  // Whole frames, the last one shortened so that exactly `seconds` pass.
  const std::int64_t total = Microseconds(seconds);
  // At least one microsecond, because a frame that rounded to 0 would never bring `done` up to
  // `total` and the loop would not end.
  const std::int64_t step = std::max<std::int64_t>(1, Microseconds(frame));
  if (!stepped_) StepMicroseconds(0);  // the first frame, at time 0, so that `seconds` still pass
  std::int64_t done = 0;
  do {
    // Run(0.05) at the default frame steps 16667, 16667 and 16666 microseconds, 50000 in all.
    // Run(0) still makes one pass, with length 0.
    const std::int64_t next = std::min(step, std::max<std::int64_t>(0, total - done));
    StepMicroseconds(next);
    done += next;
  } while (done < total);
}

Object* HeadlessDriver::Find(std::string_view path) const {
  return runtime_->Find(path);
}

Object& HeadlessDriver::Get(std::string_view path) const {
  if (Object* o = runtime_->Find(path)) return *o;
  // Name the deepest part of the path that exists, and what is there.
  std::string known;
  const std::size_t slash = path.rfind('/');
  if (slash != std::string_view::npos) {
    // Just the direct parent is tried. For "A/B/C" with no "A/B", the message falls through to the
    // list of roots, even when "A" exists.
    if (Object* parent = runtime_->Find(path.substr(0, slash))) {
      for (std::size_t i = 0; i < parent->ChildCount(); ++i)
        AppendQuoted(known, parent->Child(i).Name());
      throw std::runtime_error(
          "no child named \"" + std::string(path.substr(slash + 1)) + "\" under \"" +
          parent->Path() + "\" (children: " + (known.empty() ? std::string("none") : known) + ")");
    }
  }
  for (std::size_t i = 0; i < runtime_->RootCount(); ++i)
    AppendQuoted(known, runtime_->Root(i).Name());
  throw std::runtime_error("nothing at \"" + std::string(path) +
                           "\" (roots: " + (known.empty() ? std::string("none") : known) + ")");
}

std::string HeadlessDriver::TextOf(std::string_view path) const {
  Object& o = Get(path);
  if (const Text* text = o.GetText()) return text->text;
  throw std::runtime_error(Quoted(o.Path()) + " has no Text");
}

// Multiplies from the object up to its root, its own group included. Groups of 0.5 and 0.5 give
// 0.25; a disabled group counts as 1. The alpha of image and text colors is not part of the
// result.
float HeadlessDriver::AlphaOf(std::string_view path) const {
  float alpha = 1;
  for (const Object* o = &Get(path); o; o = o->Parent())
    if (const CanvasGroup* g = o->GetCanvasGroup(); g && g->enabled) alpha *= g->alpha;
  return alpha;
}

Vector3 HeadlessDriver::WorldPositionOf(std::string_view path) const {
  return Get(path).Rect().WorldPosition();
}

platform::Rect HeadlessDriver::RectOf(std::string_view path) const {
  return Get(path).Rect().WorldRect();
}

std::string HeadlessDriver::AnimatorStateOf(std::string_view path) const {
  Object& o = Get(path);
  if (const Animator* a = o.GetComponent<Animator>()) return std::string(a->CurrentState());
  throw std::runtime_error(Quoted(o.Path()) + " has no Animator");
}

bool HeadlessDriver::IsTappable(std::string_view path, std::string* why) const {
  return runtime_->TapPointOf(path, why).has_value();
}

std::string HeadlessDriver::Dump() const {
  // Brings the layout up to date first, so that changes made since the last frame are in the dump.
  runtime_->EnsureLayout();
  const PixelSize size = screen_.Size();
  return DumpTree(*runtime_, {static_cast<float>(size.width), static_cast<float>(size.height)});
}

bool HeadlessDriver::Tap(std::string_view path) {
  // Cleared first, so that a message from an earlier failed call does not remain after this one.
  error_.clear();
  const std::optional<Vector2> point = runtime_->TapPointOf(path, &error_);
  if (!point) return false;
  TapAt(*point);
  return true;
}

// Does not check what lies at the point, and leaves error_ as it was.
void HeadlessDriver::TapAt(Vector2 canvasPoint) {
  runtime_->Tap(canvasPoint);
  Step();
}

bool HeadlessDriver::Drag(std::string_view path, Vector2 to, float seconds) {
  error_.clear();
  // The start point is worked out once, before the press, and does not follow the object if it
  // moves during the drag.
  const std::optional<Vector2> point = runtime_->TapPointOf(path, &error_);
  if (!point) return false;
  Drag(*point, to, seconds);
  return true;
}

void HeadlessDriver::Drag(Vector2 from, Vector2 to, float seconds) {
  // The default 0.25 s gives 15 moves. The frame is then `seconds` / `moves`, so the moves fill
  // the time exactly: 0.02 s becomes one move of 0.02 s, not of 1/60. The press and release frames
  // come on top.
  const int moves = std::max(1, static_cast<int>(std::lround(std::max(0.0f, seconds) / FRAME)));
  const float frame = std::max(0.0f, seconds) / static_cast<float>(moves);
  runtime_->PointerDown(from);
  Step();
  for (int k = 1; k <= moves; ++k) {
    // Counting from 1 means the first move already leaves `from`, and k == moves ends at `to`.
    runtime_->PointerMove(StepAlong(from, to, k, moves));
    Step(frame);
  }
  runtime_->PointerUp(to);
  Step();
}

void HeadlessDriver::PressKey(std::string name) {
  PressKey(KeyEvent{std::move(name)});
}

void HeadlessDriver::PressKey(KeyEvent key) {
  // Whatever the caller set in `down` and `repeat` is overwritten. Press and release both reach
  // the runtime before the single frame that follows.
  key.down = true;
  key.repeat = false;
  runtime_->Key(key);
  key.down = false;
  runtime_->Key(std::move(key));
  Step();
}

}  // namespace platform
