#include "screens/colors/settings_view.h"

#include <array>

#include "core/defines.h"
#include "theme/color_registry.h"
#include "theme/colored_component.h"
#include "theme/setup_colors.h"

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

void SettingsView::ResetToDefaults() {
  // The defaults as the start scene installs them, read from a scratch install into the
  // registry, which then gets everything back as it was.
  const KColor::Dictionary kept = KColor::Colors();
  KColor::Dictionary defaults;
  KColor::Clear();
  try {
    Kolumo::SetupColors::Load();
    defaults = KColor::Colors();
  } catch (...) {
  }
  KColor::Clear();
  for (const auto& [key, color] : kept)
    KColor::Set(key, color);
  for (std::size_t i = 1; i < KEYS.size(); ++i) {
    const auto found = defaults.find(KEYS[i]);
    if (found != defaults.end()) KColor::Set(KEYS[i], found->second);
  }
  ++App::Components::KColor::refreshedGlobalIndex;
}

void SettingsView::OnStopping() {
  KColor::Save();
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

void SettingsModal::Cancel() {
  if (const auto key = KeyOf(type)) KColor::Set(*key, opened_);
  // Its notification writes the same color to the same key.
  if (picker) picker->SetColor(opened_);
  ++App::Components::KColor::refreshedGlobalIndex;
  Hide();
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
  const platform::Color color = KColor::Get(*KeyOf(T));
  if (settingsColorPickModal->picker) settingsColorPickModal->picker->SetColor(color);
  settingsColorPickModal->Opened(color);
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
