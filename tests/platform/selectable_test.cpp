// Controls: a key press reaches what a tap reaches, and the dump of the tree marks them with
// their boxes in window pixels.
#include "platform/selectable.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "platform/headless_driver.h"
#include "platform/json.h"
#include "platform/object.h"
#include "platform/ui.h"

namespace {

using platform::Object;
using platform::PointerData;

// Writes down which callbacks it heard, and where.
struct Recorder : platform::Component {
  // Borrowed from the fixture and dereferenced without a check, so a test must set it before the
  // first pointer event.
  std::vector<std::string>* heard = nullptr;
  void OnPointerDown(const PointerData& d) override { Note("down", d); }
  void OnPointerUp(const PointerData& d) override { Note("up", d); }
  void OnPointerClick(const PointerData& d) override { Note("click", d); }
  void Note(const char* what, const PointerData& d) {
    // The suffix appears when the event's hit object is not this one, so comparing with plain
    // "down", "up" and "click" also checks the hit.
    heard->push_back(std::string(what) + (d.hit == &GetObject() ? "" : " elsewhere"));
  }
};

// Leaves the screen when tapped: its object goes, with whatever comes after it.
struct Leaver : platform::Component {
  void OnPointerClick(const PointerData&) override { GetObject().Destroy(); }
};

class Controls : public ::testing::Test {
 protected:
  // Makes a root object with an Image and a Selectable, 300 by 150 canvas units. Tests add their
  // own listeners to it and then step a frame before they send input.
  Object& Control(const char* name, float x, float y) {
    Object& o = driver.GetRuntime().CreateRoot(name);
    o.Rect().SetLocalPosition(x, y);
    o.Rect().SetSize(300, 150);
    o.AddComponent<platform::Image>();
    o.AddComponent<platform::Selectable>();
    return o;
  }
  platform::HeadlessDriver driver{{540, 960}};  // half a pixel per canvas unit
  std::vector<std::string> heard;
};

TEST_F(Controls, AKeyPressReachesTheCallbacksATapReachesInTheSameOrder) {
  Object& button = Control("Button", 100, -200);
  button.AddComponent<Recorder>().heard = &heard;
  driver.Step();
  ASSERT_TRUE(driver.Tap("Button"));
  // The tap's record is copied before the list is cleared, so Press() is measured against what a
  // real tap did. The literal list below also rules out two empty records matching.
  const std::vector<std::string> tapped = heard;
  heard.clear();
  button.GetComponent<platform::Selectable>()->Press();
  EXPECT_EQ(heard, tapped);
  EXPECT_EQ(heard, (std::vector<std::string>{"down", "up", "click"}));
}

TEST_F(Controls, APressThatTakesTheControlAwayStopsThere) {
  Object& button = Control("Button", 0, 0);
  // The order matters: Leaver is added before Recorder, so it hears the click first and destroys
  // the object. Recorder has by then noted "down" and "up", and must not get the click.
  button.AddComponent<Leaver>();
  button.AddComponent<Recorder>().heard = &heard;
  driver.Step();
  button.GetComponent<platform::Selectable>()->Press();
  EXPECT_TRUE(button.IsDestroyed());
  EXPECT_EQ(heard, (std::vector<std::string>{"down", "up"})) << "nothing after the object went";
}

TEST_F(Controls, TheDumpMarksControlsWithTheirBoxesInWindowPixels) {
  Control("Button", 100, -200);
  Object& label = driver.GetRuntime().CreateRoot("Label");
  label.AddComponent<platform::Text>().text = "hello";
  Object& off = Control("Off", 0, -600);
  // It keeps its Selectable component but has it disabled, which separates being a control from
  // merely having the component.
  off.GetComponent<platform::Selectable>()->enabled = false;
  driver.Step();

  const auto tree = platform::ParseOrderedJson(driver.Dump());
  // Fatal on failure, because the lines below dereference the parsed tree.
  ASSERT_TRUE(tree);
  EXPECT_EQ((*tree)["window"]["width"], 540);
  std::map<std::string, platform::OrderedJson> byPath;
  // Indexing by path frees the checks from the order of the dump, and at() throws if an object is
  // absent.
  for (const auto& o : (*tree)["objects"])
    byPath[o["path"].get<std::string>()] = o;
  const auto& button = byPath.at("Button");
  EXPECT_TRUE(button["control"].get<bool>());
  EXPECT_TRUE(button["tappable"].get<bool>());
  // Canvas units are halved and y is turned to count downwards: position (100, -200) becomes (50,
  // 100), and size 300 by 150 becomes 150 by 75.
  EXPECT_EQ(button["rect"]["x"], 50);
  EXPECT_EQ(button["rect"]["y"], 100);
  EXPECT_EQ(button["rect"]["width"], 150);
  EXPECT_EQ(button["rect"]["height"], 75);
  EXPECT_FALSE(byPath.at("Label")["control"].get<bool>());
  EXPECT_EQ(byPath.at("Label")["text"], "hello");
  EXPECT_FALSE(byPath.at("Off")["control"].get<bool>()) << "a disabled Selectable is no control";
}

}  // namespace
