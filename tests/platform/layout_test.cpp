/*
 * Pins down how a rectangle gets its place: from its own anchors, pivot, margins and size, or from
 * a layout group on its parent. The fixture gives each test a fresh driver and runtime, and Box
 * adds a child with a requested size. Layout is brought up to date by reading, so tests change
 * something and read the result at once; they step the driver only after resizing the window.
 * World rectangles are given by their top left corner, with y falling towards the bottom, so a
 * lower row has a more negative y.
 */
#include "platform/layout.h"

#include <gtest/gtest.h>

#include "platform/headless_driver.h"
#include "platform/object.h"

namespace {

using platform::Object;
using platform::Rect;
using platform::Vector3;

class LayoutTest : public ::testing::Test {
 protected:
  // The size is only what the child asks for; a layout group or stretched anchors on the child can
  // override it.
  Object& Box(Object& parent, const char* name, float w, float h) {
    Object& o = parent.CreateChild(name);
    o.Rect().SetSize(w, h);
    return o;
  }
  platform::HeadlessDriver driver;
  // Must stay below the driver, since members are initialised in the order they are declared.
  platform::Runtime& runtime = driver.GetRuntime();
};

TEST_F(LayoutTest, AVerticalGroupStacksRowsFromTheTopInCreationOrder) {
  Object& column = runtime.CreateRoot("Column");
  column.Rect().SetLocalPosition({0, -100, 0});
  column.Rect().SetSize(500, 1000);
  auto& group = column.AddComponent<platform::VerticalLayoutGroup>();
  // The order is left, right, top, bottom: the rows below start 10 from the left and 20 from the
  // top.
  group.padding = {10, 10, 20, 0};
  group.spacing = 5;
  Box(column, "Row0", 100, 40);
  Box(column, "Row1", 200, 60);
  Object& hidden = Box(column, "Hidden", 50, 50);
  hidden.SetActive(false);
  Object& badge = Box(column, "Badge", 30, 30);
  badge.Rect().SetIgnoreLayout(true);
  badge.Rect().SetLocalPosition({400, -5, 0});
  Box(column, "Row2", 100, 10);

  // From the column's top at -100: minus 20 of padding is -120, minus 40 and 5 is -165, minus 60
  // and 5 is -230. Neither the inactive child nor the one that ignores the layout takes up room or
  // a gap.
  EXPECT_EQ(runtime.Find("Column/Row0")->Rect().WorldRect(), (Rect{10, -120, 100, 40}));
  EXPECT_EQ(runtime.Find("Column/Row1")->Rect().WorldRect(), (Rect{10, -165, 200, 60}));
  EXPECT_EQ(runtime.Find("Column/Row2")->Rect().WorldRect(), (Rect{10, -230, 100, 10}));
  EXPECT_EQ(badge.Rect().LocalPosition(), (Vector3{400, -5, 0}));
}

TEST_F(LayoutTest, AHorizontalGroupThatControlsAndExpandsSharesTheWidthEqually) {
  // A board row: 7 cells in a 700 x 90 row, 10 apart, each as tall as the row.
  Object& row = runtime.CreateRoot("Row");
  row.Rect().SetSize(700, 90);
  auto& group = row.AddComponent<platform::HorizontalLayoutGroup>();
  group.spacing = 10;
  group.childControlWidth = group.childForceExpandWidth = true;
  group.childControlHeight = true;
  for (int c = 0; c < 7; ++c)
    row.CreateChild("Cell");  // sizes (0, 0), as a fresh copy of a template has

  // Seven cells have six gaps between them, so 640 units are shared and each cell gets about
  // 91.43. The division isn't exact, hence the float comparisons below.
  const float width = (700.0f - 60.0f) / 7.0f;
  for (int c = 0; c < 7; ++c) {
    const Rect r = row.Child(static_cast<std::size_t>(c)).Rect().WorldRect();
    EXPECT_FLOAT_EQ(r.x, static_cast<float>(c) * (width + 10)) << "column " << c;
    EXPECT_FLOAT_EQ(r.width, width);
    EXPECT_FLOAT_EQ(r.height, 90);
    EXPECT_FLOAT_EQ(r.y, 0);
  }
  // The requested size stays what the code set; only the current size is the layout's.
  EXPECT_EQ(row.Child(0).Rect().RequestedSize(), (platform::Vector2{0, 0}));
}

TEST_F(LayoutTest, AlignmentPlacesTheBlockOfChildrenAndEachChildAcross) {
  Object& panel = runtime.CreateRoot("Panel");
  panel.Rect().SetSize(300, 300);
  auto& group = panel.AddComponent<platform::VerticalLayoutGroup>();
  // Applies twice: down the panel to the children as one block, across it to each child on its
  // own.
  group.childAlignment = platform::TextAnchor::MiddleCenter;
  group.spacing = 20;
  Box(panel, "A", 100, 40);
  Box(panel, "B", 200, 40);

  // The block is 40 + 20 + 40 = 100 high, so it starts (300 - 100) / 2 = 100 down. Across, A is
  // inset by (300 - 100) / 2 = 100 and B by (300 - 200) / 2 = 50.
  EXPECT_EQ(runtime.Find("Panel/A")->Rect().WorldRect(), (Rect{100, -100, 100, 40}));
  EXPECT_EQ(runtime.Find("Panel/B")->Rect().WorldRect(), (Rect{50, -160, 200, 40}));
}

TEST_F(LayoutTest, ForceExpandWithoutControlKeepsSizesInsideEqualShares) {
  Object& bar = runtime.CreateRoot("Bar");
  bar.Rect().SetSize(300, 50);
  auto& group = bar.AddComponent<platform::HorizontalLayoutGroup>();
  // The width isn't controlled, so expanding widens the slots and not the children.
  group.childForceExpandWidth = true;
  group.childAlignment = platform::TextAnchor::UpperCenter;
  Box(bar, "A", 50, 50);
  Box(bar, "B", 50, 50);
  Box(bar, "C", 50, 50);
  // Three shares of 300 are 100 wide, and a child of 50 centred in its share is inset by 25.
  EXPECT_FLOAT_EQ(runtime.Find("Bar/A")->Rect().WorldRect().x, 25);
  EXPECT_FLOAT_EQ(runtime.Find("Bar/B")->Rect().WorldRect().x, 125);
  EXPECT_FLOAT_EQ(runtime.Find("Bar/C")->Rect().WorldRect().x, 225);
}

TEST_F(LayoutTest, ASizeChangeMovesTheFollowingSiblingsAtTheNextReading) {
  Object& column = runtime.CreateRoot("Column");
  column.Rect().SetSize(100, 500);
  column.AddComponent<platform::VerticalLayoutGroup>();
  Object& first = Box(column, "First", 100, 40);
  Object& second = Box(column, "Second", 100, 40);
  EXPECT_FLOAT_EQ(second.Rect().WorldPosition().y, -40);

  first.Rect().SetSize(100, 100);
  EXPECT_FLOAT_EQ(second.Rect().WorldPosition().y, -100);
  EXPECT_FLOAT_EQ(first.Rect().Height(), 100);
  // The next reading already leaves the destroyed child out, with no frame in between, so Second
  // moves up to the top.
  first.Destroy();
  EXPECT_FLOAT_EQ(second.Rect().WorldPosition().y, 0);
}

TEST_F(LayoutTest, AStretchedRootCoversTheCanvasAndAStretchedChildItsParent) {
  Object& screen = runtime.CreateRoot("Screen");
  screen.Rect().SetStretch(true);
  Object& panel = Box(screen, "Panel", 400, 300);
  panel.Rect().SetLocalPosition({100, -100, 0});
  Object& backdrop = panel.CreateChild("Backdrop");
  backdrop.Rect().SetStretch(true);

  EXPECT_EQ(screen.Rect().WorldRect(), (Rect{0, 0, 1080, 1920}));
  EXPECT_EQ(backdrop.Rect().WorldRect(), (Rect{100, -100, 400, 300}));
  // The stretched child has no size of its own to update: it follows the parent at the next
  // reading.
  panel.Rect().SetSize(200, 100);
  EXPECT_EQ(backdrop.Rect().WorldRect(), (Rect{100, -100, 200, 100}));

  Object& strip = screen.CreateChild("Strip");  // as wide as the screen, as high as it asks
  strip.Rect().SetStretch(true, false);
  strip.Rect().SetLocalPosition({50, -300, 0});
  strip.Rect().SetSize(10, 120);
  // On the stretched axis both the position 50 and the width 10 are ignored; the other axis uses
  // the -300 and the 120 as set.
  EXPECT_EQ(strip.Rect().WorldRect(), (Rect{0, -300, 1080, 120}));
  strip.Rect().SetSize(10, 200);
  EXPECT_EQ(strip.Rect().Height(), 200);

  driver.Screen().Resize({540, 960});  // the same shape: the canvas stays 1080 x 1920
  driver.Step();
  EXPECT_EQ(screen.Rect().WorldRect(), (Rect{0, 0, 1080, 1920}));
  driver.Screen().Resize({1920, 1080});  // landscape: a wider canvas, 1920 units high
  driver.Step();
  EXPECT_FLOAT_EQ(screen.Rect().Height(), 1920);
  // The canvas keeps its height of 1920 and takes the window's shape, 1920 to 1080, which makes it
  // about 3413.3 wide.
  EXPECT_NEAR(screen.Rect().Width(), 1920.0f * 1920.0f / 1080.0f, 0.5f);
}

TEST_F(LayoutTest, NestedGroupsGiveABoardItsGridRowZeroAtTheTopColumnZeroAtTheLeft) {
  Object& layer = runtime.CreateRoot("Layer");
  // A height of 0 doesn't hold back the rows: they keep their 90 units and run out below the
  // layer.
  layer.Rect().SetSize(700, 0);
  layer.AddComponent<platform::VerticalLayoutGroup>();
  for (int r = 0; r < 6; ++r) {
    Object& row = layer.CreateChild("Row");
    row.Rect().SetSize(700, 90);
    auto& cells = row.AddComponent<platform::HorizontalLayoutGroup>();
    cells.childControlWidth = cells.childForceExpandWidth = cells.childControlHeight = true;
    for (int c = 0; c < 7; ++c)
      row.CreateChild("Cell");
  }
  const Rect cell = layer.Child(5).Child(3).Rect().WorldRect();
  // Row 5 starts 5 * 90 = 450 down, and column 3 starts 3 * 700 / 7 = 300 across.
  EXPECT_EQ(cell, (Rect{300, -450, 100, 90}));
}

// ---- Anchors and pivot ----------------------------------------------------------------------

// A 1000 x 800 parent at (100, -50); each case places a 200 x 100 child in it.
TEST_F(LayoutTest, AnchorsAndPivotPinARectangleToAnyPointOfItsParentOrStretchItWithMargins) {
  struct Case {
    const char* what;
    // Anchors and pivot are fractions counted from the top left, so y = 1 is the bottom edge,
    // while a positive y in the position moves up. Equal min and max on an axis pin the child to a
    // point and keep its size; different ones stretch it between them, less the margins.
    platform::Vector2 min, max, pivot;
    platform::RectOffset margins;
    platform::Vector2 position;
    Rect expected;  // the world rectangle
  };
  // For "centred", the parent's centre is (600, -450), and half the child's size back from it
  // gives (500, -400). For the strip, the width is 1000 - 40 - 40 = 920; its lower edge sits 20
  // above the parent's bottom at -850, so its top is at -830 + 100 = -730.
  const Case cases[] = {
      {"default: top-left", {0, 0}, {0, 0}, {0, 0}, {}, {10, -20}, {110, -70, 200, 100}},
      {"centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {}, {0, 0}, {500, -400, 200, 100}},
      {"centred, nudged right and up",
       {.5f, .5f},
       {.5f, .5f},
       {.5f, .5f},
       {},
       {30, 40},
       {530, -360, 200, 100}},
      {"top-right corner", {1, 0}, {1, 0}, {1, 0}, {}, {0, 0}, {900, -50, 200, 100}},
      {"bottom-left corner", {0, 1}, {0, 1}, {0, 1}, {}, {0, 0}, {100, -750, 200, 100}},
      {"bottom-right, 10 in", {1, 1}, {1, 1}, {1, 1}, {}, {-10, 10}, {890, -740, 200, 100}},
      {"middle of the right edge", {1, .5f}, {1, .5f}, {1, .5f}, {}, {0, 0}, {900, -400, 200, 100}},
      {"centre of the bottom edge",
       {.5f, 1},
       {.5f, 1},
       {.5f, 1},
       {},
       {0, 0},
       {500, -750, 200, 100}},
      {"stretched, margins",
       {0, 0},
       {1, 1},
       {0, 0},
       {10, 20, 30, 40},
       {0, 0},
       {110, -80, 970, 730}},
      {"full width strip along the bottom",
       {0, 1},
       {1, 1},
       {.5f, 1},
       {40, 40, 0, 0},
       {0, 20},
       {140, -730, 920, 100}},
      {"right half, full height", {.5f, 0}, {1, 1}, {0, 0}, {}, {0, 0}, {600, -50, 500, 800}},
  };
  Object& parent = runtime.CreateRoot("Parent");
  parent.Rect().SetLocalPosition(100, -50);
  parent.Rect().SetSize(1000, 800);
  for (const Case& c : cases) {
    Object& child = Box(parent, c.what, 200, 100);
    child.Rect().SetAnchors(c.min, c.max);
    child.Rect().SetPivot(c.pivot);
    child.Rect().SetMargins(c.margins);
    child.Rect().SetLocalPosition(c.position.x, c.position.y);
    EXPECT_EQ(child.Rect().WorldRect(), c.expected) << c.what;
    const Vector3 corner = child.Rect().WorldPosition();
    EXPECT_EQ(corner.x, c.expected.x) << c.what;
    EXPECT_EQ(corner.y, c.expected.y) << c.what;
    // Setting the world position back finds the same local position.
    child.Rect().SetWorldPosition({c.expected.x + 5, c.expected.y - 5, 0});
    // A shift of 5 in the world is the same shift in the local position, whatever the anchors,
    // pivot and margins add on top.
    EXPECT_EQ(child.Rect().LocalPosition().x, c.position.x + 5) << c.what;
    EXPECT_EQ(child.Rect().LocalPosition().y, c.position.y - 5) << c.what;
    // Hit-testing and drawing go through the same placement.
    child.AddComponent<platform::Image>();
    // Undoes the shift of 5 made above, so the hit test runs against the expected rectangle.
    child.Rect().SetLocalPosition(c.position.x, c.position.y);
    EXPECT_EQ(runtime.HitTest(c.expected.Center()), &child) << c.what;
    // Leaves the parent empty for the next case, so no earlier child can be hit in its place.
    child.Destroy();
  }
}

TEST_F(LayoutTest, ACentredRectangleStaysCentredWhenItsParentOrTheWindowChangesShape) {
  Object& screen = runtime.CreateRoot("Screen");
  screen.Rect().SetAnchor({0.5f, 0.5f});
  screen.Rect().SetPivot({0.5f, 0.5f});
  screen.Rect().SetSize(1080, 1920);
  Object& inner = Box(screen, "Inner", 100, 100);
  inner.Rect().SetAnchors({0, 0}, {1, 0});  // as wide as the screen, pinned to its top
  inner.Rect().SetMargins({20, 20, 0, 0});
  for (platform::PixelSize window : {platform::PixelSize{1280, 720}, platform::PixelSize{720, 1280},
                                     platform::PixelSize{800, 800}}) {
    driver.Screen().Resize(window);
    driver.Step();
    const platform::Vector2 canvas = runtime.GetCanvas().Size();
    const Rect r = screen.Rect().WorldRect();
    // The canvas size follows the shape of the window, so the expected centre is computed from it
    // anew for each size; y is negative because the canvas extends downwards from 0.
    EXPECT_FLOAT_EQ(r.Center().x, canvas.x / 2) << window.width << "x" << window.height;
    EXPECT_FLOAT_EQ(r.Center().y, -canvas.y / 2) << window.width << "x" << window.height;
    // The width is 1080 - 20 - 20 = 1040 for each window, since the screen object has a fixed size
    // and only its place changes.
    EXPECT_EQ(inner.Rect().WorldRect(), (Rect{r.x + 20, r.y, 1040, 100}));
  }
  // The parent growing moves and stretches what is anchored in it at the next reading.
  screen.Rect().SetSize(1080, 1000);
  EXPECT_EQ(inner.Rect().Width(), 1040);
  inner.Rect().SetSize(50, 60);  // the stretched axis keeps following the parent
  // The requested width of 50 has no effect between the stretched anchors, while the height,
  // pinned at the top, becomes 60.
  EXPECT_EQ(inner.Rect().Size(), (platform::Vector2{1040, 60}));
}

TEST_F(LayoutTest, ALayoutGroupPlacesItsChildrenWhateverTheirAnchors) {
  Object& column = runtime.CreateRoot("Column");
  column.Rect().SetSize(500, 1000);
  column.AddComponent<platform::VerticalLayoutGroup>().spacing = 10;
  Object& row = Box(column, "Row", 100, 40);
  row.Rect().SetAnchor({0.5f, 0.5f});
  row.Rect().SetPivot({1, 1});
  Object& badge = Box(column, "Badge", 30, 30);
  badge.Rect().SetIgnoreLayout(true);
  badge.Rect().SetAnchor({1, 0});
  badge.Rect().SetPivot({1, 0});
  // By its own anchor and pivot the row would end at the column's centre; the group puts it at the
  // top left all the same.
  EXPECT_EQ(row.Rect().WorldRect(), (Rect{0, 0, 100, 40}));
  // The right edges meet, so x is 500 - 30 = 470.
  EXPECT_EQ(badge.Rect().WorldRect(), (Rect{470, 0, 30, 30}));  // its own anchors count
}

}  // namespace
