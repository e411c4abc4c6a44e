#include "screens/stats/stats_main.h"

#include <algorithm>
#include <utility>

#include "model/statistics.h"
#include "platform/object.h"

namespace App::Scenes::Statistics {

using Engine::Scene::Match::StatisticsStore;
using Engine::Scene::Match::Tally;

namespace {

// Counts too narrow for their segment are left out of it; the line above the bar still says.
constexpr float MIN_COUNT_WIDTH = 64;
constexpr float SEGMENT_GAP = 6;

// The line beside the name: the streaks (or, between two people, each side's wins), and the
// losses on time when there were any. The games themselves are the counts in the bar.
std::string Detail(const Tally& t, bool person) {
  if (t.Games() == 0) return "no games yet";
  if (person)
    return "Player 1 won " + std::to_string(t.won) + " · Player 2 won " + std::to_string(t.lost);
  std::string text;
  if (t.lostOnTime > 0) text = std::to_string(t.lostOnTime) + " lost on time · ";
  return text + "streak " + std::to_string(t.streak) + " · best " + std::to_string(t.bestStreak);
}

void Draw(BarRow& row, const Tally& t, float width) {
  if (row.detail) row.detail->text = Detail(t, row.person);
  const int64_t counts[3] = {t.won, t.drawn, t.lost};
  const int64_t games = t.Games();
  // The segments that hold games share the bar, a small gap between them.
  int shown = 0;
  for (int64_t n : counts)
    shown += n > 0 ? 1 : 0;
  const float room = width - SEGMENT_GAP * static_cast<float>(std::max(shown - 1, 0));
  float x = 0;
  for (std::size_t i = 0; i < 3; ++i) {
    const float w =
        games > 0 ? room * static_cast<float>(counts[i]) / static_cast<float>(games) : 0;
    if (platform::RectTransform* segment = row.segments[i]) {
      segment->GetObject().SetActive(counts[i] > 0);
      segment->SetLocalPosition(x, 0);
      segment->SetSize(w, segment->Height());
    }
    if (platform::Text* count = row.counts[i])
      count->text = counts[i] > 0 && w >= MIN_COUNT_WIDTH ? std::to_string(counts[i]) : "";
    if (counts[i] > 0) x += w + SEGMENT_GAP;
  }
}

}  // namespace

std::string StatisticsView::BoardName(const std::string& key) {
  const std::size_t slash = key.find('/');
  if (slash == std::string::npos) return key;
  return key.substr(0, slash) + ", " + key.substr(slash + 1) + " in a row";
}

void StatisticsView::Refresh() {
  const Engine::Scene::Match::Statistics& stats = StatisticsStore::Get();
  for (BarRow& row : opponents) {
    const auto found = stats.opponents.find(row.key);
    Draw(row, found == stats.opponents.end() ? Tally{} : found->second, barWidth);
  }
  // The shapes played most, then by name.
  std::vector<std::pair<std::string, Tally>> shapes(stats.boards.begin(), stats.boards.end());
  std::stable_sort(shapes.begin(), shapes.end(), [](const auto& a, const auto& b) {
    return a.second.Games() > b.second.Games();
  });
  for (std::size_t i = 0; i < boards.size(); ++i) {
    BarRow& row = boards[i];
    const bool used = i < shapes.size();
    if (row.root) row.root->SetActive(used);
    if (!used) continue;
    row.key = shapes[i].first;
    if (row.name) row.name->text = BoardName(row.key);
    Draw(row, shapes[i].second, barWidth);
  }
  if (noBoards) noBoards->SetActive(shapes.empty());
}

// ---- The controller ---------------------------------------------------------------------------

void Main::Start() {
  ClearOverlay();
  App::Main::Subscribe(Handler::Of<&Main::MainHandler>(this));
}

void Main::OnDestroy() {
  App::Main::Unsubscribe(Handler::Of<&Main::MainHandler>(this));
}

void Main::MainHandler(Events e, const Payload&) {
  const bool asking = resetQuestion && resetQuestion->IsOpen();
  switch (e) {
    case Events::CloseStatisticsClick:
      if (!asking) Leave(&Main::UnLoadScene);
      break;
    case Events::ResetStatisticsClick:
      if (!asking && !IsLeaving() && resetQuestion) resetQuestion->Ask();
      break;
    case Events::DialogYesClick:
      if (!asking) break;
      StatisticsStore::Clear();
      if (view) view->Refresh();
      resetQuestion->Close();
      break;
    case Events::DialogNoClick:
      if (asking) resetQuestion->Close();
      break;
    default:
      break;
  }
}

void Main::UnLoadScene() {
  App::Main::Handle(Events::CloseStatistics);
}

}  // namespace App::Scenes::Statistics
