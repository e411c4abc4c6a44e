/*
 * Checks how a themed component paints the image and text of its object from color keys. The
 * fixture loads the theme before each test, and Element builds objects whose scene colors differ
 * from the theme, so a repaint shows. The tests step the driver, then compare element colors, the
 * component's own color fields and its repaint count. After the start, a repaint comes either on
 * the next frame, when the static counter has been raised, or at once from a setter or Refresh.
 * The registry and the counter are static, so one change reaches all instances.
 */
#include "theme/colored_component.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/animator.h"
#include "platform/ui.h"
#include "tests/common/fixture.h"
#include "theme/color_registry.h"
#include "theme/setup_colors.h"

namespace {

using App::Components::KColor;
using Registry = App::Settings::KColor;
using platform::Color;
using platform::Object;

// The two scene colors differ from each other as well, so painting the image with the text's color
// would fail the comparisons.
const Color SCENE_IMAGE{0.9f, 0.8f, 0.7f, 1};
const Color SCENE_TEXT{0.1f, 0.2f, 0.3f, 1};

class Colored : public kolumo_test::KolumoTest {
 protected:
  void SetUp() override { Kolumo::SetupColors::Load(); }

  // An element with an image and a text in their scene colors, painted from the given keys.
  KColor& Element(const std::string& name, std::optional<std::string> imageKey,
                  std::optional<std::string> textKey) {
    // Image and text go on before the KColor, because the tests read its image and text pointers
    // right after AddTo, before a frame has run.
    Object& object = Driver().GetRuntime().CreateRoot(name);
    object.AddComponent<platform::Image>().color = SCENE_IMAGE;
    object.AddComponent<platform::Text>().color = SCENE_TEXT;
    return KColor::AddTo(object, std::move(imageKey), std::move(textKey));
  }
};

TEST_F(Colored, StartPaintsTheElementsWithTheThemeColors) {
  KColor& button = Element("Button", "bg_button", "fg_button");
  EXPECT_EQ(button.image->color, SCENE_IMAGE) << "nothing happens before the start";

  Driver().Step();

  EXPECT_EQ(button.image->color, Registry::Get("bg_button"));
  EXPECT_EQ(button.text->color, Registry::Get("fg_button"));
  EXPECT_EQ(button.imageColor, Registry::Get("bg_button"));
  EXPECT_EQ(button.textColor, Registry::Get("fg_button"));
}

TEST_F(Colored, KeysThatNameNoColorKeepTheSceneColors) {
  KColor& none = Element("None", std::nullopt, std::nullopt);
  KColor& undeclared = Element("Top", "board_top_bg", "board_bottom_bg");
  KColor& empty = Element("Empty", "", "");
  // These zeros are written after AddTo, yet the start puts the scene colors back. Even without a
  // key the start writes to the elements, from the colors they had when the component was added.
  none.image->color = {0, 0, 0, 0};  // the scene-set field wins at the start
  none.text->color = {0, 0, 0, 0};

  Driver().Step();
  // A real change and a counter increase force a second repaint, so the scene colors must survive
  // later repaints and not just the start.
  Registry::Set("bg_main", {0, 1, 0, 1});
  ++KColor::refreshedGlobalIndex;
  Driver().Step();

  EXPECT_EQ(none.image->color, SCENE_IMAGE);
  EXPECT_EQ(none.text->color, SCENE_TEXT);
  EXPECT_EQ(undeclared.image->color, SCENE_IMAGE);
  EXPECT_EQ(undeclared.text->color, SCENE_TEXT);
  EXPECT_EQ(empty.image->color, SCENE_IMAGE) << "an empty key is painted only if registered";

  Registry::Set("", {0.5f, 0.5f, 0.5f, 1});
  // Refresh paints directly, with no step in between.
  empty.Refresh();
  EXPECT_EQ(empty.image->color, (Color{0.5f, 0.5f, 0.5f, 1}));
}

TEST_F(Colored, WithoutElementsOnlyTheColorFieldsChange) {
  Object& object = Driver().GetRuntime().CreateRoot("Bare");
  // With neither image nor text on the object, the start must cope with two null pointers and
  // still look up both keys.
  KColor& bare = KColor::AddTo(object, "icon_bg", "fg_main");
  EXPECT_EQ(bare.image, nullptr);
  EXPECT_EQ(bare.text, nullptr);
  Driver().Step();
  EXPECT_EQ(bare.imageColor, Registry::Get("icon_bg"));
  EXPECT_EQ(bare.textColor, Registry::Get("fg_main"));
}

TEST_F(Colored, EveryInstanceRepaintsOnceOnTheFrameAfterOneOrManyIncreases) {
  std::vector<KColor*> elements;
  for (int i = 0; i < 4; ++i)
    elements.push_back(&Element("E" + std::to_string(i), "bg_main", "fg_main"));
  Driver().Step();
  for (KColor* e : elements)
    ASSERT_EQ(e->Repaints(), 1u) << "painted at the start";
  Driver().Step();
  for (KColor* e : elements)
    EXPECT_EQ(e->Repaints(), 1u) << "quiet while nothing changes";

  // After the start each count is 1. The round with one increase takes it to 2, and the round with
  // three increases takes it to 3, not to 5.
  for (int increases : {1, 3}) {
    SCOPED_TRACE(increases);
    std::vector<std::uint64_t> before;
    for (KColor* e : elements)
      before.push_back(e->Repaints());
    // Red is 0.1 in the first round and about 0.3 in the second. With the same color twice, the
    // image check would pass on paint left over from the round before.
    Registry::Set("bg_main", {0.1f * static_cast<float>(increases), 0, 0, 1});
    for (int i = 0; i < increases; ++i)
      ++KColor::refreshedGlobalIndex;

    Driver().Step();
    for (std::size_t i = 0; i < elements.size(); ++i) {
      EXPECT_EQ(elements[i]->Repaints(), before[i] + 1);
      EXPECT_EQ(elements[i]->image->color, Registry::Get("bg_main"));
      // The instance index takes over the counter's value instead of going up by one, which is why
      // several increases cost a single repaint.
      EXPECT_EQ(elements[i]->RefreshInstanceIndex(), KColor::refreshedGlobalIndex);
    }
    Driver().Run(0.5f);
    for (std::size_t i = 0; i < elements.size(); ++i)
      EXPECT_EQ(elements[i]->Repaints(), before[i] + 1) << "and only once";
  }
}

TEST_F(Colored, AComponentMadeAfterIncreasesPaintsAtItsStartOnlyUntilTheNextIncrease) {
  // The start must copy the current value 5 over the initial -1. If it left -1 in place, the next
  // frame would see a difference and paint a second time.
  KColor::refreshedGlobalIndex = 5;
  KColor& late = Element("Late", "bg_main", std::nullopt);
  EXPECT_EQ(late.RefreshInstanceIndex(), -1) << "nothing before its start";
  Driver().Step();
  EXPECT_EQ(late.Repaints(), 1u);
  EXPECT_EQ(late.RefreshInstanceIndex(), 5);
  Driver().Run(1.0f);
  EXPECT_EQ(late.Repaints(), 1u);
  ++KColor::refreshedGlobalIndex;
  Driver().Step();
  EXPECT_EQ(late.Repaints(), 2u);
}

TEST_F(Colored, ThemedElementsNeedNoFramesAndRepaintInTheFrameAfterAChange) {
  // A screen of themed elements costs nothing per frame: once it has settled the loop sleeps.
  std::vector<KColor*> elements;
  for (int i = 0; i < 50; ++i)
    elements.push_back(&Element("E" + std::to_string(i), "bg_main", "fg_main"));
  Driver().Step();
  // This first Play lets the loop settle, so the frames counted by the next one start from a still
  // screen.
  Driver().Play(1);
  EXPECT_EQ(Driver().Play(30).frames, 0) << "a still screen of themed elements sleeps";
  EXPECT_EQ(Driver().GetRuntime().RestlessUpdater(), nullptr);

  // A tap that changes the theme: its frame, and the one after it, repaint every element once;
  // then the screen sleeps again.
  struct ThemeButton : platform::Component {
    void OnKey(const platform::KeyEvent&) override {
      // The color is registered before the counter goes up, so a repaint set off by the increase
      // finds the new value.
      Registry::Set("bg_main", {0.3f, 0.6f, 0.9f, 1});
      ++KColor::refreshedGlobalIndex;
    }
  };
  Driver().GetRuntime().CreateRoot("Button").AddComponent<ThemeButton>();
  // Adding the button is a change of its own, so the screen settles again before the key is
  // pressed.
  Driver().Step();
  Driver().Play(1);
  Driver().PressKey("T");
  Driver().Play(1);
  for (KColor* e : elements) {
    // One repaint from the start plus one from the key press; the frames around adding the button
    // gave none.
    EXPECT_EQ(e->Repaints(), 2u);
    EXPECT_EQ(e->image->color, (Color{0.3f, 0.6f, 0.9f, 1}));
  }
  EXPECT_EQ(Driver().Play(30).frames, 0);
}

TEST_F(Colored, ARegistryChangeShowsOnlyAtTheNextRepaint) {
  KColor& element = Element("Element", "bg_main", "fg_main");
  Driver().Step();
  // Kept as a copy, since a reference would follow the image and compare it with itself.
  const Color shown = element.image->color;

  Registry::Set("bg_main", {1, 0, 1, 1});
  Driver().Run(0.5f);
  EXPECT_EQ(element.image->color, shown) << "no counter increase, no repaint";

  // The key passed is the one already set, so a setter must not skip the repaint when its key is
  // unchanged.
  element.SetTextColorKey("fg_main");  // a setter repaints at once, both elements
  EXPECT_EQ(element.image->color, (Color{1, 0, 1, 1}));
}

TEST_F(Colored, SettersStoreTheKeyAndRepaintAtOnce) {
  KColor& element = Element("Element", "bg_button", "fg_button");
  Driver().Step();

  element.SetImageColorKey("bg_button_selected");
  EXPECT_EQ(element.image->color, Registry::Get("bg_button_selected"));
  element.SetTextColorKey("fg_button_selected");
  EXPECT_EQ(element.text->color, Registry::Get("fg_button_selected"));

  // Clearing the key does not bring back the scene color, because the earlier paint has replaced
  // it in the color field.
  element.SetImageColorKey(std::nullopt);
  EXPECT_EQ(element.image->color, Registry::Get("bg_button_selected"))
      << "no key keeps the last theme color";
  EXPECT_EQ(*element.textColorKey, "fg_button_selected");
}

TEST_F(Colored, AColorTrackOnAThemedElementIsReported) {
  // Builds an idle state without tracks and a state with one track on the child "Label". The two
  // panels differ just in the animated property.
  auto make = [](platform::AnimatedProperty property) {
    platform::AnimatorController c;
    c.states.push_back({"Idle", {}, false, {}});
    c.states.push_back(
        {"Flash", {{"Label", property, {}, {1, 1, 1, 1}, false, 0, 0.2f}}, false, {}});
    return platform::MakeController(std::move(c));
  };
  Object& panel = Driver().GetRuntime().CreateRoot("Panel");
  // A text color track and the KColor below would both write the same text's color, and this clash
  // is what gets logged.
  panel.AddComponent<platform::Animator>().controller = make(platform::AnimatedProperty::TextColor);
  Object& label = panel.CreateChild("Label");
  label.AddComponent<platform::Text>();
  KColor::AddTo(label, std::nullopt, "fg_main");

  Object& faded = Driver().GetRuntime().CreateRoot("Faded");
  faded.AddComponent<platform::Animator>().controller =
      make(platform::AnimatedProperty::GroupAlpha);
  Object& fadedLabel = faded.CreateChild("Label");
  fadedLabel.AddComponent<platform::Text>();
  KColor::AddTo(fadedLabel, std::nullopt, "fg_main");

  Driver().Step();
  EXPECT_EQ(Driver().Log().Count("which the theme paints"), 1) << "only the colored one";
  EXPECT_TRUE(Driver().Log().Contains("\"Panel/Label\""));
}

}  // namespace
