/*
 * Exercises the object tree: creating and finding objects, destroying subtrees, looking up
 * components, placing and scaling, changing parents, activity, prefabs and collider boxes. The
 * fixture gives each test its own headless driver, and the tests build objects straight on its
 * runtime without loading a scene. Most results are checked right after the call; a frame is
 * stepped where components have to start first or destroyed ones have to be freed.
 */
#include "platform/object.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/headless_driver.h"
#include "platform/prefab.h"
#include "platform/ui.h"

namespace {

using platform::Object;
using platform::Vector3;

struct Cell : platform::Component {
  int row = 0;
};
struct SpecialCell final : Cell {};

// Keeps a bare pointer to the caller's log, so the vector has to live at least until the last
// Start or OnDestroy that may write to it.
struct Counted : platform::Component {
  explicit Counted(std::vector<std::string>& log, std::string name)
      : log_(&log), name_(std::move(name)) {}
  void Start() override { log_->push_back(std::string(name_).append(" start")); }
  void OnDestroy() override { log_->push_back(std::string(name_).append(" destroy")); }
  std::vector<std::string>* log_;
  std::string name_;
};

class ObjectTest : public ::testing::Test {
 protected:
  platform::HeadlessDriver driver;
  // Bound from driver, so driver has to stay declared above it: members are initialized in the
  // order of their declaration.
  platform::Runtime& runtime = driver.GetRuntime();
};

TEST_F(ObjectTest, ChildrenKeepCreationOrderAndPathsFindThem) {
  Object& root = runtime.CreateRoot("Root");
  Object& a = root.CreateChild("A");
  root.CreateChild("B");
  Object& x = a.CreateChild("X");

  ASSERT_EQ(root.ChildCount(), 2u);
  EXPECT_EQ(root.Child(0).Name(), "A");
  EXPECT_EQ(root.Child(1).Name(), "B");
  EXPECT_EQ(root.Child(1).SiblingIndex(), 1);
  EXPECT_EQ(runtime.Find("Root/A/X"), &x);
  EXPECT_EQ(root.Find("A/X"), &x);
  EXPECT_EQ(root.Find(""), &root);
  EXPECT_EQ(runtime.Find("Root/A/Y"), nullptr);
  EXPECT_EQ(x.Path(), "Root/A/X");
  EXPECT_TRUE(x.IsDescendantOf(root));
  EXPECT_FALSE(root.IsDescendantOf(x));
}

TEST_F(ObjectTest, DestroyTakesTheSubtreeOutAtOnceChildrenBeforeParents) {
  std::vector<std::string> log;
  Object& root = runtime.CreateRoot("Root");
  Object& parent = root.CreateChild("Parent");
  parent.AddComponent<Counted>(log, "parent");
  parent.CreateChild("First").AddComponent<Counted>(log, "first");
  parent.CreateChild("Second").AddComponent<Counted>(log, "second");
  // Starts the three components; without this frame none of them would get OnDestroy. The clear
  // then drops their start lines.
  driver.Step();
  log.clear();

  parent.Destroy();

  EXPECT_EQ(root.ChildCount(), 0u);  // within the same frame
  EXPECT_TRUE(parent.IsDestroyed());
  EXPECT_EQ(log, (std::vector<std::string>{"second destroy", "first destroy", "parent destroy"}));
  parent.Destroy();  // a second destroy does nothing
  EXPECT_EQ(log.size(), 3u);
  driver.Step();
  EXPECT_EQ(runtime.LiveComponents(), 0u);
}

TEST_F(ObjectTest, AComponentThatNeverStartedGetsNoDestroyCallback) {
  std::vector<std::string> log;
  Object& root = runtime.CreateRoot("Root");
  // No frame is stepped before the destroy, so Start has not run and no OnDestroy is due.
  root.AddComponent<Counted>(log, "fresh");
  root.Destroy();
  driver.Step();
  EXPECT_TRUE(log.empty());
}

TEST_F(ObjectTest, GetComponentFindsADerivedComponent) {
  Object& o = runtime.CreateRoot("Cell");
  o.AddComponent<platform::Image>();
  SpecialCell& special = o.AddComponent<SpecialCell>();
  EXPECT_EQ(o.GetComponent<Cell>(), &special);
  EXPECT_EQ(o.GetComponent<platform::Text>(), nullptr);
  EXPECT_EQ(o.GetImage(), o.GetComponent<platform::Image>());
}

TEST_F(ObjectTest, WorldPositionAddsTheParentsAndSettingItFindsTheLocalPosition) {
  Object& parent = runtime.CreateRoot("Parent");
  parent.Rect().SetLocalPosition({100, -50, 0});
  Object& child = parent.CreateChild("Child");
  child.Rect().SetLocalPosition({10, -20, 0});
  EXPECT_EQ(child.Rect().WorldPosition(), (Vector3{110, -70, 0}));

  // The local position is the world one less the parent's: 10000 - 100 = 9900 and -70 - (-50) =
  // -20.
  child.Rect().SetWorldPosition({10000, -70, 0});
  EXPECT_EQ(child.Rect().LocalPosition(), (Vector3{9900, -20, 0}));
}

TEST_F(ObjectTest, ScaleGrowsARectangleAboutItsCenterAndATurnAboutYNarrowsIt) {
  Object& o = runtime.CreateRoot("Piece");
  o.Rect().SetLocalPosition({100, -100, 0});
  o.Rect().SetSize(100, 50);
  // The 100x50 rectangle has its top-left corner at (100, -100) and its center at (150, -125).
  // Doubled about that center it reaches 100 to the left and 50 up, to (50, -75).
  o.Rect().SetLocalScale({2, 2, 1});
  EXPECT_EQ(o.Rect().WorldRect(), (platform::Rect{50, -75, 200, 100}));

  o.Rect().SetLocalScale({1, 1, 1});
  // The cosine of 60 degrees is 0.5, so the width halves to 50 and the left edge moves to 150 - 25
  // = 125.
  o.Rect().SetEulerAngles({0, 60, 0});
  const platform::Rect r = o.Rect().WorldRect();
  EXPECT_NEAR(r.width, 50, 1e-3);
  EXPECT_NEAR(r.x, 125, 1e-3);
  EXPECT_EQ(r.height, 50);
}

TEST_F(ObjectTest, SetParentAppendsKeepsTheLocalPositionAndRefusesACycle) {
  Object& a = runtime.CreateRoot("A");
  Object& b = runtime.CreateRoot("B");
  b.CreateChild("Existing");
  Object& moved = a.CreateChild("Moved");
  moved.Rect().SetLocalPosition({5, -5, 0});

  moved.SetParent(&b);
  EXPECT_EQ(a.ChildCount(), 0u);
  EXPECT_EQ(&b.Child(1), &moved);
  EXPECT_EQ(moved.Rect().LocalPosition(), (Vector3{5, -5, 0}));

  // By now moved is under b, so this would close a loop; the call leaves b a root and logs a
  // message.
  b.SetParent(&moved);
  EXPECT_EQ(b.Parent(), nullptr);
  EXPECT_TRUE(driver.Log().Contains("inside itself"));
}

TEST_F(ObjectTest, SetActivePropagatesDownTheTree) {
  Object& root = runtime.CreateRoot("Root");
  Object& child = root.CreateChild("Child");
  Object& grandchild = child.CreateChild("Grandchild");
  child.SetActive(false);
  EXPECT_FALSE(grandchild.ActiveInHierarchy());
  EXPECT_TRUE(grandchild.ActiveSelf());
  // An object is active in the hierarchy when its own flag and those of its ancestors are all set,
  // so turning child on changes nothing for grandchild while root is off.
  root.SetActive(false);
  child.SetActive(true);
  EXPECT_FALSE(grandchild.ActiveInHierarchy());
  root.SetActive(true);
  EXPECT_TRUE(grandchild.ActiveInHierarchy());
  Object& late = grandchild.CreateChild("Late");
  EXPECT_TRUE(late.ActiveInHierarchy());
}

TEST_F(ObjectTest, APrefabBuildsAFreshSubtreeEachTime) {
  const platform::Prefab cell("Cell", [](Object& root) {
    root.Rect().SetSize(40, 40);
    root.AddComponent<Cell>();
    root.CreateChild("Label").AddComponent<platform::Text>().text = std::string(1, '0');
  });
  Object& row = runtime.CreateRoot("Row");
  Object& first = cell.Instantiate(row);
  Object& second = cell.Instantiate(row);

  ASSERT_EQ(row.ChildCount(), 2u);
  EXPECT_EQ(&row.Child(1), &second);
  EXPECT_EQ(second.Name(), "Cell");
  first.Find("Label")->GetText()->text = "changed";
  EXPECT_EQ(second.Find("Label")->GetText()->text, "0");
  EXPECT_NE(first.GetComponent<Cell>(), second.GetComponent<Cell>());
}

TEST_F(ObjectTest, AColliderBoxSitsAtThePivotPlusItsOffset) {
  Object& o = runtime.CreateRoot("Tap");
  o.Rect().SetLocalPosition({100, -200, 0});
  auto& box = o.AddComponent<platform::BoxCollider2D>();
  // The offset leads from the pivot to the center of the box: (130, -220). Half of 60 to the left
  // and half of 40 up gives the corner (100, -200).
  box.size = {60, 40};
  box.offset = {30, -20};  // the top-left corner on the pivot
  EXPECT_EQ(box.WorldBox(), (platform::Rect{100, -200, 60, 40}));
}

}  // namespace
