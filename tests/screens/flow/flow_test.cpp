/*
 * Follows navigation from a tap to the next screen on a headless driver. A tap event is answered
 * by the current screen's own controller, which covers the screen and a fifth of a second later
 * raises a navigation event; the SceneManager, kept alive from the Start scene, answers that one
 * by loading a scene. Both kinds travel over the static App::Main, so who answers depends on the
 * scenes a test has loaded, and some tests leave Start out to watch a controller alone.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/headless_driver.h"
#include "platform/platform.h"
#include "screens/common/click.h"
#include "screens/credits/credits_main.h"
#include "screens/credits/links.h"
#include "screens/flow/ads.h"
#include "screens/flow/scene_manager.h"
#include "screens/menu/menu_main.h"
#include "tests/common/event_recorder.h"

namespace {

using App::Events;
using App::Payload;

std::shared_ptr<const platform::AnimatorController> OverlayController() {
  platform::AnimatorController c;
  // Clear and Cover can each be entered by a transition, Covered by none. The tests read these
  // names: a menu that has started shows Clear, a tapped one Cover.
  c.states = {{"Covered", {}, false, {}}, {"Clear", {}, false, {}}, {"Cover", {}, false, {}}};
  c.transitions = {{"", "Clear", "Empty"}, {"", "Cover", "Fill"}};
  return platform::MakeController(std::move(c));
}

platform::Animator& AddOverlay(platform::Object& root) {
  // The child's name matters, because tests look it up as MainMenu/Overlay and Credits/Overlay.
  // The animator belongs to the scene's object, so the pointer a controller gets is good only as
  // long as that scene.
  auto& animator = root.CreateChild("Overlay").AddComponent<platform::Animator>();
  animator.controller = OverlayController();
  return animator;
}

// Six screens; each records its name in `built` when it is built.
class Flow : public ::testing::Test {
 protected:
  void SetUp() override {
    // App::Main outlives each test, so a subscriber left by an earlier one would answer this one's
    // events too. A fatal failure in SetUp keeps the test body from running.
    ASSERT_FALSE(App::Main::HasSubscribers());
    driver.Register("Start", [this](platform::Scene& scene) {
      platform::Object& root = scene.CreateObject("Start");
      // Without this the first scene change would destroy the manager, and later navigation events
      // would find nobody to answer them.
      scene.GetRuntime().KeepAcrossScenes(root);
      auto& flow = root.AddComponent<App::SceneManager>();
      flow.mainScene = "MainMenu";
      flow.matchSetupScene = "MatchSetup";
      flow.matchScene = "Match";
      flow.settingsScene = "Settings";
      flow.creditsScene = "Credits";
      flow.statisticsScene = "Statistics";
      root.AddComponent<App::Components::Ads>();
      built.push_back("Start");
    });
    driver.Register("MainMenu", [this](platform::Scene& scene) {
      platform::Object& root = scene.CreateObject("MainMenu");
      root.Rect().SetStretch(true);
      auto& menu = root.AddComponent<App::Scenes::MainMenu::Main>();
      menu.sceneOverlay = &AddOverlay(root);
      built.push_back("MainMenu");
    });
    driver.Register("Credits", [this](platform::Scene& scene) {
      platform::Object& root = scene.CreateObject("Credits");
      auto& credits = root.AddComponent<Engine::Scene::Credits::CreditsSceneMain>();
      credits.sceneOverlay = &AddOverlay(root);
      built.push_back("Credits");
    });
    // The name is captured by value because the builders run after the loop, when a scene is
    // loaded; a reference to the loop variable would dangle.
    for (const char* name : {"MatchSetup", "Match", "Settings", "Statistics"})
      driver.Register(name, [this, name](platform::Scene& scene) {
        scene.CreateObject(name);
        built.push_back(name);
      });
  }
  platform::HeadlessDriver driver;
  std::vector<std::string> built;
};

TEST_F(Flow, TheStartSceneLoadsTheMainMenuAndKeepsAnsweringAfterItIsReplaced) {
  ASSERT_TRUE(driver.Load("Start"));
  driver.Step();
  EXPECT_EQ(driver.GetRuntime().ActiveSceneName(), "MainMenu");
  EXPECT_EQ(built, (std::vector<std::string>{"Start", "MainMenu"}));

  App::Main::Handle(Events::ShowCredits);
  driver.Step();
  EXPECT_EQ(driver.GetRuntime().ActiveSceneName(), "Credits");
}

TEST_F(Flow, EightEventsLeadToTheirScreensAndNothingElseLoadsAScene) {
  ASSERT_TRUE(driver.Load("Start"));
  driver.Step();
  const std::vector<std::pair<Events, std::string>> table{
      {Events::Local_Match_Start, "Match"},   {Events::CloseSettings, "MainMenu"},
      {Events::ShowMatchSetup, "MatchSetup"}, {Events::CloseMatchSetup, "MainMenu"},
      {Events::ShowSettings, "Settings"},     {Events::ShowMainMenu, "MainMenu"},
      {Events::ShowCredits, "Credits"},       {Events::CloseCredits, "MainMenu"},
  };
  for (const auto& [event, scene] : table) {
    // Four rows end in MainMenu; starting each from Credits keeps them from passing just because
    // the menu is already there.
    App::Main::Handle(Events::ShowCredits);  // somewhere else first
    driver.Step();
    App::Main::Handle(event);
    driver.Step();
    EXPECT_EQ(driver.GetRuntime().ActiveSceneName(), scene) << App::ToInt(event);
  }
  // Counting loads instead of comparing names would also reveal a reload of the scene that is
  // already active.
  const std::uint64_t loads = driver.GetRuntime().ScenesLoaded();
  // The menu is active here and does answer ShowCreditsClick, but only a fifth of a second later;
  // the frames that remain are too short for that.
  for (Events other : {Events::Slot_Put, Events::MatchLocalStartClick, Events::CloseMatch,
                       Events::ShowCreditsClick, Events::None}) {
    App::Main::Handle(other, Payload{platform::PointerData{}});
    driver.Step();
  }
  EXPECT_EQ(driver.GetRuntime().ScenesLoaded(), loads);
}

TEST_F(Flow, TheStatisticsOpenFromTheMenuAndLeadBackToIt) {
  ASSERT_TRUE(driver.Load("Start"));
  driver.Step();
  App::Main::Handle(Events::ShowStatistics);
  driver.Step();
  EXPECT_EQ(driver.GetRuntime().ActiveSceneName(), "Statistics");
  App::Main::Handle(Events::CloseStatistics);
  driver.Step();
  EXPECT_EQ(driver.GetRuntime().ActiveSceneName(), "MainMenu");
  // Their taps alone load nothing: the screens' controllers answer them.
  const std::uint64_t loads = driver.GetRuntime().ScenesLoaded();
  for (Events tap : {Events::CloseStatisticsClick, Events::ResetStatisticsClick,
                     Events::DialogYesClick, Events::DialogNoClick}) {
    App::Main::Handle(tap, Payload{platform::PointerData{}});
    driver.Step();
  }
  EXPECT_EQ(driver.GetRuntime().ScenesLoaded(), loads);
}

TEST_F(Flow, TheFlowsSubscriptionEndsWithTheRuntime) {
  {
    // Lives in its own block so that its destructor has run by the last check. The fixture's
    // driver has loaded nothing here, so the subscriber seen inside comes from this one.
    platform::HeadlessDriver other;
    other.Register("Start", [](platform::Scene& scene) {
      platform::Object& root = scene.CreateObject("Start");
      scene.GetRuntime().KeepAcrossScenes(root);
      root.AddComponent<App::SceneManager>().mainScene = "Start";
    });
    ASSERT_TRUE(other.Load("Start"));
    EXPECT_TRUE(App::Main::HasSubscribers());
  }
  EXPECT_FALSE(App::Main::HasSubscribers());
}

TEST_F(Flow, AMenuTapCoversTheScreenAtOnceAndNavigatesAFifthOfASecondLater) {
  const std::vector<std::pair<Events, Events>> buttons{
      {Events::MatchLocalSetupStartClick, Events::ShowMatchSetup},
      {Events::ShowSettingsClick, Events::ShowSettings},
      {Events::ShowCreditsClick, Events::ShowCredits},
      {Events::ShowStatisticsClick, Events::ShowStatistics},
  };
  for (const auto& [tap, navigation] : buttons) {
    // Loaded without Start, so no SceneManager is there to swap the menu away when the navigation
    // event comes. Each round also gets a fresh menu with an uncovered overlay.
    ASSERT_TRUE(driver.Load("MainMenu"));
    driver.Step();
    EXPECT_EQ(driver.AnimatorStateOf("MainMenu/Overlay"), "Clear");
    kolumo_test::EventRecorder events;
    App::Main::Handle(tap, Payload{platform::PointerData{}});
    driver.Step();
    EXPECT_EQ(driver.AnimatorStateOf("MainMenu/Overlay"), "Cover");
    // Brackets the delay together with the next step: after 0.15 s nothing has been raised yet,
    // and 0.15 + 0.05 = 0.20 s is enough.
    driver.Step(0.15f);
    EXPECT_TRUE(events.Of(navigation).empty()) << "raised at the tap";
    driver.Step(0.05f);
    ASSERT_EQ(events.Of(navigation).size(), 1u);
    EXPECT_TRUE(events.Of(navigation)[0].payload.empty());
  }
}

TEST_F(Flow, TheCreditsBackTapReturnsToTheMenuAfterTheFade) {
  ASSERT_TRUE(driver.Load("Start"));
  driver.Step();
  App::Main::Handle(Events::ShowCredits);
  driver.Step();
  // One frame for the change to Credits, and one for the new scene to run before it is tapped.
  driver.Step();
  kolumo_test::EventRecorder events;
  App::Main::Handle(Events::CloseCreditsClick, Payload{platform::PointerData{}});
  driver.Step();
  EXPECT_EQ(driver.AnimatorStateOf("Credits/Overlay"), "Cover");
  driver.Run(0.2f);
  EXPECT_EQ(events.Of(Events::CloseCredits).size(), 1u);
  EXPECT_EQ(driver.GetRuntime().ActiveSceneName(), "MainMenu");
}

TEST_F(Flow, ADestroyedMenuNoLongerAnswersTaps) {
  ASSERT_TRUE(driver.Load("MainMenu"));
  // The menu was not marked to be kept, so this load destroys it. The 0.5 s run is well past its
  // delay, so a late answer would show.
  ASSERT_TRUE(driver.Load("Settings"));
  kolumo_test::EventRecorder events;
  App::Main::Handle(Events::ShowCreditsClick, Payload{platform::PointerData{}});
  driver.Run(0.5f);
  EXPECT_TRUE(events.Of(Events::ShowCredits).empty());
}

TEST_F(Flow, LinksOpenTheirPagesAndTheSdkIsInitializedOnce) {
  driver.Register("Links", [](platform::Scene& scene) {
    platform::Object& root = scene.CreateObject("Links");
    root.Rect().SetStretch(true);
    // The return type is spelled out because the lambda would otherwise return the Object by
    // value. Buttons 100 high at 0, -200 and -400 leave 100 between them, so each tap can hit only
    // one.
    auto place = [&root](const char* name, float y) -> platform::Object& {
      platform::Object& button = root.CreateChild(name);
      button.Rect().SetLocalPosition(0, y);
      button.Rect().SetSize(400, 100);
      button.AddComponent<platform::Image>();
      return button;
    };
    place("AI", 0).AddComponent<App::Components::AILink>();
    place("Icons", -200).AddComponent<App::Components::IconsLink>();
    place("FiveInARow", -400).AddComponent<App::Components::VarloLink>();
  });
  ASSERT_TRUE(driver.Load("Start"));
  driver.Step();
  EXPECT_EQ(driver.Ads().Calls(), 1);
  ASSERT_TRUE(driver.Load("Links"));
  ASSERT_TRUE(driver.Tap("Links/AI"));
  ASSERT_TRUE(driver.Tap("Links/Icons"));
  ASSERT_TRUE(driver.Tap("Links/FiveInARow"));
  EXPECT_EQ(driver.Browser().Urls(),
            (std::vector<std::string>{std::string(App::Components::AI_LINK_URL),
                                      std::string(App::Components::ICONS_LINK_URL),
                                      std::string(App::Components::FIVE_IN_A_ROW_LINK_URL)}));
  // The Ads component sits on the kept Start root, so the change to Links does not run it again.
  EXPECT_EQ(driver.Ads().Calls(), 1);
}

// A storm of taps on a link opens its page once, not once a tap: again only when the last open is
// a second old.
TEST_F(Flow, AStormOfTapsOnALinkOpensItsPageOnceASecond) {
  driver.Register("Links", [](platform::Scene& scene) {
    platform::Object& root = scene.CreateObject("Links");
    root.Rect().SetStretch(true);
    platform::Object& button = root.CreateChild("AI");
    button.Rect().SetSize(400, 100);
    button.AddComponent<platform::Image>();
    button.AddComponent<App::Components::AILink>();
  });
  ASSERT_TRUE(driver.Load("Links"));
  driver.Step();
  for (int i = 0; i < 50; ++i)
    ASSERT_TRUE(driver.Tap("Links/AI"));  // a frame each: under a second in all
  EXPECT_EQ(driver.Browser().Urls().size(), 1u);
  driver.Run(1.0f);
  ASSERT_TRUE(driver.Tap("Links/AI"));
  // The tap before opens the page and starts a new wait, and this one falls inside it: 1 from the
  // storm and 1 here make 2.
  ASSERT_TRUE(driver.Tap("Links/AI"));
  EXPECT_EQ(driver.Browser().Urls().size(), 2u) << "a second later, the next press opens it";
}

}  // namespace
