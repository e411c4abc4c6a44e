/*
 * Turns a match into a plain record, the record into JSON text, and both back again. Going out,
 * Of() reads the settings, moves and clocks off the boards and ToJson() writes them. Coming in,
 * FromJson() checks only the shape of the text and then relies on Replay(), which plays the moves
 * on real boards and stops at the first value that does not fit. Result() replays too and judges
 * the final board with ResultOf(), the same function that Replay() uses to refuse moves after the
 * end.
 */
#include "model/match_record.h"

#include <chrono>
#include <cstddef>
#include <limits>
#include <utility>

#include "core/ai_levels.h"
#include "model/match_setup_serialize.h"
#include "platform/json.h"

namespace Engine::Scene::Match {

namespace {

using Duration = PlayerTimer::Duration;
using std::chrono::milliseconds;

// The test for a positive winRow matters: with 0, an empty sequence would count as a win and
// ResultOf() would then take the front of an empty list.
bool HasWon(const Board& b) {
  return b.winRow > 0 && std::ssize(b.winSeq.sequence) >= b.winRow;
}

int IndexOfPiece(const Board& b, App::Piece piece) {
  for (int i = 0; i < std::ssize(b.players); ++i)
    if (b.players[static_cast<std::size_t>(i)] &&
        b.players[static_cast<std::size_t>(i)]->GetPiece() == piece)
      return i;
  return -1;
}

// Rounds down, not towards zero, so a clock overrun by half a millisecond becomes -1 and not 0.
// Replay() compares times for equality, so every time must pass through this same rounding.
int64_t ToMs(Duration d) {
  return std::chrono::floor<milliseconds>(d).count();
}

Duration FromMs(int64_t ms) {
  return std::chrono::duration_cast<Duration>(milliseconds(ms));
}

bool Between(int64_t value, int64_t low, int64_t high) {
  return low <= value && value <= high;
}

// The empty board a game starts from, with its two sides, as the match controller builds it.
std::unique_ptr<Board> StartBoard(const MatchRecord& r) {
  auto first = std::make_unique<Board>();
  first->height = r.height;
  first->width = r.width;
  // The first piece opens the game whichever side holds it. When r.piece is Second, player 1 holds
  // First, so a record without moves must have toMove 1.
  first->piece = App::Piece::First;
  first->winRow = r.winRow;
  first->Engine_ResetPlayers(2);
  first->board.assign(static_cast<std::size_t>(r.height), {});
  for (int32_t row = 0; row < r.height; ++row) {
    BoardCells& cells = first->board[static_cast<std::size_t>(row)];
    cells.reserve(static_cast<std::size_t>(r.width));
    for (int32_t column = 0; column < r.width; ++column)
      cells.push_back(std::make_shared<BoardPosition>(row, column, App::Piece::None, false));
  }
  // The slots need players before the references below are taken, since those dereference both.
  for (auto& player : first->players)
    player = std::make_unique<Player>();
  first->Kolumo_ResetMoves();
  first->turn = 1;
  IPlayer& a = *first->players[0];
  IPlayer& b = *first->players[1];
  a.SetPiece(r.piece);
  b.SetPiece(r.piece == App::Piece::First ? App::Piece::Second : App::Piece::First);
  a.SetPlayerType(App::PlayerType::Human);
  b.SetPlayerType(r.opponent == App::Opponent::AI ? App::PlayerType::AI : App::PlayerType::Human);
  for (auto& player : first->players) {
    PlayerTimer& clock = player->GetTimer();
    clock.SetTimer(r.timer);
    clock.SetTime(r.time);
    clock.ResetTimeLeft();
  }
  return first;
}

// The values of the record that need no board to be judged.
bool CheckValues(const MatchRecord& r, std::string& why) {
  using namespace MatchSetup;
  // The sizes come first because the cell count below multiplies them and StartBoard() allocates
  // by them.
  if (!IsValidBoardSide(r.width) || !IsValidBoardSide(r.height)) {
    why = "the board is " + std::to_string(r.width) + "x" + std::to_string(r.height) +
          ", not from 3x3 to 15x15";
    return false;
  }
  if (!IsValidWinRow(r.winRow)) {
    why = "a line of " + std::to_string(r.winRow) + " is not from 3 to 7";
    return false;
  }
  // FromJson() casts bare numbers to these enums, so a value that matches no enumerator can arrive
  // here and has to be caught before a board is built from it.
  if (!IsValidOpponent(App::ToInt(r.opponent))) {
    why = "the opponent is neither a person nor the computer";
    return false;
  }
  // Checked against a person as well, so such a record also needs a level that the game offers.
  if (!App::FindAILevel(r.level)) {
    why = "the level " + std::to_string(App::ToInt(r.level)) + " is not one the game offers";
    return false;
  }
  if (r.piece != App::Piece::First && r.piece != App::Piece::Second) {
    why = "the first side holds no piece";
    return false;
  }
  if (!IsValidTimer(App::ToInt(r.timer)) || !IsValidTime(App::ToInt(r.time))) {
    why = "the clock is not one the game offers";
    return false;
  }
  // Replay() uses toMove, and 1 - toMove, as indexes into the two players and their times.
  if (!Between(r.toMove, 0, 1)) {
    why = "the side to move is neither side";
    return false;
  }
  for (int32_t n : {r.score.firstWins, r.score.secondWins, r.score.draws})
    if (!Between(n, 0, MatchRecord::MAX_SCORE)) {
      why = "the score holds a count of " + std::to_string(n);
      return false;
    }
  // A 7x6 board has 42 cells, so a record with 43 moves ends here, before any board exists.
  if (std::ssize(r.moves) > static_cast<std::ptrdiff_t>(r.width) * r.height) {
    why = "there are more moves than cells";
    return false;
  }
  return true;
}

// `why` may be null: Result() replays without asking for a reason.
bool Fail(std::string* why, std::string text) {
  if (why) *why = std::move(text);
  return false;
}

// ---- The file's values ------------------------------------------------------------------------

std::optional<int64_t> Whole(const platform::Json& value) {
  // The unsigned case is tested first because the library also reports unsigned numbers as
  // integers, and one above the int64_t maximum would turn negative in the conversion. A number
  // written with a fraction, such as 6.0, is neither kind and yields nothing.
  if (value.is_number_unsigned()) {
    const auto n = value.get<std::uint64_t>();
    if (n > static_cast<std::uint64_t>(std::numeric_limits<int64_t>::max())) return std::nullopt;
    return static_cast<int64_t>(n);
  }
  if (value.is_number_integer()) return value.get<int64_t>();
  return std::nullopt;
}

// The whole number under `key`, within 32 bits.
std::optional<int32_t> Int32At(const platform::Json& object, const char* key) {
  const auto found = object.find(key);
  if (found == object.end()) return std::nullopt;
  const std::optional<int64_t> n = Whole(*found);
  // Without this check the cast would fold large numbers into plausible ones: 4294967299 would
  // become 3.
  if (!n || !Between(*n, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()))
    return std::nullopt;
  return static_cast<int32_t>(*n);
}

}  // namespace

GameResult ResultOf(const Board& last) {
  // The line is tested before the full board and the clocks, so a last piece that both completes a
  // line and fills the board is a win, even if its side's clock is spent.
  if (HasWon(last)) {
    // The winner is read off the line itself, through the piece in its first cell; a null cell
    // still gives a Win, but with side -1.
    const BoardCell& cell = last.winSeq.sequence.front();
    return {GameResult::End::Win, cell ? IndexOfPiece(last, cell->piece) : -1};
  }
  if (last.history.size() >=
      static_cast<std::size_t>(last.width) * static_cast<std::size_t>(last.height))
    return {GameResult::End::Draw, -1};
  for (std::size_t i = 0; i < 2 && i < last.players.size(); ++i)
    if (last.players[i] && last.players[i]->GetTimer().IsSpent())
      return {GameResult::End::Time, static_cast<int32_t>(i)};
  return {};
}

int32_t WinnerOf(const GameResult& result) {
  switch (result.end) {
    case GameResult::End::Win:
      return result.side;
    case GameResult::End::Time:
      // For a lost clock `side` is the loser, so side 0 out of time makes 1 the winner. An unknown
      // side of -1 stays -1, where the subtraction would give 2.
      return result.side < 0 ? -1 : 1 - result.side;
    default:
      return -1;
  }
}

// ---- From a match -----------------------------------------------------------------------------

MatchRecord MatchRecord::Of(const BoardHistory& history, App::AILevel level, SittingScore score) {
  MatchRecord r;
  // The settings come from the start board, so the history must hold at least that one; front()
  // does not check.
  const Board& first = *history.history.front();
  const Board& last = history.GetLastBoard();
  r.width = first.width;
  r.height = first.height;
  r.winRow = first.winRow;
  r.level = level;
  r.score = score;
  const IPlayer& a = *first.players[0];
  const IPlayer& b = *first.players[1];
  r.piece = a.GetPiece();
  r.opponent = b.IsHuman() ? App::Opponent::Human : App::Opponent::AI;
  r.timer = a.GetTimer().timer;
  r.time = a.GetTimer().time;
  // Board k holds the clocks as they were just after move k: the mover's is the one it copied.
  const BoardCells& moves = last.Engine_GetHistory();
  r.moves.reserve(moves.size());
  for (std::size_t k = 0; k < moves.size(); ++k) {
    // `moves` counts from 0 while element 0 of the history is the start board, so moves[0] led to
    // element 1. at() throws if the history has fewer boards than its moves need.
    const Board& after = *history.history.at(k + 1);
    const IPlayer* mover = after.Engine_GetPlayerByPiece(moves[k]->piece);
    r.moves.push_back({moves[k]->column, mover ? ToMs(mover->GetTimer().GetTimeLeft()) : 0});
  }
  // Taken from the last board apart from the moves, because the side to move may have used time
  // since its own last move.
  for (std::size_t i = 0; i < 2; ++i)
    r.timeLeftMs[i] = ToMs(last.players[i]->GetTimer().GetTimeLeft());
  // A piece that no player holds gives -1, which is stored as 0 to keep toMove a valid index.
  r.toMove = std::max(0, IndexOfPiece(last, last.piece));
  return r;
}

// ---- The file ---------------------------------------------------------------------------------

std::string MatchRecord::ToJson() const {
  // This JSON type keeps the order of insertion, so the order of these statements is the order of
  // the keys in the file.
  platform::OrderedJson json;
  json["version"] = VERSION;
  json["width"] = width;
  json["height"] = height;
  json["winRow"] = winRow;
  json["opponent"] = App::ToInt(opponent);
  json["level"] = App::ToInt(level);
  json["piece"] = App::ToInt(piece);
  json["timer"] = App::ToInt(timer);
  json["time"] = App::ToInt(time);
  // Made an array explicitly: a match without moves must write [], as FromJson() refuses anything
  // but a list.
  platform::OrderedJson list = platform::OrderedJson::array();
  for (const Move& m : moves)
    list.push_back({m.column, m.timeLeftMs});
  json["moves"] = std::move(list);
  json["timeLeftMs"] = {timeLeftMs[0], timeLeftMs[1]};
  json["toMove"] = toMove;
  json["score"] = {score.firstWins, score.secondWins, score.draws};
  return json.dump();
}

std::optional<MatchRecord> MatchRecord::FromJson(std::string_view text, std::string& why) {
  // A UTF-8 byte order mark is dropped first, so a file that holds nothing else is reported as
  // empty.
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  // The last argument turns exceptions off: broken text comes back as a discarded value.
  const platform::Json json = platform::Json::parse(text.begin(), text.end(), nullptr, false);
  if (json.is_discarded()) {
    why = text.empty() ? "it is empty" : "it is not valid JSON";
    return std::nullopt;
  }
  if (!json.is_object()) {
    why = "it is not a JSON object";
    return std::nullopt;
  }
  const std::optional<int32_t> version = Int32At(json, "version");
  if (!version) {
    why = "it names no version";
    return std::nullopt;
  }
  // Judged before the other keys, so a file of another version is refused for its version and not
  // for some key it lacks.
  if (*version != VERSION) {
    why = "it is of version " + std::to_string(*version) + ", not " + std::to_string(VERSION);
    return std::nullopt;
  }
  MatchRecord r;
  struct Field {
    const char* key;
    int32_t* to;
  };
  // The enums are read into plain integers so that one loop can fill all the fields through
  // int32_t pointers.
  int32_t opponent = 0, level = 0, piece = 0, timer = 0, time = 0;
  for (const Field& f :
       {Field{"width", &r.width}, Field{"height", &r.height}, Field{"winRow", &r.winRow},
        Field{"opponent", &opponent}, Field{"level", &level}, Field{"piece", &piece},
        Field{"timer", &timer}, Field{"time", &time}, Field{"toMove", &r.toMove}}) {
    const std::optional<int32_t> n = Int32At(json, f.key);
    if (!n) {
      why = std::string("\"") + f.key + "\" is missing or not a whole number";
      return std::nullopt;
    }
    *f.to = *n;
  }
  // The casts check nothing; the values are judged by CheckValues() when Replay() runs below.
  r.opponent = static_cast<App::Opponent>(opponent);
  r.level = static_cast<App::AILevel>(level);
  r.piece = static_cast<App::Piece>(piece);
  r.timer = static_cast<App::Timer>(timer);
  r.time = static_cast<App::Time>(time);

  const auto moves = json.find("moves");
  if (moves == json.end() || !moves->is_array()) {
    why = "\"moves\" is missing or not a list";
    return std::nullopt;
  }
  // Refused before anything is built from it: a list longer than the largest board.
  if (moves->size() > static_cast<std::size_t>(App::Defines::BOARD_SIZE_MAX) *
                          static_cast<std::size_t>(App::Defines::BOARD_SIZE_MAX)) {
    why = "there are more moves than cells";
    return std::nullopt;
  }
  for (const auto& m : *moves) {
    const bool pair = m.is_array() && m.size() == 2;
    // A wrong shape or a number that is not whole becomes -1, which fails the range test below.
    // That range is only a coarse limit; Replay() holds the column against the record's own width.
    const int64_t column = pair ? Whole(m[0]).value_or(-1) : -1;
    const std::optional<int64_t> left = pair ? Whole(m[1]) : std::nullopt;
    if (!left || !Between(column, 0, App::Defines::BOARD_SIZE_MAX)) {
      why = "move " + std::to_string(r.moves.size() + 1) + " is not a column and a time";
      return std::nullopt;
    }
    r.moves.push_back({static_cast<int32_t>(column), *left});
  }
  const auto left = json.find("timeLeftMs");
  const auto score = json.find("score");
  // The order of the tests counts: the size must be known to be 2 before the elements are read,
  // and both are known to be whole before they are dereferenced further down.
  if (left == json.end() || !left->is_array() || left->size() != 2 || !Whole((*left)[0]) ||
      !Whole((*left)[1])) {
    why = "\"timeLeftMs\" is not the two sides' times";
    return std::nullopt;
  }
  r.timeLeftMs = {*Whole((*left)[0]), *Whole((*left)[1])};
  if (score == json.end() || !score->is_array() || score->size() != 3) {
    why = "\"score\" is not two sides' wins and the draws";
    return std::nullopt;
  }
  int32_t* counts[3] = {&r.score.firstWins, &r.score.secondWins, &r.score.draws};
  for (std::size_t i = 0; i < 3; ++i) {
    const std::optional<int64_t> n = Whole((*score)[i]);
    // The range is checked on the 64-bit number, before it is narrowed to the field.
    if (!n || !Between(*n, 0, MAX_SCORE)) {
      why = "\"score\" holds something other than a count";
      return std::nullopt;
    }
    *counts[i] = static_cast<int32_t>(*n);
  }
  // Only the verdict is used here; the boards are thrown away, and a caller who wants them replays
  // the record again.
  if (!r.Replay(&why)) return std::nullopt;
  return r;
}

// ---- On a board -------------------------------------------------------------------------------

std::unique_ptr<BoardHistory> MatchRecord::Replay(std::string* why) const {
  std::string reason;
  if (!CheckValues(*this, reason)) {
    Fail(why, reason);
    return nullptr;
  }
  auto history = std::make_unique<BoardHistory>();
  history->history.push_back(StartBoard(*this));
  history->index = 0;
  // One length serves both sides, since StartBoard() sets both clocks alike.
  const Duration full = history->history.front()->players[0]->GetTimer().FullLength();
  const int64_t fullMs = ToMs(full);
  const bool turnClock = timer == App::Timer::Turn;

  for (std::size_t k = 0; k < moves.size(); ++k) {
    const std::string which = "move " + std::to_string(k + 1);
    Board& last = history->GetLastBoard();
    // Asked before each move and not after the last, so a record may end in a finished game but
    // cannot go on past it.
    if (ResultOf(last).Over()) {
      Fail(why, which + " comes after the end of the game");
      return nullptr;
    }
    const int32_t column = moves[k].column;
    // This has to come before the lookup in last.moves, which the column indexes. A negative entry
    // there means that the column is full.
    if (column < 0 || column >= width) {
      Fail(why, which + " is in column " + std::to_string(column) + ", off the board");
      return nullptr;
    }
    if (last.moves[static_cast<std::size_t>(column)] < 0) {
      Fail(why, which + " goes into the full column " + std::to_string(column));
      return nullptr;
    }
    IPlayer* mover = last.Engine_GetPlayerByPiece(last.piece);
    PlayerTimer& clock = mover->GetTimer();
    // A game clock only goes down; a move clock starts every turn afresh.
    const int64_t before = turnClock ? fullMs : ToMs(clock.timeLeft);
    // If a side's game clock stands at 358400 ms, its next move may leave 358400 or less, but not
    // 359000. With a move clock the limit is a whole clock every time. The lower bound is one full
    // length below zero.
    if (!Between(moves[k].timeLeftMs, -fullMs, before)) {
      Fail(why, which + " leaves its side " + std::to_string(moves[k].timeLeftMs) +
                    " ms, more than it had or far below zero");
      return nullptr;
    }
    // The mover's clock as the turn left it: started on `before`, ended on the time after.
    clock.running = true;
    clock.startTimeLeft = turnClock ? full : clock.timeLeft;
    // Written before Kolumo_Put(), because the time must reach the board that call makes: the next
    // turn and the checks after the loop read the clocks there.
    clock.timeLeft = FromMs(moves[k].timeLeftMs);
    clock.startTime = {};
    std::unique_ptr<Board> next = last.Kolumo_Put(column);
    // `last` refers to the board itself and not to its slot in the list, so it stays valid when
    // the list grows.
    history->history.push_back(std::move(next));
    history->IndexMoveBack();
  }

  Board& last = history->GetLastBoard();
  if (IndexOfPiece(last, last.piece) != toMove) {
    Fail(why, "the side to move is not the one whose turn it is on the board");
    return nullptr;
  }
  // The waiting side made the last move: its clock is what that move left it. Before any move
  // it may have less than a whole clock, when an undo back to the start kept the clocks.
  const int waiting = 1 - toMove;
  PlayerTimer& waitingClock = last.players[static_cast<std::size_t>(waiting)]->GetTimer();
  const int64_t waits = timeLeftMs[static_cast<std::size_t>(waiting)];
  // With moves [3,358400] and [3,359000] and side 0 to move, side 1 is waiting and must have
  // exactly 359000.
  if (moves.empty() ? !Between(waits, -fullMs, fullMs)
                    : waits != ToMs(waitingClock.GetTimeLeft())) {
    Fail(why, "the waiting side's time left is not what its last move left it");
    return nullptr;
  }
  waitingClock.timeLeft = waitingClock.startTimeLeft = FromMs(waits);
  PlayerTimer& moverClock = last.players[static_cast<std::size_t>(toMove)]->GetTimer();
  const int64_t live = timeLeftMs[static_cast<std::size_t>(toMove)];
  // On a game clock the side to move can have at most what its own last move left it, or the full
  // clock if it has not moved yet.
  const int64_t most = turnClock ? fullMs : ToMs(moverClock.timeLeft);
  if (!Between(live, -fullMs, most)) {
    Fail(why, "the side to move has " + std::to_string(live) + " ms, more than it had");
    return nullptr;
  }
  // The turn is not started: the clock waits on the time it had.
  moverClock.timeLeft = moverClock.startTimeLeft = FromMs(live);
  // Comes after both times are written, since it judges the clocks as restored. ResultOf() would
  // otherwise report the first side as the loser whichever clock ran out first.
  if (waitingClock.IsSpent() && moverClock.IsSpent()) {
    Fail(why, "both sides are out of time");
    return nullptr;
  }
  return history;
}

GameResult MatchRecord::Result() const {
  // Builds every board of the match on each call, so the cost grows with the number of moves. A
  // record that is not legal gives End::None, the same as a game still being played.
  const std::unique_ptr<BoardHistory> history = Replay();
  return history ? ResultOf(history->GetLastBoard()) : GameResult{};
}

std::string MatchRecord::Describe() const {
  std::string text = std::to_string(width) + "x" + std::to_string(height);
  if (winRow != 4) text += ", " + std::to_string(winRow) + " in a row";
  // The level is mentioned only against the computer, though the record holds one either way.
  if (opponent != App::Opponent::AI)
    text += ", against a person";
  else if (level == App::AILevel::Beginner || level == App::AILevel::Master)
    text += ", against the " + std::string(App::FindAILevel(level)->name);
  else
    text += ", against level " + std::to_string(App::ToInt(level));
  text += ", move " + std::to_string(moves.size() + 1);
  return text;
}

}  // namespace Engine::Scene::Match
