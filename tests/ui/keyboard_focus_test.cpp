// Keyboard focus and scrolling on a small screen of plain controls.
#include "ui/keyboard_focus.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/object.h"
#include "platform/selectable.h"
#include "platform/ui.h"
#include "tests/common/fixture.h"
#include "ui/modal.h"
#include "ui/scroll_view.h"

namespace {

using App::Views::KeyboardFocus;
using App::Views::ScrollView;
using platform::Object;
using platform::Selectable;

// Counts its taps.
struct Tapped : platform::Component {
  int taps = 0;
  void OnPointerClick(const platform::PointerData&) override { ++taps; }
};

// Moves the content up by the scroll offset, as a screen's layout does.
struct Placer : platform::Component {
  // Has to be set before the first frame, because Update reads through it without a check.
  ScrollView* scroll = nullptr;
  // Y grows upward here, so a positive offset lifts the content: at offset 300 a control placed at
  // y -300 stands at the top edge.
  void Update() override { GetObject().Rect().SetLocalPosition(0, scroll->Offset()); }
};

// A control with a value of its own, as the color picker's field is.
struct Slider : Selectable {
  int value = 0;
  // Returning false for a purely vertical step hands the key back, so KeyboardFocus can move the
  // focus instead. A sideways step returns true and keeps the focus here.
  bool Step(int dx, int) override {
    if (dx == 0) return false;
    value += dx;
    return true;
  }
  bool TakesSteps() const override { return true; }
};

// Screen { Content { A B C (a row), D, Row { E }, Off (inactive), Far (tall list) }, Dialog { X } }
class Focus : public kolumo_test::KolumoTest {
 protected:
  // Lays the controls out so that each test can work with plain numbers. They are 200 units square
  // and the top row starts them 300 apart, which leaves gaps of 100 between them. The scroll view,
  // the focus and the modal are kept as pointers into the scene for the tests to drive.
  void SetUp() override {
    platform::Runtime& runtime = Driver().GetRuntime();
    Object& screen = runtime.CreateRoot("Screen");
    screen.Rect().SetStretch(true);
    screen.AddComponent<platform::Image>().color = {0, 0, 0, 1};  // catches presses anywhere
    scroll = &screen.AddComponent<ScrollView>();
    focus = &screen.AddComponent<KeyboardFocus>();
    content = &screen.CreateChild("Content");
    content->Rect().SetSize(1080, 4000);
    scroll->content = &content->AddComponent<platform::CanvasGroup>();
    content->AddComponent<Placer>().scroll = scroll;
    Control(*content, "A", 0, 0);
    Control(*content, "B", 300, 0);
    Control(*content, "C", 600, 0);
    // Shares its x with B, so it lies straight below B and has nothing straight to its left.
    Control(*content, "D", 300, -300);
    Object& row = content->CreateChild("Row");
    row.Rect().SetSize(1080, 2000);
    rowGroup = &row.AddComponent<platform::CanvasGroup>();
    Control(row, "E", 0, -600);
    Control(*content, "Off", 0, -900).SetActive(false);
    // Spans y -3500 to -3700, far below a window 1920 high, so it can only be seen after
    // scrolling.
    Control(*content, "Far", 0, -3500);
    // The last two values are the window height and the content height, so the offset can run from
    // 0 to 4000 - 1920 = 2080.
    scroll->SetExtent(0, 1920, 4000);

    Object& dialog = screen.CreateChild("Dialog");
    dialog.Rect().SetSize(1080, 1920);
    dialog.AddComponent<platform::CanvasGroup>().alpha = 0;
    modal = &dialog.AddComponent<Modal>();
    Control(dialog, "X", 400, -800);
    // Together with the zero alpha this makes the dialog start out closed, so X is no stop until a
    // test calls Show.
    App::Views::Park(dialog.Rect());
    // One frame lets the new components start and the Placer set the content's position before a
    // test looks at them.
    Driver().Step();
  }

  Object& Control(Object& parent, const char* name, float x, float y) {
    Object& o = parent.CreateChild(name);
    o.Rect().SetLocalPosition(x, y);
    o.Rect().SetSize(200, 200);
    o.AddComponent<platform::Image>();
    o.AddComponent<Selectable>();
    o.AddComponent<Tapped>();
    return o;
  }
  // Gives an empty name when nothing has the focus, so a failed move shows up as a mismatch and
  // not as a crash.
  std::string Name() const { return focus->Focused() ? focus->Focused()->GetObject().Name() : ""; }
  // Goes on from the present focus and does not reset it, so a second walk in the same test starts
  // where the first one ended.
  std::vector<std::string> Walk(int steps, int direction) {
    std::vector<std::string> names;
    for (int i = 0; i < steps; ++i) {
      focus->Next(direction);
      names.push_back(Name());
    }
    return names;
  }
  int Taps(const std::string& path) { return Driver().Get(path).GetComponent<Tapped>()->taps; }

  ScrollView* scroll = nullptr;
  KeyboardFocus* focus = nullptr;
  Object* content = nullptr;
  platform::CanvasGroup* rowGroup = nullptr;
  Modal* modal = nullptr;
};

TEST_F(Focus, TabGoesThroughTheControlsInReadingOrderAndWrapsAround) {
  EXPECT_EQ(Walk(6, +1), (std::vector<std::string>{"A", "B", "C", "D", "E", "Far"}))
      << "an inactive control is skipped";
  EXPECT_EQ(Walk(2, +1), (std::vector<std::string>{"A", "B"}));
  // The walk before ended on B, so going back gives A, then wraps past the start to Far, then E.
  EXPECT_EQ(Walk(3, -1), (std::vector<std::string>{"A", "Far", "E"}));
}

TEST_F(Focus, ADisabledRowAndAParkedDialogAreSkippedAndAnOpenDialogHoldsTheFocus) {
  rowGroup->interactable = false;
  EXPECT_EQ(Walk(5, +1), (std::vector<std::string>{"A", "B", "C", "D", "Far"}));
  rowGroup->interactable = true;
  rowGroup->alpha = 0;
  EXPECT_EQ(Walk(2, +1), (std::vector<std::string>{"A", "B"})) << "nor a transparent one";

  modal->Show();
  // The focus was on B, outside the dialog. The first step has to leave it for X, and the later
  // ones wrap around a list of one.
  EXPECT_EQ(Walk(3, +1), (std::vector<std::string>{"X", "X", "X"}));
  EXPECT_FALSE(focus->Move(0, 1)) << "nothing else in the dialog";
  modal->Off();
  // X stopped being a stop when the dialog closed, so the walk begins again at the first control.
  focus->Next(+1);
  EXPECT_EQ(Name(), "A");
}

TEST_F(Focus, ArrowsGoToTheNearestControlThatWayAndAControlWithAValueStepsIt) {
  EXPECT_TRUE(focus->Move(1, 0));
  EXPECT_EQ(Name(), "A") << "the first control when none has the focus";
  focus->Move(1, 0);
  EXPECT_EQ(Name(), "B");
  focus->Move(0, -1);
  EXPECT_EQ(Name(), "D") << "straight below";
  // From D at (300, -300), both A at (0, 0) and E at (0, -600) are 300 to the left and 300 off in
  // height. The tie goes to A, which comes first in reading order.
  EXPECT_TRUE(focus->Move(-1, 0));
  EXPECT_EQ(Name(), "A") << "aslant, when nothing is straight that way: the first of the nearest";
  focus->Move(1, 0);
  EXPECT_EQ(Name(), "B");
  EXPECT_FALSE(focus->Move(0, 1)) << "nothing above the first line";
  EXPECT_EQ(Name(), "B");

  Object& s = content->CreateChild("Slider");
  s.Rect().SetLocalPosition(900, 0);
  s.Rect().SetSize(100, 100);
  s.AddComponent<platform::Image>();
  Slider& slider = s.AddComponent<Slider>();
  Driver().Step();
  focus->Focus(&slider);
  // The focused control is offered the step before the focus looks for a neighbour, and a step it
  // takes counts as handled.
  EXPECT_TRUE(focus->Move(1, 0));
  EXPECT_EQ(slider.value, 1);
  EXPECT_EQ(Name(), "Slider") << "the slider keeps the focus";
  focus->Move(0, -1);
  EXPECT_NE(Name(), "Slider") << "a direction it has not moves the focus on";
}

TEST_F(Focus, APressReachesTheFocusedControlAndTheRingGoesWithIt) {
  EXPECT_FALSE(focus->PressFocused()) << "nothing has the focus yet";
  focus->Next(+1);
  focus->Next(+1);
  ASSERT_EQ(Name(), "B");
  EXPECT_TRUE(focus->PressFocused());
  EXPECT_EQ(Taps("Screen/Content/B"), 1);
  EXPECT_EQ(Taps("Screen/Content/A"), 0);

  const platform::Rect b = Driver().RectOf("Screen/Content/B");
  const platform::Rect ring = Driver().RectOf("Screen/Content/B/FocusRing");
  EXPECT_FLOAT_EQ(ring.x, b.x - focus->ringGap);
  // The ring sticks out by the gap on both sides, hence one gap off x and two on the width.
  EXPECT_FLOAT_EQ(ring.width, b.width + 2 * focus->ringGap);
  // The ring is a child of the control and lies over it, so if it caught taps B could no longer be
  // pressed.
  EXPECT_FALSE(Driver().IsTappable("Screen/Content/B/FocusRing")) << "the ring takes no taps";
  EXPECT_TRUE(Driver().IsTappable("Screen/Content/B"));
  focus->Next(+1);
  EXPECT_EQ(Driver().Find("Screen/Content/B/FocusRing"), nullptr) << "one ring, moved along";
  EXPECT_NE(Driver().Find("Screen/Content/C/FocusRing"), nullptr);

  rowGroup->interactable = false;
  // Focus sets the control directly, without the search that would skip it, so PressFocused has to
  // check for itself that the control is still a stop.
  focus->Focus(Driver().Get("Screen/Content/Row/E").GetComponent<Selectable>());
  EXPECT_FALSE(focus->PressFocused()) << "a control that is no stop now is not pressed";
  EXPECT_EQ(Taps("Screen/Content/Row/E"), 0);
}

TEST_F(Focus, FocusScrollsAControlBelowTheWindowIntoView) {
  focus->Next(-1);
  ASSERT_EQ(Name(), "Far");
  EXPECT_GT(scroll->Offset(), 0);
  // The offset changes at once, but the content only follows in the Placer's next Update, so the
  // rectangle is stale until a frame has run.
  Driver().Step();
  const platform::Rect far = Driver().RectOf("Screen/Content/Far");
  // A rectangle's y is its top edge and its bottom is y - height. The window spans 0 to -1920, so
  // Far's bottom at -3700 needs an offset of at least 1780.
  EXPECT_GE(far.y - far.height, -1920) << "its bottom is inside the window";
  EXPECT_LE(far.y, 0);
  focus->Next(+1);
  EXPECT_EQ(scroll->Offset(), 0) << "back to the top for the first control";
}

TEST_F(Focus, ADragScrollsWithoutPressingAndATapStillPresses) {
  const float before = Driver().RectOf("Screen/Content/D").y;
  ASSERT_TRUE(Driver().Tap("Screen/Content/D"));
  EXPECT_EQ(Taps("Screen/Content/D"), 1);
  EXPECT_EQ(scroll->Offset(), 0);

  // Up by 300 from D: the content follows, and the release over D presses nothing.
  const platform::Vector2 at = Driver().GetRuntime().Find("Screen/Content/D")->TapPoint();
  Driver().Drag(at, {at.x, at.y + 300}, 0.2f);
  EXPECT_NEAR(scroll->Offset(), 300, 1);
  EXPECT_EQ(Taps("Screen/Content/D"), 1) << "a scroll is no tap";
  EXPECT_TRUE(scroll->content->interactable) << "taps are back once the finger lifts";
  EXPECT_NEAR(Driver().RectOf("Screen/Content/D").y, before + 300, 1);

  // A small wobble under the slop is still a tap.
  const platform::Vector2 now = Driver().GetRuntime().Find("Screen/Content/D")->TapPoint();
  Driver().Drag(now, {now.x + 5, now.y + 5}, 0.1f);
  EXPECT_EQ(Taps("Screen/Content/D"), 2);
  EXPECT_NEAR(scroll->Offset(), 300, 1);

  scroll->SetExtent(0, 1920, 2000);
  // The new range ends at 2000 - 1920 = 80, so the offset of 300 is pulled back as soon as the
  // extent changes.
  EXPECT_FLOAT_EQ(scroll->Offset(), 80) << "kept inside the new range";
  scroll->SetExtent(0, 1920, 1000);
  EXPECT_FALSE(scroll->Scrolls());
  // Moves the content back to offset 0 before the tap point is read; otherwise the drag would
  // start from D's old place.
  Driver().Step();
  const platform::Vector2 top = Driver().GetRuntime().Find("Screen/Content/D")->TapPoint();
  Driver().Drag(top, {top.x, top.y + 300}, 0.2f);
  EXPECT_EQ(scroll->Offset(), 0) << "content that fits does not scroll";
  EXPECT_EQ(Taps("Screen/Content/D"), 2);
}

}  // namespace
