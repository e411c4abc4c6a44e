// model/match_record.h - a match as match_in_progress.json keeps it, and how a game ended.
//
// The record is what a match needs to come back exactly as it was: the settings it was started
// with, the columns played in order with the time the mover had left after each move, each
// side's time left when it was written, whose turn it is, and the score of the sitting. The file
// is one compact JSON object, keys in this order:
//   {"version":1,"width":7,"height":6,"winRow":4,"opponent":2,"level":3,"piece":1,"timer":1,
//    "time":6,"moves":[[3,358400],[3,359000]],"timeLeftMs":[358400,359000],"toMove":0,
//    "score":[1,0,2]}
//   piece       the piece of the first side (player index 0, the person holding the device):
//               1 moves first, 2 second
//   moves       [column, the mover's time left in milliseconds just after the move]
//   timeLeftMs  each side's time left in milliseconds (player index 0, then 1)
//   toMove      the player index whose turn it is
//   score       the sitting's games won by side 0, won by side 1, drawn
// Times are whole milliseconds and may be below zero (a clock that ran out is not clamped).
//
// A record is only ever accepted whole, after it has been played out on a board: FromJson()
// refuses text that is not such an object, another version, a value out of range (a board of 99,
// a level of 0), a move into a full column or after the game's end, a clock that gained time
// within a game, a waiting side's time that is not what its last move left it, both clocks
// spent, or a side to move that is not the board's. Every record it returns replays into a legal
// match.
//
// Main thread only; plain values, no shared state.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/defines.h"
#include "model/board_history.h"
#include "model/game_result.h"

namespace Engine::Scene::Match {

inline constexpr std::string_view MATCH_IN_PROGRESS_PATH = "match_in_progress.json";

// How the game on `last` stands, the way the match screen judges it: a line first (Win, by the
// side that made it), then a full board (Draw), then a spent clock (Time, the side that ran out,
// the first side first); End::None while it is played.
GameResult ResultOf(const Board& last);
// The player index that won `result`; -1 for a draw or a game still played.
int32_t WinnerOf(const GameResult& result);

struct MatchRecord {
  static constexpr int32_t VERSION = 1;
  // A sitting is not expected to reach this many games; a larger count is a damaged file.
  static constexpr int32_t MAX_SCORE = 1'000'000;

  struct Move {
    int32_t column = 0;
    int64_t timeLeftMs = 0;  // the mover's clock just after the move
    friend bool operator==(const Move&, const Move&) = default;
  };

  int32_t width = 7;
  int32_t height = 6;
  int32_t winRow = 4;
  App::Opponent opponent = App::Opponent::AI;
  // One of the levels the game offers (core/ai_levels.h); kept for a person too, where the match
  // ignores it.
  App::AILevel level = App::AILevel::AILevel_3;
  App::Piece piece = App::Piece::First;  // the first side's piece
  App::Timer timer = App::Timer::Game;
  App::Time time = App::Time::Match_6;
  std::vector<Move> moves;
  std::array<int64_t, 2> timeLeftMs{};
  int32_t toMove = 0;
  SittingScore score;

  friend bool operator==(const MatchRecord&, const MatchRecord&) = default;

  // The record of the match in `history` (at least its start board, built the way the match
  // controller builds games), with the level it is played at and the sitting's score.
  static MatchRecord Of(const BoardHistory& history, App::AILevel level, SittingScore score);

  // The file's one-line text.
  std::string ToJson() const;
  // The record in `text`, or nothing with the reason in `why` (for the log line).
  static std::optional<MatchRecord> FromJson(std::string_view text, std::string& why);

  // The match the record describes: the start board and one board per move, each with its
  // players and their clocks as they stood (the side to move's clock paused at its time left,
  // its turn not started). Nothing, with the reason in `why`, when the record is not a legal
  // match; a record from FromJson() always is.
  std::unique_ptr<BoardHistory> Replay(std::string* why = nullptr) const;

  // How the recorded game stands (End::None for an unfinished match).
  GameResult Result() const;
  // What the main menu says of it: "7x6, against level 3, move 12" (the next move's number), with
  // ", 5 in a row" after the size when the line is not four, and "against the Master" (or the
  // Beginner) for the levels that have a name of their own.
  std::string Describe() const;
};

}  // namespace Engine::Scene::Match
