// The kept match's record: a match played on the clock comes back from its file exactly, boards,
// move numbers, clocks and the side to move; every damaged or foreign text is refused with a
// reason; and a finished game says how it ended.
#include "model/match_record.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/json.h"
#include "tests/common/fixture.h"

namespace {

using namespace std::chrono_literals;
using Engine::Scene::Match::Board;
using Engine::Scene::Match::BoardHistory;
using Engine::Scene::Match::GameResult;
using Engine::Scene::Match::MatchRecord;
using Engine::Scene::Match::PlayerTimer;
using Engine::Scene::Match::ResultOf;
using Engine::Scene::Match::SittingScore;
using End = GameResult::End;

// A match between two people on the clocks, played the way the match controller plays it: each
// turn starts the mover's clock, `think` passes, the turn ends and the board after the move is
// appended. The side to move of the last board then thinks `pending` more.
class Played {
 public:
  Played(platform::FakeClock& clock, MatchRecord settings) : clock_(clock) {
    settings.moves.clear();
    settings.toMove = settings.piece == App::Piece::First ? 0 : 1;
    const int64_t full = settings.timer == App::Timer::Game ? App::ToInt(settings.time) * 60000
                                                            : App::ToInt(settings.time) * 1000;
    settings.timeLeftMs = {full, full};
    history_ = settings.Replay();
    EXPECT_NE(history_, nullptr);
  }

  Played& Move(int column, std::chrono::milliseconds think) {
    Board& last = history_->GetLastBoard();
    auto* side = last.Engine_GetPlayerByPiece(last.piece);
    side->GetTimer().Start();
    clock_.Advance(think);
    side->Engine_EndTurn();
    auto next = last.Kolumo_Put(column);
    EXPECT_NE(next, nullptr) << "column " << column;
    history_->history.push_back(std::move(next));
    history_->IndexMoveBack();
    return *this;
  }
  // The side to move starts its turn and thinks, without moving.
  Played& Think(std::chrono::milliseconds think) {
    Board& last = history_->GetLastBoard();
    last.Engine_GetPlayerByPiece(last.piece)->GetTimer().Start();
    clock_.Advance(think);
    return *this;
  }

  const BoardHistory& History() const { return *history_; }

 private:
  platform::FakeClock& clock_;
  std::unique_ptr<BoardHistory> history_;
};

MatchRecord Settings(App::Timer timer = App::Timer::Game, App::Time time = App::Time::Match_6) {
  MatchRecord r;
  r.timer = timer;
  r.time = time;
  return r;
}

int64_t Ms(PlayerTimer::Duration d) {
  return std::chrono::floor<std::chrono::milliseconds>(d).count();
}

class Record : public kolumo_test::KolumoTest {
 protected:
  platform::ScopedFakeClock clock;
};

TEST_F(Record, AMatchPlayedOnTheClockComesBackFromItsFileExactly) {
  Played match(*clock, Settings());
  match.Move(3, 2500ms).Move(3, 4100ms).Move(4, 900ms).Move(2, 12345ms).Move(5, 1ms);
  match.Think(7777ms);
  const SittingScore score{2, 1, 3};
  const MatchRecord kept = MatchRecord::Of(match.History(), App::AILevel::AILevel_4, score);

  std::string why;
  const auto read = MatchRecord::FromJson(kept.ToJson(), why);
  ASSERT_TRUE(read) << why << "\n" << kept.ToJson();
  EXPECT_EQ(*read, kept);
  EXPECT_EQ(read->score, score);
  EXPECT_EQ(read->level, App::AILevel::AILevel_4);
  EXPECT_EQ(read->toMove, 1);
  EXPECT_EQ(read->timeLeftMs[1], 360000 - 4100 - 12345 - 7777)
      << "the live clock of the side to move";
  EXPECT_EQ(read->timeLeftMs[0], 360000 - 2500 - 900 - 1);

  const auto again = read->Replay();
  ASSERT_NE(again, nullptr);
  ASSERT_EQ(again->history.size(), match.History().history.size());
  EXPECT_EQ(again->index, 5);
  for (std::size_t k = 0; k < again->history.size(); ++k) {
    const Board& a = *again->history[k];
    const Board& b = *match.History().history[k];
    EXPECT_EQ(a.turn, b.turn);
    EXPECT_EQ(a.piece, b.piece);
    ASSERT_EQ(a.history.size(), b.history.size());
    for (std::size_t m = 0; m < a.history.size(); ++m) {
      EXPECT_EQ(a.history[m]->row, b.history[m]->row);
      EXPECT_EQ(a.history[m]->column, b.history[m]->column);
      EXPECT_EQ(a.history[m]->piece, b.history[m]->piece);
    }
    for (int side = 0; side < 2; ++side)
      EXPECT_EQ(Ms(a.players[side]->GetTimer().timeLeft),
                Ms(k + 1 < again->history.size() ? b.players[side]->GetTimer().timeLeft
                                                 : b.players[side]->GetTimer().GetTimeLeft()))
          << "board " << k << ", side " << side;
  }
  // A clock does not run while the program is closed: the restored one waits, paused.
  clock->Advance(1h);
  EXPECT_EQ(Ms(again->GetLastBoard().players[1]->GetTimer().GetTimeLeft()), read->timeLeftMs[1]);
}

// An undo after Continue gives back the time of the turns it takes back, as it would have
// before: each board's clock starts its turn where it started then.
TEST_F(Record, EveryBoardOfTheReplayRestartsItsTurnWhereItStarted) {
  Played match(*clock, Settings());
  match.Move(0, 3s).Move(1, 5s).Move(0, 7s).Move(1, 11s);
  const MatchRecord kept = MatchRecord::Of(match.History(), App::AILevel::AILevel_3, {});
  const auto again = kept.Replay();
  ASSERT_NE(again, nullptr);
  // Board 2: the first side to move with 357 s left, the time its third turn began with.
  Board& board = *again->history[2];
  PlayerTimer& first = board.Engine_GetPlayerByPiece(board.piece)->GetTimer();
  first.Restart();
  EXPECT_EQ(first.GetTimeLeft(), 357s);
  clock->Advance(2s);
  EXPECT_EQ(first.GetTimeLeft(), 355s);
}

TEST_F(Record, AMoveClockKeepsWhatTheTurnHasLeftAndStartsTheNextTurnAfresh) {
  Played match(*clock, Settings(App::Timer::Turn, App::Time::Turn_20));
  match.Move(2, 5s).Move(2, 19s).Move(3, 1s).Think(8s);
  const MatchRecord kept = MatchRecord::Of(match.History(), App::AILevel::AILevel_3, {});
  // The first side waits on what its last turn left; the second is 8 s into a fresh 20.
  EXPECT_EQ(kept.timeLeftMs[0], 19000);
  EXPECT_EQ(kept.timeLeftMs[1], 12000);
  std::string why;
  const auto read = MatchRecord::FromJson(kept.ToJson(), why);
  ASSERT_TRUE(read) << why;
  EXPECT_EQ(read->moves, kept.moves);
}

TEST_F(Record, AFinishedGameIsAcceptedAndSaysHowItEnded) {
  struct Case {
    const char* name;
    std::vector<int> columns;
    int width, height, winRow;
    std::chrono::milliseconds lastThink;
    GameResult result;
  };
  const std::vector<Case> cases = {
      {"still playing", {0, 1, 0}, 7, 6, 4, 1s, {End::None, -1}},
      {"a line of the first side", {0, 1, 0, 1, 0, 1, 0}, 7, 6, 4, 1s, {End::Win, 0}},
      {"a line of the second side", {0, 1, 2, 1, 3, 1, 5, 1}, 7, 6, 4, 1s, {End::Win, 1}},
      // Seven in a row cannot be made on 3 x 3: nine moves fill it.
      {"a full board", {0, 0, 0, 1, 1, 1, 2, 2, 2}, 3, 3, 7, 1s, {End::Draw, -1}},
      {"the mover's clock ran out", {0, 1}, 7, 6, 4, 360s, {End::Time, 1}},
  };
  for (const Case& c : cases) {
    MatchRecord settings = Settings();
    settings.width = c.width;
    settings.height = c.height;
    settings.winRow = c.winRow;
    Played match(*clock, settings);
    for (std::size_t i = 0; i + 1 < c.columns.size(); ++i)
      match.Move(c.columns[i], 1s);
    match.Move(c.columns.back(), c.lastThink);
    const MatchRecord kept = MatchRecord::Of(match.History(), App::AILevel::AILevel_3, {});
    std::string why;
    const auto read = MatchRecord::FromJson(kept.ToJson(), why);
    ASSERT_TRUE(read) << c.name << ": " << why;
    EXPECT_EQ(read->Result(), c.result) << c.name;
    EXPECT_EQ(ResultOf(match.History().GetLastBoard()), c.result) << c.name;
  }
}

// ---- Damaged and foreign files ------------------------------------------------------------------

// A record that reads: four moves on 7 x 6, the first side to move.
platform::OrderedJson Valid() {
  return platform::OrderedJson::parse(
      R"({"version":1,"width":7,"height":6,"winRow":4,"opponent":2,"level":3,"piece":1,)"
      R"("timer":1,"time":6,"moves":[[3,359000],[3,358000],[4,357000],[2,355000]],)"
      R"("timeLeftMs":[356500,355000],"toMove":0,"score":[1,0,2]})");
}

// Moves in `columns`, each mover a second less than the move before; the times of the two sides
// that follow from them.
platform::OrderedJson WithMoves(const std::vector<int>& columns) {
  platform::OrderedJson json = Valid();
  json["moves"] = platform::OrderedJson::array();
  int64_t left[2] = {360000, 360000};
  for (std::size_t k = 0; k < columns.size(); ++k) {
    left[k % 2] -= 1000;
    json["moves"].push_back({columns[k], left[k % 2]});
  }
  json["timeLeftMs"] = {left[0], left[1]};
  json["toMove"] = static_cast<int>(columns.size() % 2);
  return json;
}

TEST_F(Record, EveryDamagedOrForeignFileIsRefusedWithAReason) {
  const std::string valid = Valid().dump();
  ASSERT_TRUE([&] {
    std::string why;
    return MatchRecord::FromJson(valid, why).has_value();
  }()) << "the table's starting point reads";
  const auto with = [](const char* key, platform::OrderedJson value) {
    platform::OrderedJson json = Valid();
    json[key] = std::move(value);
    return json.dump();
  };
  auto fullColumn = WithMoves({0, 0, 0, 0, 0, 0});
  fullColumn["moves"].push_back({0, 350000});
  auto afterWin = WithMoves({0, 1, 0, 1, 0, 1, 0});
  afterWin["moves"].push_back({2, 350000});
  auto gained = Valid();
  gained["moves"][2] = {4, 359500};  // the first side had 359 s after its first move
  auto both = WithMoves({0});
  both["moves"] = {{0, -5}};
  both["timeLeftMs"] = {-5, -10};
  struct Case {
    const char* name;
    std::string text;
    const char* why;  // a part of the reason given
  };
  const std::vector<Case> cases = {
      {"not JSON", "the match of last night", "not valid JSON"},
      {"empty", "", "empty"},
      {"truncated", valid.substr(0, valid.size() / 2), "not valid JSON"},
      {"a list", "[1,2,3]", "not a JSON object"},
      {"another version", with("version", 2), "version 2"},
      {"no version", R"({"width":7})", "no version"},
      {"a board of 99", with("width", 99), "not from 3x3 to 15x15"},
      {"a width past 32 bits", with("width", 4294967303LL), "\"width\""},
      {"a line of 9", with("winRow", 9), "a line of 9"},
      {"a level of 0", with("level", 0), "level 0"},
      {"a third kind of opponent", with("opponent", 3), "opponent"},
      {"no piece for the first side", with("piece", 0), "no piece"},
      {"an untimed clock", with("timer", 0), "clock"},
      {"a clock of 17 minutes", with("time", 17), "clock"},
      {"a side to move of 2", with("toMove", 2), "side to move"},
      {"the other side to move", with("toMove", 1), "whose turn it is"},
      {"a move into a full column", fullColumn.dump(), "full column 0"},
      {"a move after a win", afterWin.dump(), "after the end"},
      {"a move off the board", with("moves", {{3, 359000}, {9, 358000}}), "off the board"},
      {"a move that is not a pair", with("moves", {{3}}), "not a column and a time"},
      {"moves that are no list", with("moves", "3,3,4"), "\"moves\""},
      {"a clock that gained time", gained.dump(), "more than it had"},
      {"a waiting side's time the moves do not say", with("timeLeftMs", {356500, 354000}),
       "waiting side"},
      {"a waiting side with more than a whole clock",
       [] {
         auto json = WithMoves({});
         json["timeLeftMs"] = {359000, 360001};
         return json.dump();
       }(),
       "waiting side"},
      {"a side to move with more time than it had", with("timeLeftMs", {357500, 355000}),
       "more than it had"},
      {"one time left", with("timeLeftMs", {356500}), "timeLeftMs"},
      {"both clocks spent", both.dump(), "both sides"},
      {"a negative score", with("score", {-1, 0, 0}), "score"},
      {"a score of two counts", with("score", {1, 2}), "score"},
      {"a key missing",
       [] {
         auto json = Valid();
         json.erase("winRow");
         return json.dump();
       }(),
       "\"winRow\""},
  };
  for (const Case& c : cases) {
    std::string why;
    EXPECT_FALSE(MatchRecord::FromJson(c.text, why).has_value()) << c.name << ": " << c.text;
    EXPECT_NE(why.find(c.why), std::string::npos) << c.name << ": the reason is " << why;
  }
}

// An undo back to the start board keeps the clocks: the waiting side may then have less than a
// whole clock before any move.
TEST_F(Record, BeforeAnyMoveTheWaitingSideMayHaveLessThanAWholeClock) {
  auto json = WithMoves({});
  json["timeLeftMs"] = {358366, 359466};
  std::string why;
  const auto read = MatchRecord::FromJson(json.dump(), why);
  ASSERT_TRUE(read) << why;
  const auto history = read->Replay();
  ASSERT_NE(history, nullptr);
  EXPECT_EQ(MatchRecord::Of(*history, read->level, read->score), *read);
}

TEST_F(Record, AByteOrderMarkKeysInAnyOrderAndUnknownKeysAreAccepted) {
  auto json = platform::Json::parse(Valid().dump());  // sorted keys
  json["comment"] = "written by hand";
  std::string why;
  const auto read = MatchRecord::FromJson("\xEF\xBB\xBF" + json.dump(), why);
  ASSERT_TRUE(read) << why;
  EXPECT_EQ(read->ToJson(), Valid().dump());
}

TEST_F(Record, TheMenuSaysWhatTheMatchIs) {
  std::string why;
  auto record = MatchRecord::FromJson(Valid().dump(), why);
  ASSERT_TRUE(record) << why;
  EXPECT_EQ(record->Describe(), "7x6, against level 3, move 5");
  record->opponent = App::Opponent::Human;
  record->winRow = 5;
  record->width = 9;
  record->moves.clear();
  EXPECT_EQ(record->Describe(), "9x6, 5 in a row, against a person, move 1");
}

}  // namespace
