#include "core/file_manager.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/services.h"

namespace {

namespace fs = std::filesystem;
using App::FileManager;

std::string ReadRaw(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteRaw(const fs::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

// A fresh data folder per test, installed as the platform's data folder and removed afterwards.
class FileStore : public ::testing::Test {
 protected:
  std::size_t EntriesInFolder() const {
    return static_cast<std::size_t>(std::distance(fs::directory_iterator(folder), {}));
  }

  platform::TemporaryDataFolder temporary;
  platform::ScopedService<platform::DataFolder> installed{temporary};
  const fs::path folder = temporary.Path();
};

TEST_F(FileStore, FollowsWhicheverDataFolderIsInstalled) {
  EXPECT_EQ(FileManager::GetDataFolder(), folder);
  ASSERT_TRUE(FileManager::WriteToFile("color_settings.json", "first"));
  {
    platform::TemporaryDataFolder other;
    platform::ScopedService<platform::DataFolder> guard(other);
    EXPECT_EQ(FileManager::GetDataFolder(), other.Path());
    std::string text = "x";
    EXPECT_FALSE(FileManager::LoadFromFile("color_settings.json", text))
        << "the other folder has no file yet";
    ASSERT_TRUE(FileManager::WriteToFile("color_settings.json", "second"));
    EXPECT_EQ(ReadRaw(other.Path() / "color_settings.json"), "second");
  }
  std::string text;
  ASSERT_TRUE(FileManager::LoadFromFile("color_settings.json", text));
  EXPECT_EQ(text, "first") << "back in the first folder once the other one is gone";
}

TEST_F(FileStore, SettingTheFolderInstallsItForThePlatformToo) {
  platform::DataFolder& before = platform::DataFolder::Current();
  const fs::path sub = folder / "sub";
  fs::create_directory(sub);
  FileManager::SetDataFolder(sub);
  EXPECT_EQ(platform::DataFolder::Current().Path(), sub);
  EXPECT_TRUE(FileManager::WriteToFile("a.json", "x"));
  EXPECT_TRUE(fs::exists(sub / "a.json"));
  platform::DataFolder::Install(&before);
}

TEST_F(FileStore, LoadingAMissingFileGivesFalseAndEmptyText) {
  std::string text = "left over";
  EXPECT_FALSE(FileManager::LoadFromFile("match_settings.json", text));
  EXPECT_EQ(text, "");
}

TEST_F(FileStore, WhatIsWrittenIsReadBackExactly) {
  const std::string cases[] = {
      R"({"Piece":1,"Opponent":2,"Timer":1,"Time":6,"AITime":0,"Rules":0,"boardHeight":6,"boardWidth":7,"winRow":4})",
      "two\nlines\r\nand a tab\t inside",
      "UTF-8: Grüße, ünïcödé ✓",
      "",
  };
  for (const std::string& written : cases) {
    ASSERT_TRUE(FileManager::WriteToFile("color_settings.json", written));
    std::string read = "stale";
    ASSERT_TRUE(FileManager::LoadFromFile("color_settings.json", read));
    EXPECT_EQ(read, written);
    EXPECT_EQ(ReadRaw(folder / "color_settings.json"), written) << "no byte-order mark is written";
  }
  EXPECT_EQ(EntriesInFolder(), 1u) << "no temporary file is left behind";
}

TEST_F(FileStore, EmptyTextMakesAnEmptyFile) {
  ASSERT_TRUE(FileManager::WriteToFile("empty.json", ""));
  EXPECT_TRUE(fs::exists(folder / "empty.json"));
  EXPECT_EQ(fs::file_size(folder / "empty.json"), 0u);
  std::string text = "x";
  EXPECT_TRUE(FileManager::LoadFromFile("empty.json", text));
  EXPECT_EQ(text, "");
}

TEST_F(FileStore, ALeadingByteOrderMarkIsNotPartOfTheText) {
  WriteRaw(folder / "bom.json", "\xEF\xBB\xBF{\"boardWidth\":9}");
  std::string text;
  ASSERT_TRUE(FileManager::LoadFromFile("bom.json", text));
  EXPECT_EQ(text, "{\"boardWidth\":9}");
}

TEST_F(FileStore, NamesOutsideTheDataFolderAreRefused) {
  for (const char* name : {"", ".", "..", "../escape.json", "sub/file.json", "/etc/passwd"}) {
    std::string text = "x";
    EXPECT_FALSE(FileManager::WriteToFile(name, "x")) << name;
    EXPECT_FALSE(FileManager::LoadFromFile(name, text)) << name;
    EXPECT_EQ(text, "");
  }
  EXPECT_FALSE(fs::exists(folder.parent_path() / "escape.json"));
}

TEST_F(FileStore, WithoutADataFolderEverythingFails) {
  platform::DirectoryDataFolder none{fs::path()};
  platform::ScopedService<platform::DataFolder> guard(none);
  std::string text;
  EXPECT_FALSE(FileManager::WriteToFile("a.json", "x"));
  EXPECT_FALSE(FileManager::LoadFromFile("a.json", text));
}

TEST_F(FileStore, AMissingFolderOrADirectoryInPlaceOfTheFileFails) {
  {
    platform::DirectoryDataFolder missing(folder / "not-there");
    platform::ScopedService<platform::DataFolder> guard(missing);
    EXPECT_FALSE(FileManager::WriteToFile("a.json", "x"));
  }
  fs::create_directory(folder / "a.json");
  std::string text = "x";
  EXPECT_FALSE(FileManager::LoadFromFile("a.json", text));
  EXPECT_EQ(text, "");
  EXPECT_FALSE(FileManager::WriteToFile("a.json", "x"));
}

// Makes a folder unwritable, even for root (where permission bits do not bind): the immutable
// attribute on file systems that have it. Undone on destruction.
class ReadOnlyFolder {
 public:
  explicit ReadOnlyFolder(const fs::path& folder) : folder_(folder) {
    ::chmod(folder_.c_str(), 0555);
    if (Writable()) SetImmutable(true);
  }
  ~ReadOnlyFolder() {
    if (immutable_) SetImmutable(false);
    ::chmod(folder_.c_str(), 0755);
  }
  bool Writable() const {
    const fs::path probe = folder_ / "probe";
    const int fd = ::open(probe.c_str(), O_CREAT | O_WRONLY, 0644);
    if (fd < 0) return false;
    ::close(fd);
    ::unlink(probe.c_str());
    return true;
  }

 private:
  void SetImmutable(bool on) {
    const int fd = ::open(folder_.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd < 0) return;
    int flags = 0;
    if (::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0) {
      flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
      if (::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0) immutable_ = on;
    }
    ::close(fd);
  }

  fs::path folder_;
  bool immutable_ = false;
};

TEST_F(FileStore, AnUnwritableFolderGivesFalseAndKeepsTheOldFile) {
  ASSERT_TRUE(FileManager::WriteToFile("match_settings.json", "old"));
  {
    ReadOnlyFolder read_only(folder);
    if (read_only.Writable()) GTEST_SKIP() << "cannot make a folder read-only here";
    EXPECT_FALSE(FileManager::WriteToFile("match_settings.json", "new"));
  }
  std::string text;
  ASSERT_TRUE(FileManager::LoadFromFile("match_settings.json", text));
  EXPECT_EQ(text, "old");
  EXPECT_EQ(EntriesInFolder(), 1u);
}

// Limits the size of any file this process writes, as a nearly full disk would; restored after.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    ::getrlimit(RLIMIT_FSIZE, &saved_);
    previous_handler_ = std::signal(SIGXFSZ, SIG_IGN);  // fail with EFBIG instead of dying
    rlimit limit = saved_;
    limit.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &saved_);
    std::signal(SIGXFSZ, previous_handler_);
  }

 private:
  rlimit saved_{};
  void (*previous_handler_)(int) = nullptr;
};

TEST_F(FileStore, AWriteThatFailsMidwayLeavesTheOldFile) {
  const std::string old_text(100, 'o');
  ASSERT_TRUE(FileManager::WriteToFile("color_settings.json", old_text));

  bool written = true;
  {
    FileSizeLimit limit(4096);
    written = FileManager::WriteToFile("color_settings.json", std::string(64 * 1024, 'n'));
  }
  EXPECT_FALSE(written);
  EXPECT_EQ(ReadRaw(folder / "color_settings.json"), old_text);
  EXPECT_EQ(EntriesInFolder(), 1u) << "the partial temporary file is removed";
}

// A file its reader cannot use becomes NAME.bad, replacing an older one, with one log line that
// says why; nothing else in the folder moves.
TEST_F(FileStore, AFileMovedAsideReplacesAnOlderOneAndIsLogged) {
  platform::RecordingLog log;
  platform::ScopedService<platform::DebugLog> logging(log);
  WriteRaw(folder / "statistics.json", "{broken");
  WriteRaw(folder / "statistics.json.bad", "older");
  WriteRaw(folder / "match_settings.json", "settings");
  ASSERT_TRUE(FileManager::MoveAside("statistics.json", "it is not valid JSON"));
  EXPECT_FALSE(fs::exists(folder / "statistics.json"));
  EXPECT_EQ(ReadRaw(folder / "statistics.json.bad"), "{broken");
  EXPECT_EQ(ReadRaw(folder / "match_settings.json"), "settings");
  ASSERT_EQ(log.Lines().size(), 1u);
  EXPECT_NE(log.Lines()[0].text.find("statistics.json"), std::string::npos);
  EXPECT_NE(log.Lines()[0].text.find("it is not valid JSON"), std::string::npos);
  EXPECT_NE(log.Lines()[0].text.find("statistics.json.bad"), std::string::npos);

  // Nothing to move: false, said once, nothing made.
  log.Clear();
  EXPECT_FALSE(FileManager::MoveAside("statistics.json", "it is empty"));
  EXPECT_EQ(log.Lines().size(), 1u);
  EXPECT_EQ(ReadRaw(folder / "statistics.json.bad"), "{broken");
  EXPECT_FALSE(FileManager::MoveAside("../statistics.json", "a name outside the folder"));
}

TEST_F(FileStore, RemovingAFileThatIsNotThereIsNoFailure) {
  ASSERT_TRUE(FileManager::WriteToFile("match_in_progress.json", "x"));
  EXPECT_TRUE(FileManager::RemoveFile("match_in_progress.json"));
  EXPECT_FALSE(fs::exists(folder / "match_in_progress.json"));
  EXPECT_TRUE(FileManager::RemoveFile("match_in_progress.json"));
  EXPECT_FALSE(FileManager::RemoveFile("a/b.json"));
}

}  // namespace
