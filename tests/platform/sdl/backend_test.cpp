/*
 * Checks how command-line words turn into an Options struct, and what is said when they cannot.
 * The tests pass bare option lists to a helper that puts a program name in front and calls
 * ParseOptions, which fills the options or gives an error text along with a false result. The help
 * text from Usage is compared with a list of options kept here, so an option that is added or
 * renamed needs its entry changed too.
 */
#include "platform/sdl/backend.h"

#include <gtest/gtest.h>

#include <vector>

namespace platform::sdl {
namespace {

bool Parse(std::vector<const char*> args, Options& options, std::string& error) {
  // The first argument stands for the program name, as in main. The list is taken by value, so
  // this insert leaves the caller's list alone. No null pointer follows the last argument, so the
  // parser has to stop at the count.
  args.insert(args.begin(), "kolumo");
  return ParseOptions(static_cast<int>(args.size()), args.data(), options, error);
}

TEST(CommandLine, ReadsEveryOptionInBothForms) {
  Options options;
  std::string error;
  ASSERT_TRUE(Parse({"--script", "run.txt", "--data-dir=/tmp/k", "--scene", "Demo", "--size",
                     "960x540", "--offscreen", "--software"},
                    options, error))
      << error;
  EXPECT_EQ(options.script, "run.txt");
  EXPECT_EQ(options.data_dir, "/tmp/k");
  EXPECT_EQ(options.scene, "Demo");
  EXPECT_EQ(options.width, 960);
  EXPECT_EQ(options.height, 540);
  EXPECT_TRUE(options.offscreen);
  EXPECT_TRUE(options.software);
  EXPECT_FALSE(options.help);
  EXPECT_FALSE(options.verbose);
  ASSERT_TRUE(Parse({"--verbose"}, options, error)) << error;
  EXPECT_TRUE(options.verbose);
}

TEST(CommandLine, DefaultsToAPortraitWindowWithADisplay) {
  Options options;
  std::string error;
  ASSERT_TRUE(Parse({}, options, error));
  EXPECT_EQ(options.width, 540);
  EXPECT_EQ(options.height, 960);
  EXPECT_FALSE(options.offscreen);
  EXPECT_TRUE(options.script.empty());
}

TEST(CommandLine, BadOptionsAreRefusedWithAReason) {
  struct Case {
    std::vector<const char*> args;
    const char* message_part;
  };
  // A size can be refused for its value as well as its form: 10x10 is well formed yet gets the
  // same message as 540 and 540x960px. The last case parses as a known option but fails because
  // offscreen was given without a script.
  const Case cases[] = {
      {{"--script"}, "\"--script\" needs a value after it"},
      {{"--data-dir="}, "\"--data-dir\" needs a value that is not empty"},
      {{"--size", "540"}, "\"--size\" takes WIDTHxHEIGHT"},
      {{"--size", "10x10"}, "\"--size\" takes WIDTHxHEIGHT"},
      {{"--size=540x960px"}, "\"--size\" takes WIDTHxHEIGHT"},
      {{"--offscreen=yes"}, "unknown option \"--offscreen=yes\""},
      {{"play"}, "unknown option \"play\""},
      {{"--offscreen"}, "it is for playing a script: --offscreen --script FILE"},
  };
  for (const auto& c : cases) {
    Options options;
    std::string error;
    EXPECT_FALSE(Parse(c.args, options, error)) << c.args[0];
    EXPECT_NE(error.find(c.message_part), std::string::npos) << c.args[0] << ": " << error;
  }
}

TEST(CommandLine, HelpAndVersionAreOptionsNotErrors) {
  Options options;
  std::string error;
  ASSERT_TRUE(Parse({"--version"}, options, error)) << error;
  EXPECT_TRUE(options.version);
  ASSERT_TRUE(Parse({"--help"}, options, error));
  EXPECT_TRUE(options.help);
  EXPECT_NE(Usage("kolumo").find("--script FILE"), std::string::npos);
}

// Every option the parser takes is in the help, the help itself included.
TEST(CommandLine, TheHelpListsEveryOption) {
  const std::string usage = Usage("kolumo");
  for (const char* option : {"--script FILE", "--data-dir DIR", "--scene NAME", "--size WxH",
                             "--offscreen", "--software", "--verbose", "--version", "--help"}) {
    // An option has to appear twice, for example as "[--size WxH]" in the synopsis and at the
    // start of a line indented by two spaces in the list.
    EXPECT_NE(usage.find(std::string("[") + option + "]"), std::string::npos) << option;
    EXPECT_NE(usage.find(std::string("\n  ") + option), std::string::npos) << option;
  }
  Options options;
  std::string error;
  ASSERT_TRUE(Parse({"-h"}, options, error));
  EXPECT_TRUE(options.help);
}

}  // namespace
}  // namespace platform::sdl
