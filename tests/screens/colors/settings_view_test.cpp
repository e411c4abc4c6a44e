/*
 * Follows a color from the dialog's picker to the painted swatches and the theme file, driving the
 * settings screen with headless taps, keys and frames. A tapped button gives the one dialog its
 * type; a pick changes the color table at once and raises a shared counter, and the images are
 * repainted on the next frame. The file comes later, when Back is tapped or the runtime is told to
 * stop. The table and the counter are static, so the tests compare against values read beforehand.
 */
#include "screens/colors/settings_view.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "platform/selectable.h"
#include "screens/colors/colors_scene.h"
#include "screens/common/scene_names.h"
#include "tests/common/event_recorder.h"
#include "tests/common/fixture.h"
#include "theme/color_registry.h"
#include "theme/colored_component.h"
#include "theme/setup_colors.h"

namespace {

using App::Events;
using App::Payload;
using App::Settings::KColor;
using platform::Color;

// Exact on all four channels: the right red, green and blue with another alpha still count as a
// different color.
bool Same(const Color& a, const Color& b) {
  return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

// Whether two canvas rectangles (y up) share more than an edge.
bool Overlap(const platform::Rect& a, const platform::Rect& b) {
  // The y of a rectangle is its top edge, so it reaches down to y - height. With a at y 0 and 100
  // high and b starting at -100, the test -99.5 < -100 fails: touching edges, or rounding below
  // half a unit, are no overlap.
  const float eps = 0.5f;
  return a.x + eps < b.x + b.width && b.x + eps < a.x + a.width && a.y - a.height + eps < b.y &&
         b.y - b.height + eps < a.y;
}

std::string ReadFile(const std::filesystem::path& path) {
  // A file that is not there gives an empty string instead of an error, and binary mode keeps the
  // bytes as they are on disk.
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The real settings screen with the default theme.
class SettingsScreen : public kolumo_test::KolumoTest {
 protected:
  SettingsScreen() {
    Kolumo::SetupColors::Load();
    driver.Register(kolumo_scenes::SETTINGS_SCENE, kolumo_scenes::BuildSettings);
    // EXPECT rather than ASSERT, because GoogleTest does not allow a fatal assertion in a
    // constructor. The frame after it lets the screen start before a test touches it.
    EXPECT_TRUE(driver.Load(kolumo_scenes::SETTINGS_SCENE));
    driver.Step();
  }

  App::Settings::SettingsModal& Modal() {
    return *driver.Get("Settings/ColorDialog").GetComponent<App::Settings::SettingsModal>();
  }
  bool Tap(const std::string& path) {
    // Reports the driver's reason here and hands the result back, so that the caller's ASSERT_TRUE
    // can end the test; a failure inside a helper does not stop its caller.
    const bool ok = driver.Tap(path);
    EXPECT_TRUE(ok) << driver.LastError();
    return ok;
  }
  std::filesystem::path ThemeFile() const {
    return DataFolder() / std::string(App::Defines::COLOR_SETTINGS_PATH);
  }
  Color SwatchOf(const std::string& line, const std::string& button) {
    // Reads what is painted, not the color table, which is how the tests see the one-frame lag
    // between the two.
    return driver.Get("Settings/Page/Colors/" + line + "/" + button + "/Face/Ring/Swatch")
        .GetImage()
        ->color;
  }

  platform::HeadlessDriver& driver = Driver();
};

TEST_F(SettingsScreen, AButtonPresetsThePickerAndEveryPickRepaintsOnTheNextFrame) {
  const Color slot = KColor::Get("slot_bg");
  ASSERT_TRUE(Tap("Settings/Page/Colors/Line6/BoardSlot"));
  EXPECT_EQ(Modal().type, App::Settings::Type::BoardSlot);
  EXPECT_TRUE(Same(Modal().picker->GetColor(), slot));
  EXPECT_TRUE(Same(KColor::Get("slot_bg"), slot)) << "the preset alone changes nothing";
  driver.Run(0.3f);
  // Position tells open from closed: the dialog's x is below 1 when open and above 5000 when
  // parked, and 0.3 s is enough to get there.
  EXPECT_LT(driver.WorldPositionOf("Settings/ColorDialog").x, 1);

  // This KColor is the component, not the color table aliased at the top. Its index is shared, so
  // only the step from here to counter + 1 means anything, not the number itself.
  const int counter = App::Components::KColor::refreshedGlobalIndex;
  Modal().picker->SetHsva({0.3f, 0.8f, 0.7f, 1});
  // Read back from the picker rather than worked out from the HSV numbers, so that the exact
  // comparisons below meet the same rounding.
  const Color picked = Modal().picker->GetColor();
  EXPECT_TRUE(Same(KColor::Get("slot_bg"), picked));
  EXPECT_EQ(App::Components::KColor::refreshedGlobalIndex, counter + 1);
  EXPECT_FALSE(Same(SwatchOf("Line6", "BoardSlot"), picked)) << "not before the next frame";
  driver.Step();
  EXPECT_TRUE(Same(SwatchOf("Line6", "BoardSlot"), picked));
  EXPECT_TRUE(Same(driver.Get("Settings/Page/Preview/Board/Row0/Cell0").GetImage()->color, picked));
}

TEST_F(SettingsScreen, ClosingTheDialogWritesNothingAndLeavingWritesOnce) {
  ASSERT_TRUE(Tap("Settings/Page/Colors/Line1/Background"));
  Modal().picker->SetHsva({0.6f, 0.5f, 0.2f, 1});
  ASSERT_TRUE(Tap("Settings/ColorDialog/Content/Done"));
  driver.Run(0.3f);
  EXPECT_GT(driver.WorldPositionOf("Settings/ColorDialog").x, 5000) << "parked";
  EXPECT_FALSE(std::filesystem::exists(ThemeFile()));

  kolumo_test::EventRecorder events;
  ASSERT_TRUE(Tap("Settings/Page/Header/Back"));
  EXPECT_TRUE(std::filesystem::exists(ThemeFile())) << "written at the tap";
  EXPECT_TRUE(events.Of(Events::CloseSettings).empty());
  // Deleting the file makes a second write visible: were the theme saved again when CloseSettings
  // is raised, the file would be back after the run.
  std::filesystem::remove(ThemeFile());
  driver.Run(0.25f);
  EXPECT_EQ(events.Of(Events::CloseSettings).size(), 1u);
  EXPECT_TRUE(events.Of(Events::CloseSettings)[0].payload.empty());
  EXPECT_FALSE(std::filesystem::exists(ThemeFile())) << "written once";
}

// Closed on this screen, by whatever road (the window, a signal, a phone sending it to the
// background): the theme is written as leaving the screen writes it, with the picks in it.
TEST_F(SettingsScreen, BeingToldToStopWritesTheThemeWithThePicks) {
  ASSERT_TRUE(Tap("Settings/Page/Colors/Line6/Board"));
  Modal().picker->SetHsva({0.3f, 0.6f, 0.9f, 1});
  ASSERT_TRUE(Tap("Settings/ColorDialog/Content/Done"));
  driver.Run(0.3f);
  ASSERT_FALSE(std::filesystem::exists(ThemeFile()));
  const std::optional<std::string> picked = KColor::SerializedTheme();

  driver.GetRuntime().NotifyStopping();
  std::ifstream written(ThemeFile());
  // A missing file reads as an empty string, so an empty fallback would let a missing theme match
  // a missing file; "?" makes that case fail.
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(written), {}), picked.value_or("?"));
  kolumo_test::EventRecorder events;
  driver.Run(0.5f);
  EXPECT_TRUE(events.Of(Events::CloseSettings).empty()) << "it stays on the screen";
}

TEST_F(SettingsScreen, APickWithNoTypeChangesNoColorButStillRepaints) {
  const auto before = KColor::Colors();
  const int counter = App::Components::KColor::refreshedGlobalIndex;
  Modal().type = App::Settings::Type::None;
  Modal().picker->SetColor({0.1f, 0.2f, 0.3f, 1});  // as a pick: the dialog hears it once
  // The loop below visits just the keys of the snapshot, so the size check is what would catch a
  // key added by the pick.
  EXPECT_EQ(KColor::Colors().size(), before.size());
  for (const auto& [key, color] : before)
    EXPECT_TRUE(Same(KColor::Get(key), color)) << key;
  EXPECT_EQ(App::Components::KColor::refreshedGlobalIndex, counter + 1);

  // A bare number cast to the enum instead of a named type; like None, it must change no color.
  Modal().type = static_cast<App::Settings::Type>(15);
  Modal().picker->SetColor({0.4f, 0.2f, 0.3f, 1});
  for (const auto& [key, color] : before)
    EXPECT_TRUE(Same(KColor::Get(key), color)) << key;
}

// The button's name and its key differ: FirstPiece edits first_stone, while first_piece is a
// separate color. The pick does not recompute the dim shade either.
TEST_F(SettingsScreen, TheFirstPieceButtonEditsOnlyFirstStone) {
  const Color dim = KColor::Get("first_stone_dim");
  const Color panel = KColor::Get("first_piece");
  ASSERT_TRUE(Tap("Settings/Page/Colors/Line7/FirstPiece"));
  Modal().picker->SetHsva({0.55f, 0.9f, 0.9f, 1});
  EXPECT_TRUE(Same(KColor::Get("first_stone"), Modal().picker->GetColor()));
  EXPECT_TRUE(Same(KColor::Get("first_stone_dim"), dim));
  EXPECT_TRUE(Same(KColor::Get("first_piece"), panel));
}

TEST_F(SettingsScreen, EveryButtonOpensTheDialogOnItsOwnKey) {
  // Paths and keys are spelled out by hand, so two buttons with swapped types would show up even
  // though each still opens the dialog.
  const std::vector<std::pair<std::string, std::string>> buttons{
      {"Line1/Background", "bg_main"},
      {"Line1/Foreground", "fg_main"},
      {"Line2/BackgroundButtonCommon", "bg_button"},
      {"Line2/ForegroundButtonCommon", "fg_button"},
      {"Line3/BackgroundButtonSpecial", "bg_button_special"},
      {"Line3/ForegroundButtonSpecial", "fg_button_special"},
      {"Line4/BackgroundButtonSelected", "bg_button_selected"},
      {"Line4/ForegroundButtonSelected", "fg_button_selected"},
      {"Line5/BackgroundSecondary", "bg_secondary"},
      {"Line5/ForegroundSecondary", "fg_secondary"},
      {"Line6/Board", "board_bg"},
      {"Line6/BoardSlot", "slot_bg"},
      {"Line7/FirstPiece", "first_stone"},
      {"Line7/SecondPiece", "second_stone"},
  };
  for (const auto& [button, key] : buttons) {
    ASSERT_TRUE(Tap("Settings/Page/Colors/" + button));
    EXPECT_EQ(App::Settings::KeyOf(Modal().type).value_or(""), key);
    EXPECT_TRUE(Same(Modal().picker->GetColor(), KColor::Get(key))) << key;
    ASSERT_TRUE(Tap("Settings/ColorDialog/Content/Done"));
    driver.Run(0.3f);
  }
}

// Cancel, and Escape, put back the color the dialog opened with; neither writes the theme file.
TEST_F(SettingsScreen, ACancelledEditLeavesTheColorsAndTheFileAsTheyWere) {
  KColor::Save();  // a theme file of the colors before
  const std::string file = ReadFile(ThemeFile());
  const auto before = KColor::Colors();
  // Both ways out share one snapshot, so the second round also depends on the first having put
  // everything back.
  for (const bool escape : {false, true}) {
    SCOPED_TRACE(escape ? "Escape" : "Cancel");
    ASSERT_TRUE(Tap("Settings/Page/Colors/Line6/Board"));
    driver.Run(0.3f);
    // The alpha of 0.4 brings the fourth channel into the edit, so putting the color back has to
    // cover it too.
    Modal().picker->SetHsva({0.1f, 0.9f, 0.9f, 0.4f});
    driver.Step();
    ASSERT_FALSE(Same(KColor::Get("board_bg"), before.at("board_bg"))) << "the pick shows at once";
    if (escape)
      driver.PressKey("Escape");
    else
      ASSERT_TRUE(Tap("Settings/ColorDialog/Content/Cancel"));
    driver.Run(0.3f);
    EXPECT_GT(driver.WorldPositionOf("Settings/ColorDialog").x, 5000) << "closed";
    EXPECT_EQ(KColor::Colors().size(), before.size());
    for (const auto& [key, color] : before)
      EXPECT_TRUE(Same(KColor::Get(key), color)) << key;
    EXPECT_TRUE(Same(SwatchOf("Line6", "Board"), before.at("board_bg"))) << "repainted back";
    EXPECT_EQ(ReadFile(ThemeFile()), file);
    EXPECT_EQ(driver.GetRuntime().ActiveSceneName(), kolumo_scenes::SETTINGS_SCENE)
        << "Escape closed the dialog, not the screen";
  }
}

// Done keeps the pick; it reaches the file when the screen is left.
TEST_F(SettingsScreen, DoneKeepsThePickAndReturnWithNoFocusIsDone) {
  ASSERT_TRUE(Tap("Settings/Page/Colors/Line6/Board"));
  Modal().picker->SetHsva({0.1f, 0.9f, 0.9f, 1});
  const Color picked = Modal().picker->GetColor();
  // Done and Cancel both park the dialog, so its position proves only that Return closed it; the
  // pick left in the table shows that it acted as Done.
  driver.PressKey("Return");
  driver.Run(0.3f);
  EXPECT_GT(driver.WorldPositionOf("Settings/ColorDialog").x, 5000);
  EXPECT_TRUE(Same(KColor::Get("board_bg"), picked));
}

// Reset asks first: Cancel keeps every color, Reset puts the 14 back to the defaults (and
// nothing else), and the file is written only when the screen is left.
TEST_F(SettingsScreen, ResetToDefaultsAsksFirstAndPutsTheFourteenColorsBack) {
  const auto defaults = KColor::Colors();
  for (const auto& [type, key] : std::vector<std::pair<std::string, std::string>>{
           {"Line1/Background", "bg_main"}, {"Line7/FirstPiece", "first_stone"}}) {
    ASSERT_TRUE(Tap("Settings/Page/Colors/" + type));
    Modal().picker->SetHsva({0.7f, 0.5f, 0.5f, 0.5f});
    ASSERT_TRUE(Tap("Settings/ColorDialog/Content/Done"));
    driver.Run(0.3f);
  }
  // None of the fourteen buttons edits this key. A value of its own tells a reset of those colors
  // from a reload of the whole theme, which would bring the default back.
  KColor::Set("first_stone_dim", {0, 0, 0, 0.5f});  // as a saved theme derives it
  const auto changed = KColor::Colors();

  // Presses the component itself instead of tapping a place on the screen, so it does not matter
  // whether a tap could reach the button.
  auto openQuestion = [&] {
    driver.Get("Settings/Page/Reset").GetComponent<platform::Selectable>()->Press();
    driver.Run(0.3f);
    EXPECT_LT(driver.WorldPositionOf("Settings/ResetDialog").x, 1) << "asked first";
  };
  openQuestion();
  for (const auto& [key, color] : changed)
    EXPECT_TRUE(Same(KColor::Get(key), color)) << key << ": nothing before the answer";
  ASSERT_TRUE(Tap("Settings/ResetDialog/Content/Cancel"));
  driver.Run(0.3f);
  EXPECT_GT(driver.WorldPositionOf("Settings/ResetDialog").x, 5000);
  for (const auto& [key, color] : changed)
    EXPECT_TRUE(Same(KColor::Get(key), color)) << key << ": Cancel keeps them";

  openQuestion();
  const int counter = App::Components::KColor::refreshedGlobalIndex;
  ASSERT_TRUE(Tap("Settings/ResetDialog/Content/Reset"));
  EXPECT_EQ(App::Components::KColor::refreshedGlobalIndex, counter + 1) << "the screen repaints";
  for (const char* key : {"bg_main", "first_stone"})
    EXPECT_TRUE(Same(KColor::Get(key), defaults.at(key))) << key;
  EXPECT_TRUE(Same(KColor::Get("first_stone_dim"), changed.at("first_stone_dim")))
      << "the colors the screen does not edit stay";
  EXPECT_EQ(KColor::Colors().size(), defaults.size());
  EXPECT_FALSE(std::filesystem::exists(ThemeFile())) << "nothing written yet";
  driver.Run(0.3f);
  ASSERT_TRUE(Tap("Settings/Page/Header/Back"));
  // Back wrote the file at the tap, so no frame is needed before reading it. Black goes over the
  // freshly loaded default to prove that Load takes first_stone from the file; otherwise the
  // default would match by itself.
  KColor::Clear();
  Kolumo::SetupColors::Load();
  KColor::Set("first_stone", {0, 0, 0, 1});
  ASSERT_TRUE(KColor::Load());
  EXPECT_TRUE(Same(KColor::Get("first_stone"), defaults.at("first_stone")))
      << "leaving saved the defaults";
}

// The picker draws a gradient field for the edited color's hue, and the swatches and the alpha
// bar let a checkerboard show through a color that is not opaque.
TEST_F(SettingsScreen, APartlyClearColorShowsTheCheckerboardUnderItsSwatch) {
  KColor::Set("slot_bg", {0.2f, 0.4f, 1, 0});
  // KColor::Set goes past the dialog, whose picks raise this counter, so the test raises it to get
  // the images repainted.
  ++App::Components::KColor::refreshedGlobalIndex;
  driver.Run(0.1f);
  const std::string button = "Settings/Page/Colors/Line6/BoardSlot/Face/Ring/";
  const platform::Image& checker = *driver.Get(button + "Checker").GetImage();
  EXPECT_EQ(checker.sprite.shape, platform::SpriteShape::Checker);
  EXPECT_GT(driver.AlphaOf(button + "Checker") * checker.color.a, 0.99f);
  EXPECT_EQ(driver.Get(button + "Swatch").GetImage()->color.a, 0) << "clear, over the checkers";
  EXPECT_EQ(driver.Get(button + "Swatch").SiblingIndex(),
            driver.Get(button + "Checker").SiblingIndex() + 1)
      << "the swatch is drawn over its checkerboard";

  ASSERT_TRUE(Tap("Settings/Page/Colors/Line6/BoardSlot"));
  driver.Run(0.3f);
  const platform::Image& field =
      *driver.Get("Settings/ColorDialog/Content/Picker/Field").GetImage();
  EXPECT_EQ(field.sprite.shape, platform::SpriteShape::SaturationValue);
  // The field shows the hue at full saturation and value. For the slot's (0.2, 0.4, 1) that is
  // about (0, 0.25, 1): the lowest channel drops to 0 and the middle one becomes (0.4 - 0.2) /
  // 0.8.
  const platform::Color hue = platform::HsvaToColor({Modal().picker->GetHsva().h, 1, 1, 1});
  EXPECT_TRUE(Same(field.color, hue)) << "the field of the color's own hue";
  EXPECT_EQ(driver.Get("Settings/ColorDialog/Content/Picker/Hue").GetImage()->sprite.shape,
            platform::SpriteShape::HueBar);
  EXPECT_EQ(driver.Get("Settings/ColorDialog/Content/Picker/Alpha").GetImage()->sprite.shape,
            platform::SpriteShape::Checker);
}

// In a tall window the dialog stands under the preview and the backdrop leaves it undimmed, so a
// pick shows while it is made; in a wide one it takes the right column.
TEST_F(SettingsScreen, TheDialogLeavesThePreviewInSight) {
  for (const platform::PixelSize window :
       {platform::PixelSize{360, 640}, {540, 960}, {1080, 1920}, {1280, 720}}) {
    const std::string where = std::to_string(window.width) + "x" + std::to_string(window.height);
    driver.Screen().Resize(window);
    driver.Step();
    ASSERT_TRUE(Tap("Settings/Page/Colors/Line7/SecondPiece")) << where;  // low on the page
    driver.Run(0.3f);
    const platform::Rect preview = driver.RectOf("Settings/Page/Preview");
    const platform::Rect card = driver.RectOf("Settings/ColorDialog/Content");
    const float canvasHeight = driver.GetRuntime().GetCanvas().Size().y;
    // The canvas's top edge is at y 0 and its bottom at -canvasHeight, so these two checks keep
    // the preview inside from top to bottom.
    EXPECT_LE(preview.y, 0) << where << ": the preview is in the window";
    EXPECT_GE(preview.y - preview.height, -canvasHeight) << where;
    // A card of no size would overlap nothing, so its height is settled before the overlap check
    // can mean anything.
    ASSERT_GT(card.height, preview.height) << where;
    EXPECT_FALSE(Overlap(preview, card)) << where << ": the card is beside or under it";
    for (const char* part : {"Above", "Below", "Left", "Right"})
      EXPECT_FALSE(
          Overlap(preview, driver.RectOf(std::string("Settings/ColorDialog/Background/") + part)))
          << where << ": no shade over it (" << part << ")";
    // Rects are in canvas units; times the scale they are window pixels, the unit of both limits.
    // At a scale of 1/3, a 44 pixel button has to be 132 units high.
    const float k = driver.GetRuntime().GetCanvas().ScaleFactor();
    EXPECT_GE(driver.RectOf("Settings/ColorDialog/Content/Done").height * k, 44) << where;
    EXPECT_GE(driver.RectOf("Settings/ColorDialog/Content/Picker/Field").height * k, 80) << where;
    ASSERT_TRUE(Tap("Settings/ColorDialog/Content/Done"));
    driver.Run(0.3f);
  }
}

}  // namespace
