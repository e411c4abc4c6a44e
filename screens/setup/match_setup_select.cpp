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
  Row::Started(*this);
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
  if (e == Row::EVENT)
    Refresh(std::any_cast<Value>(p.at(0)));
  else if (Row::AlsoHears(e))
    Refresh(Row::Current());
}

template <class Row>
void MatchSetupSelector<Row>::Refresh(Value announced) {
  if (!Row::Repaints(announced)) return;
  Paint(Row::Shows(*this, announced), Row::FOREGROUND);
  Row::Painted(*this);
}

template class MatchSetupSelector<LevelRow>;
template class MatchSetupSelector<HeightRow>;
template class MatchSetupSelector<WidthRow>;
template class MatchSetupSelector<OpponentRow>;
template class MatchSetupSelector<PieceRow>;
template class MatchSetupSelector<TimeRow>;
template class MatchSetupSelector<WinRowRow>;

// ---- Vary -------------------------------------------------------------------------------------

void MatchSetupSelectVary::Start() {
  Refresh();
}

void MatchSetupSelectVary::OnPointerClick(const platform::PointerData&) {
  Preferences::vary = value;
  Preferences::Save();
  // Both buttons of the row show the new choice.
  if (platform::Object* row = GetObject().Parent())
    for (std::size_t i = 0; i < row->ChildCount(); ++i)
      if (auto* other = row->Child(i).GetComponent<MatchSetupSelectVary>()) other->Refresh();
}

void MatchSetupSelectVary::Refresh() {
  Paint(Preferences::vary.Get() == value, Foreground::Text);
}

}  // namespace Engine::Scene::MatchSetup
