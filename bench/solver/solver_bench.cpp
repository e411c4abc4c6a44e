// kolumo_solver_bench - how long the exact solver takes on the standard board.
//
//   kolumo_solver_bench [--book FILE|none] [--positions N] [--games N] [--table-log2 L]
//                       [--min-stones S]
//
// positions: N fixed 7x6 positions (centre-leaning random play from seed 1, S (0) to 30 stones,
//            none decided at once), each answered by BestMove with the book on a fresh solver.
//            `--book none` measures the solver alone.
// games:     N games of the solver against itself with the book, from the N first two-move
//            openings in a fixed order; each side keeps its solver (and table) for the game,
//            as a player of the game would. Every move is timed.
// Prints the median, the 90th percentile and the worst, and the slowest positions.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "opponent/solver/opening_book.h"
#include "opponent/solver/solver.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Timed {
  double seconds;
  std::string moves;
  uint64_t nodes;
};

void Report(const char* what, std::vector<Timed> times) {
  if (times.empty()) return;
  std::sort(times.begin(), times.end(),
            [](const Timed& a, const Timed& b) { return a.seconds < b.seconds; });
  const auto at = [&](double q) {
    return times[std::min(times.size() - 1, static_cast<std::size_t>(q * times.size()))].seconds;
  };
  std::printf("%s: %zu, median %.1f ms, 90th %.1f ms, worst %.1f ms\n", what, times.size(),
              1e3 * at(0.5), 1e3 * at(0.9), 1e3 * times.back().seconds);
  for (std::size_t i = times.size() > 3 ? times.size() - 3 : 0; i < times.size(); ++i)
    std::printf("  slow: %-24s %.1f ms, %llu nodes\n",
                times[i].moves.empty() ? "(empty)" : times[i].moves.c_str(), 1e3 * times[i].seconds,
                static_cast<unsigned long long>(times[i].nodes));
}

std::string Digits(const std::vector<int>& cols) {
  std::string s;
  for (const int c : cols)
    s += static_cast<char>('1' + c);
  return s;
}

}  // namespace

int main(int argc, char** argv) {
  std::string book_path = KOLUMO_BOOK_PATH;
  int positions = 200;
  int games = 20;
  int table_log2 = 21;
  int min_stones = 0;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string flag = argv[i];
    if (flag == "--book")
      book_path = argv[i + 1];
    else if (flag == "--positions")
      positions = std::atoi(argv[i + 1]);
    else if (flag == "--games")
      games = std::atoi(argv[i + 1]);
    else if (flag == "--table-log2")
      table_log2 = std::atoi(argv[i + 1]);
    else if (flag == "--min-stones")
      min_stones = std::atoi(argv[i + 1]);
  }
  solver::LoadedBook loaded;
  if (book_path != "none") {
    loaded = solver::OpeningBook::Load(book_path);
    if (!loaded.book) {
      std::fprintf(stderr, "%s\n", loaded.error.c_str());
      return 1;
    }
    std::printf("book: depth %d, %zu entries\n", loaded.book->Depth(), loaded.book->Size());
  } else {
    std::printf("no book\n");
  }
  const solver::OpeningBook* book = loaded.book ? &*loaded.book : nullptr;
  solver::Options options;
  options.table_log2 = table_log2;

  // Fixed positions.
  std::vector<Timed> fixed;
  std::mt19937 rng(1);
  while (static_cast<int>(fixed.size()) < positions) {
    const int stones =
        min_stones + static_cast<int>(rng() % static_cast<unsigned>(31 - min_stones));
    solver::Position p = *solver::Position::Empty(7, 6, 4);
    std::vector<int> cols;
    while (p.Moves() < stones && !p.IsOver()) {
      const int c = std::clamp(static_cast<int>(rng() % 4 + rng() % 4), 0, 6);
      if (!p.CanPlay(c)) continue;
      p.Play(c);
      cols.push_back(c);
    }
    if (p.IsOver() || p.CanWinNext()) continue;
    solver::Solver s(options);
    s.SetBook(book);
    const Clock::time_point start = Clock::now();
    const std::optional<int> best = s.BestMove(p);
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    if (!best) return 1;
    fixed.push_back({seconds, Digits(cols), s.Nodes()});
  }
  Report("fixed positions, BestMove", fixed);

  // Full games.
  std::vector<Timed> moves;
  for (int g = 0; g < games; ++g) {
    solver::Position p = *solver::Position::Empty(7, 6, 4);
    std::vector<int> cols = {(g / 7) % 7, g % 7};
    for (const int c : cols)
      p.Play(c);
    solver::Solver sides[2] = {solver::Solver(options), solver::Solver(options)};
    for (solver::Solver& s : sides)
      s.SetBook(book);
    while (!p.IsOver()) {
      solver::Solver& s = sides[p.Moves() % 2];
      const Clock::time_point start = Clock::now();
      const std::optional<int> best = s.BestMove(p);
      const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
      if (!best) return 1;
      moves.push_back({seconds, Digits(cols), s.Nodes()});
      p.Play(*best);
      cols.push_back(*best);
    }
    std::printf("game %s: %s after %d stones\n", Digits(cols).c_str(),
                p.IsWon() ? (p.Moves() % 2 ? "first side won" : "second side won") : "drawn",
                p.Moves());
  }
  Report("moves in full games, BestMove", moves);
  return 0;
}
