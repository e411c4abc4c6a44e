/*
 * Puts each small screen component on a bare object, steps the headless driver and reads what the
 * component drives: a canvas group, a rotation, an image or a text. The frames matter, since the
 * effects are checked only after one has passed.
 */
#include "screens/common/screen_helpers.h"

#include <gtest/gtest.h>

#include "platform/ui.h"
#include "tests/common/fixture.h"

namespace {

using platform::Object;

class ScreenHelpers : public kolumo_test::KolumoTest {};

TEST_F(ScreenHelpers, EachOrientationShowsOnlyItsOwnLayer) {
  Object& root = Driver().GetRuntime().CreateRoot("Root");
  Object& wide = root.CreateChild("Wide");
  auto& wideGroup = wide.AddComponent<platform::CanvasGroup>();
  wide.AddComponent<LandscapeScreen>().canvasGroup = &wideGroup;
  Object& tall = root.CreateChild("Tall");
  auto& tallGroup = tall.AddComponent<platform::CanvasGroup>();
  tall.AddComponent<PortraitScreen>();  // finds the group on its own object

  struct Case {
    platform::PixelSize screen;
    bool landscape;
    bool portrait;
  };
  // A square window is neither landscape nor portrait and hides both layers. The first size comes
  // again at the end to show that a hidden layer returns.
  for (const Case& c : {Case{{1080, 1920}, false, true}, Case{{1920, 1080}, true, false},
                        Case{{1000, 1000}, false, false}, Case{{1080, 1920}, false, true}}) {
    SCOPED_TRACE(std::to_string(c.screen.width) + " x " + std::to_string(c.screen.height));
    Driver().Screen().Resize(c.screen);
    Driver().Step();
    EXPECT_EQ(wideGroup.alpha, c.landscape ? 1 : 0);
    EXPECT_EQ(wideGroup.blocksRaycasts, c.landscape);
    EXPECT_EQ(tallGroup.alpha, c.portrait ? 1 : 0);
    EXPECT_EQ(tallGroup.blocksRaycasts, c.portrait);
  }
}

TEST_F(ScreenHelpers, RotateSpinsAHundredDegreesASecondAboutTheVerticalAxis) {
  Object& coin = Driver().GetRuntime().CreateRoot("Coin");
  coin.Rect().SetEulerAngles({10, 20, 30});
  auto& rotate = coin.AddComponent<Rotate>();
  Driver().Step(0);  // starts it; a first frame is 0 long
  // Only y turns: 100 degrees a second for 0.5 s is 50, and 20 + 50 = 70.
  Driver().Run(0.5f);
  const platform::Vector3 angles = coin.Rect().EulerAngles();
  EXPECT_NEAR(angles.x, 10, 1e-4);
  EXPECT_NEAR(angles.y, 70, 1e-3);
  EXPECT_NEAR(angles.z, 30, 1e-4);
  EXPECT_EQ(rotate.Angle(), angles);
}

TEST_F(ScreenHelpers, LoadSpriteTakesTheNamedSpriteOfItsAtlasAtStart) {
  platform::SpriteAtlas atlas("icons");
  atlas.Add(platform::Sprite::Icon("cog"));
  Object& icon = Driver().GetRuntime().CreateRoot("Icon");
  auto& image = icon.AddComponent<platform::Image>();
  auto& load = icon.AddComponent<LoadSprite>();
  load.atlas = &atlas;
  load.key = "icon/cog";
  Object& missing = Driver().GetRuntime().CreateRoot("Missing");
  auto& kept = missing.AddComponent<platform::Image>();
  kept.sprite = platform::Sprite::Circle();
  auto& none = missing.AddComponent<LoadSprite>();
  none.atlas = &atlas;
  none.key = "icon/nothing";
  // Has neither an atlas nor an image. Nothing is checked on it afterwards; the frame below only
  // has to get through.
  Driver().GetRuntime().CreateRoot("NoImage").AddComponent<LoadSprite>().key = "circle";

  Driver().Step();
  EXPECT_EQ(image.sprite, platform::Sprite::Icon("cog"));
  EXPECT_EQ(kept.sprite, platform::Sprite::Circle()) << "an unknown name keeps the image";
}

TEST_F(ScreenHelpers, TheDebugLabelShowsTheSharedMessageFromTheNextFrame) {
  Object& label = Driver().GetRuntime().CreateRoot("Label");
  auto& text = label.AddComponent<platform::Text>();
  text.text = "scene text";
  label.AddComponent<DBG>();
  Driver().Step();
  EXPECT_EQ(text.text, "") << "no message at the start";

  // The message is static, so setting it names no label. The label takes it over during a frame
  // and until then keeps its old text.
  DBG::message = "search: 12 ms";
  EXPECT_EQ(text.text, "");
  Driver().Step();
  EXPECT_EQ(text.text, "search: 12 ms");
}

}  // namespace
