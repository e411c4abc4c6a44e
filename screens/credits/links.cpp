#include "screens/credits/links.h"

#include <string>

#include "platform/services.h"

namespace App::Components {

namespace {

void Open(std::string_view url) {
  platform::Browser::Current().OpenUrl(std::string(url));
}

}  // namespace

void AILink::OnPointerClick(const platform::PointerData&) {
  Open(AI_LINK_URL);
}
void IconsLink::OnPointerClick(const platform::PointerData&) {
  Open(ICONS_LINK_URL);
}
void VarloLink::OnPointerClick(const platform::PointerData&) {
  Open(FIVE_IN_A_ROW_LINK_URL);
}

}  // namespace App::Components
