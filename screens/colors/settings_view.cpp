#include "screens/colors/settings_view.h"

#include <array>

#include "theme/color_registry.h"
#include "theme/colored_component.h"

namespace App::Settings {

namespace {

constexpr std::array<std::string_view, 15> KEYS{
    "",                    // None
    "bg_main",             // Background
    "bg_secondary",        // BackgroundSecondary
    "bg_button",           // BackgroundButtonCommon
    "bg_button_special",   // BackgroundButtonSpecial
    "bg_button_selected",  // BackgroundButtonSelected
    "fg_main",             // Foreground
    "fg_secondary",        // ForegroundSecondary
    "fg_button",           // ForegroundButtonCommon
    "fg_button_special",   // ForegroundButtonSpecial
    "fg_button_selected",  // ForegroundButtonSelected
    "board_bg",            // Board
    "slot_bg",             // BoardSlot
    "first_stone",         // FirstPiece
    "second_stone",        // SecondPiece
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
