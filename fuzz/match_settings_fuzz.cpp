// fuzz/match_settings_fuzz.cpp - any bytes as match_settings.json, read by the setup screen.
//
// The input is written as the settings file of a real temporary data folder and read by
// MatchSetupMain::Load(), the way the setup screen reads it when it starts. Checked after every
// read:
//   - text that is not a JSON object leaves all nine settings exactly as they were;
//   - otherwise each stored setting is either as it was or the whole number the text holds under
//     its key, and always a value its enumeration has; the level and the rules never change;
//   - the win length fits the board (at most its longer side): where neither the old length nor
//     the file's fits, it is the longest that does;
//   - what is then written back reads in again to the same settings (the writer and the reader
//     agree on every state a file can lead to).
// Each input starts from one of two states (the defaults, or every setting changed), so that a
// reader that falls back to defaults instead of keeping what was there is caught.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>

#include "core/defines.h"
#include "core/file_manager.h"
#include "fuzz/fuzz_check.h"
#include "model/match_setup_serialize.h"
#include "platform/json.h"
#include "platform/services.h"
#include "screens/setup/match_setup_main.h"

namespace {

using namespace App;
using Engine::Scene::MatchSetup::MatchSetupMain;
using Engine::Scene::MatchSetup::MatchSetupSerialize;
namespace Setup = Engine::Scene::MatchSetup;

struct State {
  int32_t values[9];
  friend bool operator==(const State&, const State&) = default;
};

constexpr const char* KEYS[7] = {"Piece",       "Opponent",   "Timer", "Time",
                                 "boardHeight", "boardWidth", "winRow"};
bool (*const VALID[7])(int64_t) = {
    Setup::IsValidPiece,     Setup::IsValidOpponent,  Setup::IsValidTimer, Setup::IsValidTime,
    Setup::IsValidBoardSide, Setup::IsValidBoardSide, Setup::IsValidWinRow};

State Current() {
  using S = MatchSetupMain;
  return {{ToInt(S::Piece.Get()), ToInt(S::Opponent.Get()), ToInt(S::Timer.Get()),
           ToInt(S::Time.Get()), ToInt(S::boardHeight.Get()), ToInt(S::boardWidth.Get()),
           ToInt(S::winRow.Get()), ToInt(S::AILevel.Get()), ToInt(S::Rules.Get())}};
}

void Set(const State& s) {
  using S = MatchSetupMain;
  S::Piece = static_cast<Piece>(s.values[0]);
  S::Opponent = static_cast<Opponent>(s.values[1]);
  S::Timer = static_cast<Timer>(s.values[2]);
  S::Time = static_cast<Time>(s.values[3]);
  S::boardHeight = static_cast<BoardHeight>(s.values[4]);
  S::boardWidth = static_cast<BoardWidth>(s.values[5]);
  S::winRow = static_cast<WinRow>(s.values[6]);
  S::AILevel = static_cast<AILevel>(s.values[7]);
  S::Rules = static_cast<Rules>(s.values[8]);
}

constexpr State DEFAULTS{{1, 2, 1, 6, 6, 7, 4, 3, 0}};
constexpr State CHANGED{{2, 1, 2, 40, 11, 13, 6, 5, 2}};

// The whole number a member holds, as the file's reader may take it.
std::optional<int64_t> Whole(const platform::Json& value) {
  if (value.is_number_unsigned()) {
    const auto n = value.get<uint64_t>();
    if (n > INT32_MAX) return std::nullopt;
    return static_cast<int64_t>(n);
  }
  if (value.is_number_integer()) return value.get<int64_t>();
  return std::nullopt;
}

class QuietLog final : public platform::DebugLog {
 public:
  void Write(platform::LogLevel, std::string_view) override {}
};

struct Folder {
  platform::TemporaryDataFolder folder;
  platform::ScopedService<platform::DataFolder> guard{folder};
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Folder folder;
  // The reader logs each value it refuses; a million inputs need no million lines.
  static QuietLog log;
  static platform::ScopedService<platform::DebugLog> quiet{log};
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  {
    std::ofstream out(folder.folder.Path() / Defines::MATCH_SETTINGS_PATH,
                      std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    FUZZ_CHECK(out.good(), "the fuzz input could not be written as the settings file");
  }

  const State before = size % 2 ? CHANGED : DEFAULTS;
  Set(before);
  MatchSetupMain::Load();
  const State after = Current();

  std::string_view text = bytes;
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  const platform::Json json = platform::Json::parse(text.begin(), text.end(), nullptr, false);
  if (json.is_discarded() || !json.is_object()) {
    FUZZ_CHECK(after == before, "a file that is not a JSON object changed the settings");
    return 0;
  }

  FUZZ_CHECK(after.values[7] == before.values[7], "reading the file changed the computer's level");
  FUZZ_CHECK(after.values[8] == before.values[8], "reading the file changed the rules");
  const int32_t longest = std::clamp(std::max(after.values[4], after.values[5]), 3, 7);
  FUZZ_CHECK(after.values[6] <= longest, "the win length does not fit the board");
  for (int i = 0; i < 7; ++i) {
    FUZZ_CHECK(VALID[i](after.values[i]), "a setting holds a value its enumeration does not have");
    if (after.values[i] == before.values[i]) continue;
    if (i == 6 && after.values[6] == longest) {
      // Lowered to fit the board: the length it would otherwise hold is longer.
      const auto found = json.find(KEYS[6]);
      const std::optional<int64_t> n = found != json.end() ? Whole(*found) : std::nullopt;
      const int64_t wanted = n && VALID[6](*n) ? *n : before.values[6];
      FUZZ_CHECK(wanted >= longest, "the win length was lowered although it fits the board");
      continue;
    }
    const auto found = json.find(KEYS[i]);
    FUZZ_CHECK(found != json.end(), "a setting changed although the file does not name it");
    const std::optional<int64_t> n = Whole(*found);
    FUZZ_CHECK(n && *n == after.values[i], "a setting changed to a number the file does not hold");
  }

  // What would be saved now reads back to the same settings.
  const std::string saved = MatchSetupSerialize::FromSettings().ToJson();
  MatchSetupSerialize reread;
  FUZZ_CHECK(reread.FromJson(saved), "the written settings are not a JSON object");
  reread.ToSettings();
  FUZZ_CHECK(Current() == after, "the written settings read back differently");
  return 0;
}
