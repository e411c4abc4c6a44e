// tests/common/opponents.h - every opponent a game can have, with the key its statistics keep.
#pragma once

#include <vector>

#include "core/defines.h"

namespace kolumo_test {

struct KeyedOpponent {
  App::Opponent who;
  App::AILevel level;  // the person's is not looked at
  const char* key;     // in statistics.json and the statistics screen's rows
};

inline const std::vector<KeyedOpponent>& EveryOpponent() {
  static const std::vector<KeyedOpponent> all = {
      {App::Opponent::Human, App::AILevel::AILevel_3, "person"},
      {App::Opponent::AI, App::AILevel::AILevel_1, "level1"},
      {App::Opponent::AI, App::AILevel::AILevel_2, "level2"},
      {App::Opponent::AI, App::AILevel::AILevel_3, "level3"},
      {App::Opponent::AI, App::AILevel::AILevel_4, "level4"},
      {App::Opponent::AI, App::AILevel::AILevel_5, "level5"},
      {App::Opponent::AI, App::AILevel::Beginner, "beginner"},
      {App::Opponent::AI, App::AILevel::Master, "master"},
  };
  return all;
}

}  // namespace kolumo_test
