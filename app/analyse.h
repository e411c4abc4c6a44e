// app/analyse.h - `kolumo --analyse`: a level's move and the solver's scores, without a window.
//
//   kolumo --analyse MOVES [--board WxH] [--win N] [--level L]
//
// MOVES is the game so far as 1-based columns, comma-separated ("4,4,3"); a plain digit string
// ("443") on boards up to 9 wide; "" or "-" for the empty board. The board is 7x6 and four in a
// row unless given; the level is its number or its name (levels in core/ai_levels.h), the Master
// when none is given. It prints "best C" (C from 1) and, where the solver proves the position,
// "scores S1 ... SW" for the side to move ("-" for a full column). Bad input gets one line on the
// standard error stream naming the problem, and exit status 2.
#pragma once

#include <string>
#include <vector>

namespace kolumo_app {

// Whether the command line asks for an analysis (its first argument is --analyse).
bool WantsAnalysis(int argc, char** argv);

// Runs the analysis of `args` (the arguments after the program name) and returns the exit
// status: 0, or 2 for bad input. Writes the result to `out` and a refusal to `err`.
int Analyse(const std::vector<std::string>& args, std::string& out, std::string& err);

}  // namespace kolumo_app
