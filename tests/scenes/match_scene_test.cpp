/*
 * Builds the match scene on the headless driver, puts pieces by sending Slot_Put straight to the
 * event bus, and reads back the alpha of the slots in the First and Second layers. No move is
 * played, so only the way from event to picture is tested.
 */
#include "scenes/match_scene.h"

#include <gtest/gtest.h>

#include <string>

#include "controller/match_main.h"
#include "platform/platform.h"
#include "screen/slot.h"
#include "setup/match_settings.h"
#include "tests/common/event_recorder.h"
#include "tests/common/fixture.h"

namespace kolumo_test {
namespace {

using App::Events;
using App::Piece;
using Engine::Scene::Match::Main;
using Settings = Engine::Scene::MatchSetup::MatchSetupSettings;

// The flag is static and would otherwise carry over from one test to the next.
const ResetStep resetPlaying([] { Main::isPlaying = false; });

class MatchScene : public KolumoTest {
 protected:
  void Open() {
    Driver().Register("Match", kolumo_scenes::BuildMatch);
    ASSERT_TRUE(Driver().Load("Match"));
    Driver().Run(0.5f);
  }
  static std::string CellPath(const std::string& layer, int row, int column) {
    return "Match/Board/Frame/" + layer + "/Row " + std::to_string(row) + "/Cell " +
           std::to_string(column);
  }
  float Shown(const std::string& layer, int row, int column) {
    return Driver().Get(CellPath(layer, row, column)).GetComponent<Kolumo::Slot>()->canvas->alpha;
  }
};

TEST_F(MatchScene, PutOfTheSecondPieceShowsTheSecondLayers) {
  Settings::Opponent = App::Opponent::Human;
  Open();
  App::Main::Handle(Events::Slot_Put, {int32_t{5}, int32_t{0}, Piece::Second, int32_t{1}});
  Driver().Step();
  EXPECT_EQ(Shown("Second", 5, 0), 1);
  EXPECT_EQ(Shown("First", 5, 0), 0);
  // Integer division groups the rows in pairs: 5 and 4 give 2, so First; 3 and 2 give 1, so
  // Second; 1 and 0 give 0, so First.
  for (int32_t row = 5; row >= 0; --row)
    App::Main::Handle(Events::Slot_Put, {row, int32_t{1}, (row / 2) % 2 == 0 ? Piece::First : Piece::Second, int32_t{row + 2}});
  Driver().Step();
  for (int32_t row = 5; row >= 0; --row)
    EXPECT_EQ(Shown("Second", row, 1), (row / 2) % 2 == 0 ? 0 : 1) << row;
  // Row 3 holds a second piece; alpha alone would not reveal a wrong color.
  EXPECT_GT(Driver().Get(CellPath("Second", 3, 1) + "/Piece").GetImage()->color.g, 0.5f);
}

}  // namespace
}  // namespace kolumo_test
