// A small menu built the way the game's scenes are: prefabs, layout groups, tap components on the
// bus, a screen controller with an overlay and a delayed navigation, and a scene flow that
// outlives the scene it came with. The driver taps it as a finger would.
#include "platform/headless_driver.h"

#include <gtest/gtest.h>

#include <string>

#include "core/main.h"
#include "platform/animator.h"
#include "platform/layout.h"
#include "platform/prefab.h"
#include "platform/ui.h"
#include "screens/common/click.h"
#include "tests/common/event_recorder.h"

namespace {

using App::Events;
using platform::Object;

// Counts Game_Start events into its text.
class TapCounter : public platform::Component {
 public:
  void Start() override { App::Main::Subscribe(App::Handler::Of<&TapCounter::MainHandler>(this)); }
  // Has to name the same method and object as the Subscribe call in Start. Without it the bus
  // would go on calling a component that went away with its scene.
  void OnDestroy() override {
    App::Main::Unsubscribe(App::Handler::Of<&TapCounter::MainHandler>(this));
  }
  void MainHandler(Events e, const App::Payload&) {
    if (e != Events::Game_Start) return;
    // Relies on a Text on the same object, which BuildMenu adds before this component; there is no
    // check for its absence.
    GetObject().GetText()->text = "Taps: " + std::to_string(++count_);
  }

 private:
  int count_ = 0;
};

// The screen-controller pattern: overlay clears at start; a tap fills it and navigates 0.2 s later.
class MenuController : public platform::Component {
 public:
  // Not owned, and used without a check in Start and MainHandler, so whoever adds the controller
  // must set it before Start runs.
  platform::Animator* sceneOverlay = nullptr;
  void Start() override {
    sceneOverlay->SetTrigger("Empty");
    App::Main::Subscribe(App::Handler::Of<&MenuController::MainHandler>(this));
  }
  void OnDestroy() override {
    App::Main::Unsubscribe(App::Handler::Of<&MenuController::MainHandler>(this));
  }
  void MainHandler(Events e, const App::Payload&) {
    if (e != Events::ShowSettingsClick) return;
    // Only the event waits; the fill below starts within the same tap. That gives the overlay 0.2
    // s to cover the menu before the scene changes.
    Invoke(&MenuController::ShowSettings, 0.2f);
    sceneOverlay->SetTrigger("Fill");
  }
  // Raises the event and leaves the loading to Flow, so this controller needs to know nothing
  // about scenes.
  void ShowSettings() { App::Main::Handle(Events::ShowSettings); }
};

// The scene flow: kept across scenes, answers navigation by loading scenes.
class Flow : public platform::Component {
 public:
  void Start() override { App::Main::Subscribe(App::Handler::Of<&Flow::MainHandler>(this)); }
  void OnDestroy() override { App::Main::Unsubscribe(App::Handler::Of<&Flow::MainHandler>(this)); }
  void MainHandler(Events e, const App::Payload&) {
    // Flow can answer both ways because it outlives the scenes: the menu that raised ShowSettings
    // is gone by the time CloseSettings arrives.
    if (e == Events::ShowSettings) GetRuntime().LoadScene("Settings");
    if (e == Events::CloseSettings) GetRuntime().LoadScene("Menu");
  }
};

std::shared_ptr<const platform::AnimatorController> OverlayController() {
  platform::AnimatorController c;
  using P = platform::AnimatedProperty;
  // Empty takes the group's alpha from 1 to 0 and Fill takes it from 0 to 1, so each ends where
  // the other begins. Their 0.2 equals the delay MenuController puts on ShowSettings; change one
  // and the other has to follow, or the scene changes before or after the fill ends.
  c.states = {{"Covered", {{"", P::GroupAlpha, {1}, {1}, false, 0, 0}}, false, {}},
              {"Empty", {{"", P::GroupAlpha, {1}, {0}, true, 0, 0.2f}}, false, {}},
              {"Fill", {{"", P::GroupAlpha, {0}, {1}, true, 0, 0.2f}}, false, {}}};
  // Triggers and states share their names, so SetTrigger("Fill") leads to the state that
  // AnimatorStateOf reports as "Fill".
  c.transitions = {{"", "Empty", "Empty"}, {"", "Fill", "Fill"}};
  return platform::MakeController(std::move(c));
}

platform::Prefab Button(std::string name, std::string label, Events event) {
  // The label and event are captured by copy because the function runs in Instantiate, after
  // Button has returned and its parameters are gone.
  return platform::Prefab(std::move(name), [label, event](Object& root) {
    root.Rect().SetSize(0, 140);  // the column gives the width
    auto& image = root.AddComponent<platform::Image>();
    image.sprite = platform::Sprite::Rounded(30);
    image.color = {0.2f, 0.4f, 0.8f, 1};
    // Only event1 is set. The tap test sees the effect: one tap raises this event and then None
    // twice.
    root.AddComponent<App::Components::Click>().event1 = event;
    Object& text = root.CreateChild("Label");
    text.Rect().SetStretch(true);
    text.AddComponent<platform::Text>().text = label;
  });
}

void BuildMenu(platform::Scene& scene) {
  Object& menu = scene.CreateObject("Menu");
  menu.Rect().SetStretch(true);
  auto& column = menu.AddComponent<platform::VerticalLayoutGroup>();
  column.padding.top = 200;
  column.spacing = 40;
  column.childAlignment = platform::TextAnchor::UpperCenter;

  Object& title = menu.CreateChild("Title");
  title.Rect().SetSize(900, 150);
  title.AddComponent<platform::Text>().text = "Kolumo";

  Object& buttons = menu.CreateChild("Buttons");
  buttons.Rect().SetSize(900, 500);
  auto& rows = buttons.AddComponent<platform::VerticalLayoutGroup>();
  rows.spacing = 20;
  // Makes the buttons as wide as the group, 900 units; the prefab asks for a width of 0.
  rows.childControlWidth = true;
  Button("Start", "Play", Events::Game_Start).Instantiate(buttons);
  Button("Settings", "Settings", Events::ShowSettingsClick).Instantiate(buttons);
  Object& hidden = Button("Hidden", "Hidden", Events::Undo).Instantiate(buttons);
  // Exists for the test that taps an inactive button and expects to be refused.
  hidden.SetActive(false);

  Object& counter = menu.CreateChild("Counter");
  counter.Rect().SetSize(900, 100);
  counter.AddComponent<platform::Text>().text = "Taps: 0";
  counter.AddComponent<TapCounter>();

  // Created after Menu, so it lies on top of it: with blocksRaycasts turned on, it takes the taps
  // meant for the buttons.
  Object& overlay = scene.CreateObject("Overlay");
  overlay.Rect().SetStretch(true);
  overlay.AddComponent<platform::Image>().color = {0, 0, 0, 1};
  auto& group = overlay.AddComponent<platform::CanvasGroup>();
  group.blocksRaycasts = false;  // a fade never swallows taps
  auto& animator = overlay.AddComponent<platform::Animator>();
  animator.controller = OverlayController();

  // The pointer is set after AddComponent has returned, so this depends on Start running later
  // than that; Start uses it at once.
  menu.AddComponent<MenuController>().sceneOverlay = &animator;
}

void BuildSettings(platform::Scene& scene) {
  Object& settings = scene.CreateObject("Settings");
  settings.Rect().SetStretch(true);
  Object& back = Button("Back", "Back", Events::CloseSettings).Instantiate(settings);
  // No layout group gives the width here, so the prefab's width of 0 is replaced; otherwise the
  // button would have no area to tap.
  back.Rect().SetSize(300, 120);
}

class DemoScene : public ::testing::Test {
 protected:
  void SetUp() override {
    driver.Register("Start", [](platform::Scene& scene) {
      Object& flow = scene.CreateObject("Flow");
      flow.AddComponent<Flow>();
      // Without this the flow would go away with the start scene, and nothing would answer the
      // navigation events.
      scene.GetRuntime().KeepAcrossScenes(flow);
      scene.GetRuntime().LoadScene("Menu");
    });
    driver.Register("Menu", BuildMenu);
    driver.Register("Settings", BuildSettings);
    ASSERT_TRUE(driver.Load("Start"));
    driver.Step();  // the menu replaces the start scene at the end of this frame
    ASSERT_EQ(driver.GetRuntime().ActiveSceneName(), "Menu");
    // Longer than the 0.2 s fade of Empty, so each test starts with a clear overlay.
    driver.Run(0.3f);
  }
  void TearDown() override {
    // A test fails if anything was logged. The streamed text is evaluated only when the
    // expectation fails, so Texts()[0] is not read from an empty log.
    EXPECT_EQ(driver.Log().Lines().size(), 0u) << driver.Log().Texts()[0];
  }

  // Declared before the driver, so it is built first and destroyed last; the driver's scenes are
  // gone before the recorder is.
  kolumo_test::EventRecorder recorder;
  platform::HeadlessDriver driver;
};

TEST_F(DemoScene, ButtonsAreLaidOutTopToBottomInTheColumn) {
  const platform::Rect start = driver.RectOf("Menu/Buttons/Start");
  const platform::Rect settings = driver.RectOf("Menu/Buttons/Settings");
  // Title and gaps put the button group 200 + 150 + 40 = 390 units down, and centring puts it at x
  // (1080 - 900) / 2 = 90. Settings follows after one button and a gap: 390 + 140 + 20 = 550.
  EXPECT_EQ(start, (platform::Rect{90, -390, 900, 140}));
  EXPECT_EQ(settings, (platform::Rect{90, -550, 900, 140}));
  EXPECT_EQ(driver.RectOf("Menu/Buttons/Start/Label"), start);
  // The group counts with its own height of 500, not with that of its buttons: 390 + 500 + 40 =
  // 930.
  EXPECT_FLOAT_EQ(driver.WorldPositionOf("Menu/Counter").y, -930);
}

TEST_F(DemoScene, ATapOnANamedButtonRaisesItsEventsAndChangesTheText) {
  ASSERT_TRUE(driver.Tap("Menu/Buttons/Start")) << driver.LastError();

  EXPECT_EQ(recorder.Events(),
            (std::vector<Events>{Events::Game_Start, Events::None, Events::None}));
  const auto& payload = recorder.Raises()[0].payload;
  ASSERT_EQ(payload.size(), 1u);
  // The reference form of any_cast throws if the payload holds another type, so the size check
  // above comes first and the type is checked here.
  const auto& tap = std::any_cast<const platform::PointerData&>(payload[0]);
  EXPECT_EQ(tap.pointerPress, driver.Find("Menu/Buttons/Start"));
  EXPECT_EQ(driver.TextOf("Menu/Counter"), "Taps: 1");

  // The label lets taps through to its button, so a tap "on the label" lands on an ancestor of
  // what was named: refused, as a script refuses it, with where it would have landed.
  EXPECT_FALSE(driver.Tap("Menu/Buttons/Start/Label"));
  EXPECT_EQ(driver.LastError(),
            "\"Menu/Buttons/Start/Label\" takes no taps itself; a tap there lands on "
            "\"Menu/Buttons/Start\".");
  EXPECT_EQ(driver.TextOf("Menu/Counter"), "Taps: 1");
}

TEST_F(DemoScene, NavigationFillsTheOverlayAtOnceAndChangesSceneAfterTheFade) {
  EXPECT_EQ(driver.AnimatorStateOf("Overlay"), "Empty");
  EXPECT_FLOAT_EQ(driver.AlphaOf("Overlay"), 0);
  // Taken while the menu is alive, to measure afterwards how many handlers left with it.
  const std::size_t subscribers = App::Main::Handlers().size();

  ASSERT_TRUE(driver.Tap("Menu/Buttons/Settings")) << driver.LastError();
  EXPECT_EQ(driver.AnimatorStateOf("Overlay"), "Fill");
  EXPECT_TRUE(recorder.Of(Events::ShowSettings).empty());

  driver.Run(0.15f);
  EXPECT_TRUE(recorder.Of(Events::ShowSettings).empty());
  EXPECT_GT(driver.AlphaOf("Overlay"), 0.5f);
  driver.Run(0.05f);  // 0.2 s after the tap
  EXPECT_EQ(recorder.Of(Events::ShowSettings).size(), 1u);
  EXPECT_EQ(driver.GetRuntime().ActiveSceneName(), "Settings");
  EXPECT_EQ(driver.Find("Menu"), nullptr);
  // The menu's controller and counter left the bus with their scene; the flow stayed.
  EXPECT_EQ(App::Main::Handlers().size(), subscribers - 2);

  ASSERT_TRUE(driver.Tap("Settings/Back")) << driver.LastError();
  EXPECT_EQ(driver.GetRuntime().ActiveSceneName(), "Menu");
  // BuildMenu has run again for this visit, so the text is the one it sets and the new counter
  // starts at zero.
  EXPECT_EQ(driver.TextOf("Menu/Counter"), "Taps: 0");
}

TEST_F(DemoScene, TapsThatAFingerCouldNotMakeFailWithTheReason) {
  EXPECT_FALSE(driver.Tap("Menu/Buttons/Hidden"));
  EXPECT_NE(driver.LastError().find("inactive"), std::string::npos);
  // Paths go by object name, not by the text shown: the button that reads "Play" is named Start.
  EXPECT_FALSE(driver.Tap("Menu/Buttons/Play"));
  EXPECT_NE(driver.LastError().find("no child named \"Play\" under \"Menu/Buttons\""),
            std::string::npos)
      << driver.LastError();

  // A blocking overlay covers the buttons.
  driver.Find("Overlay")->GetCanvasGroup()->blocksRaycasts = true;
  EXPECT_FALSE(driver.Tap("Menu/Buttons/Start"));
  EXPECT_NE(driver.LastError().find("covered by \"Overlay\""), std::string::npos);
  driver.Find("Overlay")->GetCanvasGroup()->blocksRaycasts = false;

  // A view parked at x 10000 is off screen.
  driver.Find("Menu/Buttons")->Rect().SetIgnoreLayout(true);
  // The group was first taken out of its parent's layout, since the column would otherwise put it
  // back in place. Its buttons move along with it, far beyond the canvas width of 1080.
  driver.Find("Menu/Buttons")->Rect().SetWorldPosition({10000, -390, 0});
  EXPECT_FALSE(driver.Tap("Menu/Buttons/Start"));
  EXPECT_NE(driver.LastError().find("is outside the window"), std::string::npos)
      << driver.LastError();
  // Covers the refused taps together: a tap that fails must not raise an event on the way.
  EXPECT_TRUE(recorder.Events().empty());
}

}  // namespace
