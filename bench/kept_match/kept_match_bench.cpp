// What keeping the match in progress costs the main thread, and what the write itself costs.
//
// The match screen keeps its match after every move: it makes the record of the history, writes
// its text and hands it to the file writer (KeptMatch::Keep). That is all the main thread does;
// the atomic write (temporary file, flush, rename, flush of the folder) runs on the writer's own
// thread. Both are timed here, one call at a time, over matches of three lengths, and reported as
// the median, the 99th percentile and the slowest call. The target: at most 2 ms on the main
// thread at the 99th percentile.
//
//   kept_match_bench [--dir FOLDER] [--samples N]
// FOLDER is where the files are written (a fresh folder in it, removed afterwards); the default
// is the system's temporary folder. Use a folder on the disk the game's data folder is on.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "core/file_manager.h"
#include "core/file_writer.h"
#include "model/kept_match.h"
#include "model/match_record.h"
#include "platform/services.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using Engine::Scene::Match::BoardHistory;
using Engine::Scene::Match::KeptMatch;
using Engine::Scene::Match::MatchRecord;
using Engine::Scene::Match::ResultOf;

// The longest game of random legal moves, over a few seeds, stopped before any move that would
// end it: a match as long as such a board's matches get.
std::unique_ptr<BoardHistory> LongMatch(int width, int height, int winRow, std::size_t most) {
  std::unique_ptr<BoardHistory> best;
  for (unsigned seed = 1; seed <= 16; ++seed) {
    MatchRecord start;
    start.width = width;
    start.height = height;
    start.winRow = winRow;
    start.timeLeftMs = {360000, 360000};
    std::unique_ptr<BoardHistory> history = start.Replay();
    std::mt19937 random(seed);
    while (history->history.size() <= most) {
      const auto& last = history->GetLastBoard();
      std::vector<int> open;
      for (int c = 0; c < width; ++c)
        if (last.moves[static_cast<std::size_t>(c)] >= 0) open.push_back(c);
      if (open.empty()) break;
      auto next = last.Kolumo_Put(open[random() % open.size()]);
      if (ResultOf(*next).Over()) break;
      history->history.push_back(std::move(next));
      history->IndexMoveBack();
    }
    if (!best || history->history.size() > best->history.size()) best = std::move(history);
  }
  return best;
}

struct Figures {
  double median_us, p99_us, max_us;
};

Figures Of(std::vector<double> us) {
  std::sort(us.begin(), us.end());
  const auto at = [&](double q) {
    return us[std::min(us.size() - 1,
                       static_cast<std::size_t>(q * static_cast<double>(us.size())))];
  };
  return {at(0.5), at(0.99), us.back()};
}

double Since(Clock::time_point start) {
  return std::chrono::duration<double, std::micro>(Clock::now() - start).count();
}

}  // namespace

int main(int argc, char** argv) {
  fs::path base = fs::temp_directory_path();
  int samples = 2000;
  for (int i = 1; i + 1 < argc; i += 2) {
    if (std::strcmp(argv[i], "--dir") == 0) base = argv[i + 1];
    if (std::strcmp(argv[i], "--samples") == 0) samples = std::max(100, std::atoi(argv[i + 1]));
  }
  const fs::path dir = base / ("kolumo-kept-bench-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  platform::DirectoryDataFolder folder(dir);
  platform::ScopedService<platform::DataFolder> in_folder(folder);
  App::ThreadFileWriter writer;
  App::FileWriter::Install(&writer);

  std::printf("files in %s, %d calls a row\n\n", dir.c_str(), samples);
  std::printf("%-34s %8s  %26s  %26s\n", "match", "bytes", "main thread: median/p99/max",
              "the write: median/p99/max");
  struct Board {
    const char* name;
    int width, height, winRow;
    std::size_t most;
  };
  for (const Board& b : {Board{"7x6, 4 in a row, 12 moves", 7, 6, 4, 12},
                         Board{"7x6, 4 in a row, longest", 7, 6, 4, 42},
                         Board{"15x15, 7 in a row, longest", 15, 15, 7, 225}}) {
    const std::unique_ptr<BoardHistory> history = LongMatch(b.width, b.height, b.winRow, b.most);
    const std::size_t moves = history->history.size() - 1;
    std::vector<double> main_us, write_us;
    std::size_t bytes = 0;
    for (int i = 0; i < samples; ++i) {
      const auto start = Clock::now();
      KeptMatch::Keep(MatchRecord::Of(*history, App::AILevel::AILevel_3, {i, 0, 0}));
      main_us.push_back(Since(start));
      // Spaced as moves are: the writer has done the last text before the next comes.
      writer.Flush();
    }
    const std::string text = MatchRecord::Of(*history, App::AILevel::AILevel_3, {}).ToJson();
    bytes = text.size();
    for (int i = 0; i < std::min(samples, 300); ++i) {
      const auto start = Clock::now();
      App::FileManager::WriteToFileIn(dir, "match_in_progress.json", text);
      write_us.push_back(Since(start));
    }
    const Figures m = Of(main_us), w = Of(write_us);
    char name[64];
    std::snprintf(name, sizeof name, "%s (%zu)", b.name, moves);
    std::printf("%-34s %8zu  %8.1f/%7.1f/%7.1f us  %8.0f/%7.0f/%7.0f us\n", name, bytes,
                m.median_us, m.p99_us, m.max_us, w.median_us, w.p99_us, w.max_us);
  }
  App::FileWriter::Install(nullptr);
  writer.Shutdown();
  fs::remove_all(dir);
  return 0;
}
