/*
 * Checks three small layout components by building rectangles, running a refresh or a frame, and
 * comparing sizes and positions. The first sets a rectangle's height from its object's children,
 * on request or every frame. The second makes a rectangle's width equal its height, and the third
 * centres one rectangle vertically on another. They act on rectangles assigned through pointers,
 * so a test has to set those before the first refresh or frame.
 */
#include "ui/layout_helpers.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "platform/prefab.h"
#include "tests/common/fixture.h"

namespace {

using Engine::RectHeightFromChildrenHeight;
using Engine::RectWidthFromRectHeight;
using Engine::UI::VerticalCenterElement;
using platform::Object;
using platform::Vector2;

class LayoutHelpers : public kolumo_test::KolumoTest {
 protected:
  // Builds a root with one row per height and a sizer that has no mode chosen yet, so each test
  // sets its own flags. The column starts 10 high, which none of the expected results equal, so an
  // untouched height can be told from a computed one.
  RectHeightFromChildrenHeight& Column(std::vector<float> heights) {
    Object& column = Driver().GetRuntime().CreateRoot("Column");
    column.Rect().SetSize(200, 10);
    for (float h : heights)
      column.CreateChild("Row").Rect().SetSize(80, h);
    auto& sizer = column.AddComponent<RectHeightFromChildrenHeight>();
    sizer.rectTransform = &column.Rect();
    return sizer;
  }
};

TEST_F(LayoutHelpers, HeightFromTheTallestChildOrTheSumOfThem) {
  struct Case {
    const char* what;
    bool byMax;
    bool bySum;
    std::optional<float> height;  // nullopt: nothing changes
  };
  const Case cases[] = {
      {"tallest", true, false, 60.0f},
      {"sum", false, true, 150.0f},
      {"both: the tallest wins", true, true, 60.0f},
      {"neither", false, false, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto& sizer = Column({40, 60, 50});
    sizer.byMaxChildHeight = true;
    sizer.Refresh();  // an earlier height, which "neither" must keep
    ASSERT_FLOAT_EQ(sizer.Height(), 60);
    // Changes the rectangle without telling the sizer. A refresh with no mode must then leave 7 in
    // the rectangle while Height() still reports the 60 from before.
    sizer.rectTransform->SetSize(200, 7);

    sizer.byMaxChildHeight = c.byMax;
    sizer.bySumChildHeight = c.bySum;
    sizer.Refresh();

    const Vector2 size = sizer.rectTransform->RequestedSize();
    EXPECT_FLOAT_EQ(size.x, 200) << "the width stays";
    EXPECT_FLOAT_EQ(size.y, c.height.value_or(7));
    EXPECT_FLOAT_EQ(sizer.Height(), c.height.value_or(60));
    // Removes this case's column, so the next pass starts with a single root of that name.
    sizer.GetObject().Destroy();
  }
}

TEST_F(LayoutHelpers, WithoutChildrenTheHeightBecomesZero) {
  for (bool byMax : {false, true}) {
    SCOPED_TRACE(byMax ? "tallest" : "sum");
    auto& sizer = Column({});
    sizer.byMaxChildHeight = byMax;
    sizer.bySumChildHeight = !byMax;
    // The column was 10 high, so a zero shows that the refresh wrote a height and did not just
    // skip an empty list.
    sizer.Refresh();
    EXPECT_FLOAT_EQ(sizer.rectTransform->Height(), 0);
    EXPECT_FLOAT_EQ(sizer.Height(), 0);
    sizer.GetObject().Destroy();
  }
}

TEST_F(LayoutHelpers, AutoRefreshFollowsNewChildrenEveryFrame) {
  auto& sizer = Column({40});
  sizer.bySumChildHeight = true;
  Driver().Step();
  EXPECT_FLOAT_EQ(sizer.rectTransform->Height(), 10) << "no refresh without autoRefresh";

  sizer.autoRefresh = true;
  Driver().Step();
  EXPECT_FLOAT_EQ(sizer.rectTransform->Height(), 40);
  sizer.GetObject().CreateChild("Row").Rect().SetSize(80, 25);
  Driver().Step();
  // The rows now add up to 40 + 25 = 65.
  EXPECT_FLOAT_EQ(sizer.rectTransform->Height(), 65);
}

TEST_F(LayoutHelpers, TheResizedRectangleNeedNotBeTheComponentsOwn) {
  auto& sizer = Column({40, 60});
  Object& other = Driver().GetRuntime().CreateRoot("Other");
  other.Rect().SetSize(33, 1);
  sizer.rectTransform = &other.Rect();
  sizer.bySumChildHeight = true;
  sizer.Refresh();
  // The heights come from the children of the sizer's own object, 40 + 60 = 100, but are written
  // to the other rectangle, whose width of 33 is kept.
  EXPECT_EQ(other.Rect().RequestedSize(), (Vector2{33, 100}));
  EXPECT_EQ(sizer.GetObject().Rect().RequestedSize(), (Vector2{200, 10}));
}

TEST_F(LayoutHelpers, WidthFollowsHeightEveryFrame) {
  Object& icon = Driver().GetRuntime().CreateRoot("Icon");
  icon.Rect().SetSize(300, 120);
  icon.AddComponent<RectWidthFromRectHeight>().rectTransform = &icon.Rect();
  Driver().Step();
  EXPECT_EQ(icon.Rect().Size(), (Vector2{120, 120}));
  icon.Rect().SetSize(120, 90);
  Driver().Step();
  EXPECT_EQ(icon.Rect().Size(), (Vector2{90, 90}));
}

TEST_F(LayoutHelpers, VerticalCenterPutsTheChildInTheMiddleOfTheParent) {
  Object& root = Driver().GetRuntime().CreateRoot("Root");
  Object& parent = root.CreateChild("Parent");
  parent.Rect().SetLocalPosition(platform::Vector3{50, -100, 0});
  parent.Rect().SetSize(500, 300);
  Object& child = root.CreateChild("Child");
  child.Rect().SetLocalPosition(platform::Vector3{70, -5, 3});
  child.Rect().SetSize(200, 100);
  auto& center = root.AddComponent<VerticalCenterElement>();
  center.parent = &parent.Rect();
  center.child = &child.Rect();

  Driver().Step();
  // The parent spans y -100 to -400 with its middle at -250, so a child 100 high has its top at
  // -200. The x of 70 and the z of 3 are not kept: both become 0.
  EXPECT_EQ(child.Rect().WorldPosition(), (platform::Vector3{0, -200, 0}));
  const platform::Rect box = child.Rect().WorldRect();
  const platform::Rect around = parent.Rect().WorldRect();
  EXPECT_FLOAT_EQ(around.Top() - box.Top(), box.Bottom() - around.Bottom()) << "equal margins";

  parent.Rect().SetSize(500, 500);
  Driver().Step();
  // With the parent 500 high the middle drops to -350, and the child's top to -300.
  EXPECT_FLOAT_EQ(child.Rect().WorldPosition().y, -300) << "follows every frame";

  center.child = nullptr;
  Driver().Step();  // a missing rectangle is a scene mistake, not a crash
}

}  // namespace
