// screens/credits/links.h - the credits screen's link buttons.
#pragma once

#include <chrono>
#include <optional>
#include <string_view>

#include "platform/component.h"

namespace App::Components {

// The web pages the credits screen links to.
// How the computer chooses its moves: Monte-Carlo tree search.
inline constexpr std::string_view AI_LINK_URL =
    "https://en.wikipedia.org/wiki/Monte_Carlo_tree_search";
// The icon set the screens use.
inline constexpr std::string_view ICONS_LINK_URL = "https://fontawesome.com/v4/";
// The five-in-a-row game.
inline constexpr std::string_view FIVE_IN_A_ROW_LINK_URL = "https://en.wikipedia.org/wiki/Gomoku";

// A tap opens the page in the system's browser; whether one opened is not checked. A storm of
// taps opens it once: not again while the last open of this link is under a second old.
class Link : public platform::Component {
 public:
  static constexpr std::chrono::seconds REOPEN_AFTER{1};

 protected:
  void Open(std::string_view url);

 private:
  std::optional<std::chrono::steady_clock::time_point> lastOpen_;
};

class AILink : public Link {
 public:
  void OnPointerClick(const platform::PointerData& data) override;
};

class IconsLink : public Link {
 public:
  void OnPointerClick(const platform::PointerData& data) override;
};

class VarloLink : public Link {
 public:
  void OnPointerClick(const platform::PointerData& data) override;
};

}  // namespace App::Components
