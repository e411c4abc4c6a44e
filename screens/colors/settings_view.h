// screens/colors/settings_view.h - the settings screen: 14 color buttons, a color dialog, and
// leaving.
//
// A button opens the dialog with the picker preset to its color; every change of the picker
// sets that theme color at once and bumps the colored components' counter, so the whole screen
// repaints on the next frame. Done closes the dialog keeping the color, Cancel (and Escape) puts
// back the color it opened with; neither writes anything. "Reset to defaults", once confirmed,
// puts all 14 colors back to the game's own. Leaving the screen writes the theme file once
// (KColor::Save) and, 0.2 s later, raises CloseSettings. A program told to stop while the screen
// shows (or sent to the background) writes the theme as leaving would, so no pick is lost however
// the program ends.
#pragma once

#include <optional>
#include <string_view>

#include "core/main.h"
#include "platform/animator.h"
#include "platform/color_picker.h"
#include "screens/common/screen_main.h"
#include "ui/modal.h"
#include "ui/view.h"

namespace App::Settings {

// The color being edited.
enum class Type : int32_t {
  None = 0,
  Background = 1,
  BackgroundSecondary = 2,
  BackgroundButtonCommon = 3,
  BackgroundButtonSpecial = 4,
  BackgroundButtonSelected = 5,
  Foreground = 6,
  ForegroundSecondary = 7,
  ForegroundButtonCommon = 8,
  ForegroundButtonSpecial = 9,
  ForegroundButtonSelected = 10,
  Board = 11,
  BoardSlot = 12,
  FirstPiece = 13,
  SecondPiece = 14,
};

// The theme key a type edits; nothing for None and for numbers outside the table.
std::optional<std::string_view> KeyOf(Type type);

class SettingsView : public Engine::Scene::ScreenMain<App::Views::View> {
 public:
  void Start() override;
  void OnDestroy() override;
  // CloseSettingsClick: save the theme, leave after the fade.
  void MainHandler(Events e, const Payload& p);
  void UnLoadScene();
  // Sets the 14 colors the screen edits to the default theme's, now, and repaints; like a pick,
  // it reaches the file when the screen is left.
  static void ResetToDefaults();
  // The program is told to stop: save the theme.
  void OnStopping() override;
};

class SettingsModal : public Modal {
 public:
  Type type = Type::None;
  platform::ColorPicker* picker = nullptr;

  void Start() override;
  void OnDestroy() override;
  // CloseSettingsModal: Hide().
  void MainHandler(Events e, const Payload& p);
  // The picker's change notification: the color goes into the theme now, not into the file.
  void OnColorPicked(const platform::Color& color);
  // Remembers the color the dialog opens with (the buttons call it before Show()).
  void Opened(const platform::Color& color) { opened_ = color; }
  // Puts back the color the dialog opened with and hides it.
  void Cancel();

 private:
  platform::Color opened_;
};

// What the 14 buttons share: a tap presets the dialog to the button's color and opens it.
template <Type T>
class SettingsButtonShowColorModal : public platform::Component {
 public:
  SettingsModal* settingsColorPickModal = nullptr;
  static constexpr Type TYPE = T;
  void OnPointerClick(const platform::PointerData& data) override;
};

// clang-format off
class SettingsButtonShowBackgroundColorModal final : public SettingsButtonShowColorModal<Type::Background> {};
class SettingsButtonShowBackgroundSecondaryColorModal final : public SettingsButtonShowColorModal<Type::BackgroundSecondary> {};
class SettingsButtonShowBackgroundCommonButtonColorModal final : public SettingsButtonShowColorModal<Type::BackgroundButtonCommon> {};
class SettingsButtonShowBackgroundSpecialButtonColorModal final : public SettingsButtonShowColorModal<Type::BackgroundButtonSpecial> {};
class SettingsButtonShowBackgroundSelectedButtonColorModal final : public SettingsButtonShowColorModal<Type::BackgroundButtonSelected> {};
class SettingsButtonShowForegroundColorModal final : public SettingsButtonShowColorModal<Type::Foreground> {};
class SettingsButtonShowForegroundSecondaryColorModal final : public SettingsButtonShowColorModal<Type::ForegroundSecondary> {};
class SettingsButtonShowForegroundCommonButtonColorModal final : public SettingsButtonShowColorModal<Type::ForegroundButtonCommon> {};
class SettingsButtonShowForegroundSpecialButtonColorModal final : public SettingsButtonShowColorModal<Type::ForegroundButtonSpecial> {};
class SettingsButtonShowForegroundSelectedButtonColorModal final : public SettingsButtonShowColorModal<Type::ForegroundButtonSelected> {};
class SettingsButtonShowBoardColorModal final : public SettingsButtonShowColorModal<Type::Board> {};
class SettingsButtonShowBoardSlotColorModal final : public SettingsButtonShowColorModal<Type::BoardSlot> {};
class SettingsButtonShowFirstPieceColorModal final : public SettingsButtonShowColorModal<Type::FirstPiece> {};
class SettingsButtonShowSecondPieceColorModal final : public SettingsButtonShowColorModal<Type::SecondPiece> {};
// clang-format on

}  // namespace App::Settings
