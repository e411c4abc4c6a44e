/*
 * Checks the two players' clock, bar and status panels, the color of the piece icon, and the
 * wording of clocks and results. The panel tests share one FakeMatch: a test sets its clocks,
 * opens the scene, starts a side's turn and steps the driver by seconds, then reads texts and bar
 * widths back from the scene's objects. A change of turn is made by hand and in order: end the
 * turn on the old board, append a copy of that board, start the next turn on the copy. The word
 * tests near the end call their functions directly, without a scene.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <set>
#include <string>

#include "model/board_history.h"
#include "platform/platform.h"
#include "screens/match/end_banner.h"
#include "screens/match/match_state.h"
#include "screens/match/player_piece_section.h"
#include "screens/match/player_time_section.h"
#include "screens/match/player_turn_section.h"
#include "tests/common/fixture.h"
#include "theme/color_registry.h"
#include "theme/colored_component.h"

namespace kolumo_test {
namespace {

using App::Piece;
using Engine::Scene::Match::Board;
using Engine::Scene::Match::BoardHistory;
using Engine::Scene::Match::IMatchState;
using Engine::Scene::Match::Player;
using Engine::Scene::Match::PlayerTimeSection;
using Engine::Scene::Match::PlayerTurnSection;
using std::chrono::seconds;

// A match of one board whose two sides' clocks the test sets up and runs by hand.
class FakeMatch final : public IMatchState {
 public:
  FakeMatch() {
    auto board = std::make_unique<Board>();
    board->width = 7;
    board->height = 6;
    board->winRow = 4;
    board->piece = Piece::First;
    // The player list gets its two entries here, so this has to come before the loop that fills
    // them and before the SetPiece calls that index them.
    board->Engine_ResetPlayers(2);
    for (auto& p : board->players)
      p = std::make_unique<Player>();
    board->players[0]->SetPiece(Piece::First);
    board->players[1]->SetPiece(Piece::Second);
    history.history.push_back(std::move(board));
    history.index = 0;
  }
  const BoardHistory* GetBoardHistory() const override { return &history; }
  bool IsGamePlaying() const override { return playing; }
  // One flag answers both this and IsGamePlaying, so clearing `playing` ends the game and refuses
  // every action at once.
  bool Accepts(Engine::Scene::Match::MatchAction) const override { return playing; }
  Engine::Scene::Match::GameResult Result() const override { return result; }
  Engine::Scene::Match::SittingScore Score() const override { return {}; }
  // As a move does: the next board copies the last, with its players and clocks.
  void NextBoard() {
    // The copy is made before the push, from the board that was last until now. The index moves
    // only afterwards, when the new board is there to point at.
    history.history.push_back(std::make_unique<Board>(history.GetLastBoard()));
    history.IndexMoveBack();
  }
  // Looks the player up on the last board at each call. A reference kept from before NextBoard
  // would still mean the player of the older board. The cast holds because the constructor puts a
  // Player in every entry.
  Player& Side(int i) { return static_cast<Player&>(*history.GetLastBoard().players[i]); }
  void Clocks(App::Timer timer, App::Time time) {
    for (int i = 0; i < 2; ++i) {
      Side(i).timer.SetTimer(timer);
      Side(i).timer.SetTime(time);
      // Comes after the limit is set, since the time left is refilled from it.
      Side(i).timer.ResetTimeLeft();
    }
  }

  BoardHistory history;
  bool playing = true;
  Engine::Scene::Match::GameResult result;
};

// Width of a full bar. Tests state the expected width as a share of it: 15 s used of 20 gives 600
// * 0.75 = 450.
constexpr float BAR = 600;

class Panels : public KolumoTest {
 protected:
  void SetUp() override {
    Driver().Register("Panels", [this](platform::Scene& scene) {
      platform::Object& root = scene.CreateObject("Panels");
      for (int i = 0; i < 2; ++i) {
        platform::Object& panel = root.CreateChild(i == 0 ? "First" : "Second");
        panel.AddComponent<platform::Text>();
        platform::Object& bar = panel.CreateChild("Bar");
        auto& clock = panel.AddComponent<PlayerTimeSection>();
        clock.firstPlayer = i == 0;
        clock.secondPlayer = i == 1;
        clock.progressBar = &bar.Rect();
        clock.progressBarWidth = BAR;
        clock.progressBarHeight = 10;
        // Both panels point at the fixture's own match, so what a test changes through Side or
        // NextBoard shows at a later step, without loading the scene again.
        clock.matchComponent = &match;
        auto& turn = panel.AddComponent<PlayerTurnSection>();
        turn.playerIndex = i;
        turn.matchComponent = &match;
        turn.status = &panel.CreateChild("Status").AddComponent<platform::Text>();
      }
    });
  }
  // Call Clocks first, so that the first frame already shows the limit under test.
  void Open() {
    ASSERT_TRUE(Driver().Load("Panels"));
    Driver().Step();  // the first frame hook of the panels
  }
  std::string TimeOf(int side) {
    return Driver().TextOf(side == 0 ? "Panels/First" : "Panels/Second");
  }
  float BarOf(int side) {
    return Driver().Get(side == 0 ? "Panels/First/Bar" : "Panels/Second/Bar").Rect().Width();
  }
  std::string StatusOf(int side) {
    return Driver().TextOf(side == 0 ? "Panels/First/Status" : "Panels/Second/Status");
  }

  FakeMatch match;
};

TEST_F(Panels, GameClockOfSixMinutes) {
  match.Clocks(App::Timer::Game, App::Time::Match_6);
  Open();
  EXPECT_EQ(TimeOf(0), "06:00");
  match.Side(0).Kolumo_StartTurn();
  Driver().Step(1);
  EXPECT_EQ(TimeOf(0), "05:59");
  EXPECT_EQ(TimeOf(1), "06:00");
  Driver().Step(59);
  EXPECT_EQ(TimeOf(0), "05:00");
  // The bar grows with the time used: 60 s of 360 is a sixth, 100 of 600.
  EXPECT_NEAR(BarOf(0), BAR / 6, 0.5);
  // The other side moves: the first side's bar stays where it was, its text keeps its time.
  match.Side(0).Engine_EndTurn();
  match.NextBoard();
  match.Side(1).Kolumo_StartTurn();
  Driver().Step(30);
  EXPECT_NEAR(BarOf(0), BAR / 6, 0.5);
  EXPECT_EQ(TimeOf(0), "05:00");
  EXPECT_EQ(TimeOf(1), "05:30");
}

// A move clock starts afresh with each turn of the same side. The second turn shows 20 - 5 = 15 s;
// had the 5 s left from the first turn carried over, it would show 00:00.
TEST_F(Panels, TurnClockFillsItsBarOncePerTurn) {
  match.Clocks(App::Timer::Turn, App::Time::Turn_20);
  Open();
  EXPECT_EQ(TimeOf(1), "00:20");
  match.Side(1).Kolumo_StartTurn();
  Driver().Step(15);
  EXPECT_EQ(TimeOf(1), "00:05");
  EXPECT_NEAR(BarOf(1), BAR * 0.75f, 0.5);
  match.Side(1).Engine_EndTurn();
  match.NextBoard();
  match.Side(1).Kolumo_StartTurn();
  Driver().Step(5);
  EXPECT_EQ(TimeOf(1), "00:15");
  EXPECT_NEAR(BarOf(1), BAR * 0.25f, 0.5);
}

TEST_F(Panels, ClocksOfAnHourOrMoreShowHoursAndTheUnlimitedOneInfinity) {
  struct Case {
    App::Timer timer;
    // Minutes for a Game timer and seconds for a Turn timer: Game 7 reads 07:00, while Turn 425 is
    // 7 * 60 + 5 and reads 07:05.
    int time;
    const char* shown;
  };
  const Case cases[] = {{App::Timer::Game, 70, "1:10:00"},
                        {App::Timer::Game, 60, "1:00:00"},
                        {App::Timer::Game, 1000000, "\xE2\x88\x9E"},
                        {App::Timer::Turn, 15, "00:15"},
                        {App::Timer::Game, 7, "07:00"},
                        {App::Timer::Turn, 425, "07:05"},
                        {App::Timer::Game, 30, "30:00"}};
  for (const Case& c : cases) {
    // Every case needs its own scene: the old driver ends, and SetUp registers the panels again
    // before the next clocks are set.
    EndDriver();
    SetUp();
    match.Clocks(c.timer, static_cast<App::Time>(c.time));
    Open();
    EXPECT_EQ(TimeOf(0), c.shown) << c.time;
  }
}

TEST_F(Panels, UnlimitedClockShowsNoBarAndNeverRunsOut) {
  match.Clocks(App::Timer::Game, App::Time::Match_1000000);
  Open();
  match.Side(0).Kolumo_StartTurn();
  // 63,072,000 s, more than the 60,000,000 s that a million minutes would last. A clock that
  // treated the value as an ordinary limit would be spent by now.
  Driver().Step(3600 * 24 * 365 * 2.0f);  // two years' thought
  EXPECT_EQ(TimeOf(0), "\xE2\x88\x9E");
  EXPECT_EQ(BarOf(0), 0);
  EXPECT_FALSE(match.Side(0).timer.IsSpent());
}

// Unlike a game clock, whose waiting side keeps its time and bar, a move clock shows the waiting
// side a full limit and an empty bar.
TEST_F(Panels, WaitingSideOfAMoveClockShowsTheFullTimeOfItsNextMove) {
  match.Clocks(App::Timer::Turn, App::Time::Turn_20);
  Open();
  match.Side(1).Kolumo_StartTurn();
  Driver().Step(15);
  match.Side(1).Engine_EndTurn();
  match.NextBoard();
  match.Side(0).Kolumo_StartTurn();
  Driver().Step(2);
  EXPECT_EQ(TimeOf(1), "00:20");  // not the 5 s its last move left
  EXPECT_EQ(BarOf(1), 0);
  EXPECT_EQ(TimeOf(0), "00:18");
}

TEST_F(Panels, ClockThatRanOutShowsZeroNeverANegativeTime) {
  match.Clocks(App::Timer::Turn, App::Time::Turn_5);
  Open();
  match.Side(0).Kolumo_StartTurn();
  Driver().Step(4);
  // 4 s of 5 are used here, so the bar is about 480 wide. It must not shrink from this when the
  // game ends.
  const float bar = BarOf(0);
  Driver().Step(1.5f);  // a late frame: the clock is half a second below zero
  EXPECT_EQ(TimeOf(0), "00:00");
  match.playing = false;
  match.Side(0).Engine_EndGame();
  Driver().Step(1);
  EXPECT_EQ(TimeOf(0), "00:00");
  EXPECT_GE(BarOf(0), bar);
  // 5.5 s used of 5 would give 660 without a cap, wider than the bar may be.
  EXPECT_LE(BarOf(0), BAR);
}

TEST_F(Panels, UntimedClockShowsNoTimeAndNoBar) {
  match.Clocks(App::Timer::None, App::Time::None);
  Open();
  // The turn is started and time passes, so the dashes and the empty bar hold for a running turn
  // too, not just before the first move.
  match.Side(0).Kolumo_StartTurn();
  Driver().Step(3);
  EXPECT_EQ(TimeOf(0), "--:--");
  EXPECT_EQ(BarOf(0), 0);
}

TEST_F(Panels, StatusSaysWhoIsToMoveAndHowTheGameEnded) {
  match.Clocks(App::Timer::Game, App::Time::Match_1);
  match.Side(1).SetPlayerType(App::PlayerType::AI);
  Open();
  match.Side(0).Kolumo_StartTurn();
  Driver().Step();
  EXPECT_EQ(StatusOf(0), "Your move");
  EXPECT_EQ(StatusOf(1), "");
  match.Side(0).Engine_EndTurn();
  match.NextBoard();
  match.Side(1).isTurn = true;  // the computer's turn, without its search
  match.Side(1).timer.Start();
  Driver().Step();
  EXPECT_EQ(StatusOf(1), "Thinking");
  EXPECT_EQ(StatusOf(0), "");
  // The sign moves while the computer thinks: the dots count up and start again.
  std::set<std::string> seen;
  // Collects each text seen over 90 frames. Comparing whole sets fails on a missing step of the
  // dots as well as on an unexpected text.
  for (int frame = 0; frame < 90; ++frame) {
    Driver().Step();
    seen.insert(StatusOf(1));
  }
  EXPECT_EQ(seen, (std::set<std::string>{"Thinking", "Thinking.", "Thinking..", "Thinking..."}));
  // The limit is one minute, so 61 s more surely spends the clock.
  Driver().Step(61);
  match.playing = false;
  // With End::Time the number is the side whose time ran out, so side 1 reads "Out of time" and
  // side 0 wins.
  match.result = {Engine::Scene::Match::GameResult::End::Time, 1};
  match.Side(1).Engine_EndGame();
  Driver().Step();
  EXPECT_EQ(StatusOf(1), "Out of time");
  EXPECT_EQ(StatusOf(0), "Wins!");
}

// ---- Piece panels ------------------------------------------------------------------------------

class PiecePanel : public KolumoTest {};

// The icon follows the piece colors that the board draws with and the colors screen edits.
TEST_F(PiecePanel, PaintsTheIconInThePiecesThemeColor) {
  // Four different colors, so that a mix-up shows: the icon must take the stone colors, red and
  // blue, and not the piece colors, green and cyan.
  App::Settings::KColor::Add(App::Defines::FIRST_STONE_COLOR_KEY, {1, 0, 0, 1});
  App::Settings::KColor::Add(App::Defines::SECOND_STONE_COLOR_KEY, {0, 0, 1, 1});
  App::Settings::KColor::Add(App::Defines::FIRST_PIECE_COLOR_KEY, {0, 1, 0, 1});
  App::Settings::KColor::Add(App::Defines::SECOND_PIECE_COLOR_KEY, {0, 1, 1, 1});
  Driver().Register("Piece", [](platform::Scene& scene) {
    platform::Object& icon = scene.CreateObject("Icon");
    icon.AddComponent<platform::Image>();
    auto& color = App::Components::KColor::AddTo(icon, std::nullopt);
    icon.AddComponent<Engine::Scene::Match::PlayerPieceSection>().colorComponent = &color;
  });
  ASSERT_TRUE(Driver().Load("Piece"));
  auto& panel = *Driver().Get("Icon").GetComponent<Engine::Scene::Match::PlayerPieceSection>();
  const platform::Image& image = *Driver().Get("Icon").GetImage();
  panel.UpdateColor(Piece::Second);
  EXPECT_EQ(image.color, (platform::Color{0, 0, 1, 1}));
  EXPECT_EQ(panel.colorComponent->imageColorKey, std::string("second_stone"));
  panel.UpdateColor(Piece::None);  // keeps its key, and repaints
  EXPECT_EQ(panel.colorComponent->imageColorKey, std::string("second_stone"));
  panel.UpdateColor(Piece::First);
  EXPECT_EQ(image.color, (platform::Color{1, 0, 0, 1}));
}

}  // namespace
}  // namespace kolumo_test

namespace kolumo_test {
namespace {

using Engine::Scene::Match::ClockText;
using Engine::Scene::Match::PlayerTimer;
using std::chrono::milliseconds;

// Whole seconds rounded up: "00:00" is shown only when the time is up.
TEST(ClockText, RoundsUpToWholeSecondsSoZeroMeansTheTimeIsUp) {
  PlayerTimer clock;
  clock.SetTimer(App::Timer::Game);
  // 1000 minutes is 16 h 40 min, above the longest time left in the cases, 16 h.
  clock.SetTime(static_cast<App::Time>(1000));
  struct Case {
    PlayerTimer::Duration left;
    const char* shown;
  };
  // Rounding comes before the split into hours and minutes: 59001 ms becomes 60 s and reads 01:00,
  // and 3599500 ms becomes 3600 s and gains an hour. Negative times stop at zero.
  const Case cases[] = {{milliseconds(400), "00:01"},       {milliseconds(0), "00:00"},
                        {milliseconds(-500), "00:00"},      {milliseconds(1), "00:01"},
                        {milliseconds(59001), "01:00"},     {milliseconds(60000), "01:00"},
                        {milliseconds(60001), "01:01"},     {milliseconds(3599500), "1:00:00"},
                        {milliseconds(3661000), "1:01:01"}, {std::chrono::hours(16), "16:00:00"}};
  for (const Case& c : cases)
    EXPECT_EQ(ClockText(clock, c.left), c.shown) << c.left.count();
  // Without a timer the time left is ignored, even when 5 s are passed in.
  clock.SetTimer(App::Timer::None);
  EXPECT_EQ(ClockText(clock, milliseconds(5000)), "--:--");
}

}  // namespace
}  // namespace kolumo_test

namespace kolumo_test {
namespace {

using Engine::Scene::Match::GameResult;
using Engine::Scene::Match::ResultText;
using Engine::Scene::Match::ScoreText;
using Engine::Scene::Match::SittingScore;

TEST(EndBannerWords, SayWhatHappenedAndTheScoreForPeopleAndAgainstTheComputer) {
  using End = GameResult::End;
  struct Case {
    GameResult result;
    bool computer;
    const char* words;
  };
  // The number beside End names the winner for Win but the loser for Time. Side 0 is "You" against
  // the computer and "Player 1" between people; a draw names no side and reads the same in both.
  const Case cases[] = {
      {{End::Win, 0}, true, "You win"},
      {{End::Win, 1}, true, "The computer wins"},
      {{End::Win, 0}, false, "Player 1 wins"},
      {{End::Win, 1}, false, "Player 2 wins"},
      {{End::Draw, -1}, true, "Draw"},
      {{End::Draw, -1}, false, "Draw"},
      {{End::Time, 0}, false, "Player 1 ran out of time"},
      {{End::Time, 1}, true, "The computer ran out of time"},
      {{End::Time, 0}, true, "You ran out of time"},
      {{End::None, -1}, false, ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ResultText(c.result, c.computer), c.words);
  // Draws are left out at zero and shown when there are some. The space after \xB7 is needed in
  // the literals: C and D are hex digits and would otherwise be read as part of the escape.
  EXPECT_EQ(ScoreText(SittingScore{2, 1, 0}, true), "You: 2 \xC2\xB7 Computer: 1");
  EXPECT_EQ(ScoreText(SittingScore{0, 1, 3}, false),
            "Player 1: 0 \xC2\xB7 Player 2: 1 \xC2\xB7 Draws: 3");
}

}  // namespace
}  // namespace kolumo_test
