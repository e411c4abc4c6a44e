// screens/stats/stats_main.h - the statistics screen: its controller and the picture of the
// tallies.
//
// The controller opens and leaves the screen like every screen (screens/common/screen_main.h):
// back raises CloseStatistics after the fade. "Reset statistics" asks first; a yes clears every
// tally (model/statistics.h), writes the file and draws the empty picture, a no only closes the
// question.
//
// StatisticsView draws what StatisticsStore holds: for each opponent (a person, the computer at
// each level) a bar split into won, drawn and lost with the counts in it and the streaks beside
// it, and the same for the board shapes played most. It draws when it starts and when told to
// (Refresh), never in a frame of its own. Main thread only.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "core/main.h"
#include "platform/ui.h"
#include "screens/common/question.h"
#include "screens/common/screen_main.h"

namespace App::Scenes::Statistics {

// One bar of the picture and the texts around it, as the builder made them.
struct BarRow {
  std::string key;  // the tally it shows; board rows are given theirs when drawn
  bool person = false;
  platform::Object* root = nullptr;
  platform::Text* name = nullptr;    // "Level 3", "7x6, 4 in a row"
  platform::Text* detail = nullptr;  // games and streaks
  platform::RectTransform* track = nullptr;
  // Won, drawn and lost: the segment and the count written in it.
  std::array<platform::RectTransform*, 3> segments{};
  std::array<platform::Text*, 3> counts{};
};

class StatisticsView : public platform::Component {
 public:
  std::vector<BarRow> opponents;         // fixed keys: person, beginner, level1 to level5, master
  std::vector<BarRow> boards;            // filled with the shapes played most, the rest hidden
  platform::Object* noBoards = nullptr;  // shown while no game has been counted
  float barWidth = 0;

  void Start() override { Refresh(); }
  void Refresh();

  // What a row says: the name of a board key ("7x6, 4 in a row") and a tally's line of games
  // and streaks.
  static std::string BoardName(const std::string& key);
};

class Main : public Engine::Scene::Main {
 public:
  kolumo_scenes::Question* resetQuestion = nullptr;
  StatisticsView* view = nullptr;

  void Start() override;
  void OnDestroy() override;
  // CloseStatisticsClick, ResetStatisticsClick, and the question's DialogYesClick and
  // DialogNoClick.
  void MainHandler(Events e, const Payload& p);
  void UnLoadScene();
};

}  // namespace App::Scenes::Statistics
