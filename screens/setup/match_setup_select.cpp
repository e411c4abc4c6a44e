/*
 * Paints the setup screen's choice buttons and passes their taps over the event bus. A tap on a
 * selector paints nothing directly: it raises the row's event, and MainHandler in the subscribed
 * selectors of that row hands the announced value to Refresh, which asks the row whether and how
 * to paint. The vary switch stays off the bus: it flips and saves a preference, then repaints
 * itself.
 */
#include "screens/setup/match_setup_select.h"

#include "model/preferences.h"

#include <any>
#include <string>

namespace Engine::Scene::MatchSetup {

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

template <class Row>
void MatchSetupSelector<Row>::Start() {
  // Runs before the first paint: the win row gets its canvas group here, and without one Painted
  // skips the fading.
  Row::Started(*this);
  // Must precede the announcement below, which reaches this button only through MainHandler.
  App::Main::Subscribe(App::Handler::Of<&MatchSetupSelector::MainHandler>(this));
  if constexpr (Row::ANNOUNCES) {
    // Every selector of the row that has started repaints, this one included.
    if constexpr (requires { Row::Announcement(); })
      App::Main::Handle(Row::EVENT, Row::Announcement());
    else
      App::Main::Handle(Row::EVENT, App::Payload{Row::Current()});
  } else {
    Refresh(Row::Current());
  }
}

template <class Row>
void MatchSetupSelector<Row>::OnPointerClick(const platform::PointerData&) {
  App::Main::Handle(Row::EVENT, Row::Announce(*this));
}

template <class Row>
void MatchSetupSelector<Row>::MainHandler(App::Events e, const App::Payload& p) {
  // The cast needs exactly the row's enumeration; a plain int in the payload would throw
  // std::bad_any_cast.
  if (e == Row::EVENT)
    Refresh(std::any_cast<Value>(p.at(0)));
  else if (Row::AlsoHears(e))
    Refresh(Row::Current());
}

template <class Row>
void MatchSetupSelector<Row>::Refresh(Value announced) {
  // At width 7, an announced height of 9 returns here, leaving `selected` and both keys as they
  // were.
  if (!Row::Repaints(announced)) return;
  Paint(Row::Shows(*this, announced), Row::FOREGROUND);
  Row::Painted(*this);
}

// The header declares these instantiations extern, so a new row needs a line in both places to
// link.
template class MatchSetupSelector<LevelRow>;
template class MatchSetupSelector<HeightRow>;
template class MatchSetupSelector<WidthRow>;
template class MatchSetupSelector<OpponentRow>;
template class MatchSetupSelector<PieceRow>;
template class MatchSetupSelector<TimeRow>;
template class MatchSetupSelector<WinRowRow>;

// ---- Vary -------------------------------------------------------------------------------------

void MatchSetupVarySwitch::Start() {
  Refresh();
}

void MatchSetupVarySwitch::OnPointerClick(const platform::PointerData&) {
  Preferences::vary = !Preferences::vary.Get();
  // A failed write is logged by Save(); the choice still holds for this run.
  Preferences::Save();
  Refresh();
}

void MatchSetupVarySwitch::Refresh() {
  const bool on = Preferences::vary.Get();
  Paint(on, Foreground::Text);
  if (track) {
    track->imageColorKey = std::string(on ? App::Defines::BUTTON_SELECTED_FG_COLOR_KEY
                                          : App::Defines::BUTTON_SHADOW_BG_COLOR_KEY);
    track->Refresh();
  }
  if (knob) {
    knob->imageColorKey = std::string(on ? App::Defines::BUTTON_SELECTED_BG_COLOR_KEY
                                         : App::Defines::BUTTON_FG_COLOR_KEY);
    knob->Refresh();
    platform::RectTransform& rect = knob->GetObject().Rect();
    // Anchor and pivot share a side, so the offset runs edge to edge whatever the widths: with an
    // inset of 7, x is -7 when on and 7 when off.
    const float side = on ? 1.0f : 0.0f;
    rect.SetAnchor({side, 0.5f});
    rect.SetPivot({side, 0.5f});
    rect.SetLocalPosition(on ? -knobInset : knobInset, 0);
  }
}

}  // namespace Engine::Scene::MatchSetup
