/*
 * Drives a dialog through showing, hiding, disabling and destruction, and checks its position, its
 * alpha and the state of its animators. Showing acts at once, while hiding first lets the parts
 * play and then parks the dialog off to the side with alpha 0. That park is a delayed call, so
 * many tests run time to just before and just after it is due. Showing again or destroying the
 * dialog in between has to cancel it.
 */
#include "ui/modal.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/animator.h"
#include "platform/ui.h"
#include "tests/common/fixture.h"

namespace {

using platform::Animator;
using platform::AnimatorController;
using platform::Object;

// What the dialog's two parts play: a fade in on "Show", out on "Hide".
std::shared_ptr<const AnimatorController> PartController() {
  AnimatorController c;
  c.states.push_back({"Hidden", {}, false, {}});
  c.states.push_back({"Shown", {}, false, {}});
  // The empty source name matches whatever state the part is in, so either trigger works from both
  // states.
  c.transitions.push_back({"", "Shown", "Show"});
  c.transitions.push_back({"", "Hidden", "Hide"});
  return platform::MakeController(std::move(c));
}

// A highlight inside the dialog: in "PieceHighlight" nothing uses "Show", so a set "Show" waits.
std::shared_ptr<const AnimatorController> PieceController() {
  AnimatorController c;
  c.states.push_back({"PieceNoHighlight", {}, false, {}});
  c.states.push_back({"PieceHighlight", {}, false, {}});
  // No transition leads into this state. The controller therefore knows the triggers "Show" and
  // "Hide", yet nothing uses them up once they are set.
  c.states.push_back({"Intro", {}, false, {}});
  c.transitions.push_back({"PieceNoHighlight", "PieceHighlight", "Highlight"});
  c.transitions.push_back({"Intro", "PieceNoHighlight", "Show"});
  c.transitions.push_back({"Intro", "PieceNoHighlight", "Hide"});
  return platform::MakeController(std::move(c));
}

class Modals : public kolumo_test::KolumoTest {
 protected:
  // Screen { Below (a tap target), Dialog { Frame { Background }, Content { Piece } } }
  void Build(bool withParts) {
    Object& screen = Driver().GetRuntime().CreateRoot("Screen");
    screen.Rect().SetStretch(true);
    Object& below = screen.CreateChild("Below");
    below.Rect().SetSize(400, 400);
    below.AddComponent<platform::Image>();

    Object& dialog = screen.CreateChild("Dialog");
    // The y and z differ from zero so that a test can tell whether parking and showing leave them
    // alone.
    dialog.Rect().SetLocalPosition(platform::Vector3{0, -20, 2});
    dialog.Rect().SetSize(1080, 1000);
    dialog.AddComponent<platform::Image>();
    dialog.AddComponent<platform::CanvasGroup>();
    modal = &dialog.AddComponent<Modal>();
    if (withParts) {
      // This animator and the one on Content are not handed to the modal, which has to find them
      // among its children. Only the piece is listed in its animators.
      background = &dialog.CreateChild("Frame").CreateChild("Background").AddComponent<Animator>();
      background->controller = PartController();
      Object& content = dialog.CreateChild("Content");
      content_ = &content.AddComponent<Animator>();
      content_->controller = PartController();
      piece = &content.CreateChild("Piece").AddComponent<Animator>();
      piece->controller = PieceController();
      modal->animators.push_back(piece);
    }
    // One frame lets the components start before a test uses them.
    Driver().Step();
  }
  float X() const { return modal->GetObject().Rect().WorldPosition().x; }
  float Alpha() const { return modal->canvas->alpha; }

  Modal* modal = nullptr;
  Animator* background = nullptr;
  Animator* content_ = nullptr;
  Animator* piece = nullptr;
};

TEST_F(Modals, ShowMovesInAtOnceAndStartsBothParts) {
  Build(true);
  // Parks the dialog first, so the checks below can only pass if Show moves it back and restores
  // its alpha.
  modal->Off();
  modal->Show();
  EXPECT_FLOAT_EQ(X(), 0);
  EXPECT_EQ(Alpha(), 1);
  // No frame has run since Show, so the triggers are still waiting; the next Step uses them up.
  EXPECT_TRUE(background->IsTriggerSet("Show"));
  EXPECT_TRUE(content_->IsTriggerSet("Show"));
  Driver().Step();
  EXPECT_EQ(background->CurrentState(), "Shown");
  EXPECT_EQ(content_->CurrentState(), "Shown");
}

TEST_F(Modals, HideParksAfterTheTransitionWithItsControllersReset) {
  Build(true);
  modal->Show();
  piece->SetTrigger("Highlight");
  Driver().Step();
  // Leaves two triggers set that no transition out of "PieceHighlight" can use. Only the reset at
  // the park clears them, which the last checks rely on.
  piece->SetTrigger("Show");
  piece->SetTrigger("Hide");
  ASSERT_EQ(piece->CurrentState(), "PieceHighlight");

  modal->Hide();
  Driver().Run(0.1f);
  EXPECT_EQ(Alpha(), 1) << "stays while the parts play";
  EXPECT_FLOAT_EQ(X(), 0);
  EXPECT_EQ(background->CurrentState(), "Hidden");
  EXPECT_EQ(content_->CurrentState(), "Hidden");
  EXPECT_TRUE(modal->IsHiding());

  // Now 0.16 seconds after the hide. The default transition ends between this point and the 0.1
  // seconds checked before.
  Driver().Run(0.06f);
  EXPECT_EQ(Alpha(), 0);
  EXPECT_FLOAT_EQ(X(), Modal::PARKED_X);
  EXPECT_FLOAT_EQ(modal->GetObject().Rect().WorldPosition().y, -20) << "y stays";
  EXPECT_FLOAT_EQ(modal->GetObject().Rect().WorldPosition().z, 2) << "z stays";
  // The reset puts the animator back in the first state of its controller, although no transition
  // leads there from "PieceHighlight".
  EXPECT_EQ(piece->CurrentState(), "PieceNoHighlight");
  EXPECT_FALSE(piece->IsTriggerSet("Show"));
  EXPECT_FALSE(piece->IsTriggerSet("Hide"));
  EXPECT_FALSE(modal->IsHiding());
}

TEST_F(Modals, AModalWithoutPartsStillMovesAndFades) {
  Build(false);
  modal->Show();
  EXPECT_FLOAT_EQ(X(), 0);
  modal->Hide();
  Driver().Run(0.2f);
  EXPECT_EQ(Alpha(), 0);
  EXPECT_FLOAT_EQ(X(), Modal::PARKED_X);
  modal->Show();
  EXPECT_EQ(Alpha(), 1);
  EXPECT_FLOAT_EQ(X(), 0);
}

TEST_F(Modals, AListedControllerDestroyedBeforeTheParkIsSkipped) {
  Build(true);
  modal->Show();
  piece->GetObject().Destroy();
  Driver().Step();  // freed at the end of this frame
  // The entry stays in the list but reads as null once its object is gone, so the park can step
  // over it.
  EXPECT_EQ(modal->animators.at(0).Get(), nullptr);
  modal->Hide();
  Driver().Run(0.2f);
  EXPECT_EQ(Alpha(), 0) << "parked all the same";
  EXPECT_FLOAT_EQ(X(), Modal::PARKED_X);
}

TEST_F(Modals, TheTransitionLengthIsPerInstance) {
  Build(false);
  modal->transitionLength = 0.5f;
  modal->Show();
  modal->Hide();
  // Runs to 0.4 seconds, short of the 0.5 set above. The next run reaches 0.55 and passes it.
  Driver().Run(0.4f);
  EXPECT_EQ(Alpha(), 1);
  Driver().Run(0.15f);
  EXPECT_EQ(Alpha(), 0);
}

TEST_F(Modals, ReopeningWhileHidingCancelsThePendingPark) {
  Build(true);
  modal->Show();
  modal->Hide();
  Driver().Run(0.05f);
  modal->Show();
  EXPECT_FALSE(modal->IsHiding());
  Driver().Run(0.5f);
  EXPECT_EQ(Alpha(), 1) << "a quickly reopened dialog stays open";
  EXPECT_FLOAT_EQ(X(), 0);

  // A later hide parks a full transition after itself, not when the cancelled one was due.
  modal->Hide();
  Driver().Run(0.05f);
  modal->Show();
  Driver().Run(0.05f);
  modal->Hide();
  // Counting from the first hide, the second came at 0.1 seconds and this run ends at 0.2. The
  // first park would have been due by 0.16, and the second is due before 0.26.
  Driver().Run(0.1f);
  EXPECT_EQ(Alpha(), 1) << "the first hide's park was cancelled";
  Driver().Run(0.06f);
  EXPECT_EQ(Alpha(), 0);
  EXPECT_FLOAT_EQ(X(), Modal::PARKED_X);
}

TEST_F(Modals, ADialogDestroyedWhileHidingIsNeverParked) {
  Build(true);
  modal->Show();
  modal->Hide();
  modal->GetObject().Destroy();
  Driver().Run(0.3f);  // the pending park of a destroyed dialog does not run
  // Destroying the dialog must also take its delayed call out of the runtime, not just make it do
  // nothing.
  EXPECT_EQ(Driver().GetRuntime().PendingCalls(), 0u);
}

TEST_F(Modals, ADialogCentredByItsAnchorsShowsCentredAndParksFarRightOfThat) {
  Object& screen = Driver().GetRuntime().CreateRoot("Screen");
  screen.Rect().SetStretch(true);  // the canvas: 1080 wide
  Object& dialog = screen.CreateChild("Dialog");
  dialog.Rect().SetAnchor({0.5f, 0.5f});
  dialog.Rect().SetPivot({0.5f, 0.5f});
  dialog.Rect().SetSize(900, 600);
  Modal& centred = dialog.AddComponent<Modal>();
  Driver().Step();
  const float home = dialog.Rect().WorldPosition().x;
  // Centring 900 units on a canvas 1080 wide leaves (1080 - 900) / 2 = 90 on each side.
  ASSERT_FLOAT_EQ(home, 90);

  centred.Hide();
  Driver().Run(0.2f);
  EXPECT_FLOAT_EQ(dialog.Rect().WorldPosition().x, home + Modal::PARKED_X);
  centred.Show();
  EXPECT_FLOAT_EQ(dialog.Rect().WorldPosition().x, home);
  // For an anchored dialog the local position counts from the anchor, so shown means local x 0,
  // not world x 0.
  EXPECT_FLOAT_EQ(dialog.Rect().LocalPosition().x, 0);
}

TEST_F(Modals, APlainRectangleUnderAMovedParentGoesToWorldXZero) {
  Object& panel = Driver().GetRuntime().CreateRoot("Panel");
  panel.Rect().SetLocalPosition(platform::Vector3{200, 0, 0});
  Object& dialog = panel.CreateChild("Dialog");
  dialog.Rect().SetSize(300, 300);
  Modal& plain = dialog.AddComponent<Modal>();
  // Called before any frame has run, so Show must work on a modal that has not started yet. World
  // x 0 means a local x of -200 under this parent.
  plain.Show();
  EXPECT_FLOAT_EQ(dialog.Rect().WorldPosition().x, 0);
  plain.Off();
  EXPECT_FLOAT_EQ(dialog.Rect().WorldPosition().x, Modal::PARKED_X);
}

TEST_F(Modals, DisableLetsTapsThroughWhileStayingInteractable) {
  Build(false);
  modal->Show();
  // Only blocksRaycasts changes. The dialog still lies over Below, but taps now pass through it.
  modal->Disable();
  EXPECT_TRUE(modal->canvas->interactable);
  EXPECT_FALSE(modal->canvas->blocksRaycasts);
  EXPECT_TRUE(Driver().IsTappable("Screen/Below"));

  modal->Enable();
  EXPECT_TRUE(modal->canvas->interactable);
  EXPECT_TRUE(modal->canvas->blocksRaycasts);
  std::string why;
  EXPECT_FALSE(Driver().IsTappable("Screen/Below", &why)) << "the dialog covers it";
}

}  // namespace
