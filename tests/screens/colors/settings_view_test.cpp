#include "screens/colors/settings_view.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include "platform/platform.h"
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

bool Same(const Color& a, const Color& b) {
  return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

// The real settings screen with the default theme.
class SettingsScreen : public kolumo_test::KolumoTest {
 protected:
  SettingsScreen() {
    Kolumo::SetupColors::Load();
    driver.Register(kolumo_scenes::SETTINGS_SCENE, kolumo_scenes::BuildSettings);
    EXPECT_TRUE(driver.Load(kolumo_scenes::SETTINGS_SCENE));
    driver.Step();
  }

  App::Settings::SettingsModal& Modal() {
    return *driver.Get("Settings/ColorDialog").GetComponent<App::Settings::SettingsModal>();
  }
  bool Tap(const std::string& path) {
    const bool ok = driver.Tap(path);
    EXPECT_TRUE(ok) << driver.LastError();
    return ok;
  }
  std::filesystem::path ThemeFile() const {
    return DataFolder() / std::string(App::Defines::COLOR_SETTINGS_PATH);
  }
  Color SwatchOf(const std::string& line, const std::string& button) {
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
  EXPECT_LT(driver.WorldPositionOf("Settings/ColorDialog").x, 1);

  const int counter = App::Components::KColor::refreshedGlobalIndex;
  Modal().picker->SetHsva({0.3f, 0.8f, 0.7f, 1});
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
  EXPECT_EQ(KColor::Colors().size(), before.size());
  for (const auto& [key, color] : before)
    EXPECT_TRUE(Same(KColor::Get(key), color)) << key;
  EXPECT_EQ(App::Components::KColor::refreshedGlobalIndex, counter + 1);

  Modal().type = static_cast<App::Settings::Type>(15);
  Modal().picker->SetColor({0.4f, 0.2f, 0.3f, 1});
  for (const auto& [key, color] : before)
    EXPECT_TRUE(Same(KColor::Get(key), color)) << key;
}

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

}  // namespace
