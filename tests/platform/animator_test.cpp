#include "platform/animator.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/headless_driver.h"
#include "platform/ui.h"

namespace {

using platform::AnimatedProperty;
using platform::Animator;
using platform::Object;

// The look of a slot: shown and hidden by triggers, reset by Play("PieceNoHighlight").
std::shared_ptr<const platform::AnimatorController> SlotController() {
  platform::AnimatorController c;
  platform::AnimationState idle{"PieceNoHighlight", {}, false, {}};
  idle.tracks.push_back({"", AnimatedProperty::GroupAlpha, {1}, {1}, false, 0, 0});
  platform::AnimationState show{"Highlight", {}, false, {}};
  show.tracks.push_back({"", AnimatedProperty::GroupAlpha, {1}, {0.5f}, false, 0, 1.0f});
  platform::AnimationState hide{"Unhighlight", {}, false, "PieceNoHighlight"};
  hide.tracks.push_back({"", AnimatedProperty::GroupAlpha, {0}, {1}, true, 0, 0.5f});
  c.states = {idle, show, hide};
  c.transitions = {{"PieceNoHighlight", "Highlight", "Show"}, {"Highlight", "Unhighlight", "Hide"}};
  return platform::MakeController(std::move(c));
}

class AnimatorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Object& slot = driver.GetRuntime().CreateRoot("Slot");
    group = &slot.AddComponent<platform::CanvasGroup>();
    animator = &slot.AddComponent<Animator>();
    animator->controller = SlotController();
    driver.Step();
  }
  platform::HeadlessDriver driver;
  platform::CanvasGroup* group = nullptr;
  Animator* animator = nullptr;
};

TEST_F(AnimatorTest, ATriggerIsConsumedByTheTransitionThatUsesIt) {
  EXPECT_EQ(animator->CurrentState(), "PieceNoHighlight");
  animator->SetTrigger("Show");
  EXPECT_TRUE(animator->IsTriggerSet("Show"));
  driver.Step(0.5f);
  EXPECT_EQ(animator->CurrentState(), "Highlight");
  EXPECT_FALSE(animator->IsTriggerSet("Show"));
  EXPECT_FLOAT_EQ(group->alpha, 0.75f);  // halfway through a 1 s tween from 1 to 0.5
  driver.Step(0.5f);
  EXPECT_FLOAT_EQ(group->alpha, 0.5f);
  EXPECT_FALSE(animator->IsMoving());
}

TEST_F(AnimatorTest, ATriggerNoTransitionOfTheStateUsesStaysSetUntilResetOrTaken) {
  animator->SetTrigger("Hide");  // nothing leaves PieceNoHighlight on Hide
  driver.Step();
  EXPECT_EQ(animator->CurrentState(), "PieceNoHighlight");
  EXPECT_TRUE(animator->IsTriggerSet("Hide"));

  animator->SetTrigger("Show");
  driver.Step();  // Show is taken...
  EXPECT_EQ(animator->CurrentState(), "Highlight");
  driver.Step();  // ...and the pending Hide right after it
  EXPECT_EQ(animator->CurrentState(), "Unhighlight");

  animator->Play("PieceNoHighlight");
  animator->SetTrigger("Hide");
  animator->ResetTrigger("Hide");
  animator->SetTrigger("Show");
  animator->ResetTrigger("Show");
  driver.Step();
  EXPECT_EQ(animator->CurrentState(), "PieceNoHighlight");
  EXPECT_FALSE(animator->IsTriggerSet("Hide"));
}

TEST_F(AnimatorTest, PlayStartsAStateFromItsBeginningAndAppliesItAtOnce) {
  animator->SetTrigger("Show");
  driver.Run(0.6f);
  ASSERT_LT(group->alpha, 0.8f);

  animator->Play("Highlight");
  EXPECT_EQ(animator->StateTime(), 0.0f);
  EXPECT_FLOAT_EQ(group->alpha, 1.0f);
  EXPECT_TRUE(animator->IsMoving());
}

TEST_F(AnimatorTest, AStateThatEndsMovesOnToItsNextStateAndCanStartFromTheCurrentValue) {
  animator->SetTrigger("Show");
  driver.Run(1.0f);
  animator->SetTrigger("Hide");
  driver.Step(0.25f);  // from the current 0.5 towards 1 over 0.5 s
  EXPECT_EQ(animator->CurrentState(), "Unhighlight");
  EXPECT_NEAR(group->alpha, 0.75f, 1e-5);
  driver.Step(0.25f);
  EXPECT_EQ(animator->CurrentState(), "PieceNoHighlight");
  EXPECT_FLOAT_EQ(group->alpha, 1.0f);
}

TEST_F(AnimatorTest, AnimatorsOfInactiveObjectsOrDisabledAnimatorsDoNotAdvance) {
  animator->SetTrigger("Show");
  animator->GetObject().SetActive(false);
  driver.Run(2.0f);
  EXPECT_EQ(animator->CurrentState(), "PieceNoHighlight");
  EXPECT_TRUE(animator->IsTriggerSet("Show"));

  animator->GetObject().SetActive(true);
  animator->enabled = false;
  driver.Run(2.0f);
  EXPECT_EQ(animator->CurrentState(), "PieceNoHighlight");
  animator->enabled = true;
  driver.Step();
  EXPECT_EQ(animator->CurrentState(), "Highlight");
}

TEST_F(AnimatorTest, UnknownTriggersAndStatesAreLoggedAndIgnored) {
  animator->SetTrigger("Nope");
  animator->Play("Nowhere");
  EXPECT_EQ(animator->CurrentState(), "PieceNoHighlight");
  EXPECT_EQ(driver.Log().Count("\"Nope\""), 1);
  EXPECT_EQ(driver.Log().Count("\"Nowhere\""), 1);
}

TEST_F(AnimatorTest, ReplacingTheControllerOfAStartedAnimatorStartsTheNewOneAfresh) {
  // A one-state controller with two tracks and no triggers, replacing the slot's three states.
  platform::AnimatorController small;
  platform::AnimationState fade{"Fade", {}, false, {}};
  fade.tracks.push_back({"", AnimatedProperty::GroupAlpha, {1}, {0}, false, 0, 1.0f});
  fade.tracks.push_back({"", AnimatedProperty::Scale, {1, 1}, {2, 2}, false, 0, 1.0f});
  small.states = {fade};
  const auto smaller = platform::MakeController(std::move(small));

  struct Case {
    const char* before;  // the slot's state when the controller is replaced, moving or at rest
    bool trigger;        // a trigger of the old controller is pending
  };
  for (const Case& c :
       {Case{"Unhighlight", false}, Case{"Highlight", true}, Case{"PieceNoHighlight", false}}) {
    animator->controller = SlotController();
    animator->Play(c.before);
    if (c.trigger) animator->SetTrigger("Hide");
    driver.Step(c.trigger ? 0.0f : 2.0f);  // at rest unless a trigger waits
    animator->controller = smaller;
    EXPECT_EQ(animator->CurrentState(), "") << c.before;
    EXPECT_FALSE(animator->IsTriggerSet("Hide"));
    driver.Step(0.5f);  // enters "Fade" and plays that frame of it
    EXPECT_EQ(animator->CurrentState(), "Fade") << c.before;
    EXPECT_FLOAT_EQ(group->alpha, 0.5f) << c.before;
    EXPECT_FLOAT_EQ(animator->GetObject().Rect().LocalScale().x, 1.5f) << c.before;
  }

  // Triggers set after the change belong to the new controller and are kept.
  animator->controller = SlotController();
  animator->SetTrigger("Show");
  driver.Step();
  EXPECT_EQ(animator->CurrentState(), "Highlight");
}

TEST(AnimatorController, ABrokenControllerFailsLoudlyWhenItIsMade) {
  platform::AnimatorController c;
  c.states = {{"A", {}, false, {}}};
  c.transitions = {{"A", "B", "Go"}};
  EXPECT_THROW(platform::MakeController(c), std::invalid_argument);
  c.transitions.clear();
  c.states[0].next = "Missing";
  EXPECT_THROW(platform::MakeController(c), std::invalid_argument);
}

TEST(AnimatorController, TweensColorPositionAndScaleOfChildrenWithEasing) {
  platform::HeadlessDriver driver;
  Object& root = driver.GetRuntime().CreateRoot("Root");
  Object& piece = root.CreateChild("Piece");
  auto& image = piece.AddComponent<platform::Image>();
  platform::AnimatorController c;
  platform::AnimationState pop{"Pop", {}, false, {}};
  pop.tracks.push_back(
      {"Piece", AnimatedProperty::ImageColor, {0, 0, 0, 0}, {1, 0.5f, 0, 1}, false, 0, 1});
  pop.tracks.push_back({"Piece",
                        AnimatedProperty::LocalPosition,
                        {0, 100},
                        {0, 0},
                        false,
                        0,
                        1,
                        platform::Ease::OutQuad});
  pop.tracks.push_back({"Piece", AnimatedProperty::Scale, {0, 0}, {1, 1}, false, 0.5f, 0.5f});
  c.states = {pop};
  auto& animator = root.AddComponent<Animator>();
  animator.controller = platform::MakeController(c);
  driver.Step();
  driver.Step(0.5f);
  EXPECT_EQ(image.color, (platform::Color{0.5f, 0.25f, 0, 0.5f}));
  EXPECT_FLOAT_EQ(piece.Rect().LocalPosition().y, 25);  // out-quad: 3/4 of the way at half time
  EXPECT_FLOAT_EQ(piece.Rect().LocalScale().x, 0);      // its tween has not begun
  driver.Step(0.25f);
  EXPECT_FLOAT_EQ(piece.Rect().LocalScale().x, 0.5f);
}

// A child it animates can be destroyed while the tween runs (a piece taken off the board): the
// animator stops writing to it, and animates a new child of that name once there is one.
TEST(AnimatorController, ADestroyedTargetIsLookedUpAgainInsteadOfWrittenTo) {
  platform::HeadlessDriver driver;
  Object& root = driver.GetRuntime().CreateRoot("Root");
  root.CreateChild("Piece");
  platform::AnimatorController c;
  platform::AnimationState grow{"Grow", {}, true, {}};
  grow.tracks.push_back({"Piece", AnimatedProperty::Scale, {0, 0}, {1, 1}, false, 0, 1});
  c.states = {grow};
  auto& animator = root.AddComponent<Animator>();
  animator.controller = platform::MakeController(c);
  driver.Step();
  driver.Step(0.25f);

  root.FindChild("Piece")->Destroy();
  driver.Step(0.25f);  // under the address sanitizer, a write to the freed child fails here
  driver.Step(0.25f);
  Object& again = root.CreateChild("Piece");
  driver.Step(0.25f);
  EXPECT_FLOAT_EQ(again.Rect().LocalScale().x, 0.0f);  // the loop is back at its start
  driver.Step(0.5f);
  EXPECT_FLOAT_EQ(again.Rect().LocalScale().x, 0.5f);
}

// A controller must be finished (MakeController) before use; an unfinished one animates nothing
// rather than indexing tables it does not have.
TEST(AnimatorController, AnUnfinishedControllerAnimatesNothing) {
  platform::HeadlessDriver driver;
  Object& root = driver.GetRuntime().CreateRoot("Root");
  auto& group = root.AddComponent<platform::CanvasGroup>();
  platform::AnimatorController c;
  platform::AnimationState fade{"Fade", {}, false, {}};
  fade.tracks.push_back({"", AnimatedProperty::GroupAlpha, {1}, {0}, false, 0, 1});
  c.states = {fade};
  auto& animator = root.AddComponent<Animator>();
  animator.controller = std::make_shared<const platform::AnimatorController>(c);
  driver.Step();
  driver.Step(0.5f);
  animator.Play("Fade");
  driver.Step(0.5f);
  EXPECT_FLOAT_EQ(group.alpha, 1.0f);
  EXPECT_EQ(animator.CurrentState(), "");
}

// Finishing a controller twice gives the same track tables as finishing it once.
TEST(AnimatorController, FinishingAgainKeepsTheTrackOffsets) {
  platform::AnimatorController c;
  platform::AnimationState a{"A", {}, false, {}};
  a.tracks.push_back({"", AnimatedProperty::GroupAlpha, {1}, {0}, false, 0, 1});
  a.tracks.push_back({"", AnimatedProperty::GroupAlpha, {1}, {0}, false, 0, 1});
  platform::AnimationState b{"B", {}, false, {}};
  b.tracks.push_back({"", AnimatedProperty::GroupAlpha, {1}, {0}, false, 0, 1});
  c.states = {a, b};
  std::string error;
  ASSERT_TRUE(c.Finish(error));
  ASSERT_TRUE(c.Finish(error));
  EXPECT_EQ(c.TrackTotal(), 3u);
  EXPECT_EQ(c.TrackOffset(1), 2u);
}

}  // namespace
