#include "platform/sdl/script.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace platform::sdl {
namespace {

using Kind = ScriptStep::Kind;

TEST(Script, ParsesEveryActionWithCommentsAndBlankLines) {
  Script script;
  std::string error;
  ASSERT_TRUE(
      ParseScript("# a run\n"
                  "tap MainMenu/Play   # the big button\n"
                  "\n"
                  "   tap-at 120.5 300\n"
                  "wait 0.25\r\n"
                  "key Return\n"
                  "screenshot out/menu.png\n"
                  "quit",
                  "run.txt", script, error))
      << error;
  ASSERT_EQ(script.steps.size(), 6u);
  EXPECT_EQ(script.steps[0].kind, Kind::Tap);
  EXPECT_EQ(script.steps[0].arg, "MainMenu/Play");
  EXPECT_EQ(script.steps[0].line, 2);
  EXPECT_EQ(script.steps[0].text, "tap MainMenu/Play");
  EXPECT_EQ(script.steps[1].kind, Kind::TapAt);
  EXPECT_FLOAT_EQ(script.steps[1].x, 120.5f);
  EXPECT_FLOAT_EQ(script.steps[1].y, 300.0f);
  EXPECT_EQ(script.steps[1].line, 4);
  EXPECT_EQ(script.steps[2].kind, Kind::Wait);
  EXPECT_DOUBLE_EQ(script.steps[2].seconds, 0.25);
  EXPECT_EQ(script.steps[3].kind, Kind::Key);
  EXPECT_EQ(script.steps[3].arg, "Return");
  EXPECT_EQ(script.steps[4].kind, Kind::Screenshot);
  EXPECT_EQ(script.steps[4].arg, "out/menu.png");
  EXPECT_EQ(script.steps[5].kind, Kind::Quit);
  EXPECT_EQ(script.steps[5].line, 8);
}

TEST(Script, MalformedLinesFailNamingTheFileAndLine) {
  struct Case {
    const char* source;
    const char* message_part;
  };
  const Case cases[] = {
      {"quit\njump 3\n", "run.txt:2: unknown action \"jump\""},
      {"tap\n", "run.txt:1: \"tap\" takes one path"},
      {"tap A B\n", "run.txt:1: \"tap\" takes one path"},
      {"tap-at 10\n", "run.txt:1: \"tap-at\" takes two numbers"},
      {"tap-at ten 20\n", "run.txt:1: \"tap-at\" takes two numbers"},
      {"tap-at 10 20px\n", "run.txt:1: \"tap-at\" takes two numbers"},
      {"wait\n", "run.txt:1: \"wait\" takes one number"},
      {"wait -1\n", "run.txt:1: \"wait\" takes one number"},
      {"wait nan\n", "run.txt:1: \"wait\" takes one number"},
      {"key\n", "run.txt:1: \"key\" takes one key name"},
      {"# only a comment\n\nscreenshot shot.bmp\n", "run.txt:3: the screenshot file \"shot.bmp\""},
      {"quit now\n", "run.txt:1: \"quit\" takes nothing"},
  };
  for (const auto& c : cases) {
    Script script;
    std::string error;
    EXPECT_FALSE(ParseScript(c.source, "run.txt", script, error)) << c.source;
    EXPECT_NE(error.find(c.message_part), std::string::npos)
        << "for \"" << c.source << "\" got: " << error;
  }
}

TEST(Script, EmptyScriptHasNoSteps) {
  Script script;
  std::string error;
  EXPECT_TRUE(ParseScript("", "empty.txt", script, error));
  EXPECT_TRUE(script.steps.empty());
}

TEST(Script, LoadingAMissingFileNamesIt) {
  const auto path = std::filesystem::temp_directory_path() / "kolumo_no_such_script.txt";
  std::filesystem::remove(path);
  Script script;
  std::string error;
  EXPECT_FALSE(LoadScript(path.string(), script, error));
  EXPECT_NE(error.find(path.string()), std::string::npos) << error;
}

TEST(Script, LoadingAFileParsesIt) {
  const auto path = std::filesystem::temp_directory_path() / "kolumo_script_test.txt";
  {
    std::ofstream out(path);
    out << "wait 1\nquit\n";
  }
  Script script;
  std::string error;
  ASSERT_TRUE(LoadScript(path.string(), script, error)) << error;
  EXPECT_EQ(script.steps.size(), 2u);
  std::filesystem::remove(path);
}

TEST(Script, WaitsBecomeWholeFramesAtSixtyASecond) {
  EXPECT_EQ(FramesFor(0), 0);
  EXPECT_EQ(FramesFor(1), 60);
  EXPECT_EQ(FramesFor(0.2), 12);
  EXPECT_EQ(FramesFor(0.001), 0);
  EXPECT_EQ(FramesFor(-3), 0);
}

}  // namespace
}  // namespace platform::sdl
