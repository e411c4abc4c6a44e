// screens/flow/scene_manager.h - the scene flow: the one-time start-up and the navigation table.
//
// It sits in the start scene on a root the runtime keeps across scene loads. When it starts it
// installs the theme (defaults, then the saved file), asks for the main menu and subscribes for
// good: every later navigation event loads the next screen, whatever screen is shown. Its
// subscription ends only with the runtime (OnDestroy), so tests that make many runtimes in one
// process leave nothing behind.
#pragma once

#include <optional>
#include <string>

#include "core/main.h"
#include "platform/animator.h"
#include "platform/component.h"

namespace App {

class SceneManager : public platform::Component {
 public:
  std::string loadingScreenScene;  // loaded by nothing
  std::string mainScene;
  std::string matchSetupScene;
  std::string matchScene;
  std::string settingsScene;
  std::string creditsScene;
  std::string statisticsScene;
  platform::Animator* overlay = nullptr;  // not used by the flow

  // The application's one-time theme start-up: the default colors, then the saved ones over
  // them. Runs before the main menu is built, so every screen starts with the final theme.
  static void Load();

  // The scene an event leads to, or nothing for an event outside the navigation table.
  std::optional<std::string> SceneFor(Events e) const;

  void Start() override;
  void OnDestroy() override;
  void MainHandler(Events e, const Payload& p);
};

}  // namespace App
