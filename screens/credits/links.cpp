/*
 * Each link's click handler passes its own fixed address to the shared Open, which drops quick
 * repeats.
 */
#include "screens/credits/links.h"

#include <string>

#include "platform/clock.h"
#include "platform/services.h"

namespace App::Components {

void Link::Open(std::string_view url) {
  const auto now = platform::Clock::Current().MonotonicNow();
  // A clock that went back does not hold the link shut.
  if (lastOpen_ && now >= *lastOpen_ && now - *lastOpen_ < REOPEN_AFTER) return;
  // Ignored taps leave this unchanged: of taps at 0, 0.6 and 1.1 s, the first and last open the
  // page.
  lastOpen_ = now;
  platform::Browser::Current().OpenUrl(std::string(url));
}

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
