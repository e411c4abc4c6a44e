/*
 * Checks how the match settings move between static fields, the JSON settings file and the events
 * that change them, and then how the setup screen's controller opens and leaves. The SettingsFile
 * tests set fields or write a file, call Load or Save or raise an event, and compare the fields
 * and the file's text. The SetupScreen tests build a small scene in the headless driver and step
 * its clock so fades and delays can pass. Fields and handler list are static and outlive a scene,
 * so the tests count on the fixture to begin with defaults, and Load has to run before a settings
 * event is raised.
 */
#include "screens/setup/match_setup_main.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/headless_driver.h"
#include "platform/platform.h"
#include "platform/services.h"
#include "tests/common/event_recorder.h"
#include "tests/screens/setup/setup_fixture.h"

namespace {

using App::Events;
using App::Payload;
using Engine::Scene::MatchSetup::MatchSetupMain;
using Engine::Scene::MatchSetup::MatchSetupSerialize;
using kolumo_test::DEFAULT_FILE;

// The empty subclass only gives these tests a suite name of their own. No scene is opened in them,
// so each test that needs the file read or the handlers subscribed calls Load itself.
class SettingsFile : public kolumo_test::SettingsTest {};

// ---- The file ---------------------------------------------------------------------------------

TEST_F(SettingsFile, FirstStartWithoutAFileKeepsTheDefaultsAndWritesNothing) {
  MatchSetupMain::Load();
  EXPECT_EQ(MatchSetupMain::boardWidth, App::BoardWidth::BOARD_WIDTH_7);
  EXPECT_EQ(MatchSetupMain::boardHeight, App::BoardHeight::BOARD_HEIGHT_6);
  EXPECT_EQ(MatchSetupMain::winRow, App::WinRow::Row_4);
  EXPECT_EQ(MatchSetupMain::Piece, App::Piece::First);
  EXPECT_EQ(MatchSetupMain::Opponent, App::Opponent::AI);
  EXPECT_EQ(MatchSetupMain::AILevel, App::AILevel::AILevel_3);
  EXPECT_EQ(MatchSetupMain::Timer, App::Timer::Game);
  EXPECT_EQ(MatchSetupMain::Time, App::Time::Match_6);
  // Reading must not create the file. It first appears when a match start saves it, as the next
  // test shows.
  EXPECT_FALSE(std::filesystem::exists(SettingsPath()));
}

TEST_F(SettingsFile, StartingAMatchWithTheDefaultsWritesTheExactLine) {
  MatchSetupMain::Load();
  // The save hangs on this event through the handlers that Load subscribed, so Load has to come
  // first.
  App::Main::Handle(Events::Local_Match_Start);
  EXPECT_EQ(ReadSettings(), DEFAULT_FILE);
}

TEST_F(SettingsFile, AMillionMinutesAndEveryOtherValueReadBackAsTheSameNumber) {
  MatchSetupMain::Piece = App::Piece::Random;
  MatchSetupMain::Opponent = App::Opponent::Human;
  MatchSetupMain::Timer = App::Timer::Game;
  MatchSetupMain::Time = App::Time::Match_1000000;
  MatchSetupMain::boardHeight = App::BoardHeight::BOARD_HEIGHT_15;
  MatchSetupMain::boardWidth = App::BoardWidth::BOARD_WIDTH_3;
  MatchSetupMain::winRow = App::WinRow::Row_7;
  MatchSetupMain::AILevel = App::AILevel::AILevel_5;
  MatchSetupMain::Save();
  // Enums are saved by number: Random is 3, Human 1, Game 1. The level set to 5 above appears
  // nowhere, as AITime is written as 0. The comparison is on the whole text, so key order and the
  // lack of spaces count too.
  EXPECT_EQ(ReadSettings(),
            R"({"Piece":3,"Opponent":1,"Timer":1,"Time":1000000,"AITime":0,"Rules":0,)"
            R"("boardHeight":15,"boardWidth":3,"winRow":7})");

  // Pushing a fresh record into the settings overwrites the values set above. Without this step
  // the checks below could pass on what was still in memory, even if Load read nothing.
  MatchSetupSerialize{}.ToSettings();
  MatchSetupMain::Load();
  EXPECT_EQ(MatchSetupMain::Time, App::Time::Match_1000000);
  EXPECT_EQ(MatchSetupMain::Piece, App::Piece::Random);
  EXPECT_EQ(MatchSetupMain::Opponent, App::Opponent::Human);
  EXPECT_EQ(MatchSetupMain::boardHeight, App::BoardHeight::BOARD_HEIGHT_15);
  EXPECT_EQ(MatchSetupMain::boardWidth, App::BoardWidth::BOARD_WIDTH_3);
  EXPECT_EQ(MatchSetupMain::winRow, App::WinRow::Row_7);
}

// A key missing from the file leaves its field at the current value, not at the default. Height,
// time and timer are first moved off their defaults to tell the two apart: a reader that reset
// missing keys would bring the height back to 6 instead of leaving 9.
TEST_F(SettingsFile, AFileWithOnlyAWidthChangesOnlyTheWidth) {
  MatchSetupMain::boardHeight = App::BoardHeight::BOARD_HEIGHT_9;
  MatchSetupMain::Time = App::Time::Turn_40;
  MatchSetupMain::Timer = App::Timer::Turn;
  WriteSettings(R"({"boardWidth":9})");
  MatchSetupMain::Load();
  EXPECT_EQ(MatchSetupMain::boardWidth, App::BoardWidth::BOARD_WIDTH_9);
  EXPECT_EQ(MatchSetupMain::boardHeight, App::BoardHeight::BOARD_HEIGHT_9);
  EXPECT_EQ(MatchSetupMain::Time, App::Time::Turn_40);
  EXPECT_EQ(MatchSetupMain::Timer, App::Timer::Turn);
  EXPECT_EQ(MatchSetupMain::winRow, App::WinRow::Row_4);
  EXPECT_EQ(MatchSetupMain::Piece, App::Piece::First);
  EXPECT_EQ(MatchSetupMain::Opponent, App::Opponent::AI);
}

TEST_F(SettingsFile, KeysAreMatchedByNameInAnyOrderAndUnknownKeysAreIgnored) {
  // The order differs from the one Save writes, there are extra spaces, and the unknown key holds
  // a string. None of this may stop the known keys from being read.
  WriteSettings(R"( { "winRow" : 5, "colour": "red", "Opponent": 1, "boardHeight": 8 } )");
  MatchSetupMain::Load();
  EXPECT_EQ(MatchSetupMain::winRow, App::WinRow::Row_5);
  EXPECT_EQ(MatchSetupMain::Opponent, App::Opponent::Human);
  EXPECT_EQ(MatchSetupMain::boardHeight, App::BoardHeight::BOARD_HEIGHT_8);
}

TEST_F(SettingsFile, TheFilesLevelIsNeverReadAndTheLevelIsNeverWritten) {
  MatchSetupMain::AILevel = App::AILevel::AILevel_2;
  // Save writes both of these keys, yet Load takes neither: the level stays 2 although the file
  // says 5, and Rules stays None although the file says 2.
  WriteSettings(R"({"AITime":5,"Rules":2})");
  MatchSetupMain::Load();
  EXPECT_EQ(MatchSetupMain::AILevel, App::AILevel::AILevel_2);
  EXPECT_EQ(MatchSetupMain::Rules, App::Rules::None);

  // Saving writes 0 for AITime although the level in memory is 2. The level therefore lasts as
  // long as the process and does not travel through the file.
  MatchSetupMain::Save();
  EXPECT_NE(ReadSettings().find(R"("AITime":0,"Rules":0)"), std::string::npos);
}

// A damaged file leaves whatever it gets wrong as it was, field by field; the rest is read.
TEST_F(SettingsFile, DamagedFilesLeaveEverySettingTheyGetWrongAsItWas) {
  struct Case {
    const char* text;
    int width;  // what boardWidth holds after the read; it was 8
  };
  // The large numbers guard against narrowing before the range check: 4294967305 is 2^32 + 9 and
  // -4294967287 is 9 - 2^32, so cutting either to 32 bits would give a valid 9. The number must
  // also be written as an integer, which is why 9.0 is refused though its value is whole. 2 and 16
  // lie just outside the accepted 3 to 15, and both ends are taken.
  const std::vector<Case> cases{
      {"", 8},
      {"not json", 8},
      {R"({"boardWidth":9)", 8},  // cut short
      {"[9]", 8},
      {"9", 8},
      {R"("boardWidth")", 8},
      {"null", 8},
      {R"({"boardWidth":9.7})", 8},
      {R"({"boardWidth":9.0})", 8},
      {R"({"boardWidth":4294967305})", 8},  // 9 plus 2^32
      {R"({"boardWidth":-4294967287})", 8},
      {R"({"boardWidth":18446744073709551615})", 8},
      {R"({"boardWidth":"9"})", 8},
      {R"({"boardWidth":true})", 8},
      {R"({"boardWidth":null})", 8},
      {R"({"boardWidth":[9]})", 8},
      {R"({"boardWidth":{"v":9}})", 8},
      {R"({"boardWidth":99})", 8},
      {R"({"boardWidth":2})", 8},
      {R"({"boardWidth":16})", 8},
      {R"({"boardWidth":-7})", 8},
      {R"({"boardWidth":9})", 9},
      {"\xEF\xBB\xBF{\"boardWidth\":9}", 9},  // a byte-order mark is fine
      {R"({"boardWidth":3})", 3},
      {R"({"boardWidth":15})", 15},
  };
  for (const Case& c : cases) {
    // The field is static and keeps what the last case left, so it is set again on each pass. No
    // case has 8 in its text as a width, so an 8 afterwards means the field was not touched.
    MatchSetupMain::boardWidth = App::BoardWidth::BOARD_WIDTH_8;
    WriteSettings(c.text);
    MatchSetupMain::Load();
    EXPECT_EQ(App::ToInt(MatchSetupMain::boardWidth.Get()), c.width) << c.text;
  }
}

TEST_F(SettingsFile, ValuesOutsideTheirSettingsAreRefusedOneByOne) {
  struct Case {
    const char* key;
    int value;
    bool taken;
  };
  // Time is a list of lengths, not a range: 15 and 80 are taken, while 16, which lies between
  // them, is refused. winRow is a plain range, with 2 and 8 just outside and 3 and 7 at its ends.
  const std::vector<Case> cases{
      {"Piece", 0, false},        {"Piece", 1, true},        {"Piece", 3, true},
      {"Piece", 7, false},        {"Opponent", 0, false},    {"Opponent", 1, true},
      {"Opponent", 3, false},     {"Timer", 0, false},       {"Timer", 2, true},
      {"Timer", 3, false},        {"Time", 0, false},        {"Time", 15, true},
      {"Time", 16, false},        {"Time", 80, true},        {"Time", 1000000, true},
      {"Time", -6, false},        {"boardHeight", 0, false}, {"boardHeight", 15, true},
      {"boardHeight", 99, false}, {"winRow", 0, false},      {"winRow", 2, false},
      {"winRow", 3, true},        {"winRow", 7, true},       {"winRow", 8, false},
  };
  for (const Case& c : cases) {
    // Each starting value differs from the values tried for its key, for example Piece starts at 2
    // and is tried with 0, 1, 3 and 7. Finding the tried value afterwards thus proves that it was
    // read. A new case must keep to this, or a refused value would look taken.
    MatchSetupSerialize before;
    before.Piece = App::Piece::Second;
    before.Opponent = App::Opponent::AI;
    before.Timer = App::Timer::Game;
    before.Time = App::Time::Match_6;
    before.boardHeight = App::BoardHeight::BOARD_HEIGHT_5;
    before.winRow = App::WinRow::Row_4;
    before.ToSettings();
    // A valid width beside the damaged value is still read.
    WriteSettings(std::string("{\"boardWidth\":11,\"") + c.key + "\":" + std::to_string(c.value) +
                  "}");
    MatchSetupMain::Load();
    const std::string seen = MatchSetupSerialize::FromSettings().ToJson();
    // The opening quote belongs to the search text. Without it, a search for Time would also match
    // the end of the AITime key.
    const std::string expect_value = "\"" + std::string(c.key) + "\":" + std::to_string(c.value);
    EXPECT_EQ(seen.find(expect_value) != std::string::npos, c.taken) << c.key << " " << c.value;
    // The loop ends by checking the neighbour: one refused value must not make the reader drop the
    // rest of the record.
    EXPECT_EQ(MatchSetupMain::boardWidth, App::BoardWidth::BOARD_WIDTH_11) << c.key;
  }
}

// Each value refused is said in one line: the key, the value, why, and what the setting keeps.
TEST_F(SettingsFile, EachRefusedValueIsLoggedInOneLine) {
  // Four values are bad in two ways: three have the wrong JSON type or form, and 99 is an integer
  // outside its range. winRow is valid and the last key is unknown, so neither may produce a line.
  WriteSettings(R"({"boardWidth":99,"Piece":"2","winRow":5,"Time":9.5,"Opponent":null,)"
                R"("unknown":1})");
  platform::RecordingLog log;
  // The guard is declared after the recorder and so is destroyed before it. Swapping the two would
  // leave the service pointing at a dead recorder for a moment.
  platform::ScopedService<platform::DebugLog> guard(log);
  MatchSetupMain::Load();
  // The lines come in the order of the record's keys, not of the file: boardWidth stands first in
  // the text but is reported last. The number after "it stays" is the value the field already had,
  // here the defaults 1, 2, 6 and 7.
  EXPECT_EQ(log.Texts(),
            (std::vector<std::string>{
                R"(match_settings.json: "Piece" is "2", not a whole number of 32 bits; it stays 1.)",
                R"(match_settings.json: "Opponent" is null, not a whole number of 32 bits; it stays 2.)",
                R"(match_settings.json: "Time" is 9.5, not a whole number of 32 bits; it stays 6.)",
                R"(match_settings.json: "boardWidth" is 99, not a board side (3 to 15); it stays 7.)",
            }));
  EXPECT_EQ(MatchSetupMain::winRow, App::WinRow::Row_5) << "the valid value is taken";
}

// A text that is not the record is kept: moved aside when a match start saves in its place.
TEST_F(SettingsFile, AFileThatIsNotTheRecordIsKeptAsideWhenAMatchStarts) {
  // The two texts fail at different stages: the first does not parse at all, the second parses but
  // its root is an array.
  const std::pair<const char*, const char*> cases[] = {
      {R"({"boardWidth":9)", "it is not valid JSON"},
      {"[9]", "it is JSON, but not an object"},
  };
  for (const auto& [text, reason] : cases) {
    SCOPED_TRACE(text);
    WriteSettings(text);
    platform::RecordingLog log;
    platform::ScopedService<platform::DebugLog> guard(log);
    MatchSetupMain::Load();
    MatchSetupMain::Load();  // the next visit says it no more
    // The recorder is new on each pass, so the second text has to be reported in its turn. Saying
    // it once per bad file must not turn into saying it once per process.
    EXPECT_EQ(log.Count(std::string("cannot be used (") + reason + ")"), 1)
        << ::testing::PrintToString(log.Texts());
    EXPECT_EQ(ReadSettings(), text) << "Back without a match keeps it";
    // Nothing was read from the bad text, so the settings are still the defaults and the save
    // writes the default line. Before that, the bad file has to be moved, or the save would
    // destroy it.
    App::Main::Handle(Events::Local_Match_Start);
    std::ifstream aside(DataFolder() / "match_settings.json.bad", std::ios::binary);
    // On the second pass the .bad file of the first pass is already there. It must now hold the
    // second text, so the move has to replace an existing file.
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(aside), {}), text);
    EXPECT_EQ(ReadSettings(), DEFAULT_FILE);
  }
}

TEST_F(SettingsFile, AFailedWriteLeavesTheOldFileAndTheSettingsInMemory) {
  WriteSettings(R"({"boardWidth":5})");
  MatchSetupMain::Load();
  // 12 differs both from the 5 in the file and from the default 7, so the checks below can tell
  // which of the three survived.
  MatchSetupMain::boardWidth = App::BoardWidth::BOARD_WIDTH_12;
  {
    // A data folder that has gone away: nothing can be written there.
    platform::DirectoryDataFolder gone(DataFolder() / "gone");
    platform::ScopedService<platform::DataFolder> guard(gone);
    // The failed save must not throw out of Handle, since an exception here would end the test.
    App::Main::Handle(Events::Local_Match_Start);
  }
  // Memory and file now differ on purpose: the player's choice of 12 stays usable, and the last
  // good file still says 5.
  EXPECT_EQ(MatchSetupMain::boardWidth, App::BoardWidth::BOARD_WIDTH_12);
  EXPECT_EQ(ReadSettings(), R"({"boardWidth":5})");
}

// ---- The handlers -----------------------------------------------------------------------------

TEST_F(SettingsFile, EachSelectionIsStoredUnchanged) {
  MatchSetupMain::Load();
  App::Main::Handle(Events::SelectSetOpponent, Payload{App::Opponent::Human});
  App::Main::Handle(Events::SelectSetWinRow, Payload{App::WinRow::Row_7});
  App::Main::Handle(Events::SelectSetBoardHeight, Payload{App::BoardHeight::BOARD_HEIGHT_14});
  App::Main::Handle(Events::SelectSetBoardWidth, Payload{App::BoardWidth::BOARD_WIDTH_3});
  App::Main::Handle(Events::SelectSetAILevel, Payload{App::AILevel::AILevel_5});
  App::Main::Handle(Events::SelectSetStone, Payload{App::Piece::Random});
  EXPECT_EQ(MatchSetupMain::Opponent, App::Opponent::Human);
  EXPECT_EQ(MatchSetupMain::winRow, App::WinRow::Row_7);
  // Higher than the board is wide: stored all the same.
  EXPECT_EQ(MatchSetupMain::boardHeight, App::BoardHeight::BOARD_HEIGHT_14);
  EXPECT_EQ(MatchSetupMain::boardWidth, App::BoardWidth::BOARD_WIDTH_3);
  EXPECT_EQ(MatchSetupMain::AILevel, App::AILevel::AILevel_5);
  EXPECT_EQ(App::ToInt(MatchSetupMain::Piece.Get()), 3);  // no piece is drawn
}

TEST_F(SettingsFile, ALengthAnnouncedAloneTakesItsKindFromTheNumber) {
  MatchSetupMain::Load();
  // A length on its own gets its kind from a fixed rule on the number: 5, 10 and 80 become turn
  // clocks, 0, 15 and 30 game clocks. A lone 30 is thus a game clock although Turn_30 exists, so a
  // caller that means the other kind has to send it along.
  const std::vector<std::pair<int, App::Timer>> cases{
      {10, App::Timer::Turn}, {15, App::Timer::Game}, {30, App::Timer::Game},
      {5, App::Timer::Turn},  {80, App::Timer::Turn}, {0, App::Timer::Game},
  };
  for (const auto& [time, kind] : cases) {
    // The cast matters: handlers read the payload by exact type, so a plain int would throw
    // instead of being stored.
    App::Main::Handle(Events::SelectSetTime, Payload{static_cast<App::Time>(time)});
    EXPECT_EQ(App::ToInt(MatchSetupMain::Time.Get()), time);
    EXPECT_EQ(MatchSetupMain::Timer, kind) << time;
  }
}

TEST_F(SettingsFile, ALengthChosenInARowGetsThatRowsKind) {
  MatchSetupMain::Load();
  // With the kind as second payload value the number no longer decides. 10 stays a game clock and
  // 30 a turn clock, each the opposite of what it becomes alone. 10 comes again at the end with
  // the other kind, so the same length must be able to switch.
  const std::vector<std::pair<int, App::Timer>> cases{
      {10, App::Timer::Game}, {5, App::Timer::Game},  {20, App::Timer::Game},
      {30, App::Timer::Turn}, {50, App::Timer::Turn}, {10, App::Timer::Turn},
  };
  for (const auto& [time, kind] : cases) {
    App::Main::Handle(Events::SelectSetTime, Payload{static_cast<App::Time>(time), kind});
    EXPECT_EQ(App::ToInt(MatchSetupMain::Time.Get()), time);
    EXPECT_EQ(MatchSetupMain::Timer, kind) << time;
  }
}

TEST_F(SettingsFile, AnnouncingAKindSetsItsLengthExceptForNone) {
  MatchSetupMain::Load();
  // Choosing a kind also replaces the length, so the old 6 becomes 10 for a game clock and then 30
  // for a turn clock.
  App::Main::Handle(Events::SelectSetTimer, Payload{App::Timer::Game});
  EXPECT_EQ(MatchSetupMain::Time, App::Time::Match_10);
  App::Main::Handle(Events::SelectSetTimer, Payload{App::Timer::Turn});
  EXPECT_EQ(MatchSetupMain::Time, App::Time::Turn_30);
  // 13 is neither of the two lengths that a kind brings with it, so seeing it after None shows
  // that None left the length alone.
  App::Main::Handle(Events::SelectSetTime, Payload{App::Time::Match_13});
  App::Main::Handle(Events::SelectSetTimer, Payload{App::Timer::None});
  EXPECT_EQ(MatchSetupMain::Timer, App::Timer::None);
  EXPECT_EQ(MatchSetupMain::Time, App::Time::Match_13);
}

TEST_F(SettingsFile, APayloadOfTheWrongTypeEndsTheRaise) {
  MatchSetupMain::Load();
  // std::any_cast wants the exact type, so an int32_t of 9 fails although 9 is a valid width. The
  // exception reaches whoever raised the event, and the field must not have changed by then.
  EXPECT_THROW(App::Main::Handle(Events::SelectSetBoardWidth, Payload{int32_t{9}}),
               std::bad_any_cast);
  EXPECT_EQ(MatchSetupMain::boardWidth, App::BoardWidth::BOARD_WIDTH_7);
}

TEST_F(SettingsFile, LoadingAtEveryVisitSubscribesTheHandlersOnce) {
  MatchSetupMain::Load();
  // The handler list outlives each visit while Load runs on each one. If Load subscribed every
  // time, three calls would leave 18 handlers and each selection would be handled three times.
  const std::size_t once = App::Main::Handlers().size();
  EXPECT_EQ(once, 6u);
  MatchSetupMain::Load();
  MatchSetupMain::Load();
  EXPECT_EQ(App::Main::Handlers().size(), once);
}

// ---- The screen's controller ------------------------------------------------------------------

std::shared_ptr<const platform::AnimatorController> OverlayController() {
  // The tests below read the state names Clear and Cover, and MatchSetupMain reaches them through
  // the names Empty and Fill. Renaming any of these here breaks that link.
  platform::AnimatorController c;
  c.states = {{"Covered", {}, false, {}}, {"Clear", {}, false, {}}, {"Cover", {}, false, {}}};
  c.transitions = {{"", "Clear", "Empty"}, {"", "Cover", "Fill"}};
  return platform::MakeController(std::move(c));
}

class SetupScreen : public kolumo_test::SettingsTest {
 protected:
  void SetUp() override {
    // The builder runs when the scene is loaded, so each visit gets a new controller and overlay.
    // The controller holds a plain pointer to the animator, which works because both sit under the
    // same root.
    driver.Register("Setup", [](platform::Scene& scene) {
      platform::Object& root = scene.CreateObject("Setup");
      platform::Object& overlay = root.CreateChild("Overlay");
      auto& animator = overlay.AddComponent<platform::Animator>();
      animator.controller = OverlayController();
      root.AddComponent<MatchSetupMain>().sceneOverlay = &animator;
    });
    driver.Register("Other", [](platform::Scene& scene) { scene.CreateObject("Other"); });
  }
  // Bound while the fixture is constructed, after its base class, so SetUp can already use it.
  platform::HeadlessDriver& driver = Driver();
};

TEST_F(SetupScreen, StartClearsTheOverlayAndAStartTapLeavesAfterTheFade) {
  ASSERT_TRUE(driver.Load("Setup"));
  driver.Step();
  EXPECT_EQ(driver.AnimatorStateOf("Setup/Overlay"), "Clear");

  // The recorder starts after the load, so it holds only what the tap sets off.
  kolumo_test::EventRecorder events;
  // The click and the match start are two events: the click begins the fade, and the controller
  // raises the second one after a delay. The checks after a single step make sure that it does not
  // come at once.
  App::Main::Handle(Events::MatchLocalStartClick, Payload{platform::PointerData{}});
  driver.Step();
  EXPECT_EQ(driver.AnimatorStateOf("Setup/Overlay"), "Cover");
  EXPECT_TRUE(events.Of(Events::Local_Match_Start).empty());
  driver.Run(0.2f);
  EXPECT_EQ(events.Of(Events::Local_Match_Start).size(), 1u);
  // The pointer data that came with the click is not passed on to the match start.
  EXPECT_EQ(events.Of(Events::Local_Match_Start)[0].payload.size(), 0u);
  EXPECT_EQ(ReadSettings(), DEFAULT_FILE);
}

TEST_F(SetupScreen, BackLeavesAfterTheFadeAndWritesNothing) {
  ASSERT_TRUE(driver.Load("Setup"));
  kolumo_test::EventRecorder events;
  App::Main::Handle(Events::CloseMatchSetupClick, Payload{platform::PointerData{}});
  // Back takes the same delayed way out, but its event has no save behind it, so no file may
  // appear.
  driver.Run(0.25f);
  EXPECT_EQ(events.Of(Events::CloseMatchSetup).size(), 1u);
  EXPECT_FALSE(std::filesystem::exists(SettingsPath()));
}

TEST_F(SetupScreen, BackWithoutAMatchLosesTheChangesWhenAFileExists) {
  WriteSettings(DEFAULT_FILE);
  ASSERT_TRUE(driver.Load("Setup"));
  App::Main::Handle(Events::SelectSetBoardWidth, Payload{App::BoardWidth::BOARD_WIDTH_9});
  App::Main::Handle(Events::CloseMatchSetupClick, Payload{platform::PointerData{}});
  driver.Run(0.25f);
  ASSERT_TRUE(driver.Load("Other"));
  ASSERT_TRUE(driver.Load("Setup"));
  // The second visit reads the file again, and its 7 replaces the 9 that was only in memory. The
  // next test shows the other half: with no file there is nothing to overwrite the change.
  EXPECT_EQ(MatchSetupMain::boardWidth, App::BoardWidth::BOARD_WIDTH_7);
}

TEST_F(SetupScreen, WithoutAFileAChangeLeftWithBackStaysForTheProcess) {
  ASSERT_TRUE(driver.Load("Setup"));
  App::Main::Handle(Events::SelectSetBoardWidth, Payload{App::BoardWidth::BOARD_WIDTH_9});
  ASSERT_TRUE(driver.Load("Other"));
  ASSERT_TRUE(driver.Load("Setup"));
  // Load found no file and left the static field alone, so the change outlived the scene it was
  // made in.
  EXPECT_EQ(MatchSetupMain::boardWidth, App::BoardWidth::BOARD_WIDTH_9);
}

TEST_F(SetupScreen, TheLevelIsKeptAcrossVisitsEvenWithAFile) {
  WriteSettings(DEFAULT_FILE);
  ASSERT_TRUE(driver.Load("Setup"));
  App::Main::Handle(Events::SelectSetAILevel, Payload{App::AILevel::AILevel_5});
  ASSERT_TRUE(driver.Load("Other"));
  ASSERT_TRUE(driver.Load("Setup"));
  // Even with a file to read, the level stays, because Load ignores its AITime of 0.
  EXPECT_EQ(MatchSetupMain::AILevel, App::AILevel::AILevel_5);
}

TEST_F(SetupScreen, ADamagedFileStillOpensTheScreen) {
  // The text breaks off where the value should be. Load has to survive this without throwing, or
  // the scene would open with its overlay still covering it and no way back.
  WriteSettings("{\"boardWidth\":");
  ASSERT_TRUE(driver.Load("Setup"));
  driver.Step();
  EXPECT_EQ(driver.AnimatorStateOf("Setup/Overlay"), "Clear");
  kolumo_test::EventRecorder events;
  App::Main::Handle(Events::CloseMatchSetupClick, Payload{platform::PointerData{}});
  driver.Run(0.25f);
  EXPECT_EQ(events.Of(Events::CloseMatchSetup).size(), 1u);
}

TEST_F(SetupScreen, RepeatedVisitsLeaveOneSetOfSettingHandlers) {
  for (int visit = 0; visit < 3; ++visit) {
    ASSERT_TRUE(driver.Load("Setup"));
    ASSERT_TRUE(driver.Load("Other"));
  }
  // The count is taken while Other is open, so the controller's own subscription must have gone
  // with its scene.
  EXPECT_EQ(App::Main::Handlers().size(), 6u);  // the six setting handlers, once
  // They outlive the screen: a match start from anywhere still writes the file.
  App::Main::Handle(Events::Local_Match_Start);
  EXPECT_EQ(ReadSettings(), DEFAULT_FILE);
}

}  // namespace
