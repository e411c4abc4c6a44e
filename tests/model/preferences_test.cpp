// preferences.json: read, written whole, and a file the game cannot use kept aside as .bad.
#include "model/preferences.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/services.h"
#include "tests/common/fixture.h"

namespace {

using Engine::Scene::MatchSetup::Preferences;

class PreferencesFile : public kolumo_test::KolumoTest {
 protected:
  std::filesystem::path File() const { return DataFolder() / "preferences.json"; }
  // The temporary stream closes at the end of the statement, so the text is on disk before a test
  // calls Load. Binary mode keeps the bytes as given.
  void Write(const std::string& text) { std::ofstream(File(), std::ios::binary) << text; }
  // Gives an empty string when the file cannot be opened, so a missing file shows up as a failed
  // comparison.
  static std::string Read(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
};

TEST_F(PreferencesFile, VaryIsOffUntilChosenAndTheChoiceIsWrittenAndReadBack) {
  EXPECT_FALSE(Preferences::Load()) << "no file at first";
  EXPECT_FALSE(Preferences::vary);
  Preferences::vary = true;
  ASSERT_TRUE(Preferences::Save());
  EXPECT_EQ(Read(File()), "{\"vary\":true}");
  // Without this, the check after Load could pass on the value still in memory instead of the one
  // read from the file.
  Preferences::Reset();
  EXPECT_TRUE(Preferences::Load());
  EXPECT_TRUE(Preferences::vary);
}

TEST_F(PreferencesFile, UnusableFileIsIgnoredWithALineAndMovedAside) {
  struct Case {
    const char* text;
    const char* why;
  };
  const std::vector<Case> cases{
      {"{\"vary\":tru", "it is not valid JSON"},
      {"[true]", "it is JSON, but not an object"},
      {"{\"vary\":\"yes\"}", "\"vary\" is not true or false"},
  };
  for (const Case& c : cases) {
    platform::RecordingLog log;
    platform::ScopedService<platform::DebugLog> guard(log);
    // Clears away the copy kept by the case before, so the comparison below sees this case's file.
    std::filesystem::remove(DataFolder() / "preferences.json.bad");
    Write(c.text);
    // Starts from the opposite of the default, so the false expected below shows that a failed
    // Load resets the value.
    Preferences::vary = true;
    EXPECT_FALSE(Preferences::Load()) << c.text;
    EXPECT_FALSE(Preferences::vary) << "the default stands: " << c.text;
    EXPECT_EQ(Read(DataFolder() / "preferences.json.bad"), c.text);
    // After the move a usable file with the defaults stands in the old place, so the next Load has
    // something to read.
    EXPECT_EQ(Read(File()), "{\"vary\":false}");
    bool said = false;
    for (const std::string& line : log.Texts())
      said = said || line.find(c.why) != std::string::npos;
    EXPECT_TRUE(said) << c.why;
  }
}

TEST_F(PreferencesFile, MissingKeyKeepsItsDefaultAndUnknownKeysAreIgnored) {
  Write("{\"later\":3}");
  Preferences::vary = true;
  // A file without the key is still usable: Load succeeds and puts the default in place of the
  // true set above.
  EXPECT_TRUE(Preferences::Load());
  EXPECT_FALSE(Preferences::vary);
}

}  // namespace
