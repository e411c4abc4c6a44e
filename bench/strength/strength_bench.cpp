// kolumo_strength - how strong the computer levels play.
//
//   kolumo_strength positions N [SEED [MARKS]]  each level (or those of MARKS, "B1M") on N random
//   7x6 positions, scored by the
//                                        solver: moves that keep the result, optimal moves, and
//                                        the time per move
//   kolumo_strength robin G [MARKS]      every pair of levels (or of those of MARKS), G games a
//                                        pair (G/2 two-move openings, each with either colour),
//                                        on 7x6
//   kolumo_strength versus W H WIN GAMES SECONDS [K/N [FIRST]]
//                                        the Master (SECONDS a move) against level 5 on a WxH
//                                        board, GAMES games from varied openings, both colours;
//                                        with K/N only the openings K, K+N, K+2N, ... (from 0),
//                                        so that N processes or sessions share one count, and
//                                        with FIRST none before the opening FIRST
//   kolumo_strength variety [REPLAYS]    the same person's line replayed against level 3 with
//                                        vary on: the move at which the computer first differs
// Prints Markdown tables.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "core/ai_levels.h"
#include "opponent/levels.h"
#include "opponent/native/bot_kolumo.h"

namespace {

using Clock = std::chrono::steady_clock;
using Kolumo::GameRecord;
using Kolumo::PlayOptions;

// Wall-clock durations of single moves, in seconds. The vector stays in call order until Median
// sorts it in place, so anything that reads the latest sample with seconds.back() has to do so
// before Median is called.
struct Times {
  std::vector<double> seconds;
  void Add(double s) { seconds.push_back(s); }
  double Median() {
    if (seconds.empty()) return 0;
    std::sort(seconds.begin(), seconds.end());
    // The upper middle for an even count: of four samples it returns index 2, the third smallest.
    return seconds[seconds.size() / 2];
  }
  double Worst() const {
    return seconds.empty() ? 0 : *std::max_element(seconds.begin(), seconds.end());
  }
};

// Rebuilds the playable board from a record. The constructor takes rows before columns, so the
// usual board is (6, 7, 4) here although it is printed as 7x6.
native::ColumnGame Replay(const GameRecord& g) {
  native::ColumnGame game(g.rows, g.columns, g.win_row);
  for (int32_t m : g.moves)
    game.drop_piece(m);
  return game;
}

// Times only the ChooseMove call, then hands the column back unchecked. With a null `times` the
// move is played but not recorded.
int32_t Move(App::AILevel level, const GameRecord& g, PlayOptions options, Times* times) {
  const auto start = Clock::now();
  const int32_t column = Kolumo::ChooseMove(level, g, options).column;
  if (times) times->Add(std::chrono::duration<double>(Clock::now() - start).count());
  return column;
}

// ---- positions --------------------------------------------------------------------------------

int Positions(int count, uint64_t seed, const std::string& only, int least, int most) {
  // Builds one table of solver-scored positions first, then puts every chosen level through that
  // same table, so the rows of the result can be compared with each other.
  std::mt19937_64 rng(seed);
  struct Labelled {
    GameRecord game;
    // One entry per column, indexed by the column itself. An entry without a value takes no part
    // in `best`.
    std::vector<std::optional<int>> scores;
    int best;
  };
  std::vector<Labelled> table;
  int skipped = 0;
  // Counts accepted positions, not attempts: finished games and unsolved positions are drawn again
  // until `count` are in the table.
  while (static_cast<int>(table.size()) < count) {
    // The record keeps its default board size while the stones are dropped on a 6-row, 7-column,
    // four-in-a-row board. The two must agree, because the solver and the levels see only the
    // record.
    GameRecord g;
    native::ColumnGame game(6, 7, 4);
    const int stones = std::uniform_int_distribution<int>(least, most)(rng);
    for (int i = 0; i < stones && game.can_move(); ++i) {
      const auto legal = game.legal_moves();
      // Draws an index into the legal columns, not a column: with legal columns 0, 2 and 6, index
      // 1 plays column 2.
      const int32_t m = legal[std::uniform_int_distribution<std::size_t>(0, legal.size() - 1)(rng)];
      game.drop_piece(m);
      g.moves.push_back(m);
    }
    // A game that ended while the stones were being dropped leaves no move to ask for.
    if (!game.can_move()) continue;
    const auto scores = Kolumo::SolveColumns(g, 60);
    if (!scores) {
      ++skipped;
      continue;
    }
    // Starts below the scores so that a lost position still gets its true best: scores of -3 and
    // -8 give -3, where a start of 0 would hide both.
    int best = -1000;
    for (const auto& s : *scores)
      if (s) best = std::max(best, *s);
    table.push_back({g, *scores, best});
  }
  std::printf(
      "%d random 7x6 positions of %d to %d stones (seed %llu; %d not solved in 60 s "
      "skipped); book: %s\n\n",
      count, least, most, static_cast<unsigned long long>(seed), skipped,
      Kolumo::StandardBookAvailable() ? "yes" : "no");
  std::printf(
      "| level | keeps the result | optimal | median ms | worst ms |\n|---|---|---|---|---|\n");
  for (const App::AILevelInfo& info : App::AI_LEVELS) {
    // An empty filter takes every level; otherwise the level's mark has to occur somewhere in the
    // string.
    if (!only.empty() && only.find(info.mark) == std::string::npos) continue;
    int keeps = 0;
    int optimal = 0;
    Times times;
    for (const Labelled& l : table) {
      const int32_t c = Move(info.level, l.game, {}, &times);
      const std::optional<int> s = l.scores[static_cast<std::size_t>(c)];
      // A move into a column without a score counts as neither kept nor optimal, yet the
      // percentages below still divide by `count`, so it lowers both.
      if (!s) continue;
      // Reduces a score to win, draw or loss (1, 0, -1). A move scored 5 where the best is 9 keeps
      // the result but is not optimal.
      const auto sign = [](int v) { return (v > 0) - (v < 0); };
      if (sign(*s) == sign(l.best)) ++keeps;
      if (*s == l.best) ++optimal;
      // The Master's misses, by their moves (columns from 1), to be looked at again.
      if (info.level == App::AILevel::Master && *s != l.best) {
        std::string moves;
        for (int32_t m : l.game.moves)
          moves += std::to_string(m + 1);
        // This goes to stderr so that the table on stdout stays whole. The last sample is this
        // very move, since Move has just added it and Median has not yet sorted.
        std::fprintf(stderr, "Master missed %s: played %d (score %d), best %d, %.0f ms\n",
                     moves.empty() ? "-" : moves.c_str(), c + 1, *s, l.best,
                     1e3 * times.seconds.back());
      }
    }
    std::printf("| %s | %.1f %% | %.1f %% | %.1f | %.1f |\n", std::string(info.name).c_str(),
                100.0 * keeps / count, 100.0 * optimal / count, 1e3 * times.Median(),
                1e3 * times.Worst());
    // Shows each level's row as soon as it is done, even when stdout is a pipe or a file and
    // therefore buffered.
    std::fflush(stdout);
  }
  return 0;
}

// ---- games ------------------------------------------------------------------------------------

struct Side {
  App::AILevel level;
  double seconds = 5;
  // Not owned, and null when nobody wants the times. Several games may add to the same one.
  Times* times = nullptr;
};

// 1 when `first` wins, 0.5 a draw, 0 a loss.
double Play(GameRecord g, const Side& first, const Side& second) {
  // `g` is a private copy that grows with the game, so the caller's opening stays as it was. The
  // board and the record must advance together: the board decides when the game ends, the record
  // is what the levels are asked about.
  native::ColumnGame game = Replay(g);
  while (game.can_move()) {
    // Parity of the stones played gives the side to move. After a two-move opening the count is 2,
    // so `first` moves next.
    const Side& side = g.moves.size() % 2 == 0 ? first : second;
    PlayOptions options;
    options.master_seconds = side.seconds;
    const int32_t c = Move(side.level, g, options, side.times);
    // A negative column means no move was chosen; the result is then read from the board as it
    // stands.
    if (c < 0) break;
    game.drop_piece(c);
    g.moves.push_back(c);
  }
  // 'X' belongs to the side that moves at even counts, which is `first`; any marker other than 'X'
  // or 'O' is scored as a draw.
  const char w = game.winner_marker();
  return w == 'X' ? 1 : w == 'O' ? 0 : 0.5;
}

// Lists every ordered pair of first columns (49 on seven columns), shuffles them with a fixed seed
// and takes the first `count`. The same arguments give the same list again, which Versus needs for
// its slices.
std::vector<GameRecord> Openings(int rows, int columns, int win, int count, uint64_t seed) {
  std::vector<GameRecord> all;
  for (int a = 0; a < columns; ++a)
    for (int b = 0; b < columns; ++b)
      all.push_back(GameRecord{rows, columns, win, {a, b}});
  std::mt19937_64 rng(seed);
  std::shuffle(all.begin(), all.end(), rng);
  std::vector<GameRecord> chosen;
  // Wraps round when more are asked for than exist: with 49 openings, number 49 is number 0 again.
  for (int i = 0; i < count; ++i)
    chosen.push_back(all[static_cast<std::size_t>(i) % all.size()]);
  return chosen;
}

int Robin(int games, const std::string& only) {
  // Each opening is played twice with the sides swapped, so an odd number of games is rounded down
  // (101 gives 50 openings, 100 games), and at least one opening is played.
  const auto openings = Openings(6, 7, 4, std::max(1, games / 2), 7);
  const std::size_t n = App::AI_LEVELS.size();
  const auto taken = [&](std::size_t i) {
    return only.empty() || only.find(App::AI_LEVELS[i].mark) != std::string::npos;
  };
  // -1 marks a pair that was not played; real scores lie between 0 and 1.
  std::vector<std::vector<double>> score(n, std::vector<double>(n, -1));
  for (std::size_t i = 0; i < n; ++i)
    for (std::size_t j = i + 1; j < n; ++j) {
      if (!taken(i) || !taken(j)) continue;
      double a = 0;
      int played = 0;
      for (const GameRecord& o : openings) {
        a += Play(o, {App::AI_LEVELS[i].level}, {App::AI_LEVELS[j].level});
        // Play reports for the side that moves first, here level j, so the result is turned round
        // to level i's view. If i wins the first game and draws this one, a is 1.5 of 2 and the
        // score 0.75, leaving 0.25 for j.
        a += 1 - Play(o, {App::AI_LEVELS[j].level}, {App::AI_LEVELS[i].level});
        played += 2;
      }
      score[i][j] = a / played;
      score[j][i] = 1 - a / played;
      std::fprintf(stderr, "%s - %s: %.2f\n", std::string(App::AI_LEVELS[i].name).c_str(),
                   std::string(App::AI_LEVELS[j].name).c_str(), a / played);
    }
  std::printf(
      "Round robin on 7x6, %d games a pair (%zu two-move openings, both colours); the "
      "row's score against the column\n\n|  |",
      2 * static_cast<int>(openings.size()), openings.size());
  for (const auto& info : App::AI_LEVELS)
    std::printf(" %s |", std::string(info.name).c_str());
  std::printf(" overall |\n|---|");
  // Runs to n inclusive: one rule for each level's column and one for the overall column.
  for (std::size_t j = 0; j <= n; ++j)
    std::printf("---|");
  std::printf("\n");
  for (std::size_t i = 0; i < n; ++i) {
    std::printf("| %s |", std::string(App::AI_LEVELS[i].name).c_str());
    double total = 0;
    int opponents = 0;
    for (std::size_t j = 0; j < n; ++j) {
      if (i == j) {
        std::printf(" - |");
      } else if (score[i][j] < 0) {
        std::printf(" not played |");
      } else {
        std::printf(" %.0f %% |", 100 * score[i][j]);
        total += score[i][j];
        ++opponents;
      }
    }
    // A level left out by the filter still gets its row, but has no opponents to average over.
    if (opponents == 0)
      std::printf(" - |\n");
    else
      std::printf(" %.0f %% |\n", 100 * total / opponents);
  }
  return 0;
}

int Versus(int width, int height, int win, int games, double seconds, int slice, int slices,
           std::size_t first_opening) {
  // Each slice builds the whole list from the same seed and then picks from it, so separate
  // processes agree on what opening i is. Rows come before columns here, hence height before
  // width.
  const auto openings = Openings(height, width, win, std::max(1, games / 2), 11);
  Times master;
  Times level5;
  double points = 0;
  int played = 0;
  for (std::size_t i = 0; i < openings.size(); ++i) {
    // Both tests use the index in the whole list. Slice 1 of 4 plays openings 1, 5, 9 and so on;
    // with a first opening of 6 it begins at 9.
    if (i < first_opening || static_cast<int>(i % static_cast<std::size_t>(slices)) != slice)
      continue;
    const GameRecord& o = openings[i];
    const double first =
        Play(o, {App::AILevel::Master, seconds, &master}, {App::AILevel::AILevel_5, 5, &level5});
    const double second = 1 - Play(o, {App::AILevel::AILevel_5, 5, &level5},
                                   {App::AILevel::Master, seconds, &master});
    // Points are the Master's: the second game was already turned round when `second` was
    // computed.
    points += first + second;
    played += 2;
    std::fprintf(stderr,
                 "%dx%d: opening %zu (columns %d %d): Master %.1f first, %.1f second; %d games, "
                 "Master %.1f points\n",
                 width, height, i, o.moves[0] + 1, o.moves[1] + 1, first, second, played, points);
  }
  std::printf("| %dx%d win %d | %d | %.1f s | %.1f %% | %.0f / %.0f ms | %.0f / %.0f ms |\n", width,
              height, win, played, seconds, 100 * points / played, 1e3 * master.Median(),
              1e3 * master.Worst(), 1e3 * level5.Median(), 1e3 * level5.Worst());
  return 0;
}

int Variety(int replays) {
  // The person's line is the first replay's own (a level-1 player); later replays play the same
  // columns as long as they can, so only the computer's answers can make them differ.
  std::vector<int32_t> person;
  // The computer's answers for each replay; entry 0 is the line the others are compared with.
  std::vector<std::vector<int32_t>> computer(static_cast<std::size_t>(replays));
  int diverged = 0;
  std::string report;
  for (int r = 0; r < replays; ++r) {
    GameRecord g;
    native::ColumnGame game(6, 7, 4);
    std::size_t turn = 0;
    // At most 20 stones, ten for each side.
    while (game.can_move() && g.moves.size() < 20) {
      int32_t c;
      if (g.moves.size() % 2 == 0) {
        // Falls back to a fresh level-1 move when the recorded line has run out or the column's
        // cell in row 0 is taken, which happens once the computer has answered differently.
        if (r == 0 || turn >= person.size() ||
            game.board[0][static_cast<std::size_t>(person[turn])] != '.') {
          c = Kolumo::ChooseMove(App::AILevel::AILevel_1, g, {}).column;
        } else {
          c = person[turn];
        }
        if (r == 0) person.push_back(c);
        // Advances after a fallback too, so that later columns are still played at the turn they
        // were recorded for.
        ++turn;
      } else {
        PlayOptions o;
        o.vary = true;
        // One seed for the whole replay, different for each replay and the same in every run. The
        // unsigned product may wrap, which is well defined.
        o.seed = 0x1234567ULL + static_cast<uint64_t>(r) * 0x9e3779b97f4a7c15ULL;
        c = Kolumo::ChooseMove(App::AILevel::AILevel_3, g, o).column;
        computer[static_cast<std::size_t>(r)].push_back(c);
      }
      game.drop_piece(c);
      g.moves.push_back(c);
    }
    if (r == 0) continue;
    // The move of the game (from 1) at which this replay's computer first played otherwise.
    int at = 0;
    const auto& a = computer[0];
    const auto& b = computer[static_cast<std::size_t>(r)];
    // Compares only the answers both games have; a game that ends earlier without a difference is
    // reported as "never".
    for (std::size_t i = 0; i < std::min(a.size(), b.size()); ++i)
      if (a[i] != b[i]) {
        // The computer plays the even moves: its answer 0 is move 2, its answer 4 is move 10. Zero
        // therefore stays free to mean no difference.
        at = static_cast<int>(2 * i + 2);
        break;
      }
    if (at > 0 && at <= 10) ++diverged;
    report += " " + (at ? std::to_string(at) : std::string("never"));
  }
  std::printf(
      "Vary on, level 3, %d replays after the first: %d diverge within 10 moves (first "
      "differing move:%s)\n",
      replays - 1, diverged, report.c_str());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  // Gives the argument at `i`, or the fallback when the command line is shorter, so trailing
  // arguments can be left out.
  const auto arg = [&](std::size_t i, const char* fallback) {
    return i < args.size() ? args[i] : std::string(fallback);
  };
  if (args.empty()) {
    std::fprintf(
        stderr,
        "usage: kolumo_strength positions N [SEED [LEVELS [LEAST MOST]]] | robin G [LEVELS] | "
        "versus W H WIN GAMES "
        "SECONDS [K/N [FIRST]] | variety [REPLAYS]\n");
    return 2;
  }
  if (args[0] == "positions")
    return Positions(std::stoi(arg(1, "500")), std::stoull(arg(2, "1")), arg(3, ""),
                     std::stoi(arg(4, "10")), std::stoi(arg(5, "30")));
  if (args[0] == "robin") return Robin(std::stoi(arg(1, "100")), arg(2, ""));
  if (args[0] == "versus") {
    int slice = 0;
    int slices = 1;
    // The range check comes before any game because Versus takes the index modulo `slices`: zero
    // would divide by zero, and a slice outside the range would match no opening. The fallback 0/1
    // plays them all.
    if (std::sscanf(arg(6, "0/1").c_str(), "%d/%d", &slice, &slices) != 2 || slices < 1 ||
        slice < 0 || slice >= slices) {
      std::fprintf(stderr, "kolumo_strength: the slice is K/N with 0 <= K < N\n");
      return 2;
    }
    return Versus(std::stoi(arg(1, "9")), std::stoi(arg(2, "7")), std::stoi(arg(3, "4")),
                  std::stoi(arg(4, "100")), std::stod(arg(5, "5")), slice, slices,
                  std::stoul(arg(7, "0")));
  }
  // The count includes the first game that sets the line, so the default of 11 compares ten
  // replays.
  if (args[0] == "variety") return Variety(std::stoi(arg(1, "11")));
  std::fprintf(stderr, "kolumo_strength: unknown mode %s\n", args[0].c_str());
  return 2;
}
