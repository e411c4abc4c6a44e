/*
 * Drives a color picker through a headless window with taps, drags, arrow steps and direct calls,
 * and compares the colors its listeners hear with the state it holds. Input on the field sets
 * saturation and value, and the two bars set hue and alpha; each change goes out to the listeners
 * as one color. The tests find the parts by object path and work out finger positions from their
 * rectangles, so both the names and the layout matter here. The last test checks the color
 * conversion by itself.
 */
#include "platform/color_picker.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/headless_driver.h"
#include "platform/object.h"
#include "platform/selectable.h"
#include "platform/ui.h"

namespace {

using platform::Color;
using platform::ColorPicker;

// Holds a picker with one listener that records each reported color in heard. Tests that count
// reports either clear heard after choosing a starting color or include that first report in the
// count.
class ColorPickerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::Object& o = driver.GetRuntime().CreateRoot("Picker");
    // Placed off the origin, so a picker that mixed up local and canvas coordinates would pick
    // wrong values.
    o.Rect().SetLocalPosition({40, -100, 0});
    o.Rect().SetSize(1000, 1000);
    picker = &o.AddComponent<ColorPicker>();
    picker->AddListener([this](const Color& c) { heard.push_back(c); });
    driver.Step();
  }
  platform::HeadlessDriver driver;
  ColorPicker* picker = nullptr;
  std::vector<Color> heard;
};

TEST_F(ColorPickerTest, SettingTheColorItAlreadyHasReportsNothing) {
  const Color slot{0.2f, 0.4f, 0.6f, 1};
  picker->SetColor(slot);
  picker->SetColor(slot);
  // The comparison is exact, so the color must come back as it was set, without drift from a
  // conversion to HSVA and back.
  EXPECT_EQ(heard, (std::vector<Color>{slot}));
  EXPECT_EQ(picker->GetColor(), slot);
}

// The picker has to store the new color before it calls the listeners. The nested SetColor then
// finds nothing changed and returns without a report; otherwise the two would call each other
// without end.
TEST_F(ColorPickerTest, AListenerThatSetsThePickerToTheColorItHeardEndsThere) {
  int calls = 0;
  picker->AddListener([&](const Color& c) {
    ++calls;
    picker->SetColor(c);
  });
  picker->SetColor({1, 0, 0, 1});
  EXPECT_EQ(calls, 1);
}

TEST_F(ColorPickerTest, ATapOnTheHueBarPicksTheHueUnderTheFinger) {
  // Red gives full saturation and value, so a change of hue alone turns it into pure green.
  picker->SetColor({1, 0, 0, 1});
  heard.clear();
  ASSERT_TRUE(driver.IsTappable("Picker/Hue"));
  const platform::Rect bar = driver.RectOf("Picker/Hue");
  // A rectangle's y is its top edge and y grows upwards, so subtracting half the height lands in
  // the middle of the bar.
  driver.TapAt({bar.x + bar.width / 3, bar.y - bar.height / 2});  // one third along: green
  ASSERT_EQ(heard.size(), 1u);
  EXPECT_NEAR(heard[0].g, 1, 1e-4);
  EXPECT_NEAR(heard[0].r, 0, 1e-4);
  EXPECT_NEAR(picker->GetHsva().h, 1.0f / 3, 1e-4);
}

TEST_F(ColorPickerTest, TapsOnTheFieldAndTheAlphaBarPickSaturationValueAndAlpha) {
  picker->SetColor({1, 0, 0, 1});
  const platform::Rect field = driver.RectOf("Picker/Field");
  // Value is 1 at the top of the field and 0 at the bottom, so three quarters of the way down
  // gives 0.25.
  driver.TapAt({field.x + field.width * 0.5f, field.y - field.height * 0.75f});
  EXPECT_NEAR(picker->GetHsva().s, 0.5f, 1e-3);
  EXPECT_NEAR(picker->GetHsva().v, 0.25f, 1e-3);
  const platform::Rect alpha = driver.RectOf("Picker/Alpha");
  driver.TapAt({alpha.x + alpha.width * 0.2f, alpha.y - 1});
  EXPECT_NEAR(picker->GetColor().a, 0.2f, 1e-3);
  // The starting SetColor and the two taps.
  EXPECT_EQ(heard.size(), 3u);
}

TEST_F(ColorPickerTest, ADragAcrossTheFieldReportsAColorAtEveryMovementAndStaysInTheField) {
  picker->SetColor({1, 0, 0, 1});
  heard.clear();
  const platform::Rect field = driver.RectOf("Picker/Field");
  const platform::Rect hue = driver.RectOf("Picker/Hue");
  // From the field's left edge, half way down, across to its right edge and on into the hue bar.
  const platform::Vector2 from{field.x + 1, field.y - field.height / 2};
  ASSERT_TRUE(driver.Drag("Picker/Field", {field.x + field.width, from.y}, 0.1f));
  ASSERT_EQ(heard.size(), 7u);  // the press and six movements, each a new saturation
  // For a red hue, green is value * (1 - saturation). At a constant height the value stays the
  // same, so green falls as the finger moves right.
  for (std::size_t i = 1; i < heard.size(); ++i)
    EXPECT_LT(heard[i].g, heard[i - 1].g) << "movement " << i;  // less white at every step
  EXPECT_NEAR(picker->GetHsva().s, 1, 1e-3);

  heard.clear();
  // The part that was pressed keeps the drag, even once the finger is over another part.
  driver.Drag(from, {hue.x + hue.width / 2, hue.y - hue.height / 2}, 0.05f);
  EXPECT_EQ(heard.size(), 4u);
  EXPECT_NEAR(picker->GetHsva().h, 0, 1e-6);  // the hue bar was never pressed
}

TEST_F(ColorPickerTest, DragsOnTheHueAndAlphaStripsFollowTheFinger) {
  picker->SetColor({1, 0, 0, 1});
  heard.clear();
  const platform::Rect hue = driver.RectOf("Picker/Hue");
  const float y = hue.y - hue.height / 2;
  // Starting one unit in makes the press itself change the hue from 0, so it counts as a report
  // along with three movements.
  driver.Drag({hue.x + 1, y}, {hue.x + hue.width * 2 / 3, y}, 0.05f);
  EXPECT_EQ(heard.size(), 4u);
  EXPECT_NEAR(picker->GetHsva().h, 2.0f / 3, 1e-3);  // blue
  EXPECT_NEAR(picker->GetColor().b, 1, 1e-3);

  heard.clear();
  const platform::Rect alpha = driver.RectOf("Picker/Alpha");
  const float ay = alpha.y - alpha.height / 2;
  // The press lands just below full alpha, which already differs from the starting 1 and so is
  // reported. The end lies outside the bar and must clamp to 0.
  driver.Drag({alpha.x + alpha.width - 1, ay}, {alpha.x - 1, ay}, 0.05f);  // just off its left end
  EXPECT_EQ(heard.size(), 4u);
  EXPECT_NEAR(picker->GetColor().a, 0, 1e-6);
}

TEST_F(ColorPickerTest, TheFieldAndBarsAreGradientsPaintedForTheCurrentHue) {
  picker->SetColor({0.2f, 0.6f, 0.2f, 0.5f});
  const platform::Image& field = *driver.Get("Picker/Field").GetImage();
  EXPECT_EQ(field.sprite.shape, platform::SpriteShape::SaturationValue);
  // The color set has hue 1/3, so the tint is pure green, whatever the saturation and value of the
  // color itself.
  EXPECT_NEAR(field.color.g, 1, 1e-5) << "the field is painted with its hue at full strength";
  EXPECT_NEAR(field.color.r, 0, 1e-5);
  EXPECT_EQ(driver.Get("Picker/Hue").GetImage()->sprite.shape, platform::SpriteShape::HueBar);
  EXPECT_EQ(driver.Get("Picker/Alpha").GetImage()->sprite.shape, platform::SpriteShape::Checker);
  const platform::Image& ramp = *driver.Get("Picker/Alpha/Ramp").GetImage();
  EXPECT_EQ(ramp.sprite.shape, platform::SpriteShape::AlphaRamp);
  EXPECT_NEAR(ramp.color.g, 0.6f, 1e-5);
  // The color's own alpha is 0.5; using it in the tint as well would fade the ramp twice.
  EXPECT_EQ(ramp.color.a, 1) << "the ramp makes its own fade";
  EXPECT_EQ(driver.Get("Picker/Preview").GetImage()->sprite.shape, platform::SpriteShape::Checker)
      << "a checkerboard under the half-clear preview";
  EXPECT_EQ(driver.Get("Picker/Preview/Color").GetImage()->color, picker->GetColor());
  EXPECT_EQ(driver.Get("Picker/Field").ChildCount(), 1u) << "the marker only: no grid of swatches";
}

TEST_F(ColorPickerTest, TheBarsStayTallEnoughForAThumbInASmallWindow) {
  driver.Screen().Resize({360, 640});  // a third of a pixel per canvas unit
  driver.Step();
  const platform::Canvas& canvas = driver.GetRuntime().GetCanvas();
  // Heights are in canvas units and the minimum is in pixels, so they are multiplied by the scale.
  // At a scale of 1/3 a bar needs three units for each pixel of barPixels.
  for (const char* part : {"Picker/Hue", "Picker/Alpha", "Picker/Preview"})
    EXPECT_GE(driver.RectOf(part).height * canvas.ScaleFactor(), picker->barPixels - 0.01f) << part;
  EXPECT_GT(driver.RectOf("Picker/Field").height, driver.RectOf("Picker/Hue").height * 2)
      << "the field keeps the most room";
}

TEST_F(ColorPickerTest, ArrowStepsMoveTheValuesOfEachPart) {
  picker->SetHsva({0.5f, 0.5f, 0.5f, 0.5f});
  auto* field = driver.Get("Picker/Field").GetComponent<platform::Selectable>();
  auto* hue = driver.Get("Picker/Hue").GetComponent<platform::Selectable>();
  auto* alpha = driver.Get("Picker/Alpha").GetComponent<platform::Selectable>();
  ASSERT_TRUE(field && hue && alpha);
  EXPECT_TRUE(field->TakesSteps());
  EXPECT_TRUE(field->Step(1, 1));
  EXPECT_NEAR(picker->GetHsva().s, 0.55f, 1e-5);
  EXPECT_NEAR(picker->GetHsva().v, 0.55f, 1e-5);
  // Step's result tells the caller whether the part used the arrow key.
  EXPECT_FALSE(hue->Step(0, 1)) << "a bar has no up and down: the focus moves on";
  EXPECT_TRUE(hue->Step(-1, 0));
  EXPECT_NEAR(picker->GetHsva().h, 0.5f - ColorPicker::HUE_STEP, 1e-5);
  for (int i = 0; i < 30; ++i)
    alpha->Step(1, 0);
  EXPECT_EQ(picker->GetColor().a, 1) << "clamped at opaque";
  const std::size_t heardBefore = heard.size();
  // A key press has no position under a finger, so there is no value to take from it.
  alpha->Press();
  EXPECT_EQ(heard.size(), heardBefore) << "a key press alone picks nothing";
}

TEST_F(ColorPickerTest, ARemovedListenerHearsNothingMore) {
  int other = 0;
  const int id = picker->AddListener([&](const Color&) { ++other; });
  picker->SetColor({0, 0, 1, 1});
  picker->RemoveListener(id);
  picker->SetColor({0, 1, 1, 1});
  EXPECT_EQ(other, 1);
  // The fixture's own listener stays registered and hears both colors; only the removed one misses
  // the second.
  EXPECT_EQ(heard.size(), 2u);
}

TEST(Hsva, ConvertsBothWaysAndKeepsTheHueOfGreys) {
  struct Case {
    Color rgb;
    platform::Hsva hsva;
  };
  for (const Case& c :
       {Case{{1, 0, 0, 1}, {0, 1, 1, 1}}, Case{{0, 1, 0, 0.5f}, {1.0f / 3, 1, 1, 0.5f}},
        Case{{0, 0, 1, 1}, {2.0f / 3, 1, 1, 1}}, Case{{1, 1, 0, 1}, {1.0f / 6, 1, 1, 1}},
        Case{{0.5f, 0.25f, 0.25f, 1}, {0, 0.5f, 0.5f, 1}}}) {
    // For the last case the largest channel gives v = 0.5, and s = (0.5 - 0.25) / 0.5 = 0.5.
    const platform::Hsva h = platform::ColorToHsva(c.rgb);
    EXPECT_NEAR(h.h, c.hsva.h, 1e-5);
    EXPECT_NEAR(h.s, c.hsva.s, 1e-5);
    EXPECT_NEAR(h.v, c.hsva.v, 1e-5);
    EXPECT_EQ(h.a, c.hsva.a);
    const Color back = platform::HsvaToColor(h);
    EXPECT_NEAR(back.r, c.rgb.r, 1e-5);
    EXPECT_NEAR(back.g, c.rgb.g, 1e-5);
    EXPECT_NEAR(back.b, c.rgb.b, 1e-5);
  }
  // A grey has no hue of its own, so the hue comes from the second argument. Its saturation of 0.8
  // and value of 1 are not taken over.
  const platform::Hsva grey = platform::ColorToHsva({0.5f, 0.5f, 0.5f, 1}, {0.3f, 0.8f, 1, 1});
  EXPECT_FLOAT_EQ(grey.h, 0.3f);
  EXPECT_FLOAT_EQ(grey.s, 0);
  EXPECT_FLOAT_EQ(grey.v, 0.5f);
}

}  // namespace
