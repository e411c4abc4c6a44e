/*
 * Checks that a Checked handle reads as null once its component is destroyed, however the handle
 * was copied or reassigned. LiveLinks is a count shared by all handles, so tests compare it with a
 * value taken at their start to see that no link stays behind, whichever side goes first.
 */
#include "ui/checked.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/object.h"
#include "tests/common/fixture.h"

namespace {

using App::Views::Checked;
using App::Views::CheckedLink;
using platform::Component;
using platform::Object;

struct Part : Component {};

class Handles : public kolumo_test::KolumoTest {
 protected:
  Part& MakePart(const char* name) {
    return Driver().GetRuntime().CreateRoot(name).AddComponent<Part>();
  }
};

TEST_F(Handles, EveryCopyTurnsToNothingWhenItsComponentGoes) {
  const std::size_t before = CheckedLink::LiveLinks();
  Part& part = MakePart("Part");
  Checked<Part> first = &part;
  Checked<Part> copy = first;
  std::vector<Checked<Part>> list{first, copy};
  EXPECT_EQ(first.Get(), &part);
  EXPECT_EQ(list[1].Get(), &part);
  // The four are first, copy and the two list entries; the temporaries of the initializer list
  // have already given up their links.
  EXPECT_EQ(CheckedLink::LiveLinks(), before + 4);

  part.GetObject().Destroy();
  EXPECT_FALSE(first);
  EXPECT_EQ(copy.Get(), nullptr);
  for (const Checked<Part>& entry : list)
    EXPECT_EQ(entry.Get(), nullptr);
  EXPECT_EQ(CheckedLink::LiveLinks(), before) << "nothing is kept for a gone component";
}

TEST_F(Handles, AReassignedHandleFollowsOnlyItsNewComponent) {
  Part& a = MakePart("A");
  Part& b = MakePart("B");
  Checked<Part> handle = &a;
  // Assigning must drop the link to the old component, or destroying it on the next line would
  // clear a handle that now points elsewhere.
  handle = &b;
  a.GetObject().Destroy();
  EXPECT_EQ(handle.Get(), &b);
  handle = nullptr;
  b.GetObject().Destroy();
  EXPECT_EQ(handle.Get(), nullptr);

  Part& c = MakePart("C");
  c.GetObject().Destroy();
  Checked<Part> late = &c;  // a component already destroyed gives no handle at all
  EXPECT_EQ(late.Get(), nullptr);
}

TEST_F(Handles, AHandleThatGoesFirstLeavesNothingBehind) {
  const std::size_t before = CheckedLink::LiveLinks();
  Part& part = MakePart("Part");
  {
    Checked<Part> brief = &part;
    EXPECT_EQ(CheckedLink::LiveLinks(), before + 1);
  }
  EXPECT_EQ(CheckedLink::LiveLinks(), before);
  part.GetObject().Destroy();  // no handle is told of it, none is left to tell
  EXPECT_EQ(CheckedLink::LiveLinks(), before);
}

}  // namespace
