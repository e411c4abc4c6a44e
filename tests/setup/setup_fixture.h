// tests/setup/setup_fixture.h - a fresh data folder and default settings for every test.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "frame/file_manager.h"
#include "frame/main.h"
#include "platform/services.h"
#include "setup/match_setup_main.h"
#include "setup/match_setup_serialize.h"

namespace kolumo_test {

// The settings and the event handlers are static and outlive a test, so they are reset in SetUp
// and the handlers are taken off again in TearDown.
class SettingsTest : public ::testing::Test {
 protected:
  using MatchSetupMain = Engine::Scene::MatchSetup::MatchSetupMain;

  void SetUp() override {
    App::FileManager::SetDataFolder(folder.Path());
    Engine::Scene::MatchSetup::MatchSetupSerialize{}.ToSettings();
    MatchSetupMain::AILevel = App::AILevel::AILevel_3;
    MatchSetupMain::Rules = App::Rules::None;
    RemoveSettingHandlers();
  }
  // The known setting handlers go first; any subscriber still there was left by the test itself
  // and fails it.
  void TearDown() override {
    RemoveSettingHandlers();
    EXPECT_FALSE(App::Main::HasSubscribers()) << "this test left a subscriber";
  }

  static void RemoveSettingHandlers() {
    using App::Handler;
    for (const Handler& h :
         {Handler::Of<&MatchSetupMain::StoreSetting>(), Handler::Of<&MatchSetupMain::StoreTimer>(),
          Handler::Of<&MatchSetupMain::StoreTime>(), Handler::Of<&MatchSetupMain::StorePiece>(),
          Handler::Of<&MatchSetupMain::StoreAILevel>(),
          Handler::Of<&MatchSetupMain::SaveOnMatchStart>()}) {
      // Repeats until the list stops shrinking, so a handler subscribed more than once is removed
      // completely: with two entries among five the size goes 5, 4, 3, 3 and the loop ends.
      for (std::size_t before = App::Main::Handlers().size();;) {
        App::Main::Unsubscribe(h);
        const std::size_t after = App::Main::Handlers().size();
        if (after == before) break;
        before = after;
      }
    }
  }

  std::filesystem::path SettingsPath() const {
    return folder.Path() / std::string(App::Defines::MATCH_SETTINGS_PATH);
  }
  void WriteSettings(const std::string& text) const {
    // The temporary stream is closed at the end of this statement, so the text is in the file when
    // the method returns.
    std::ofstream(SettingsPath(), std::ios::binary) << text;
  }
  // A missing file reads as an empty string, just like an empty file.
  std::string ReadSettings() const {
    std::ifstream in(SettingsPath(), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

  platform::TemporaryDataFolder folder;
};

inline constexpr const char* DEFAULT_FILE =
    R"({"Piece":1,"Opponent":2,"Timer":1,"Time":6,"AITime":0,"Rules":0,"boardHeight":6,)"
    R"("boardWidth":7,"winRow":4})";

}  // namespace kolumo_test
