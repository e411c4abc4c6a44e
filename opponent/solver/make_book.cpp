// kolumo_make_book - writes the opening book of one board shape from the solver's own results.
//
//   kolumo_make_book --depth D --out FILE [--width 7] [--height 6] [--win 4] [--threads 8]
//                    [--table-log2 27] [--progress FILE]
//
// Every position with D stones that nobody has won yet is solved on the worker threads, which
// share one transposition table of 2^L slots (8 bytes each: 27 is 1 GB); the shallower ones
// follow from their children by negamax, so only the deepest level costs time. A deep book takes
// hours: with --progress, every solved position is appended to FILE as it is found, and a run
// started again with the same file solves only what is not in it yet.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "opponent/solver/opening_book.h"
#include "opponent/solver/solver.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Args {
  int width = 7;
  int height = 6;
  int win = 4;
  int depth = -1;
  int threads = 8;
  int table_log2 = 27;
  std::string out;
  std::string progress;
};

bool ParseArgs(int argc, char** argv, Args& a) {
  for (int i = 1; i < argc; ++i) {
    const std::string flag = argv[i];
    if (i + 1 >= argc) return false;
    const std::string value = argv[++i];
    if (flag == "--out" || flag == "--progress") {
      (flag == "--out" ? a.out : a.progress) = value;
      continue;
    }
    const int n = std::atoi(value.c_str());
    if (flag == "--width")
      a.width = n;
    else if (flag == "--height")
      a.height = n;
    else if (flag == "--win")
      a.win = n;
    else if (flag == "--depth")
      a.depth = n;
    else if (flag == "--threads")
      a.threads = n;
    else if (flag == "--table-log2")
      a.table_log2 = n;
    else
      return false;
  }
  return a.depth >= 0 && !a.out.empty() && a.threads > 0 &&
         solver::Position::Fits(a.width, a.height, a.win) && a.depth <= a.width * a.height;
}

double Since(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

}  // namespace

int main(int argc, char** argv) {
  Args args;
  if (!ParseArgs(argc, argv, args)) {
    std::fprintf(stderr,
                 "usage: kolumo_make_book --depth D --out FILE [--width W] [--height H] "
                 "[--win K] [--threads N] [--table-log2 L] [--progress FILE]\n");
    return 2;
  }
  const Clock::time_point start = Clock::now();

  // Every level, a position and its mirror once.
  using Level = std::unordered_map<uint64_t, solver::Position>;
  std::vector<Level> levels(static_cast<std::size_t>(args.depth) + 1);
  const solver::Position empty = *solver::Position::Empty(args.width, args.height, args.win);
  levels[0].emplace(empty.CanonicalKey(), empty);
  for (int d = 0; d < args.depth; ++d) {
    for (const auto& [key, p] : levels[d]) {
      for (int c = 0; c < p.Width(); ++c) {
        if (!p.CanPlay(c)) continue;
        solver::Position child = p;
        child.Play(c);
        if (!child.IsOver()) levels[d + 1].emplace(child.CanonicalKey(), child);
      }
    }
    std::fprintf(stderr, "depth %d: %zu positions\n", d + 1, levels[d + 1].size());
  }

  // The deepest level by the solver, in the order of a walk of the game tree so that the
  // threads work on neighbouring positions together and find much of each other's work in the
  // table they share.
  std::vector<std::pair<uint64_t, solver::Position>> deepest;
  {
    std::unordered_map<uint64_t, bool> seen;
    std::vector<solver::Position> stack{empty};
    while (!stack.empty()) {
      const solver::Position p = stack.back();
      stack.pop_back();
      if (p.Moves() == args.depth) {
        if (seen.emplace(p.CanonicalKey(), true).second) deepest.emplace_back(p.CanonicalKey(), p);
        continue;
      }
      for (int c = p.Width() - 1; c >= 0; --c) {
        if (!p.CanPlay(c)) continue;
        solver::Position child = p;
        child.Play(c);
        if (!child.IsOver() && levels[child.Moves()].count(child.CanonicalKey()) &&
            (child.Moves() == args.depth || seen.emplace(child.CanonicalKey(), true).second))
          stack.push_back(child);
      }
    }
  }
  // Lines "key score" of an earlier run. A run stopped mid-line leaves a last line without its
  // newline; that line is dropped, and the file is written again without it before appending.
  std::unordered_map<uint64_t, int> earlier;
  if (!args.progress.empty()) {
    if (FILE* f = std::fopen(args.progress.c_str(), "r")) {
      char line[64];
      while (std::fgets(line, sizeof line, f) != nullptr) {
        unsigned long long key = 0;
        int score = 0;
        int used = 0;
        if (std::sscanf(line, "%llu %d\n%n", &key, &score, &used) == 2 && line[used] == '\0' &&
            used > 0 && line[used - 1] == '\n')
          earlier.emplace(key, score);
      }
      std::fclose(f);
    }
    const std::string kept = args.progress + ".tmp";
    FILE* f = std::fopen(kept.c_str(), "w");
    for (const auto& [key, score] : earlier)
      if (f != nullptr) std::fprintf(f, "%llu %d\n", static_cast<unsigned long long>(key), score);
    if (f == nullptr || std::fclose(f) != 0 ||
        std::rename(kept.c_str(), args.progress.c_str()) != 0) {
      std::fprintf(stderr, "cannot write %s\n", args.progress.c_str());
      return 1;
    }
    std::fprintf(stderr, "%zu positions already solved in %s\n", earlier.size(),
                 args.progress.c_str());
  }
  std::vector<int> deepest_scores(deepest.size());
  std::vector<std::size_t> todo;
  for (std::size_t i = 0; i < deepest.size(); ++i) {
    const auto found = earlier.find(deepest[i].first);
    if (found == earlier.end())
      todo.push_back(i);
    else
      deepest_scores[i] = found->second;
  }
  FILE* progress = args.progress.empty() ? nullptr : std::fopen(args.progress.c_str(), "a");
  if (!args.progress.empty() && progress == nullptr) {
    std::fprintf(stderr, "cannot append to %s\n", args.progress.c_str());
    return 1;
  }
  std::atomic<std::size_t> next{0};
  std::atomic<std::size_t> done{0};
  std::mutex print;
  const auto table = std::make_shared<solver::TranspositionTable>(args.table_log2);
  std::vector<std::thread> workers;
  for (int t = 0; t < args.threads; ++t) {
    workers.emplace_back([&] {
      solver::Solver s(solver::Options{}, table);
      for (std::size_t k; (k = next.fetch_add(1)) < todo.size();) {
        const std::size_t i = todo[k];
        deepest_scores[i] = *s.Solve(deepest[i].second);
        const std::size_t n = done.fetch_add(1) + 1;
        const std::lock_guard<std::mutex> lock(print);
        if (progress != nullptr) {
          std::fprintf(progress, "%llu %d\n", static_cast<unsigned long long>(deepest[i].first),
                       deepest_scores[i]);
          std::fflush(progress);
        }
        if (n % 200 == 0 || n == todo.size())
          std::fprintf(stderr, "solved %zu of %zu at depth %d, %.0f s\n", n, todo.size(),
                       args.depth, Since(start));
      }
    });
  }
  for (std::thread& w : workers)
    w.join();
  if (progress != nullptr) std::fclose(progress);

  // The shallower levels by negamax over their children.
  std::vector<std::unordered_map<uint64_t, int>> scores(levels.size());
  for (std::size_t i = 0; i < deepest.size(); ++i)
    scores.back().emplace(deepest[i].first, deepest_scores[i]);
  for (int d = args.depth - 1; d >= 0; --d) {
    for (const auto& [key, p] : levels[d]) {
      int best = -p.Cells();
      if (p.CanWinNext()) {
        best = (p.Cells() + 1 - p.Moves()) / 2;
      } else {
        for (int c = 0; c < p.Width(); ++c) {
          if (!p.CanPlay(c)) continue;
          solver::Position child = p;
          child.Play(c);
          const int score = child.IsOver() ? 0 : -scores[d + 1].at(child.CanonicalKey());
          best = std::max(best, score);
        }
      }
      scores[d].emplace(key, best);
    }
  }

  std::vector<solver::OpeningBook::Entry> entries;
  for (const auto& level : scores)
    for (const auto& [key, score] : level)
      entries.push_back({key, score});
  const std::vector<uint8_t> bytes = solver::OpeningBook::Serialize(
      args.width, args.height, args.win, args.depth, std::move(entries));
  std::ofstream out(args.out, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  out.close();
  if (!out) {
    std::fprintf(stderr, "cannot write %s\n", args.out.c_str());
    return 1;
  }
  std::fprintf(stderr, "wrote %s: %zu bytes, score of the empty board %d, %.0f s\n",
               args.out.c_str(), bytes.size(), scores[0].begin()->second, Since(start));
  return 0;
}
