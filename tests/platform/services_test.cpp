#include "platform/services.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

// A flag without a value gives an empty string, which differs from nullopt for no flag at all:
// InstallDataDirOverride turns the former into an error. The name must match whole, so
// "--data-directory" does not count.
TEST(DataDirArgument, FindsTheFolderInEitherFormAndTheLastOneWins) {
  struct Case {
    std::vector<const char*> args;
    std::optional<std::string> expected;
  };
  const std::vector<Case> cases = {
      {{"kolumo"}, std::nullopt},
      {{"kolumo", "--data-dir", "/tmp/a"}, "/tmp/a"},
      {{"kolumo", "--data-dir=/tmp/b", "--script", "x"}, "/tmp/b"},
      {{"kolumo", "--data-dir", "/tmp/a", "--data-dir=/tmp/c"}, "/tmp/c"},
      {{"kolumo", "--data-dir"}, ""},
      {{"kolumo", "--data-directory", "/tmp/a"}, std::nullopt},
  };
  for (const Case& c : cases)
    EXPECT_EQ(platform::DataDirArgument(static_cast<int>(c.args.size()), c.args.data()), c.expected)
        << c.args.size() << " arguments";
}

TEST(DataFolder, TheOverrideMakesTheFolderAndInstallsIt) {
  platform::TemporaryDataFolder scratch;
  // Neither "nested" nor "data" exists yet, so the override has to make the parent folder as well.
  const std::filesystem::path target = scratch.Path() / "nested" / "data";
  const std::string arg = "--data-dir=" + target.string();
  const char* argv[] = {"kolumo", arg.c_str()};
  // Kept so that the folder in use can be put back at the end. Without that, later tests would go
  // on using a folder that disappears with scratch.
  platform::DataFolder& before = platform::DataFolder::Current();
  std::string error;
  ASSERT_TRUE(platform::InstallDataDirOverride(2, argv, error)) << error;
  EXPECT_TRUE(std::filesystem::is_directory(target));
  EXPECT_EQ(platform::DataFolder::Current().Path(), target);
  platform::DataFolder::Install(&before);
}

TEST(DataFolder, AnOverrideThatCannotBeMadeSaysWhyAndInstallsNothing) {
  platform::TemporaryDataFolder scratch;
  const std::filesystem::path file = scratch.Path() / "a-file";
  std::ofstream(file) << "x";
  // argv holds only pointers, so the string must be a named variable that lives as long as the
  // array.
  const std::string path = file.string();
  const char* argv[] = {"kolumo", "--data-dir", path.c_str()};
  platform::DataFolder& before = platform::DataFolder::Current();
  std::string error;
  // The path names an existing regular file, so no folder can be made there.
  EXPECT_FALSE(platform::InstallDataDirOverride(3, argv, error));
  EXPECT_NE(error.find(path), std::string::npos);
  // Addresses are compared, which shows that the very same object is still installed and not just
  // one with an equal path.
  EXPECT_EQ(&platform::DataFolder::Current(), &before);

  const char* empty[] = {"kolumo", "--data-dir"};
  EXPECT_FALSE(platform::InstallDataDirOverride(2, empty, error));
  EXPECT_NE(error.find("needs a folder"), std::string::npos);
}

TEST(DataFolder, ATemporaryFolderGoesWithItsContents) {
  // Declared outside the block so that the path can still be checked after the folder object is
  // gone.
  std::filesystem::path path;
  {
    platform::TemporaryDataFolder folder;
    path = folder.Path();
    std::ofstream(path / "theme.json") << "{}";
    EXPECT_TRUE(std::filesystem::exists(path / "theme.json"));
  }
  EXPECT_FALSE(std::filesystem::exists(path));
}

// A temporary folder that cannot be made is reported once instead of being retried for ever:
// under /proc nobody, not even root, can make a folder, and a file is no folder at all.
TEST(DataFolder, ATemporaryFolderThatCannotBeMadeIsReportedNotRetried) {
  platform::TemporaryDataFolder scratch;
  const std::filesystem::path a_file = scratch.Path() / "tmp";
  std::ofstream(a_file) << "a file";
  const char* old = std::getenv("TMPDIR");
  // The value is copied because setenv may invalidate the pointer from getenv. After this, old
  // only tells whether the variable was set.
  const std::string saved = old ? old : "";
  for (const std::string& tmpdir : {std::string("/proc"), a_file.string()}) {
    SCOPED_TRACE(tmpdir);
    ::setenv("TMPDIR", tmpdir.c_str(), 1);
    platform::RecordingLog log;
    {
      // The guard must be in place before the folder is constructed, since the constructor does
      // the reporting. An empty Path() marks the failure.
      platform::ScopedService<platform::DebugLog> guard(log);
      platform::TemporaryDataFolder folder;
      EXPECT_TRUE(folder.Path().empty());
    }
    EXPECT_EQ(log.Count("Cannot make a temporary data folder"), 1);
  }
  // An unset variable is removed again instead of being set to an empty string, which is a
  // different state.
  if (old)
    ::setenv("TMPDIR", saved.c_str(), 1);
  else
    ::unsetenv("TMPDIR");
  // The file that stood in for the folder is still there, so neither the failed attempt nor the
  // destructor removed it.
  EXPECT_TRUE(std::filesystem::is_regular_file(a_file));
}

TEST(Ads, TheStandInInitializesOnceAndCompletesEveryCall) {
  platform::AdsStandIn ads;
  platform::RecordingLog log;
  platform::ScopedService<platform::DebugLog> guard(log);
  int done = 0;
  ads.Initialize([&] { ++done; });
  ads.Initialize([&] { ++done; });
  EXPECT_TRUE(ads.Initialized());
  EXPECT_EQ(ads.Calls(), 2);
  // Both callbacks have already run when Initialize returns, although the second call does not log
  // a new initialization.
  EXPECT_EQ(done, 2);
  EXPECT_EQ(log.Count("initialized"), 1);
}

TEST(Ads, TheRecordingDoubleKeepsCompletionsUntilTheTestRunsThem) {
  platform::RecordingAds ads;
  platform::ScopedService<platform::AdsSdk> guard(ads);
  int done = 0;
  platform::AdsSdk::Current().Initialize([&] { ++done; });
  EXPECT_EQ(ads.Calls(), 1);
  EXPECT_EQ(done, 0);
  // Complete() runs the held callbacks and returns how many there were.
  EXPECT_EQ(ads.Complete(), 1);
  EXPECT_EQ(done, 1);
}

TEST(Browser, WithoutABackendTheAddressIsLoggedAndReportedAsNotOpened) {
  platform::RecordingLog log;
  platform::ScopedService<platform::DebugLog> guard(log);
  // The log is the only trace of the address here, so it has to be installed before this call.
  EXPECT_FALSE(platform::Browser::Current().OpenUrl("https://example.org/"));
  EXPECT_TRUE(log.Contains("https://example.org/"));

  platform::RecordingBrowser browser;
  platform::ScopedService<platform::Browser> installed(browser);
  EXPECT_TRUE(platform::Browser::Current().OpenUrl("https://example.org/a"));
  EXPECT_EQ(browser.Urls(), (std::vector<std::string>{"https://example.org/a"}));
}

TEST(Screen, TheWindowScreenReportsWhatTheBackendToldItAndAFakeOverridesIt) {
  // Instance() is shared by the whole process, so the size reported here stays until the next
  // Report().
  platform::WindowScreen::Instance().Report({800, 600});
  EXPECT_EQ(platform::Screen::Current().Size(), (platform::PixelSize{800, 600}));
  platform::FakeScreen fake({1000, 1000});
  {
    platform::ScopedService<platform::Screen> guard(fake);
    EXPECT_EQ(platform::Screen::Current().Width(), 1000);
  }
  // The guard has ended, so Current() is the window's screen again, with the 800 it was told
  // before.
  EXPECT_EQ(platform::Screen::Current().Width(), 800);
  EXPECT_EQ(platform::Screen::Current().PixelsPerPoint(), 1) << "a plain display";
  platform::WindowScreen::Instance().Report({1600, 1200}, 2);
  EXPECT_EQ(platform::Screen::Current().PixelsPerPoint(), 2) << "a dense one";
  platform::WindowScreen::Instance().Report({800, 600}, 0);
  EXPECT_EQ(platform::Screen::Current().PixelsPerPoint(), 1) << "nonsense is taken as plain";
  // Leaves a known size, with the default scale, for tests that run later in the same process.
  platform::WindowScreen::Instance().Report({1080, 1920});
}

}  // namespace
