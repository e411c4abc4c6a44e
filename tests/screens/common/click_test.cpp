/*
 * Checks which events one tap on a Click raises, in what order and with what payload, read back
 * from a recorder built before the tap.
 */
#include "screens/common/click.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/common/event_recorder.h"

namespace {

using App::Events;

// An unset field is not skipped: it raises Events::None, so a bare Click still gives three events.
TEST(Click, UnsetFieldsRaiseThreeNoneEventsPerTap) {
  kolumo_test::EventRecorder recorder;
  App::Components::Click click;
  click.Start();
  click.Tap(std::string("tap"));
  EXPECT_EQ(recorder.Events(), (std::vector<Events>{Events::None, Events::None, Events::None}));
}

TEST(Click, RaisesTheConfiguredListFirstThenTheThreeFieldsWithTheTapData) {
  kolumo_test::EventRecorder recorder;
  App::Components::Click click;
  click.events = {Events::Undo, Events::ClientLookBack};
  click.event1 = Events::Game_Start;
  click.Start();

  click.Tap(std::string("pointer"));

  EXPECT_EQ(recorder.Events(),
            (std::vector<Events>{Events::Undo, Events::ClientLookBack, Events::Game_Start,
                                 Events::None, Events::None}));
  // Each event carries the tap's data, the None ones included.
  for (const auto& raise : recorder.Raises()) {
    ASSERT_EQ(raise.payload.size(), 1u);
    EXPECT_EQ(std::any_cast<std::string>(raise.payload[0]), "pointer");
  }
}

}  // namespace
