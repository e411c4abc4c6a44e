#include "model/kept_match.h"

#include <filesystem>
#include <string>
#include <utility>

#include "core/file_manager.h"
#include "core/file_writer.h"
#include "model/match_settings.h"

namespace Engine::Scene::Match {

namespace {

// What the process knows of the data folder's kept match.
struct Cache {
  std::filesystem::path folder;
  bool loaded = false;
  std::optional<MatchRecord> record;  // the match last kept, finished or not
  std::optional<MatchRecord> resume;  // handed from Continue to the match screen
};

Cache& TheCache() {
  static Cache cache;
  return cache;
}

// Reads the file of `folder` once: a record it can use, a finished game counted, or nothing.
void Load(Cache& cache, const std::filesystem::path& folder) {
  cache.folder = folder;
  cache.loaded = true;
  cache.record.reset();
  std::string text;
  const App::FileResult loaded = App::FileManager::LoadFromFile(MATCH_IN_PROGRESS_PATH, text);
  // Missing: nothing kept. Not a file or unreadable: the store has said so and leaves it be.
  if (loaded.status != App::FileResult::Status::Done) return;
  std::string why;
  std::optional<MatchRecord> read = MatchRecord::FromJson(text, why);
  if (!read) {
    App::FileManager::MoveAside(MATCH_IN_PROGRESS_PATH, why);
    return;
  }
  const GameResult result = read->Result();
  if (result.Over()) {
    // The players never moved on from it in the run that played it: they have now.
    StatisticsStore::Count(CountedGameOf(*read, result));
    App::FileWriter::RemoveFile(MATCH_IN_PROGRESS_PATH);
    return;
  }
  cache.record = std::move(read);
}

Cache& Current() {
  Cache& cache = TheCache();
  const std::filesystem::path folder = App::FileManager::GetDataFolder();
  if (!cache.loaded || cache.folder != folder) {
    auto resume = std::move(cache.resume);
    Load(cache, folder);
    cache.resume = std::move(resume);
  }
  return cache;
}

}  // namespace

bool WorthContinuing(const MatchRecord& record) {
  return !record.moves.empty() || !(record.score == SittingScore{});
}

const MatchRecord* KeptMatch::Unfinished() {
  const Cache& cache = Current();
  if (!cache.record || !WorthContinuing(*cache.record) || cache.record->Result().Over())
    return nullptr;
  return &*cache.record;
}

void KeptMatch::Keep(const MatchRecord& record) {
  Cache& cache = Current();
  cache.record = record;
  App::FileWriter::WriteFile(MATCH_IN_PROGRESS_PATH, record.ToJson());
}

void KeptMatch::Forget() {
  Cache& cache = Current();
  cache.record.reset();
  App::FileWriter::RemoveFile(MATCH_IN_PROGRESS_PATH);
}

bool KeptMatch::Flush() {
  return App::FileWriter::Current().Flush();
}

void KeptMatch::Resume(const MatchRecord& record) {
  using Settings = MatchSetup::MatchSetupSettings;
  Settings::Piece = record.piece;
  Settings::Opponent = record.opponent;
  Settings::Timer = record.timer;
  Settings::Time = record.time;
  Settings::AILevel = record.level;
  Settings::boardHeight = static_cast<App::BoardHeight>(record.height);
  Settings::boardWidth = static_cast<App::BoardWidth>(record.width);
  Settings::winRow = static_cast<App::WinRow>(record.winRow);
  Current().resume = record;
}

std::optional<MatchRecord> KeptMatch::TakeResume() {
  return std::exchange(TheCache().resume, std::nullopt);
}

void KeptMatch::Reset() {
  TheCache() = Cache{};
}

CountedGame CountedGameOf(const MatchRecord& record, const GameResult& result) {
  CountedGame game;
  game.opponent = record.opponent;
  game.level = record.level;
  game.width = record.width;
  game.height = record.height;
  game.winRow = record.winRow;
  game.onTime = result.end == GameResult::End::Time;
  const int32_t winner = WinnerOf(result);
  game.result = winner == 0   ? CountedGame::For::Won
                : winner == 1 ? CountedGame::For::Lost
                              : CountedGame::For::Drawn;
  return game;
}

}  // namespace Engine::Scene::Match
