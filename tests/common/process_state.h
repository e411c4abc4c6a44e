// tests/common/process_state.h - puts every process-wide state of the game back to its start.
//
// The game keeps state in statics that outlive scenes: the bus's subscribers, the match
// settings, the theme registry (emptied: tests install the defaults themselves) with its change
// counter and display switch, the hand-over mailbox, the native game, the debug label, and the
// copies of the kept match and the statistics. A test that changes one would leak into the next
// test of the same executable; ResetProcessState() undoes all of them, so no test depends on the
// order tests run. The KolumoTest fixture (fixture.h) calls it before and after every test.
//
// Each holder defines its defaults once and offers its own reset; this calls them and types no
// value. A holder that another module adds later is reset by one more call in process_state.cpp,
// or, for a module the fixture library does not link, by a ResetStep in that module's test
// sources:
//   static const kolumo_test::ResetStep resetPlaying(&Main::ResetPlaying);
#pragma once

namespace kolumo_test {

void ResetProcessState();

// Registers an extra reset for ResetProcessState, run after the built-in ones in registration
// order. Meant for static objects in test sources.
class ResetStep {
 public:
  using Function = void (*)();
  explicit ResetStep(Function reset);
};

}  // namespace kolumo_test
