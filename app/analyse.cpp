/*
 * Turns a command line into a replayed game and reports the move a level would play there. Analyse
 * reads the options first, because the board's width decides how ParseMoves splits and checks the
 * moves, then drops each move on a native board that knows when the game ends. The same columns go
 * into a GameRecord, which ChooseMove and SolveColumns take. Columns count from 1 in the text and
 * from 0 inside. Every refusal goes through Refuse and leaves `out` untouched.
 */
#include "app/analyse.h"

#include <charconv>
#include <optional>

#include "core/ai_levels.h"
#include "core/defines.h"
#include "opponent/levels.h"
#include "opponent/native/bot_kolumo.h"

namespace kolumo_app {

namespace {

// The solver's time for the scores: an analysis may wait longer than a move in a game.
constexpr double ANALYSIS_SOLVER_SECONDS = 20;

// The whole text must be the number: from_chars stops at the first character it cannot use, so
// "4x" fails the end test, and a value too big for an int fails through ec.
std::optional<int> WholeNumber(std::string_view text) {
  int value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
  return value;
}

// The columns of MOVES, 0-based, or a refusal in `why`.
std::optional<std::vector<int32_t>> ParseMoves(std::string_view text, int width, std::string& why) {
  std::vector<std::string_view> items;
  if (text.empty() || text == "-") return std::vector<int32_t>{};
  // Without a comma, each character is a column only up to width 9. On a board 12 wide "10" is
  // column 10, while on one 7 wide it is columns 1 and 0, and the 0 is refused.
  if (text.find(',') == std::string_view::npos && width <= 9) {
    for (std::size_t i = 0; i < text.size(); ++i)
      items.push_back(text.substr(i, 1));
  } else {
    std::size_t start = 0;
    while (true) {
      const std::size_t comma = text.find(',', start);
      // An empty item is kept, so "4,,3" or a trailing comma is refused below as not a column
      // number instead of being skipped.
      items.push_back(text.substr(start, comma == std::string_view::npos ? comma : comma - start));
      if (comma == std::string_view::npos) break;
      start = comma + 1;
    }
  }
  std::vector<int32_t> moves;
  for (std::size_t i = 0; i < items.size(); ++i) {
    const std::optional<int> column = WholeNumber(items[i]);
    const std::string where = "move " + std::to_string(i + 1);
    if (!column) {
      why = where + " \"" + std::string(items[i]) + "\" is not a column number";
      return std::nullopt;
    }
    if (*column < 1 || *column > width) {
      why = where + " is column " + std::to_string(*column) + ", off a board of " +
            std::to_string(width) + " columns";
      return std::nullopt;
    }
    moves.push_back(*column - 1);
  }
  return moves;
}

// Returns the exit status so that a caller can report and leave in one statement.
int Refuse(std::string& err, const std::string& why) {
  err += "kolumo --analyse: " + why + "\n";
  return 2;
}

}  // namespace

bool WantsAnalysis(int argc, char** argv) {
  return argc > 1 && std::string_view(argv[1]) == "--analyse";
}

int Analyse(const std::vector<std::string>& args, std::string& out, std::string& err) {
  std::size_t i = 0;
  // main passes the arguments with --analyse still in front; a list that starts at the moves works
  // too.
  if (i < args.size() && args[i] == "--analyse") ++i;
  if (i >= args.size()) return Refuse(err, "the moves are missing (\"-\" is the empty board)");
  const std::string moves_text = args[i++];
  int width = 7;
  int height = 6;
  int win = 4;
  App::AILevel level = App::AILevel::Master;
  while (i < args.size()) {
    const std::string& option = args[i++];
    if (i >= args.size()) return Refuse(err, option + " needs a value");
    const std::string& value = args[i++];
    if (option == "--board") {
      // Splits at the first x: "7x6" gives 7 and 6, while "7x6x5" leaves "6x5" as the height,
      // which is no whole number.
      const std::size_t x = value.find('x');
      const std::optional<int> w =
          x == std::string::npos ? std::nullopt : WholeNumber(std::string_view(value).substr(0, x));
      const std::optional<int> h = x == std::string::npos
                                       ? std::nullopt
                                       : WholeNumber(std::string_view(value).substr(x + 1));
      if (!w || !h) return Refuse(err, "the board \"" + value + "\" is not WIDTHxHEIGHT");
      // The message spells out the limits, so it has to change along with these constants.
      if (*w < App::Defines::BOARD_SIZE_MIN || *w > App::Defines::BOARD_SIZE_MAX ||
          *h < App::Defines::BOARD_SIZE_MIN || *h > App::Defines::BOARD_SIZE_MAX)
        return Refuse(err, "the board " + value + " is out of range (3 to 15 a side)");
      width = *w;
      height = *h;
    } else if (option == "--win") {
      const std::optional<int> n = WholeNumber(value);
      if (!n || *n < 3 || *n > 7)
        return Refuse(err, "the win length \"" + value + "\" is not 3 to 7");
      win = *n;
    } else if (option == "--level") {
      const std::optional<App::AILevel> parsed = App::ParseAILevel(value);
      if (!parsed) {
        std::string names;
        for (const App::AILevelInfo& info : App::AI_LEVELS)
          names += (names.empty() ? "" : ", ") + std::string(info.name);
        return Refuse(
            err, "no level \"" + value + "\" (" + names + ", or their numbers 11, 1 to 5, 12)");
      }
      level = *parsed;
    } else {
      return Refuse(err, "unknown option \"" + option + "\"");
    }
  }
  // Checked after the loop because --win may come before --board. The longer side decides: 7 fits
  // a 7x6 board but not a 6x6 one.
  if (win > std::max(width, height))
    return Refuse(err, "a line of " + std::to_string(win) + " cannot fit a " +
                           std::to_string(width) + "x" + std::to_string(height) + " board");

  std::string why;
  const std::optional<std::vector<int32_t>> moves = ParseMoves(moves_text, width, why);
  if (!moves) return Refuse(err, why);
  Kolumo::GameRecord game{height, width, win, {}};
  native::ColumnGame board(height, width, win);
  for (std::size_t m = 0; m < moves->size(); ++m) {
    const int32_t column = (*moves)[m];
    // Asked before each move, so moves listed after a win or a full board are refused.
    if (!board.can_move())
      return Refuse(err, "the game is over after move " + std::to_string(m) + ", before move " +
                             std::to_string(m + 1));
    // Row 0 is the top, so a piece there means the column is full. ParseMoves has already kept the
    // index within the width.
    if (board.board[0][static_cast<std::size_t>(column)] != '.')
      return Refuse(err, "move " + std::to_string(m + 1) + " is column " +
                             std::to_string(column + 1) + ", which is full");
    board.drop_piece(column);
    game.moves.push_back(column);
  }
  // The loop never tests the position after the last move, and a finished game has no move to
  // choose.
  if (!board.can_move())
    return Refuse(err, board.winner_marker() != '.' ? "the game is over: the last move won"
                                                    : "the game is over: the board is full");

  Kolumo::PlayOptions options;
  options.score_columns = level == App::AILevel::Master;
  if (level == App::AILevel::Master) {
    // The solver gets its analysis time before the search would take over.
    options.master_seconds = ANALYSIS_SOLVER_SECONDS + 5;
    // The share is 20 / 25 = 0.8, which gives the solver its 20 seconds out of the 25 in total.
    options.solver_share = ANALYSIS_SOLVER_SECONDS / options.master_seconds;
  }
  const Kolumo::MoveChoice choice = Kolumo::ChooseMove(level, game, options);
  if (choice.column < 0) return Refuse(err, "no move was found");
  out += "best " + std::to_string(choice.column + 1) + "\n";
  std::optional<std::vector<std::optional<int>>> scores = choice.scores;
  // Scores that did not come with the move are solved for separately. If that yields none either,
  // the scores line is left out and the status is still 0.
  if (!scores) scores = Kolumo::SolveColumns(game, ANALYSIS_SOLVER_SECONDS);
  if (scores) {
    out += "scores";
    for (const std::optional<int>& score : *scores)
      out += " " + (score ? std::to_string(*score) : std::string("-"));
    out += "\n";
  }
  return 0;
}

}  // namespace kolumo_app
