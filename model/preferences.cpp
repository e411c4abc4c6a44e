/*
 * Turns one on-off choice into JSON text and back, and keeps it in a file. Loading parses the text
 * first and changes the live value only when the whole text is accepted. A text that is refused is
 * reported aside, then the defaults go into memory and into the file.
 */
#include "model/preferences.h"

#include "core/defines.h"
#include "core/file_manager.h"
#include "platform/json.h"
#include "platform/services.h"

namespace Engine::Scene::MatchSetup {

std::string Preferences::ToJson() {
  platform::OrderedJson json;
  json["vary"] = vary.Get();
  return json.dump();
}

bool Preferences::FromJson(std::string_view text, std::string* why) {
  const platform::Json json = platform::Json::parse(text.begin(), text.end(), nullptr, false);
  const auto refuse = [why](const char* reason) {
    if (why) *why = reason;
    return false;
  };
  if (json.is_discarded()) return refuse("it is not valid JSON");
  if (!json.is_object()) return refuse("it is JSON, but not an object");
  bool read_vary = Defaults::vary;
  if (const auto it = json.find("vary"); it != json.end()) {
    if (!it->is_boolean()) return refuse("\"vary\" is not true or false");
    read_vary = it->get<bool>();
  }
  // Assigned last, so a refused text leaves the live value alone. A missing key puts the default
  // here, not the value held before.
  vary = read_vary;
  return true;
}

bool Preferences::Load() {
  const std::string_view path = App::Defines::PREFERENCES_PATH;
  std::string text;
  if (!App::FileManager::LoadFromFile(path, text)) return false;  // the store logs why
  std::string why;
  if (FromJson(text, &why)) return true;
  // Kept aside, not lost: the write of the defaults moves it to NAME.bad first.
  App::FileManager::MarkUnusable(path, why);
  // FromJson left the old value standing, so the reset must come before the save, which writes
  // whatever is in memory.
  Reset();
  Save();
  return false;
}

bool Preferences::Save() {
  const App::FileResult written =
      App::FileManager::WriteToFile(App::Defines::PREFERENCES_PATH, ToJson());
  if (!written)
    platform::LogWarning(std::string("The preferences were not saved to ") +
                         std::string(App::Defines::PREFERENCES_PATH) + ": " + written.why + ".");
  return static_cast<bool>(written);
}

}  // namespace Engine::Scene::MatchSetup
