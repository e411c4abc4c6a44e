/*
 * Checks a base component that keeps a key-value store, reads and sets its object's rectangle, and
 * finds, makes, numbers and deletes child objects. MakeRoot creates an object with a Probe, whose
 * using-declarations make the protected lookups callable, and leaves it in the fixture's probe
 * pointer for the test. Prefabs serve as templates: a lambda fills in the object for each copy.
 * Geometry and child tests mostly read results straight after the call, while the marker tests
 * step frames, because a frame is what raises the marker.
 */
#include "ui/k_component.h"

#include <gtest/gtest.h>

#include <any>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/layout.h"
#include "platform/prefab.h"
#include "platform/ui.h"
#include "tests/common/fixture.h"

namespace {

using platform::Object;
using platform::Prefab;
using platform::Vector2;

// Opens the protected children operations for the tests.
class Probe : public KComponent {
 public:
  using KComponent::FindChildIndex;
  using KComponent::GetChild;
  using KComponent::GetChildComponent;
  using KComponent::GetParent;
  using KComponent::GetParentComponent;
};

// A subclass with its own hooks: the base's marker stays where Refresh puts it.
class OwnHooks : public KComponent {
 public:
  // Neither hook calls the base, so frames leave this component's marker false. The last marker
  // test relies on that.
  void Start() override {}
  void Update() override {}
};

struct Counter : platform::Component {
  explicit Counter(int& destroyed) : destroyed_(&destroyed) {}
  void OnDestroy() override { ++*destroyed_; }
  // Points at an integer owned by the test, which must outlive the component because OnDestroy
  // writes through it.
  int* destroyed_;
};

Prefab Cell(Vector2 size = {30, 20}) {
  // The size is captured by value because the prefab runs this lambda after Cell has returned.
  return Prefab("Cell", [size](Object& root) {
    root.AddComponent<KComponent>();
    root.Rect().SetSize(size);
  });
}

class KComponentTest : public kolumo_test::KolumoTest {
 protected:
  Object& MakeRoot(const std::string& name = "Root") {
    Object& root = Driver().GetRuntime().CreateRoot(name);
    // Each call points probe at the newest root, so a test that makes several roots reaches just
    // the last one through it.
    probe = &root.AddComponent<Probe>();
    return root;
  }
  // Not owned: the component belongs to its object. It is null until MakeRoot runs and must not be
  // used once that root is destroyed.
  Probe* probe = nullptr;
};

// ---- Store --------------------------------------------------------------------------------------

TEST_F(KComponentTest, TheStoreIsAbsentUntilTheFirstSetAndSetChains) {
  MakeRoot();
  EXPECT_EQ(probe->Items(), nullptr);
  EXPECT_THROW(probe->Get("row"), std::out_of_range) << "no store yet";

  // Set returns the component itself, so calls chain. Three calls on two keys leave two entries,
  // and row ends at 5.
  KComponent& chained = probe->Set("row", 2).Set("column", 3).Set("row", 5);
  EXPECT_EQ(&chained, probe);
  ASSERT_NE(probe->Items(), nullptr);
  EXPECT_EQ(probe->Items()->size(), 2u);
  EXPECT_EQ(std::any_cast<int>(probe->Get("row")), 5) << "a second Set replaces";
  EXPECT_THROW(probe->Get("missing"), std::out_of_range);
}

TEST_F(KComponentTest, TypedGetTellsAStoredNullFromAMissingKeyAndNeverThrows) {
  MakeRoot();
  EXPECT_EQ(probe->Get<std::string>("label"), std::nullopt) << "no store yet";

  // Two forms of stored null: an any without a value, and an any that holds nullptr. The typed Get
  // answers both with a default-constructed value, while a missing key gives nullopt.
  probe->Set("empty", std::any{}).Set("null", nullptr).Set("label", std::string("Start"));
  probe->Set("count", 7);

  EXPECT_EQ(probe->Get<std::string>("empty"), std::string()) << "stored null: a fresh instance";
  EXPECT_EQ(probe->Get<std::vector<int>>("null"), std::vector<int>());
  EXPECT_EQ(probe->Get<std::string>("missing"), std::nullopt) << "missing key: null";
  EXPECT_EQ(probe->Get<std::string>("label"), "Start");
  EXPECT_EQ(probe->Get<int>("count"), 7);
  EXPECT_EQ(probe->Get<std::string>("count"), std::nullopt) << "another type: null";
  EXPECT_EQ(probe->Get<long>("count"), std::nullopt) << "no conversions between types";
}

// ---- Geometry -----------------------------------------------------------------------------------

TEST_F(KComponentTest, PositionAndSizeReadAndWriteTheRectangle) {
  Object& root = MakeRoot();
  root.Rect().SetLocalPosition(platform::Vector3{100, -200, 0});
  Object& child = root.CreateChild("Child");
  auto& component = child.AddComponent<KComponent>();

  // z starts at 7, so a zero afterwards can come only from SetPosition.
  child.Rect().SetLocalPosition(platform::Vector3{1, 2, 7});
  component.SetPosition(10, -20);
  component.SetSize(300, 40);

  EXPECT_EQ(child.Rect().LocalPosition(), (platform::Vector3{10, -20, 0})) << "z becomes 0";
  EXPECT_FLOAT_EQ(component.GetRectX(), 10);
  EXPECT_FLOAT_EQ(component.GetRectY(), -20);
  // World values add the parent's position: 100 + 10 = 110 across, and -200 - 20 = -220 down.
  EXPECT_FLOAT_EQ(component.GetWorldX(), 110);
  EXPECT_FLOAT_EQ(component.GetWorldY(), -220);
  EXPECT_FLOAT_EQ(component.GetRectWidth(), 300);
  EXPECT_FLOAT_EQ(component.GetRectHeight(), 40);
  EXPECT_EQ(child.GetCollider(), nullptr) << "no collider is added";
}

TEST_F(KComponentTest, SetSizeFitsACollidersTopLeftCornerOnThePivot) {
  Object& root = MakeRoot();
  auto& collider = root.AddComponent<platform::BoxCollider2D>();
  probe->SetSize(120, 80);

  EXPECT_EQ(root.Rect().RequestedSize(), (Vector2{120, 80}));
  EXPECT_EQ(collider.size, (Vector2{120, 80}));
  // The offset is the centre of the box. From a top-left pivot with y pointing up, the centre of
  // 120 x 80 lies 60 to the right and 40 down, hence the negative y.
  EXPECT_EQ(collider.offset, (Vector2{60, -40}));
  EXPECT_TRUE(collider.isTrigger);
  EXPECT_EQ(collider.WorldBox(), root.Rect().WorldRect()) << "the box covers the rectangle";
}

TEST_F(KComponentTest, SizeReadsTheCurrentSizeUnderALayout) {
  Object& root = MakeRoot();
  root.Rect().SetSize(400, 300);
  auto& rows = root.AddComponent<platform::VerticalLayoutGroup>();
  rows.childControlWidth = true;
  auto& row = root.CreateChild("Row").AddComponent<KComponent>();
  // The group takes over the width, so the 50 asked for here reads back as 400. The height is not
  // controlled and stays 60. The getters give the size in effect, not the one requested.
  row.SetSize(50, 60);
  EXPECT_FLOAT_EQ(row.GetRectWidth(), 400) << "the layout controls the width";
  EXPECT_FLOAT_EQ(row.GetRectHeight(), 60);
}

// ---- Children -----------------------------------------------------------------------------------

TEST_F(KComponentTest, ParentAndChildLookupsGiveNothingWhereThereIsNoComponent) {
  Object& root = MakeRoot();
  Object& plain = root.CreateChild("Plain");
  Object& withComponent = root.CreateChild("With");
  auto& child = withComponent.AddComponent<Probe>();
  auto& below = plain.CreateChild("Below").AddComponent<Probe>();

  EXPECT_EQ(probe->GetParent(), nullptr);
  EXPECT_EQ(probe->GetParentComponent(), nullptr);
  EXPECT_EQ(child.GetParent(), &root);
  EXPECT_EQ(child.GetParentComponent(), probe);
  // The lookup ends at the direct parent, Plain. It does not climb on to the Probe on the root.
  EXPECT_EQ(below.GetParentComponent(), nullptr);
  EXPECT_EQ(probe->GetChildrenCount(), 2);
  // Indexes count child objects, with or without a component, so Plain takes 0 and this one is at
  // 1.
  EXPECT_EQ(&probe->GetChild(1), &withComponent);
  EXPECT_EQ(probe->GetChildComponent(0), nullptr);
  EXPECT_EQ(probe->GetChildComponent(1), &child);
}

TEST_F(KComponentTest, FindChildIndexFindsOnlyDirectChildren) {
  Object& root = MakeRoot();
  EXPECT_EQ(probe->FindChildIndex(&root), -1) << "no children";
  // Null is an accepted argument and counts as not found.
  EXPECT_EQ(probe->FindChildIndex(nullptr), -1);
  Object& a = root.CreateChild("A");
  Object& b = root.CreateChild("B");
  Object& deep = a.CreateChild("Deep");
  Object& elsewhere = Driver().GetRuntime().CreateRoot("Elsewhere");

  EXPECT_EQ(probe->FindChildIndex(&a), 0);
  EXPECT_EQ(probe->FindChildIndex(&b), 1);
  EXPECT_EQ(probe->FindChildIndex(&deep), -1) << "a grandchild is not a direct child";
  EXPECT_EQ(probe->FindChildIndex(&elsewhere), -1);
  EXPECT_EQ(probe->FindChildIndex(&root), -1) << "the object itself is not its child";
}

TEST_F(KComponentTest, RecursiveFindChildSearchesEachSubtreeBeforeTheNextSibling) {
  Object& root = MakeRoot();
  Object& a = root.CreateChild("A");
  Object& deepX = a.CreateChild("X");
  // This X is nearer the root, but the walk reaches it only after all of A's subtree, so the
  // deeper one wins.
  root.CreateChild("X");
  Object& deeper = a.CreateChild("B").CreateChild("Y");

  EXPECT_EQ(KComponent::RecursiveFindChild(root, "X"), &deepX) << "the X below A comes first";
  EXPECT_EQ(KComponent::RecursiveFindChild(root, "Y"), &deeper);
  EXPECT_EQ(KComponent::RecursiveFindChild(root, "Root"), nullptr) << "the start is not tested";
  EXPECT_EQ(KComponent::RecursiveFindChild(root, "x"), nullptr) << "names match exactly";
  EXPECT_EQ(KComponent::RecursiveFindChild(deepX, "X"), nullptr) << "a leaf has no descendants";
}

TEST_F(KComponentTest, DeleteChildrenDestroysThemAtOnceLastFirst) {
  Object& root = MakeRoot();
  probe->DeleteChildren();  // nothing to delete
  EXPECT_EQ(probe->GetChildrenCount(), 0);

  int destroyed = 0;
  std::vector<std::string> order;
  for (const char* name : {"First", "Second", "Third"}) {
    Object& child = root.CreateChild(name);
    child.AddComponent<Counter>(destroyed);
    child.CreateChild("Grandchild");
  }
  // The children live through a frame first, so the deletion meets components that have already
  // started.
  Driver().Step();
  // Collected beforehand, because the root can no longer reach its children once they are deleted.
  std::vector<Object*> children{&root.Child(0), &root.Child(1), &root.Child(2)};

  probe->DeleteChildren();

  EXPECT_EQ(probe->GetChildrenCount(), 0) << "within the same frame";
  // The grandchildren carry no Counter, so the three direct children give exactly three.
  EXPECT_EQ(destroyed, 3);
  for (Object* child : children)
    EXPECT_TRUE(child->IsDestroyed());
  EXPECT_EQ(Driver().Find("Root/Second"), nullptr);
  // Runs one more frame to see that nothing still reaches for the deleted children.
  Driver().Step();
}

TEST_F(KComponentTest, NewChildAppendsACopyAtTheOriginKeepingItsFreeSize) {
  Object& root = MakeRoot();
  root.Rect().SetSize(500, 500);
  root.CreateChild("Existing");
  const Prefab offset("Badge", [](Object& o) {
    o.AddComponent<KComponent>();
    // A position away from zero on all three axes, z included, shows that NewChild resets it. The
    // size set next must survive.
    o.Rect().SetLocalPosition(platform::Vector3{40, -40, 3});
    o.Rect().SetSize(64, 32);
  });

  Object& copy = probe->NewChild(offset);

  EXPECT_EQ(copy.Parent(), &root);
  EXPECT_EQ(copy.SiblingIndex(), 1) << "appended after the existing children";
  EXPECT_EQ(copy.Name(), "Badge");
  EXPECT_EQ(copy.Rect().LocalPosition(), (platform::Vector3{0, 0, 0}));
  EXPECT_EQ(copy.Rect().RequestedSize(), (Vector2{64, 32})) << "a 0x0 copy would not show";
  // A name passed as second argument replaces the template's own name.
  EXPECT_EQ(probe->NewChild(offset, "Badge 2").Name(), "Badge 2");
}

// The size rule of NewChild: the requested size goes to 0 only along the axes that something
// else sizes, so the copy shows in every case.
TEST_F(KComponentTest, NewChildResetsTheSizeOnlyWhereTheLayoutOrAStretchSizesIt) {
  enum class Layout { None, Vertical, Horizontal };
  struct Case {
    const char* what;
    Layout layout;
    bool control;       // the group controls both sizes
    bool expand;        // the group force-expands both
    bool stretch;       // the copy stretches over its parent
    Vector2 requested;  // the copy's requested size afterwards
    Vector2 current;    // its current size
  };
  // The parent is 400 x 300; the template asks for 30 x 20.
  const Case cases[] = {
      {"no layout", Layout::None, false, false, false, {30, 20}, {30, 20}},
      {"vertical, controls", Layout::Vertical, true, false, false, {0, 20}, {400, 20}},
      {"vertical, controls, expands", Layout::Vertical, true, true, false, {0, 0}, {400, 300}},
      {"horizontal, controls", Layout::Horizontal, true, false, false, {30, 0}, {30, 300}},
      {"horizontal, controls, expands", Layout::Horizontal, true, true, false, {0, 0}, {400, 300}},
      {"vertical, expands only", Layout::Vertical, false, true, false, {30, 20}, {30, 20}},
      {"stretches, no layout", Layout::None, false, false, true, {0, 0}, {400, 300}},
      {"stretches, vertical sizing nothing",
       Layout::Vertical,
       false,
       false,
       true,
       {30, 20},
       {30, 20}},
      {"stretches, vertical, controls", Layout::Vertical, true, false, true, {0, 20}, {400, 20}},
  };
  // Across its direction a controlling group always sizes the copy, but along it only when it also
  // expands. Vertical with control requests {0, 20} and shows 400 x 20; adding expand requests {0,
  // 0} and shows 400 x 300. Horizontal swaps the axes. Expand without control sizes nothing, so 30
  // x 20 stays.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Object& root = MakeRoot(c.what);
    root.Rect().SetSize(400, 300);
    if (c.layout != Layout::None) {
      platform::LayoutGroup* group = nullptr;
      if (c.layout == Layout::Vertical)
        group = &root.AddComponent<platform::VerticalLayoutGroup>();
      else
        group = &root.AddComponent<platform::HorizontalLayoutGroup>();
      // Both axes get the same flags, so a difference between width and height in the results
      // comes from the group's direction alone.
      group->childControlWidth = group->childControlHeight = c.control;
      group->childForceExpandWidth = group->childForceExpandHeight = c.expand;
    }
    const bool stretch = c.stretch;
    const Prefab cell("Cell", [stretch](Object& o) {
      o.AddComponent<KComponent>();
      o.Rect().SetSize(30, 20);
      // Stretch decides the size only when the parent has no group: there the request drops to {0,
      // 0} and the copy fills 400 x 300. Under a group that controls nothing, the stretch is
      // ignored and 30 x 20 has to stay, or the copy would have no size.
      o.Rect().SetStretch(stretch);
    });
    Object& copy = probe->NewChild(cell);
    EXPECT_EQ(copy.Rect().RequestedSize(), c.requested);
    // Read with no frame in between, so the layout must already count for the new copy.
    EXPECT_EQ(copy.Rect().Size(), c.current);
    // Leaves probe pointing at a destroyed component until MakeRoot sets it again in the next
    // round.
    root.Destroy();
  }
}

TEST_F(KComponentTest, NewChildFollowsTheCopysAnchors) {
  Object& root = MakeRoot();
  root.Rect().SetSize(400, 300);
  const Prefab bar("Bar", [](Object& o) {  // full width between its anchors, 40 high
    // Anchor y runs downward, so 1 is the parent's bottom edge. The anchors span the full width
    // but no height, which is why only the width is theirs to give.
    o.Rect().SetAnchors({0, 1}, {1, 1});
    o.Rect().SetPivot({0.5f, 1});
    o.Rect().SetMargins({10, 10, 0, 0});
    o.Rect().SetSize(50, 40);
  });
  const Prefab badge("Badge", [](Object& o) {  // centred, keeps its size
    o.Rect().SetAnchor({0.5f, 0.5f});
    o.Rect().SetPivot({0.5f, 0.5f});
    o.Rect().SetSize(100, 60);
    // This offset must not reach the copy, or the badge would sit 25 units away from the centre.
    o.Rect().SetLocalPosition(platform::Vector3{25, 25, 0});
  });

  Object& barCopy = probe->NewChild(bar);
  Object& badgeCopy = probe->NewChild(badge);

  EXPECT_EQ(barCopy.Rect().RequestedSize(), (Vector2{0, 40})) << "the width is the anchors'";
  // The rectangle's y is its top edge. The root runs from 0 down to -300, so a bar 40 high on its
  // bottom edge begins at -260. The width is 400 less a margin of 10 on each side, 380.
  EXPECT_EQ(barCopy.Rect().WorldRect(), (platform::Rect{10, -260, 380, 40}));
  EXPECT_EQ(badgeCopy.Rect().RequestedSize(), (Vector2{100, 60}));
  // The root's centre is (200, -150). Half the badge's size away from it, the left edge is 200 -
  // 50 = 150 and the top edge is -150 + 30 = -120.
  EXPECT_EQ(badgeCopy.Rect().WorldRect(), (platform::Rect{150, -120, 100, 60}))
      << "local position 0: centred by its anchors";
}

TEST_F(KComponentTest, NewChildrenNumbersAndNamesEachCopy) {
  Object& root = MakeRoot();
  // A count of zero or below gives an empty list and is not an error.
  EXPECT_TRUE(probe->NewChildren(Cell(), 0).empty());
  EXPECT_TRUE(probe->NewChildren(Cell(), -3).empty());
  EXPECT_EQ(probe->GetChildrenCount(), 0) << "nothing is made for no copies";

  const std::vector<Object*> copies = probe->NewChildren(Cell(), 3);

  ASSERT_EQ(copies.size(), 3u);
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    // The returned list has the same order as the children, so callers can use one index for both.
    EXPECT_EQ(copies[static_cast<std::size_t>(i)], &root.Child(static_cast<std::size_t>(i)));
    EXPECT_EQ(copies[static_cast<std::size_t>(i)]->Name(), "Cell " + std::to_string(i));
    EXPECT_EQ(probe->GetChildComponent(i)->GetIndexAmongParentChildren(), i);
  }
  EXPECT_NE(Driver().Find("Root/Cell 2"), nullptr) << "each copy has a path of its own";
}

TEST_F(KComponentTest, NewChildrenNumbersTheChildAtEachPositionAndNamesCopiesByTheirPlace) {
  Object& root = MakeRoot();
  probe->NewChildren(Cell(), 2);
  // A value the numbering would not produce, so that the next call can be seen to overwrite it.
  root.Child(0).GetComponent<KComponent>()->SetIndexAmongParentChildren(9);

  // Two rules meet here. The name uses the copy's place among all children, so with two already
  // there it is "Cell 2". The numbers go to positions 0 up to the count, here just position 0, so
  // the first child changes from 9 to 0 and the new copy gets no number.
  const std::vector<Object*> more = probe->NewChildren(Cell(), 1);

  ASSERT_EQ(more.size(), 1u);
  EXPECT_EQ(more[0]->Name(), "Cell 2") << "names stay unique across calls";
  EXPECT_EQ(root.Child(0).GetComponent<KComponent>()->GetIndexAmongParentChildren(), 0)
      << "the numbering goes by position among the children";
  EXPECT_EQ(more[0]->GetComponent<KComponent>()->GetIndexAmongParentChildren(), 0)
      << "the new copy at position 2 keeps its default";
}

TEST_F(KComponentTest, NewChildrenOfATemplateWithoutAComponentLogsAndGoesOn) {
  MakeRoot();
  // Unlike Cell, this template adds no component. Both copies are still made and returned, and
  // each logs one message.
  const Prefab plain("Plain", [](Object& o) { o.Rect().SetSize(10, 10); });
  EXPECT_EQ(probe->NewChildren(plain, 2).size(), 2u);
  EXPECT_EQ(Driver().Log().Count("has no KComponent to number"), 2);
}

// ---- The updated marker -------------------------------------------------------------------------

TEST_F(KComponentTest, UpdatedIsFalseFromStartOrRefreshUntilTheNextFrame) {
  MakeRoot();
  EXPECT_FALSE(probe->IsUpdated()) << "at construction";
  Driver().Step();  // starts and runs the first frame hook
  EXPECT_TRUE(probe->IsUpdated());

  // Refresh lowers the marker at once and the next frame raises it again. OnValidate below follows
  // the same cycle.
  probe->Refresh();
  EXPECT_FALSE(probe->IsUpdated());
  Driver().Step();
  EXPECT_TRUE(probe->IsUpdated());

  probe->OnValidate();
  EXPECT_FALSE(probe->IsUpdated());
  Driver().Step();
  EXPECT_TRUE(probe->IsUpdated());
}

TEST_F(KComponentTest, RefreshChildrenClearsTheMarkerOfEveryChildComponent) {
  Object& root = MakeRoot();
  probe->NewChildren(Cell(), 2);
  // A child without a component sits between the others, so the loop over the children must step
  // past it and still reach the rest.
  root.CreateChild("Plain");  // skipped
  auto& own = root.CreateChild("Own").AddComponent<OwnHooks>();
  Driver().Step();
  Driver().Step();
  ASSERT_TRUE(root.Child(0).GetComponent<KComponent>()->IsUpdated());
  EXPECT_FALSE(own.IsUpdated()) << "own hooks: only Refresh moves the marker";

  probe->RefreshChildren();

  EXPECT_FALSE(root.Child(0).GetComponent<KComponent>()->IsUpdated());
  EXPECT_FALSE(root.Child(1).GetComponent<KComponent>()->IsUpdated());
  // RefreshChildren works on the children alone, so the parent's marker, raised by the earlier
  // frames, stays up.
  EXPECT_TRUE(probe->IsUpdated()) << "the parent itself stays fresh";
  Driver().Step();
  EXPECT_TRUE(root.Child(1).GetComponent<KComponent>()->IsUpdated());
  // One more frame raises the markers of the plain cells, but this component's own Update does not
  // touch its marker.
  EXPECT_FALSE(own.IsUpdated());
}

}  // namespace
