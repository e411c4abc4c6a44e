#include "screens/colors/settings_view.h"

#include <array>

#include "core/defines.h"
#include "theme/color_registry.h"
#include "theme/colored_component.h"

namespace App::Settings {

namespace {

using App::Defines;

// The key each Type edits, in the order of the enumeration.
constexpr std::array<std::string_view, 15> KEYS{
    "",                                     // None
    Defines::MAIN_BG_COLOR_KEY,             // Background
    Defines::SECONDARY_BG_COLOR_KEY,        // BackgroundSecondary
    Defines::BUTTON_BG_COLOR_KEY,           // BackgroundButtonCommon
    Defines::BUTTON_SPECIAL_BG_COLOR_KEY,   // BackgroundButtonSpecial
    Defines::BUTTON_SELECTED_BG_COLOR_KEY,  // BackgroundButtonSelected
    Defines::MAIN_FG_COLOR_KEY,             // Foreground
    Defines::SECONDARY_FG_COLOR_KEY,        // ForegroundSecondary
    Defines::BUTTON_FG_COLOR_KEY,           // ForegroundButtonCommon
    Defines::BUTTON_SPECIAL_FG_COLOR_KEY,   // ForegroundButtonSpecial
    Defines::BUTTON_SELECTED_FG_COLOR_KEY,  // ForegroundButtonSelected
    Defines::BOARD_BG_COLOR_KEY,            // Board
    Defines::SLOT_BG_COLOR_KEY,             // BoardSlot
    Defines::FIRST_STONE_COLOR_KEY,         // FirstPiece
    Defines::SECOND_STONE_COLOR_KEY,        // SecondPiece
};

}  // namespace

std::optional<std::string_view> KeyOf(Type type) {
  const int32_t n = static_cast<int32_t>(type);
  if (n < 1 || n >= static_cast<int32_t>(KEYS.size())) return std::nullopt;
  return KEYS[static_cast<std::size_t>(n)];
}

// ---- The screen -------------------------------------------------------------------------------

void SettingsView::Start() {
  View::Start();  // the group and rectangle of the view's own object
  ClearOverlay();
  Main::Subscribe(Handler::Of<&SettingsView::MainHandler>(this));
}

void SettingsView::OnDestroy() {
  Main::Unsubscribe(Handler::Of<&SettingsView::MainHandler>(this));
}

void SettingsView::MainHandler(Events e, const Payload&) {
  if (e != Events::CloseSettingsClick || IsLeaving()) return;
  KColor::Save();
  Leave(&SettingsView::UnLoadScene);
}

void SettingsView::UnLoadScene() {
  Main::Handle(Events::CloseSettings);
}

// ---- The dialog -------------------------------------------------------------------------------

void SettingsModal::Start() {
  Modal::Start();  // the group of the dialog's own object
  if (picker) picker->AddListener([this](const platform::Color& c) { OnColorPicked(c); });
  Main::Subscribe(Handler::Of<&SettingsModal::MainHandler>(this));
}

void SettingsModal::OnDestroy() {
  // The picker sits inside the dialog and is destroyed first, so it never calls a gone dialog.
  Main::Unsubscribe(Handler::Of<&SettingsModal::MainHandler>(this));
}

void SettingsModal::MainHandler(Events e, const Payload&) {
  if (e == Events::CloseSettingsModal) Hide();
}

void SettingsModal::OnColorPicked(const platform::Color& color) {
  if (const auto key = KeyOf(type)) KColor::Set(*key, color);
  // The color the picker already has: no second notification.
  if (picker) picker->SetColor(color);
  ++App::Components::KColor::refreshedGlobalIndex;
}

// ---- The buttons ------------------------------------------------------------------------------

template <Type T>
void SettingsButtonShowColorModal<T>::OnPointerClick(const platform::PointerData&) {
  if (!settingsColorPickModal) return;
  // The type first: a notification raised by the preset writes the key's own color back.
  settingsColorPickModal->type = T;
  if (settingsColorPickModal->picker)
    settingsColorPickModal->picker->SetColor(KColor::Get(*KeyOf(T)));
  settingsColorPickModal->Show();
}

template class SettingsButtonShowColorModal<Type::Background>;
template class SettingsButtonShowColorModal<Type::BackgroundSecondary>;
template class SettingsButtonShowColorModal<Type::BackgroundButtonCommon>;
template class SettingsButtonShowColorModal<Type::BackgroundButtonSpecial>;
template class SettingsButtonShowColorModal<Type::BackgroundButtonSelected>;
template class SettingsButtonShowColorModal<Type::Foreground>;
template class SettingsButtonShowColorModal<Type::ForegroundSecondary>;
template class SettingsButtonShowColorModal<Type::ForegroundButtonCommon>;
template class SettingsButtonShowColorModal<Type::ForegroundButtonSpecial>;
template class SettingsButtonShowColorModal<Type::ForegroundButtonSelected>;
template class SettingsButtonShowColorModal<Type::Board>;
template class SettingsButtonShowColorModal<Type::BoardSlot>;
template class SettingsButtonShowColorModal<Type::FirstPiece>;
template class SettingsButtonShowColorModal<Type::SecondPiece>;

}  // namespace App::Settings
