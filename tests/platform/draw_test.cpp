/*
 * Checks the walk over drawn objects: which objects it hands out, in what order, and with what
 * rectangle and alpha. DrawList copies what it needs from the items into plain records, so the
 * first test can check the list once the walk is over. The second test looks at the items inside
 * the callback, because it compares the addresses of the components.
 */
#include "platform/draw.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/headless_driver.h"
#include "platform/ui.h"

namespace {

using platform::Object;

struct Drawn {
  std::string name;
  platform::Rect rect;
  float alpha;
};

std::vector<Drawn> DrawList(const platform::Runtime& runtime) {
  std::vector<Drawn> items;
  platform::ForEachDrawn(runtime, [&](const platform::DrawItem& item) {
    items.push_back({item.object->Name(), item.rect, item.alpha});
  });
  return items;
}

TEST(Draw, ItemsComeInTreeOrderWithAlphaMultipliedDownTheGroups) {
  platform::HeadlessDriver driver;
  platform::Runtime& runtime = driver.GetRuntime();
  Object& back = runtime.CreateRoot("Back");
  back.Rect().SetSize(100, 100);
  back.AddComponent<platform::Image>();
  back.AddComponent<platform::CanvasGroup>().alpha = 0.5f;
  Object& group = back.CreateChild("Group");  // draws nothing itself
  group.AddComponent<platform::CanvasGroup>().alpha = 0.5f;
  Object& label = group.CreateChild("Label");
  label.Rect().SetLocalPosition({10, -10, 0});
  label.Rect().SetSize(50, 20);
  label.AddComponent<platform::Text>().text = "Hi";
  Object& off = back.CreateChild("Off");
  off.AddComponent<platform::Image>();
  off.SetActive(false);
  // An alpha of 0 drops the whole subtree: Inside gives no item although its own image is enabled.
  Object& clear = back.CreateChild("Clear");
  clear.AddComponent<platform::CanvasGroup>().alpha = 0;
  clear.CreateChild("Inside").AddComponent<platform::Image>();
  Object& front = runtime.CreateRoot("Front");
  // A disabled image takes only Front itself off the list; its child Badge is still drawn.
  front.AddComponent<platform::Image>().enabled = false;
  front.CreateChild("Badge").AddComponent<platform::Image>();

  const std::vector<Drawn> items = DrawList(runtime);
  ASSERT_EQ(items.size(), 3u);
  EXPECT_EQ(items[0].name, "Back");
  EXPECT_EQ(items[0].alpha, 0.5f);
  EXPECT_EQ(items[1].name, "Label");
  // Back's 0.5 times Group's 0.5, both exact in binary, so plain equality holds.
  EXPECT_EQ(items[1].alpha, 0.25f);
  EXPECT_EQ(items[1].rect, (platform::Rect{10, -10, 50, 20}));
  EXPECT_EQ(items[2].name, "Badge");
}

TEST(Draw, AnObjectWithAnImageAndATextIsOneItemImageFirst) {
  platform::HeadlessDriver driver;
  Object& button = driver.GetRuntime().CreateRoot("Button");
  auto& image = button.AddComponent<platform::Image>();
  auto& text = button.AddComponent<platform::Text>();
  // Counted because the expectations in the callback would pass unnoticed if the walk gave no
  // item.
  int count = 0;
  platform::ForEachDrawn(driver.GetRuntime(), [&](const platform::DrawItem& item) {
    ++count;
    EXPECT_EQ(item.image, &image);
    EXPECT_EQ(item.text, &text);
  });
  EXPECT_EQ(count, 1);
}

}  // namespace
