#include "screens/setup/match_setup_select.h"

#include <any>
#include <string>

#include "model/match_settings.h"
#include "model/preferences.h"

namespace Engine::Scene::MatchSetup {

namespace {

using App::Events;
using App::Handler;
using App::Payload;
using Settings = MatchSetupSettings;

}  // namespace

void MatchSetupSelect::Paint(bool isSelected, Foreground foreground) {
  selected = isSelected;
  if (colorComponent) {
    colorComponent->imageColorKey =
        std::string(isSelected ? App::Defines::BUTTON_SELECTED_BG_COLOR_KEY
                               : App::Defines::BUTTON_BG_COLOR_KEY);
    colorComponent->Refresh();
  }
  if (textColorComponent) {
    std::string key(isSelected ? App::Defines::BUTTON_SELECTED_FG_COLOR_KEY
                               : App::Defines::BUTTON_FG_COLOR_KEY);
    if (foreground == Foreground::Image)
      textColorComponent->imageColorKey = std::move(key);
    else
      textColorComponent->textColorKey = std::move(key);
    textColorComponent->Refresh();
  }
}

// ---- Level ----------------------------------------------------------------------------------

void MatchSetupSelectAILevel::Start() {
  App::Main::Subscribe(Handler::Of<&MatchSetupSelectAILevel::MainHandler>(this));
  Refresh(Settings::AILevel);
}

void MatchSetupSelectAILevel::OnPointerClick(const platform::PointerData&) {
  App::Main::Handle(Events::SelectSetAILevel, Payload{level});
}

void MatchSetupSelectAILevel::MainHandler(Events e, const Payload& p) {
  if (e == Events::SelectSetAILevel) Refresh(std::any_cast<App::AILevel>(p.at(0)));
}

void MatchSetupSelectAILevel::Refresh(App::AILevel value) {
  Paint(value == level, Foreground::Text);
}

// ---- Vary -----------------------------------------------------------------------------------

void MatchSetupSelectVary::Start() {
  shown_ = -1;
  Update();
}

void MatchSetupSelectVary::Update() {
  const int now = Preferences::vary.Get() ? 1 : 0;
  if (now == shown_) return;
  shown_ = now;
  if (label) label->text = now ? "Vary play: on" : "Vary play: off";
  Paint(now == 1, Foreground::Text);
}

void MatchSetupSelectVary::OnPointerClick(const platform::PointerData&) {
  Preferences::vary = !Preferences::vary.Get();
  Preferences::Save();
  Update();
}

// ---- Height ---------------------------------------------------------------------------------

void MatchSetupSelectBoardHeight::Start() {
  App::Main::Subscribe(Handler::Of<&MatchSetupSelectBoardHeight::MainHandler>(this));
  App::Main::Handle(Events::SelectSetBoardHeight, Payload{Settings::boardHeight.Get()});
}

void MatchSetupSelectBoardHeight::OnPointerClick(const platform::PointerData&) {
  App::Main::Handle(Events::SelectSetBoardHeight, Payload{height});
}

void MatchSetupSelectBoardHeight::MainHandler(Events e, const Payload& p) {
  if (e == Events::SelectSetBoardHeight) Refresh(std::any_cast<App::BoardHeight>(p.at(0)));
}

void MatchSetupSelectBoardHeight::Refresh(App::BoardHeight value) {
  // A board higher than it is wide is stored, but the row keeps showing the last height that
  // was not.
  if (App::ToInt(value) > App::ToInt(Settings::boardWidth.Get())) return;
  Paint(value == height, Foreground::Text);
}

// ---- Width ----------------------------------------------------------------------------------

void MatchSetupSelectBoardWidth::Start() {
  App::Main::Subscribe(Handler::Of<&MatchSetupSelectBoardWidth::MainHandler>(this));
  Refresh(Settings::boardWidth);
}

void MatchSetupSelectBoardWidth::OnPointerClick(const platform::PointerData&) {
  App::Main::Handle(Events::SelectSetBoardWidth, Payload{width});
}

void MatchSetupSelectBoardWidth::MainHandler(Events e, const Payload& p) {
  if (e == Events::SelectSetBoardWidth) Refresh(std::any_cast<App::BoardWidth>(p.at(0)));
}

void MatchSetupSelectBoardWidth::Refresh(App::BoardWidth value) {
  Paint(value == width, Foreground::Text);
}

// ---- Opponent -------------------------------------------------------------------------------

void MatchSetupSelectOpponent::Start() {
  App::Main::Subscribe(Handler::Of<&MatchSetupSelectOpponent::MainHandler>(this));
  Refresh(Settings::Opponent);
}

void MatchSetupSelectOpponent::OnPointerClick(const platform::PointerData&) {
  App::Main::Handle(Events::SelectSetOpponent, Payload{opponent});
}

void MatchSetupSelectOpponent::MainHandler(Events e, const Payload& p) {
  if (e == Events::SelectSetOpponent) Refresh(std::any_cast<App::Opponent>(p.at(0)));
}

void MatchSetupSelectOpponent::Refresh(App::Opponent value) {
  Paint(value == opponent, Foreground::Image);
}

// ---- Piece ----------------------------------------------------------------------------------

void MatchSetupSelectPiece::Start() {
  App::Main::Subscribe(Handler::Of<&MatchSetupSelectPiece::MainHandler>(this));
  Refresh(Settings::Piece);
}

void MatchSetupSelectPiece::OnPointerClick(const platform::PointerData&) {
  App::Main::Handle(Events::SelectSetStone, Payload{piece});
}

void MatchSetupSelectPiece::MainHandler(Events e, const Payload& p) {
  if (e == Events::SelectSetStone) Refresh(std::any_cast<App::Piece>(p.at(0)));
}

void MatchSetupSelectPiece::Refresh(App::Piece value) {
  Paint(value == piece, Foreground::Image);
}

// ---- Time -----------------------------------------------------------------------------------

void MatchSetupSelectTime::Start() {
  App::Main::Subscribe(Handler::Of<&MatchSetupSelectTime::MainHandler>(this));
  // The kind travels with the length, so that opening the screen keeps the stored clock kind.
  App::Main::Handle(Events::SelectSetTime, Payload{Settings::Time.Get(), Settings::Timer.Get()});
}

void MatchSetupSelectTime::OnPointerClick(const platform::PointerData&) {
  if (timer == App::Timer::None)
    App::Main::Handle(Events::SelectSetTime, Payload{time});
  else
    App::Main::Handle(Events::SelectSetTime, Payload{time, timer});
}

void MatchSetupSelectTime::MainHandler(Events e, const Payload& p) {
  if (e == Events::SelectSetTime) Refresh(std::any_cast<App::Time>(p.at(0)));
}

void MatchSetupSelectTime::Refresh(App::Time value) {
  // The settings handler ran first in this raise, so the setting holds the announced kind.
  const bool sameKind = timer == App::Timer::None || timer == Settings::Timer.Get();
  Paint(value == time && sameKind, Foreground::Text);
}

// ---- Win length -----------------------------------------------------------------------------

void MatchSetupSelectWinRow::Start() {
  group_ = GetObject().GetCanvasGroup();
  if (!group_) group_ = &GetObject().AddComponent<platform::CanvasGroup>();
  App::Main::Subscribe(Handler::Of<&MatchSetupSelectWinRow::MainHandler>(this));
  Refresh(Settings::winRow);
}

bool MatchSetupSelectWinRow::Offered() const {
  return App::ToInt(winRow) <=
         App::ToInt(LongestWinRowFor(Settings::boardWidth.Get(), Settings::boardHeight.Get()));
}

void MatchSetupSelectWinRow::OnPointerClick(const platform::PointerData&) {
  App::Main::Handle(Events::SelectSetWinRow, Payload{winRow});
}

void MatchSetupSelectWinRow::MainHandler(Events e, const Payload& p) {
  if (e == Events::SelectSetWinRow)
    Refresh(std::any_cast<App::WinRow>(p.at(0)));
  else if (e == Events::SelectSetBoardWidth || e == Events::SelectSetBoardHeight)
    Refresh(Settings::winRow);
}

void MatchSetupSelectWinRow::Refresh(App::WinRow value) {
  // The length the settings hold, after the handler has fitted it to the board.
  if (App::ToInt(value) > App::ToInt(Settings::winRow.Get())) value = Settings::winRow;
  Paint(value == winRow, Foreground::Text);
  if (group_) {
    const bool offered = Offered();
    group_->alpha = offered ? 1 : unavailableAlpha;
    group_->interactable = offered;
  }
}

}  // namespace Engine::Scene::MatchSetup
