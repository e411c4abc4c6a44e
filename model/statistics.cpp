/*
 * Counts finished games in two sets of tallies, one keyed by opponent and one by board, and keeps
 * them in a JSON file. A counted game first makes sure the file for the current data folder has
 * been read, then goes into both sets in memory, and the whole record is written out again.
 * Reading is strict: one unknown name, missing count or inconsistent tally refuses the whole text.
 * The key builders and key checks must therefore agree, or a file written here could not be read
 * back.
 */
#include "model/statistics.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <limits>

#include "core/file_manager.h"
#include "core/file_writer.h"
#include "model/match_setup_serialize.h"
#include "platform/json.h"

namespace Engine::Scene::Match {

namespace {

// The order must match the pointers in Fields: reading and writing pair the two by index, so
// swapping entries in one alone would store counts under the wrong names.
constexpr const char* KEYS[6] = {"won", "drawn", "lost", "lostOnTime", "streak", "bestStreak"};

int64_t* Fields(Tally& t, std::size_t i) {
  int64_t* fields[6] = {&t.won, &t.drawn, &t.lost, &t.lostOnTime, &t.streak, &t.bestStreak};
  return fields[i];
}

// Stops at MAX_COUNT instead of passing it, because Valid refuses a larger count and the saved
// file would then be rejected on the next read.
void Bump(int64_t& count) {
  count = std::min(count + 1, Tally::MAX_COUNT);
}

// The whole number in `text` from its start to `end`, when it is all digits.
std::optional<int32_t> Number(std::string_view text) {
  int32_t n = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), n);
  // The end pointer check refuses trailing characters, as in "7a". A minus sign and leading zeros
  // are refused too, so "07" cannot become a second spelling of 7 and split one board over two
  // keys.
  if (error != std::errc() || end != text.data() + text.size() || text.empty() ||
      text.front() == '-' || (text.size() > 1 && text.front() == '0'))
    return std::nullopt;
  return n;
}

// Fills `into` entry by entry, so after a refusal it may hold part of the tallies; the caller
// drops the whole record then.
bool ReadTallies(const platform::Json& json, const char* key, bool (*valid)(std::string_view),
                 std::map<std::string, Tally>& into, std::string& why) {
  const auto found = json.find(key);
  if (found == json.end() || !found->is_object()) {
    why = std::string("\"") + key + "\" is missing or not an object";
    return false;
  }
  for (const auto& [name, value] : found->items()) {
    if (!valid(name)) {
      why = "\"" + name + "\" is no opponent or board the game plays";
      return false;
    }
    if (!value.is_object()) {
      why = "the tally of \"" + name + "\" is not an object";
      return false;
    }
    Tally tally;
    for (std::size_t i = 0; i < 6; ++i) {
      const auto n = value.find(KEYS[i]);
      // A large unsigned number is refused before the conversion to signed 64 bits could wrap it.
      // Negative numbers pass here and are caught by Valid below.
      if (n == value.end() || !(n->is_number_integer() || n->is_number_unsigned()) ||
          (n->is_number_unsigned() &&
           n->get<std::uint64_t>() > static_cast<std::uint64_t>(Tally::MAX_COUNT))) {
        why = "the tally of \"" + name + "\" has no count \"" + KEYS[i] + "\"";
        return false;
      }
      *Fields(tally, i) = n->get<int64_t>();
    }
    if (!tally.Valid()) {
      why = "the tally of \"" + name + "\" does not add up";
      return false;
    }
    into[name] = tally;
  }
  return true;
}

platform::OrderedJson WriteTallies(const std::map<std::string, Tally>& tallies) {
  // Made an object explicitly: with no tallies yet, a default value would be written as null,
  // which ReadTallies refuses, while this writes {}.
  platform::OrderedJson json = platform::OrderedJson::object();
  for (const auto& [name, tally] : tallies) {
    platform::OrderedJson t;
    // Fields hands out pointers for writing, so it needs a tally that is not const.
    Tally copy = tally;
    for (std::size_t i = 0; i < 6; ++i)
      t[KEYS[i]] = *Fields(copy, i);
    json[name] = std::move(t);
  }
  return json;
}

// The process's copy, and the folder it belongs to.
struct Cache {
  // Compared on each Get, so a change of data folder makes the tallies be read again from the new
  // place.
  std::filesystem::path folder;
  bool loaded = false;
  Statistics statistics;
};

Cache& TheCache() {
  static Cache cache;
  return cache;
}

void Save(const Statistics& statistics) {
  App::FileWriter::WriteFile(STATISTICS_PATH, statistics.ToJson());
}

}  // namespace

// ---- Tally ------------------------------------------------------------------------------------

void Tally::Add(const CountedGame& game) {
  // The streak grows before the best is compared with it. From a streak of 2 and a best of 2, a
  // win gives 3 and 3; a loss after that gives 0 and leaves the best at 3. A draw ends the streak
  // as well.
  switch (game.result) {
    case CountedGame::For::Won:
      Bump(won);
      Bump(streak);
      bestStreak = std::max(bestStreak, streak);
      break;
    case CountedGame::For::Drawn:
      Bump(drawn);
      streak = 0;
      break;
    case CountedGame::For::Lost:
      Bump(lost);
      if (game.onTime) Bump(lostOnTime);
      streak = 0;
      break;
  }
}

bool Tally::Valid() const {
  for (int64_t n : {won, drawn, lost, lostOnTime, streak, bestStreak})
    if (n < 0 || n > MAX_COUNT) return false;
  // Relations that Add keeps by itself, so a file that breaks them was not produced by counting.
  // For example, 3 losses on time out of 2 losses is refused.
  return lostOnTime <= lost && streak <= bestStreak && bestStreak <= won;
}

// ---- Statistics -------------------------------------------------------------------------------

std::string Statistics::OpponentKey(App::Opponent opponent, App::AILevel level) {
  // Every name returned here must also be in IsOpponentKey's list. An empty result means the
  // opponent has no tally of its own.
  if (opponent == App::Opponent::Human) return "person";
  if (opponent != App::Opponent::AI) return {};
  if (level == App::AILevel::Beginner) return "beginner";
  if (level == App::AILevel::Master) return "master";
  const int32_t n = App::ToInt(level);
  if (1 <= n && n <= 5) return "level" + std::to_string(n);
  return {};
}

// A board 7 wide and 6 high with a win length of 4 gives "7x6/4".
std::string Statistics::BoardKey(int32_t width, int32_t height, int32_t winRow) {
  return std::to_string(width) + "x" + std::to_string(height) + "/" + std::to_string(winRow);
}

bool Statistics::IsOpponentKey(std::string_view key) {
  for (const char* known :
       {"person", "beginner", "level1", "level2", "level3", "level4", "level5", "master"})
    if (key == known) return true;
  return false;
}

bool Statistics::IsBoardKey(std::string_view key) {
  const std::size_t x = key.find('x');
  const std::size_t slash = key.find('/');
  // In "7x6/4" the x is at 1 and the slash at 3, so the parts are "7", "6" and "4". With the slash
  // before the x, the length of the middle part would wrap around.
  if (x == std::string_view::npos || slash == std::string_view::npos || slash < x) return false;
  const auto width = Number(key.substr(0, x));
  const auto height = Number(key.substr(x + 1, slash - x - 1));
  const auto line = Number(key.substr(slash + 1));
  return width && height && line && MatchSetup::IsValidBoardSide(*width) &&
         MatchSetup::IsValidBoardSide(*height) && MatchSetup::IsValidWinRow(*line);
}

void Statistics::Count(const CountedGame& game) {
  const std::string opponent = OpponentKey(game.opponent, game.level);
  // An opponent without a key is left out here, yet the game still counts for its board.
  if (!opponent.empty()) opponents[opponent].Add(game);
  boards[BoardKey(game.width, game.height, game.winRow)].Add(game);
}

std::string Statistics::ToJson() const {
  platform::OrderedJson json;
  json["version"] = VERSION;
  json["opponents"] = WriteTallies(opponents);
  json["boards"] = WriteTallies(boards);
  return json.dump();
}

std::optional<Statistics> Statistics::FromJson(std::string_view text, std::string& why) {
  // Some editors put this UTF-8 byte order mark in front of the text; it goes first so that a file
  // holding nothing else is reported as empty.
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  const platform::Json json = platform::Json::parse(text.begin(), text.end(), nullptr, false);
  if (json.is_discarded() || !json.is_object()) {
    why = text.empty() ? "it is empty" : "it is not a JSON object";
    return std::nullopt;
  }
  const auto version = json.find("version");
  if (version == json.end() || !version->is_number_integer() ||
      version->get<int64_t>() != VERSION) {
    why = "it is not of version " + std::to_string(VERSION);
    return std::nullopt;
  }
  // Filled locally and returned only when both sets are good, so the caller never gets half a
  // record.
  Statistics s;
  if (!ReadTallies(json, "opponents", &IsOpponentKey, s.opponents, why)) return std::nullopt;
  if (!ReadTallies(json, "boards", &IsBoardKey, s.boards, why)) return std::nullopt;
  return s;
}

// ---- The process's copy -----------------------------------------------------------------------

const Statistics& StatisticsStore::Get() {
  Cache& cache = TheCache();
  const std::filesystem::path folder = App::FileManager::GetDataFolder();
  if (cache.loaded && cache.folder == folder) return cache.statistics;
  // Marked as loaded before the read, so a missing or unusable file is not tried again on every
  // call. The old folder's counts are dropped here.
  cache = Cache{folder, true, {}};
  std::string text;
  const App::FileResult read = App::FileManager::LoadFromFile(STATISTICS_PATH, text);
  // Missing: the first start. Not a file or unreadable: the store has said so, and keeps it
  // from being replaced unread; counting goes on in memory.
  if (read.status != App::FileResult::Status::Done) return cache.statistics;
  std::string why;
  if (std::optional<Statistics> parsed = Statistics::FromJson(text, why)) {
    cache.statistics = std::move(*parsed);
  } else {
    // Never overwritten unread: counting starts again beside the old file.
    App::FileManager::MoveAside(STATISTICS_PATH, why);
  }
  return cache.statistics;
}

void StatisticsStore::Count(const CountedGame& game) {
  // Called for its effect: without it, the first game after a start would be added to empty
  // tallies and saved over the stored ones.
  Get();
  Cache& cache = TheCache();
  cache.statistics.Count(game);
  Save(cache.statistics);
}

void StatisticsStore::Clear() {
  // Loads first even though the counts are about to go, so that an unusable file is moved aside
  // before the empty record is written, and the cache belongs to the current folder.
  Get();
  Cache& cache = TheCache();
  cache.statistics = {};
  Save(cache.statistics);
}

// Forgets only the copy in memory and leaves the file alone; the next Get reads it again.
void StatisticsStore::Reset() {
  TheCache() = Cache{};
}

}  // namespace Engine::Scene::Match
