// tests/screens/setup/setup_fixture.h - the settings file of a fresh data folder, read and written
// raw.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "model/match_setup_serialize.h"
#include "screens/setup/match_setup_main.h"
#include "tests/common/fixture.h"

namespace kolumo_test {

// Every test starts with the default settings, an empty bus and a fresh data folder.
class SettingsTest : public KolumoTest {
 protected:
  using MatchSetupMain = Engine::Scene::MatchSetup::MatchSetupMain;

  std::filesystem::path SettingsPath() const {
    return DataFolder() / std::string(App::Defines::MATCH_SETTINGS_PATH);
  }
  void WriteSettings(const std::string& text) const {
    std::ofstream(SettingsPath(), std::ios::binary) << text;
  }
  std::string ReadSettings() const {
    std::ifstream in(SettingsPath(), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
};

inline constexpr const char* DEFAULT_FILE =
    R"({"Piece":1,"Opponent":2,"Timer":1,"Time":6,"AITime":0,"Rules":0,"boardHeight":6,)"
    R"("boardWidth":7,"winRow":4})";

}  // namespace kolumo_test
