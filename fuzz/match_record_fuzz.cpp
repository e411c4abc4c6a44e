// fuzz/match_record_fuzz.cpp - any bytes as match_in_progress.json, read as the main menu reads it.
//
// The input is written as the kept match of a real temporary data folder and looked up through
// KeptMatch::Unfinished(), the way the menu does when it opens. Checked after every read:
//   - text the record's reader refuses is never offered: it is moved aside whole to
//     match_in_progress.json.bad with one log line, and nothing is counted;
//   - a record it accepts plays out into a legal match: one board more than moves, every move in
//     an open column of the board before it and none after the end, the turn numbers in order,
//     and the match read back from those boards is the record itself, as is its own file text;
//   - an unfinished match is offered as it is and its file is left alone; a finished one is not
//     offered, its file goes, and exactly that one game is counted in the statistics;
//   - the settings files are never touched;
//   - a file too long to be a kept match is not read: not offered, left for the file store to set
//     aside before anything replaces it.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

#include "core/file_manager.h"
#include "core/file_writer.h"
#include "fuzz/fuzz_check.h"
#include "model/kept_match.h"
#include "model/match_record.h"
#include "model/statistics.h"
#include "platform/services.h"

namespace {

namespace fs = std::filesystem;
using namespace Engine::Scene::Match;

constexpr const char* SETTINGS = R"({"Piece":1,"Opponent":2,"Timer":1,"Time":6,"AITime":0,)"
                                 R"("Rules":0,"boardHeight":6,"boardWidth":7,"winRow":4})";

struct Folder {
  Folder() { std::ofstream(folder.Path() / "match_settings.json") << SETTINGS; }
  platform::TemporaryDataFolder folder;
  platform::ScopedService<platform::DataFolder> guard{folder};
  App::InlineFileWriter writer;
  platform::ScopedService<App::FileWriter> writes{writer};
  platform::RecordingLog log;
  platform::ScopedService<platform::DebugLog> logging{log};
};

std::string Read(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The match the boards hold is a legal one, move by move.
void CheckLegal(const MatchRecord& record, const BoardHistory& history) {
  FUZZ_CHECK(history.history.size() == record.moves.size() + 1, "not one board per move");
  FUZZ_CHECK(history.index == static_cast<int32_t>(record.moves.size()),
             "the view is not on the present");
  for (std::size_t k = 0; k < history.history.size(); ++k) {
    const Board& board = *history.history[k];
    FUZZ_CHECK(board.width == record.width && board.height == record.height,
               "a board of another size");
    FUZZ_CHECK(board.width >= 3 && board.width <= 15 && board.height >= 3 && board.height <= 15,
               "a board the game cannot play");
    FUZZ_CHECK(board.turn == static_cast<int32_t>(k) + 1, "the move numbers are out of order");
    FUZZ_CHECK(board.history.size() == k, "a board holds another number of moves");
    if (k == 0) continue;
    const Board& before = *history.history[k - 1];
    FUZZ_CHECK(!ResultOf(before).Over(), "a move after the end of the game");
    const int32_t column = record.moves[k - 1].column;
    FUZZ_CHECK(column >= 0 && column < before.width, "a move off the board");
    FUZZ_CHECK(before.moves[static_cast<std::size_t>(column)] >= 0, "a move into a full column");
    const BoardCell& placed = board.history.back();
    FUZZ_CHECK(
        placed->column == column && placed->row == before.moves[static_cast<std::size_t>(column)],
        "the piece is not where it falls");
    FUZZ_CHECK(placed->piece == before.piece, "the piece is not the mover's");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Folder folder;
  const fs::path dir = folder.folder.Path();
  const fs::path file = dir / std::string(MATCH_IN_PROGRESS_PATH);
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  for (const char* name : {"match_in_progress.json.bad", "statistics.json", "statistics.json.bad"})
    fs::remove(dir / name);
  {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    FUZZ_CHECK(out.good(), "the fuzz input could not be written as the kept match");
  }
  KeptMatch::Reset();
  StatisticsStore::Reset();
  folder.log.Clear();

  const MatchRecord* offered = KeptMatch::Unfinished();
  if (bytes.size() > App::FileManager::MAX_FILE_BYTES) {
    // Too long to be read: the store says so once and keeps it until something replaces it.
    FUZZ_CHECK(offered == nullptr, "a file too long to read is offered");
    FUZZ_CHECK(fs::exists(file), "a file too long to read is not kept");
    FUZZ_CHECK(folder.log.Lines().size() == 1, "a file too long to read is not said once");
    return 0;
  }
  std::string why;
  const std::optional<MatchRecord> record = MatchRecord::FromJson(bytes, why);
  FUZZ_CHECK(Read(dir / "match_settings.json") == SETTINGS, "the settings file was touched");
  FUZZ_CHECK(!fs::exists(dir / "color_settings.json"), "a theme file was written");

  if (!record) {
    FUZZ_CHECK(!why.empty(), "a refusal gives no reason");
    FUZZ_CHECK(offered == nullptr, "a refused file is offered");
    FUZZ_CHECK(!fs::exists(file), "a refused file is left in place");
    FUZZ_CHECK(Read(dir / "match_in_progress.json.bad") == bytes,
               "the refused file is not kept whole beside");
    FUZZ_CHECK(folder.log.Lines().size() == 1, "a refusal is not said in one log line");
    FUZZ_CHECK(StatisticsStore::Get().Empty(), "a refused file counted a game");
    return 0;
  }

  const std::unique_ptr<BoardHistory> history = record->Replay();
  FUZZ_CHECK(history != nullptr, "an accepted record does not play out");
  CheckLegal(*record, *history);
  FUZZ_CHECK(MatchRecord::Of(*history, record->level, record->score) == *record,
             "the match on the boards is not the record");
  std::string again;
  const std::optional<MatchRecord> reread = MatchRecord::FromJson(record->ToJson(), again);
  FUZZ_CHECK(reread && *reread == *record, "the record's own text reads back differently");

  const GameResult result = ResultOf(history->GetLastBoard());
  FUZZ_CHECK(result == record->Result(), "the record's result is not its boards'");
  if (result.Over()) {
    FUZZ_CHECK(offered == nullptr, "a finished game is offered");
    FUZZ_CHECK(!fs::exists(file), "a finished game's file is left");
    const Statistics& counted = StatisticsStore::Get();
    FUZZ_CHECK(counted.boards.size() == 1 && counted.boards.begin()->second.Games() == 1,
               "a finished game is not counted exactly once");
  } else if (!WorthContinuing(*record)) {
    FUZZ_CHECK(offered == nullptr, "a match with neither a move nor a score is offered");
    FUZZ_CHECK(Read(file) == bytes, "a kept match's file was changed");
  } else {
    FUZZ_CHECK(offered != nullptr && *offered == *record, "an unfinished match is not offered");
    FUZZ_CHECK(Read(file) == bytes, "an offered match's file was changed");
    FUZZ_CHECK(StatisticsStore::Get().Empty(), "an unfinished match counted a game");
    FUZZ_CHECK(folder.log.Lines().empty(), "an offered match was logged");
  }
  return 0;
}
