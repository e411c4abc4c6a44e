// kolumo --analyse through the real program: its two lines, and one line with exit 2 for each
// kind of bad input.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/common/program.h"

namespace {

using kolumo_test::RunShell;

struct Analysis {
  int status;
  std::string output;
};

Analysis Analyse(const std::string& args) {
  Analysis run;
  std::string all;
  run.status = RunShell(std::string(KOLUMO_EXE) + " --analyse " + args + " 2>&1", all);
  // The book's absence is a warning of its own; the tests read the analysis and the refusal.
  std::size_t start = 0;
  while (start < all.size()) {
    const std::size_t end = all.find('\n', start);
    const std::string line = all.substr(start, end == std::string::npos ? end : end + 1 - start);
    if (line.rfind("warning:", 0) != 0) run.output += line;
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return run;
}

TEST(Analyse, PrintsTheBestColumnAndEveryColumnsScore) {
  struct Case {
    const char* args;
    const char* output;
  };
  const std::vector<Case> cases{
      // Column 1 wins at once with 14 stones down: (42 + 1 - 14) / 2.
      {"4,5,5,4,6,7,7,6,1,2,1,2,1,2", "best 1\nscores 14 1 -14 -14 -14 -14 -14\n"},
      {"4,5,5,4,6,7,7,6,1,2,1,2,1,2 --level master", "best 1\nscores 14 1 -14 -14 -14 -14 -14\n"},
      // The same as a digit string, on a board of up to 9 columns.
      {"45546776121212 --level 12", "best 1\nscores 14 1 -14 -14 -14 -14 -14\n"},
      // The empty 4x4 board, three in a row: either middle column wins fastest.
      {"- --board 4x4 --win 3", "best 2\nscores 1 4 4 1\n"},
      {"'' --board 4x4 --win 3", "best 2\nscores 1 4 4 1\n"},
      // A full column shows as "-".
      {"1,1,1,1 --board 4x4 --win 3", "best 3\nscores - 2 5 2\n"},
  };
  for (const Case& c : cases) {
    const Analysis run = Analyse(c.args);
    EXPECT_EQ(run.status, 0) << c.args << "\n" << run.output;
    EXPECT_EQ(run.output, c.output) << c.args;
  }
}

TEST(Analyse, OtherLevelsNameTheirOwnColumnAndStillGetTheScores) {
  const Analysis run = Analyse("4,5,5,4,6,7,7,6,1,2,1,2,1,2 --level beginner");
  EXPECT_EQ(run.status, 0) << run.output;
  EXPECT_EQ(run.output.rfind("best ", 0), 0u) << run.output;
  EXPECT_NE(run.output.find("\nscores 14 1 -14 -14 -14 -14 -14\n"), std::string::npos)
      << run.output;
}

TEST(Analyse, BadInputGetsOneLineNamingTheProblemAndExitTwo) {
  struct Case {
    const char* args;
    const char* names;
  };
  const std::vector<Case> cases{
      {"4,4,4,4,4,4,4", "move 7 is column 4, which is full"},
      {"1,2,1,2,1,2,1", "the game is over: the last move won"},
      {"1,2,1,2,1,2,1,3", "the game is over after move 7"},
      {"8", "off a board of 7 columns"},
      {"0", "off a board of 7 columns"},
      {"4,x", "\"x\" is not a column number"},
      {"- --board 16x6", "out of range"},
      {"- --board 7by6", "is not WIDTHxHEIGHT"},
      {"- --board 3x3 --win 4", "cannot fit a 3x3 board"},
      {"- --win 9", "is not 3 to 7"},
      {"- --level 7", "no level \"7\""},
      {"- --level", "--level needs a value"},
      {"- --colour red", "unknown option"},
      {"", "the moves are missing"},
  };
  for (const Case& c : cases) {
    const Analysis run = Analyse(c.args);
    EXPECT_EQ(run.status, 2) << c.args;
    EXPECT_NE(run.output.find(c.names), std::string::npos) << c.args << ": " << run.output;
    EXPECT_EQ(std::count(run.output.begin(), run.output.end(), '\n'), 1)
        << c.args << ": " << run.output;
  }
}

}  // namespace
