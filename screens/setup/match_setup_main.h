// screens/setup/match_setup_main.h - the setup screen's controller, and the owner of the match
// settings.
//
// The settings are its static fields (match_settings.h). They change only through the bus: each
// selector tap announces a value, and six handlers that Load() subscribes store it. The handlers
// are not tied to a scene: they are subscribed once and stay for the rest of the process, so
// that every later Local_Match_Start writes the file, and Load() at each visit adds no copies.
//
// The controller follows the screen pattern: when it starts it loads the settings file, lets the
// overlay clear ("Empty") and subscribes; a Start or Back tap fills the overlay at once and 0.2 s
// later raises Local_Match_Start or CloseMatchSetup. It must start before the selectors of its
// screen, so that they show the loaded values: the scene creates it first.
#pragma once

#include "core/main.h"
#include "model/match_settings.h"
#include "platform/animator.h"
#include "screens/common/screen_main.h"
#include "ui/k_component.h"

namespace Engine::Scene::MatchSetup {

class MatchSetupMain : public ScreenMain<KComponent>, public MatchSetupSettings {
 public:
  // Reads match_settings.json over the settings (when it can be read), then makes sure the six
  // setting handlers are subscribed, in their order. Never fails.
  static void Load();
  // Writes the settings to match_settings.json; a failed write is logged, nothing more.
  static void Save();

  // The two rules between the clock's kind and length.
  // Game gives a ten-minute clock, Turn thirty seconds, None keeps the length.
  static App::Time ClockLengthFor(App::Timer timer, App::Time current);
  // A length announced without its row: 5, 10, 20, 40 and 80 are turn seconds, all else minutes.
  static App::Timer ClockKindFor(App::Time time);

  void Start() override;
  void OnDestroy() override;
  void MainHandler(App::Events e, const App::Payload& p);
  void LocalMatchStart();
  void CloseMatchSetup();

  // The six setting handlers, subscribed by Load().
  // SelectSetOpponent, SelectSetWinRow, SelectSetBoardHeight, SelectSetBoardWidth; after a size or
  // a length, the length is lowered to the longest the board can hold when it is longer.
  static void StoreSetting(App::Events e, const App::Payload& p);
  // SelectSetTimer: stores the kind, then the length by the clock-length rule.
  static void StoreTimer(App::Events e, const App::Payload& p);
  // SelectSetTime: stores the length. When the payload's second element names the kind (a time
  // button knows which row it sits in), that kind is stored; otherwise the clock-kind rule
  // decides.
  static void StoreTime(App::Events e, const App::Payload& p);
  // SelectSetStone.
  static void StorePiece(App::Events e, const App::Payload& p);
  // SelectSetAILevel.
  static void StoreAILevel(App::Events e, const App::Payload& p);
  // Local_Match_Start: Save().
  static void SaveOnMatchStart(App::Events e, const App::Payload& p);
};

}  // namespace Engine::Scene::MatchSetup
