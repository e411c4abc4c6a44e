#include "screens/setup/match_setup_main.h"

#include <algorithm>
#include <any>
#include <array>
#include <string>

#include "core/file_manager.h"
#include "model/match_setup_serialize.h"
#include "model/preferences.h"
#include "platform/services.h"

namespace Engine::Scene::MatchSetup {

namespace {

using App::Events;
using App::Handler;

const std::array<Handler, 6>& SettingHandlers() {
  static const std::array<Handler, 6> handlers{
      Handler::Of<&MatchSetupMain::StoreSetting>(),
      Handler::Of<&MatchSetupMain::StoreTimer>(),
      Handler::Of<&MatchSetupMain::StoreTime>(),
      Handler::Of<&MatchSetupMain::StorePiece>(),
      Handler::Of<&MatchSetupMain::StoreAILevel>(),
      Handler::Of<&MatchSetupMain::SaveOnMatchStart>(),
  };
  return handlers;
}

}  // namespace

void MatchSetupMain::Load() {
  std::string text;
  // A missing file is the first start; the store itself reports a file it cannot read. A text
  // that is not the record is kept, not saved over.
  if (App::FileManager::LoadFromFile(App::Defines::MATCH_SETTINGS_PATH, text)) {
    MatchSetupSerialize record = MatchSetupSerialize::FromSettings();
    if (std::string why; record.FromJson(text, &why))
      record.ToSettings();
    else
      App::FileManager::MarkUnusable(App::Defines::MATCH_SETTINGS_PATH, why);
  }
  Preferences::Load();
  // Each visit runs Load() again; a handler already on the bus is not added a second time, so
  // one tap stores once and one match start writes the file once.
  const App::Main::HandlerList current = App::Main::Handlers();
  for (const Handler& handler : SettingHandlers())
    if (std::find(current.begin(), current.end(), handler) == current.end())
      App::Main::Subscribe(handler);
}

void MatchSetupMain::Save() {
  // The match starts with the settings in memory either way.
  if (const App::FileResult written = App::FileManager::WriteToFile(
          App::Defines::MATCH_SETTINGS_PATH, MatchSetupSerialize::FromSettings().ToJson());
      !written)
    platform::LogWarning(std::string("The match settings were not saved to ") +
                         std::string(App::Defines::MATCH_SETTINGS_PATH) + ": " + written.why + ".");
}

App::Time MatchSetupMain::ClockLengthFor(App::Timer timer, App::Time current) {
  switch (timer) {
    case App::Timer::Game:
      return App::Time::Match_10;
    case App::Timer::Turn:
      return App::Time::Turn_30;
    default:
      return current;
  }
}

App::Timer MatchSetupMain::ClockKindFor(App::Time time) {
  switch (App::ToInt(time)) {
    case 5:
    case 10:
    case 20:
    case 40:
    case 80:
      return App::Timer::Turn;
    default:
      return App::Timer::Game;
  }
}

void MatchSetupMain::Start() {
  Load();
  ClearOverlay();
  App::Main::Subscribe(Handler::Of<&MatchSetupMain::MainHandler>(this));
}

void MatchSetupMain::OnDestroy() {
  App::Main::Unsubscribe(Handler::Of<&MatchSetupMain::MainHandler>(this));
}

void MatchSetupMain::MainHandler(App::Events e, const App::Payload&) {
  switch (e) {
    case Events::CloseMatchSetupClick:
      Leave(&MatchSetupMain::CloseMatchSetup);
      break;
    case Events::MatchLocalStartClick:
      Leave(&MatchSetupMain::LocalMatchStart);
      break;
    default:
      break;
  }
}

void MatchSetupMain::LocalMatchStart() {
  App::Main::Handle(Events::Local_Match_Start);
}

void MatchSetupMain::CloseMatchSetup() {
  App::Main::Handle(Events::CloseMatchSetup);
}

void MatchSetupMain::StoreSetting(App::Events e, const App::Payload& p) {
  switch (e) {
    case Events::SelectSetOpponent:
      Opponent = std::any_cast<App::Opponent>(p.at(0));
      break;
    case Events::SelectSetWinRow:
      winRow = std::any_cast<App::WinRow>(p.at(0));
      break;
    case Events::SelectSetBoardHeight:
      boardHeight = std::any_cast<App::BoardHeight>(p.at(0));
      break;
    case Events::SelectSetBoardWidth:
      boardWidth = std::any_cast<App::BoardWidth>(p.at(0));
      break;
    default:
      return;
  }
  // A length that the board cannot hold is lowered to the longest it can.
  if (e != Events::SelectSetOpponent) winRow = WinRowThatFits(winRow, boardWidth, boardHeight);
}

void MatchSetupMain::StoreTimer(App::Events e, const App::Payload& p) {
  if (e != Events::SelectSetTimer) return;
  Timer = std::any_cast<App::Timer>(p.at(0));
  Time = ClockLengthFor(Timer, Time);
}

void MatchSetupMain::StoreTime(App::Events e, const App::Payload& p) {
  if (e != Events::SelectSetTime) return;
  Time = std::any_cast<App::Time>(p.at(0));
  // Minutes and seconds share the numbers 5, 10, 20 and 30, so the number alone cannot say
  // which clock the player chose; the row the button sits in can.
  if (p.size() > 1 && p[1].type() == typeid(App::Timer))
    Timer = std::any_cast<App::Timer>(p[1]);
  else
    Timer = ClockKindFor(Time);
}

void MatchSetupMain::StorePiece(App::Events e, const App::Payload& p) {
  if (e != Events::SelectSetStone) return;
  Piece = std::any_cast<App::Piece>(p.at(0));
}

void MatchSetupMain::StoreAILevel(App::Events e, const App::Payload& p) {
  if (e != Events::SelectSetAILevel) return;
  AILevel = std::any_cast<App::AILevel>(p.at(0));
}

void MatchSetupMain::SaveOnMatchStart(App::Events e, const App::Payload&) {
  if (e == Events::Local_Match_Start) Save();
}

}  // namespace Engine::Scene::MatchSetup
