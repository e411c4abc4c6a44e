#include "model/match_setup_serialize.h"

#include <array>
#include <cstdint>
#include <limits>
#include <optional>

#include "model/match_settings.h"
#include "platform/json.h"
#include "platform/services.h"

namespace Engine::Scene::MatchSetup {

namespace {

using Settings = MatchSetupSettings;

// The whole number a member holds, if it is one that fits 32 bits. The JSON library would
// narrow 9.7 to 9 and 4294967297 to 1 if asked, so the type and the range are checked first.
std::optional<int64_t> WholeNumber(const platform::Json& value) {
  if (value.is_number_unsigned()) {
    const auto n = value.get<std::uint64_t>();
    if (n > static_cast<std::uint64_t>(std::numeric_limits<int32_t>::max())) return std::nullopt;
    return static_cast<int64_t>(n);
  }
  if (value.is_number_integer()) {
    const auto n = value.get<std::int64_t>();
    if (n < std::numeric_limits<int32_t>::min() || n > std::numeric_limits<int32_t>::max())
      return std::nullopt;
    return n;
  }
  return std::nullopt;
}

// A member's value as the log shows it: its JSON, cut short when long.
std::string Shown(const platform::Json& value) {
  std::string text = value.dump(-1, ' ', false, platform::Json::error_handler_t::replace);
  if (text.size() > 40) text = text.substr(0, 37) + "...";
  return text;
}

// Takes the member `key` into `field` when it holds a value the setting has; a value refused is
// logged in one line (key, value, why) and leaves the field as it was.
template <class E>
void Take(const platform::Json& object, const char* key, bool (*valid)(int64_t), const char* values,
          E& field) {
  const auto found = object.find(key);
  if (found == object.end()) return;
  const std::optional<int64_t> n = WholeNumber(*found);
  const char* why = !n ? "not a whole number of 32 bits" : !valid(*n) ? values : nullptr;
  if (!why) {
    field = static_cast<E>(*n);
    return;
  }
  platform::LogWarning(std::string(App::Defines::MATCH_SETTINGS_PATH) + ": \"" + key + "\" is " +
                       Shown(*found) + ", " + why + "; it stays " +
                       std::to_string(App::ToInt(field)) + ".");
}

bool Between(int64_t value, int64_t low, int64_t high) {
  return value >= low && value <= high;
}

}  // namespace

bool IsValidPiece(int64_t value) {
  return Between(value, 1, 3);
}
bool IsValidOpponent(int64_t value) {
  return Between(value, 1, 2);
}
bool IsValidTimer(int64_t value) {
  return Between(value, 1, 2);
}
bool IsValidBoardSide(int64_t value) {
  // The file may hold no board the search refuses.
  return Between(value, App::Defines::BOARD_SIZE_MIN, App::Defines::BOARD_SIZE_MAX);
}
bool IsValidWinRow(int64_t value) {
  return Between(value, 3, 7);
}

bool IsValidTime(int64_t value) {
  // Game minutes 1-15, 20, 24, 25, 30 and a million; turn seconds 5 to 80 in steps of ten.
  static constexpr std::array<int64_t, 25> LENGTHS{1,  2,  3,  4,  5,  6,  7,      8,  9,
                                                   10, 11, 12, 13, 14, 15, 20,     24, 25,
                                                   30, 40, 50, 60, 70, 80, 1000000};
  for (int64_t length : LENGTHS)
    if (value == length) return true;
  return false;
}

MatchSetupSerialize MatchSetupSerialize::FromSettings() {
  MatchSetupSerialize record;
  record.Piece = Settings::Piece;
  record.Opponent = Settings::Opponent;
  record.Timer = Settings::Timer;
  record.Time = Settings::Time;
  record.boardHeight = Settings::boardHeight;
  record.boardWidth = Settings::boardWidth;
  record.winRow = Settings::winRow;
  return record;
}

void MatchSetupSerialize::ToSettings() const {
  Settings::Piece = Piece;
  Settings::Opponent = Opponent;
  Settings::Timer = Timer;
  Settings::Time = Time;
  Settings::boardHeight = boardHeight;
  Settings::boardWidth = boardWidth;
  // A stored length longer than the board's sides could only end in a draw.
  Settings::winRow = WinRowThatFits(winRow, boardWidth, boardHeight);
}

std::string MatchSetupSerialize::ToJson() const {
  platform::OrderedJson json;
  json["Piece"] = App::ToInt(Piece);
  json["Opponent"] = App::ToInt(Opponent);
  json["Timer"] = App::ToInt(Timer);
  json["Time"] = App::ToInt(Time);
  json["AITime"] = App::ToInt(AITime);
  json["Rules"] = App::ToInt(Rules);
  json["boardHeight"] = App::ToInt(boardHeight);
  json["boardWidth"] = App::ToInt(boardWidth);
  json["winRow"] = App::ToInt(winRow);
  return json.dump();
}

bool MatchSetupSerialize::FromJson(std::string_view text, std::string* why) {
  const platform::Json json = platform::Json::parse(text.begin(), text.end(), nullptr, false);
  if (json.is_discarded() || !json.is_object()) {
    if (why) *why = json.is_discarded() ? "it is not valid JSON" : "it is JSON, but not an object";
    return false;
  }
  Take(json, "Piece", IsValidPiece, "not a piece (1 to 3)", Piece);
  Take(json, "Opponent", IsValidOpponent, "not an opponent (1 or 2)", Opponent);
  Take(json, "Timer", IsValidTimer, "not a kind of clock (1 or 2)", Timer);
  Take(json, "Time", IsValidTime, "not a length any clock has", Time);
  Take(
      json, "AITime", +[](int64_t n) { return Between(n, 0, 10); }, "not a level (0 to 10)",
      AITime);
  Take(
      json, "Rules", +[](int64_t n) { return Between(n, 0, 2); }, "not a rule (0 to 2)", Rules);
  Take(json, "boardHeight", IsValidBoardSide, "not a board side (3 to 15)", boardHeight);
  Take(json, "boardWidth", IsValidBoardSide, "not a board side (3 to 15)", boardWidth);
  Take(json, "winRow", IsValidWinRow, "not a win length (3 to 7)", winRow);
  return true;
}

}  // namespace Engine::Scene::MatchSetup
