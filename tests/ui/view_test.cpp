/*
 * Checks a view that can be shown, hidden, enabled and disabled as a whole, and whose sections are
 * switched by key. Hiding the whole view moves it aside and makes it transparent while its object
 * stays active, whereas hiding a section deactivates that section's object. The calls return the
 * view, so they can be chained. The view fills in its canvas group and rectangle when it starts,
 * so the setup runs one frame before the tests read them.
 */
#include "ui/view.h"

#include <gtest/gtest.h>

#include "platform/ui.h"
#include "tests/common/fixture.h"
#include "ui/modal.h"

namespace {

using App::Views::Section;
using App::Views::View;
using platform::Object;

// Counts its frames, to show that a hidden view keeps running.
struct FrameCounter : platform::Component {
  void Update() override { ++frames; }
  int frames = 0;
};

class Views : public kolumo_test::KolumoTest {
 protected:
  void SetUp() override {
    Object& screen = Driver().GetRuntime().CreateRoot("Screen");
    // The screen's y of -300 and the layer's z of 4 give a world position whose y and z a test can
    // see being kept.
    screen.Rect().SetLocalPosition(platform::Vector3{0, -300, 0});
    Object& layer = screen.CreateChild("Layer");
    layer.Rect().SetLocalPosition(platform::Vector3{0, 0, 4});
    layer.Rect().SetSize(1080, 1000);
    layer.AddComponent<platform::CanvasGroup>();
    view = &layer.AddComponent<View>();
    counter = &layer.CreateChild("Ticker").AddComponent<FrameCounter>();
    for (const char* name : {"Basic", "Advanced"})
      view->Sections[name] = &layer.CreateChild(name).AddComponent<Section>();
    // A key that is present but has no section, which the view must treat like a key it does not
    // know.
    view->Sections["Nothing"] = nullptr;
    Driver().Step();
  }
  platform::Vector3 World() const { return view->GetObject().Rect().WorldPosition(); }

  View* view = nullptr;
  FrameCounter* counter = nullptr;
};

TEST_F(Views, StartTakesTheGroupAndRectangleOfTheViewsObject) {
  EXPECT_EQ(view->canvas, view->GetObject().GetCanvasGroup());
  EXPECT_EQ(view->rectTransform, &view->GetObject().Rect());
}

TEST_F(Views, SectionsSwitchByKeyAndUnknownKeysChangeNothing) {
  Object& advanced = *Driver().Find("Screen/Layer/Advanced");
  EXPECT_EQ(&view->Hide("Advanced"), view);
  EXPECT_FALSE(advanced.ActiveSelf());
  EXPECT_TRUE(Driver().Find("Screen/Layer/Basic")->ActiveSelf());

  for (const char* key : {"Missing", "Nothing", ""}) {
    SCOPED_TRACE(key);
    EXPECT_EQ(&view->Show(key), view) << "still returns the view";
    EXPECT_EQ(&view->Hide(key), view);
  }
  EXPECT_FALSE(advanced.ActiveSelf()) << "nothing else changed";
  EXPECT_TRUE(Driver().Find("Screen/Layer/Basic")->ActiveSelf());
  // A section key that finds nothing must not end up hiding the view itself.
  EXPECT_EQ(view->canvas->alpha, 1);

  view->Show("Advanced");
  EXPECT_TRUE(advanced.ActiveSelf());
  EXPECT_EQ(Driver().Log().Lines().size(), 0u) << "nothing reaches the log either";
}

TEST_F(Views, ASectionDestroyedBeforeTheViewIsSkipped) {
  Object& basic = *Driver().Find("Screen/Layer/Basic");
  basic.Destroy();
  Driver().Step();  // the section's memory is freed at the end of this frame
  // The key stays in the map after its section is destroyed, but the entry reads as null.
  EXPECT_EQ(view->Sections.at("Basic").Get(), nullptr);
  EXPECT_EQ(&view->Show("Basic").Hide("Basic"), view)
      << "nothing to show, and no freed memory read";
  view->Hide("Advanced");
  EXPECT_FALSE(Driver().Find("Screen/Layer/Advanced")->ActiveSelf()) << "the others still switch";
}

TEST_F(Views, AViewWithoutSectionsIgnoresEveryKey) {
  Object& bare = Driver().GetRuntime().CreateRoot("Bare");
  View& empty = bare.AddComponent<View>();
  // Runs before the first frame, when the view has not yet been given its canvas group.
  EXPECT_EQ(&empty.Show("Any").Hide("Any"), &empty);
  Driver().Step();
  EXPECT_NE(bare.GetCanvasGroup(), nullptr) << "a view without a group gets one at its start";
  EXPECT_EQ(empty.canvas, bare.GetCanvasGroup());
}

TEST_F(Views, HidingParksTheViewTransparentAndItKeepsRunning) {
  const int before = counter->frames;
  EXPECT_EQ(&view->Hide(), view);
  Driver().Run(0.5f);

  EXPECT_EQ(view->canvas->alpha, 0);
  EXPECT_FLOAT_EQ(World().x, View::PARKED_X);
  EXPECT_FLOAT_EQ(World().y, -300) << "y stays";
  EXPECT_FLOAT_EQ(World().z, 4) << "z stays";
  // Compares with the count taken before the hide, so the frame from the setup does not help it
  // pass.
  EXPECT_GT(counter->frames, before + 20) << "a hidden view is not deactivated";

  view->Show();
  EXPECT_EQ(view->canvas->alpha, 1);
  EXPECT_FLOAT_EQ(World().x, 0);
  EXPECT_FLOAT_EQ(World().y, -300);
}

TEST_F(Views, ShowingADisabledViewLeavesItVisibleButNotInteractable) {
  view->Disable();
  EXPECT_FALSE(view->canvas->interactable);
  // Disable uses the same parked place as Hide, but clears interactable where Hide clears alpha.
  EXPECT_FLOAT_EQ(World().x, View::PARKED_X);
  EXPECT_EQ(view->canvas->alpha, 1) << "disabling does not fade";

  view->Show();
  EXPECT_FLOAT_EQ(World().x, 0);
  EXPECT_EQ(view->canvas->alpha, 1);
  // Show restores the position and the alpha only; taking input again needs Enable.
  EXPECT_FALSE(view->canvas->interactable);

  // Both pairs of calls move the view, so the last one decides where it stands. Alpha follows only
  // Show and Hide, and interactable only Enable and Disable, so here the view ends in place,
  // interactable and transparent.
  view->Hide().Enable();
  EXPECT_TRUE(view->canvas->interactable);
  EXPECT_FLOAT_EQ(World().x, 0) << "enabling brings it back";
  EXPECT_EQ(view->canvas->alpha, 0) << "but does not show it";
}

}  // namespace
