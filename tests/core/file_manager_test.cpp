/*
 * Checks how FileManager reads, writes, sets aside and removes named files in the installed data
 * folder, and what it does when something other than a regular file has the name. The FileStore
 * fixture installs a fresh temporary folder, and WhatIsThere adds a recording log so that warnings
 * can be counted. Small guard classes change permissions, the user or the file size limit for one
 * block and undo that in their destructors, so the extent of each scope matters. What ends up on
 * disk is mostly checked with raw reads that go around FileManager.
 */
#include "core/file_manager.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/services.h"

namespace {

namespace fs = std::filesystem;
using App::FileManager;

// Reads the bytes without FileManager, so its handling of byte-order marks cannot hide what is on
// disk. A file that cannot be opened also gives an empty string, so an empty result does not prove
// that the file exists.
std::string ReadRaw(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Writes in place, with no temporary file and no rename, so an existing file stays the same file.
// The stream is a temporary object that closes at the end of the statement, which makes the bytes
// visible to the next line.
void WriteRaw(const fs::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

// A fresh data folder per test, installed as the platform's data folder and removed afterwards.
class FileStore : public ::testing::Test {
 protected:
  // The empty braces become the end iterator. Hidden names are counted but "." and ".." are not,
  // so a forgotten temporary file raises the number.
  std::size_t EntriesInFolder() const {
    return static_cast<std::size_t>(std::distance(fs::directory_iterator(folder), {}));
  }

  // The order of these three members matters: the other two are built from this one, so it must
  // come first. Members are destroyed in reverse, so the guard ends before the folder object goes.
  platform::TemporaryDataFolder temporary;
  platform::ScopedService<platform::DataFolder> installed{temporary};
  const fs::path folder = temporary.Path();
};

TEST_F(FileStore, FollowsWhicheverDataFolderIsInstalled) {
  EXPECT_EQ(FileManager::GetDataFolder(), folder);
  ASSERT_TRUE(FileManager::WriteToFile("color_settings.json", "first"));
  {
    // Declared before its guard, so the guard ends first and this folder is no longer installed
    // when it goes.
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
  // Remembered because SetDataFolder replaces the installed folder with one of its own and hands
  // back no guard to undo it.
  platform::DataFolder& before = platform::DataFolder::Current();
  const fs::path sub = folder / "sub";
  fs::create_directory(sub);
  FileManager::SetDataFolder(sub);
  EXPECT_EQ(platform::DataFolder::Current().Path(), sub);
  EXPECT_TRUE(FileManager::WriteToFile("a.json", "x"));
  EXPECT_TRUE(fs::exists(sub / "a.json"));
  // Puts the fixture's folder back by hand, before the fixture's own guard is destroyed.
  platform::DataFolder::Install(&before);
}

TEST_F(FileStore, LoadingAMissingFileGivesFalseAndEmptyText) {
  // Starts with text in it, so the check proves that a failed load clears the string and does not
  // just leave it alone.
  std::string text = "left over";
  EXPECT_FALSE(FileManager::LoadFromFile("match_settings.json", text));
  EXPECT_EQ(text, "");
}

TEST_F(FileStore, WhatIsWrittenIsReadBackExactly) {
  // The cases cover one line of JSON, both kinds of line ending, characters of several bytes and
  // no text at all. Any newline translation would show in the second one.
  const std::string cases[] = {
      R"({"Piece":1,"Opponent":2,"Timer":1,"Time":6,"AITime":0,"Rules":0,"boardHeight":6,"boardWidth":7,"winRow":4})",
      "two\nlines\r\nand a tab\t inside",
      "UTF-8: Grüße, ünïcödé ✓",
      "",
  };
  for (const std::string& written : cases) {
    // Each round overwrites the same name, which is why one entry is left after four writes.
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
  // A missing file leaves the text empty too; only the result tells the two apart, true here and
  // false there.
  EXPECT_TRUE(FileManager::LoadFromFile("empty.json", text));
  EXPECT_EQ(text, "");
}

TEST_F(FileStore, ALeadingByteOrderMarkIsNotPartOfTheText) {
  // The last escape ends at the brace because that is not a hexadecimal digit. The file thus holds
  // 3 bytes of mark and 16 of text, and the load must give back just the 16.
  WriteRaw(folder / "bom.json", "\xEF\xBB\xBF{\"boardWidth\":9}");
  std::string text;
  ASSERT_TRUE(FileManager::LoadFromFile("bom.json", text));
  EXPECT_EQ(text, "{\"boardWidth\":9}");
}

TEST_F(FileStore, NamesOutsideTheDataFolderAreRefused) {
  // Each name is empty, stands for a folder or contains a separator. The absolute one matters
  // because joining a folder with an absolute path drops the folder: folder / "/etc/passwd" is
  // simply /etc/passwd.
  for (const char* name : {"", ".", "..", "../escape.json", "sub/file.json", "/etc/passwd"}) {
    std::string text = "x";
    EXPECT_FALSE(FileManager::WriteToFile(name, "x")) << name;
    EXPECT_FALSE(FileManager::LoadFromFile(name, text)) << name;
    EXPECT_EQ(text, "");
  }
  EXPECT_FALSE(fs::exists(folder.parent_path() / "escape.json"));
}

TEST_F(FileStore, WithoutADataFolderEverythingFails) {
  // An empty path stands for having no data folder. It has to be noticed, because an empty path
  // joined with "a.json" is a relative name, and the file would land in the working directory.
  platform::DirectoryDataFolder none{fs::path()};
  platform::ScopedService<platform::DataFolder> guard(none);
  std::string text;
  EXPECT_FALSE(FileManager::WriteToFile("a.json", "x"));
  EXPECT_FALSE(FileManager::LoadFromFile("a.json", text));
}

TEST_F(FileStore, AMissingFolderOrADirectoryInPlaceOfTheFileFails) {
  {
    // The folder is named but never made: a write must fail here and not create it.
    platform::DirectoryDataFolder missing(folder / "not-there");
    platform::ScopedService<platform::DataFolder> guard(missing);
    EXPECT_FALSE(FileManager::WriteToFile("a.json", "x"));
  }
  // From here on the name belongs to a directory, so the load has no text to give and the write
  // must not take its place.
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
    // The probe decides whether the permission bits were enough. They are not for root, and only
    // then is the immutable attribute tried.
    if (Writable()) SetImmutable(true);
  }
  ~ReadOnlyFolder() {
    // The attribute has to go before the mode is restored, since an immutable folder refuses chmod
    // as well. While it is set, nothing in the folder can be deleted, so the temporary folder
    // could not be cleaned up.
    if (immutable_) SetImmutable(false);
    ::chmod(folder_.c_str(), 0755);
  }
  // Finds out by creating a file and deleting it again. Looking at the mode would not do, because
  // the mode shows neither root's rights nor the immutable attribute.
  bool Writable() const {
    const fs::path probe = folder_ / "probe";
    const int fd = ::open(probe.c_str(), O_CREAT | O_WRONLY, 0644);
    if (fd < 0) return false;
    ::close(fd);
    ::unlink(probe.c_str());
    return true;
  }

 private:
  // Reads the present flags, changes one bit and writes them back, so other attributes of the
  // folder survive. The member immutable_ follows only a change the kernel accepted: on a file
  // system without the attribute it stays false and the destructor has nothing to clear.
  void SetImmutable(bool on) {
    const int fd = ::open(folder_.c_str(), O_RDONLY | O_DIRECTORY);
    // Failure is not reported from here; callers learn of it by asking Writable().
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
    // The constructor cannot say whether it worked, so the test asks. The skip returns from the
    // test body, which still runs the destructor and restores the folder.
    if (read_only.Writable()) GTEST_SKIP() << "cannot make a folder read-only here";
    EXPECT_FALSE(FileManager::WriteToFile("match_settings.json", "new"));
  }
  std::string text;
  ASSERT_TRUE(FileManager::LoadFromFile("match_settings.json", text));
  EXPECT_EQ(text, "old");
  // Just the old file: neither a temporary file of the failed write nor the probe is left.
  EXPECT_EQ(EntriesInFolder(), 1u);
}

// Limits the size of any file this process writes, as a nearly full disk would; restored after.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    ::getrlimit(RLIMIT_FSIZE, &saved_);
    previous_handler_ = std::signal(SIGXFSZ, SIG_IGN);  // fail with EFBIG instead of dying
    rlimit limit = saved_;
    // Only the soft limit is lowered. The hard limit stays, so the destructor can raise the soft
    // one again without special rights.
    limit.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &saved_);
    // Comes after the limit is lifted: with the default action back while the limit still held, an
    // oversized write would end the process.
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
    // The text is 65536 bytes and the limit 4096, so the write can begin but not finish. The
    // result is kept in a variable and checked after this block, because test output sent to a
    // file falls under the same limit.
    FileSizeLimit limit(4096);
    written = static_cast<bool>(
        FileManager::WriteToFile("color_settings.json", std::string(64 * 1024, 'n')));
  }
  EXPECT_FALSE(written);
  EXPECT_EQ(ReadRaw(folder / "color_settings.json"), old_text);
  EXPECT_EQ(EntriesInFolder(), 1u) << "the partial temporary file is removed";
}


// ---- What is at a name: files the game could not use are kept ----------------------------------

namespace kept {

using Status = App::FileResult::Status;

// Runs a block as an ordinary user when the tests run as root, for whom no permission bit binds:
// the folder is opened to everyone meanwhile. Does nothing for anyone else.
class AsOrdinaryUser {
 public:
  explicit AsOrdinaryUser(const fs::path& folder) : folder_(folder) {
    if (::geteuid() != 0) return;
    ::chmod(folder_.c_str(), 0777);
    // The group is changed first, since a process that has given up user 0 may no longer change
    // its group. If either call fails, active_ stays false and Binds() tells the test.
    active_ = ::setegid(65534) == 0 && ::seteuid(65534) == 0;
  }
  ~AsOrdinaryUser() {
    // Asks for the real user, which is still 0 while the effective one is changed. The constructor
    // asked for the effective one because nothing had been switched yet.
    if (::getuid() != 0) return;
    // The reverse order of the constructor: the user comes back first, as setting the group needs
    // root's rights.
    if (::seteuid(0) != 0 || ::setegid(0) != 0) std::abort();  // the rest of the run needs root
    ::chmod(folder_.c_str(), 0700);
  }
  // Whether permission bits now bind.
  bool Binds() const { return active_ || ::geteuid() != 0; }

 private:
  fs::path folder_;
  bool active_ = false;
};

// The names in a folder, sorted, joined by spaces, hidden ones included.
std::string ListingOf(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder))
    names.push_back(entry.path().filename().string());
  // A directory is listed in no particular order, so sorting is what allows a comparison with a
  // fixed string.
  std::sort(names.begin(), names.end());
  std::string out;
  for (const std::string& name : names)
    out += (out.empty() ? "" : " ") + name;
  return out;
}

// Does not follow a link, so a link is reported as a link even when it dangles or loops. With the
// error code passed in, nothing is thrown, and a name that is absent gives the type not_found.
fs::file_type TypeOf(const fs::path& path) {
  std::error_code ec;
  return fs::symlink_status(path, ec).type();
}

// One kind of thing at the name "theme.json": what a read and a write then do, and what is
// left on disk.
struct Case {
  const char* what;
  std::function<bool(const fs::path& folder)> make;  // false: this machine cannot make it
  Status read;
  Status write;
  const char* logged;  // a part of the warning, or nullptr for none
};

class WhatIsThere : public FileStore {
 protected:
  fs::path Name() const { return folder / "theme.json"; }
  static bool Fifo(const fs::path& path) { return ::mkfifo(path.c_str(), 0644) == 0; }
  static void Write(const fs::path& path, const std::string& text) { WriteRaw(path, text); }
  std::string Listing() const { return ListingOf(folder); }
  static std::string Listing(const fs::path& other) { return ListingOf(other); }

  // Must stand before log_guard, which is built from it; the recording log then also outlives the
  // guard.
  platform::RecordingLog log;
  platform::ScopedService<platform::DebugLog> log_guard{log};
};

TEST_F(WhatIsThere, OnlyARegularFileOrALinkToOneIsReadOrWritten) {
  // Returns a function that plants a link with the given target. The inner capture is a copy
  // because the function runs later, in the loop, when the path passed in here no longer exists. A
  // link can be made without its target, which is how "nowhere.json" comes to dangle.
  const auto link_to = [](const fs::path& target) {
    return [target](const fs::path& folder) {
      fs::create_symlink(target, folder / "theme.json");
      return true;
    };
  };
  const std::vector<Case> cases{
      {"nothing", [](const fs::path&) { return true; }, Status::Missing, Status::Done, nullptr},
      {"a FIFO", [](const fs::path& f) { return Fifo(f / "theme.json"); }, Status::NotAFile,
       Status::NotAFile, "it is a FIFO, not a file"},
      {"a folder", [](const fs::path& f) { return fs::create_directory(f / "theme.json"); },
       Status::NotAFile, Status::NotAFile, "it is a folder, not a file"},
      {"a device",
       [](const fs::path& f) { return ::mknod((f / "theme.json").c_str(), S_IFCHR | 0644,
                                              makedev(1, 5)) == 0; },
       Status::NotAFile, Status::NotAFile, "it is a character device, not a file"},
      {"a link to /dev/zero", link_to("/dev/zero"), Status::NotAFile, Status::NotAFile,
       "it is a link to a character device (/dev/zero)"},
      {"a link to /dev/urandom", link_to("/dev/urandom"), Status::NotAFile, Status::NotAFile,
       "it is a link to a character device (/dev/urandom)"},
      {"a dangling link", link_to("nowhere.json"), Status::NotAFile, Status::NotAFile,
       "it is a link to nothing (dangling)"},
      {"a looping link",
       [](const fs::path& f) {
         // Each link names the other, so following them never arrives at a file.
         fs::create_symlink("loop.json", f / "theme.json");
         fs::create_symlink("theme.json", f / "loop.json");
         return true;
       },
       Status::NotAFile, Status::NotAFile, "it is a link that loops"},
      {"a link to a folder", link_to("/"), Status::NotAFile, Status::NotAFile,
       "it is a link to a folder (/)"},
      {"a link to a FIFO",
       [](const fs::path& f) {
         // The target is relative and is looked up from the link's own folder, so it may be made
         // after the link.
         fs::create_symlink("fifo", f / "theme.json");
         return Fifo(f / "fifo");
       },
       Status::NotAFile, Status::NotAFile, "it is a link to a FIFO"},
      // Reads that fail on a file that is there: it is kept, and moved aside at the write.
      {"a file longer than any settings file",
       [](const fs::path& f) {
         WriteRaw(f / "theme.json", "");
         // One byte more than MAX_FILE_BYTES. Growing a file this way leaves a hole, so no
         // megabyte of data has to be written.
         fs::resize_file(f / "theme.json", FileManager::MAX_FILE_BYTES + 1);
         return true;
       },
       Status::Unreadable, Status::Done, "it is longer than 1 MB"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Every case uses the same name, and a refused name stays refused for the rest of the run, so
    // each case gets a folder of its own.
    platform::TemporaryDataFolder fresh;
    platform::ScopedService<platform::DataFolder> guard(fresh);
    const fs::path at = fresh.Path() / "theme.json";
    // Making a device node normally needs root, so a case that cannot be set up is passed over and
    // does not fail the test.
    if (!c.make(fresh.Path())) {
      std::printf("skipped \"%s\": this machine cannot make it\n", c.what);
      continue;
    }
    // The type and the link's target are noted before FileManager touches anything, to compare
    // with what is there afterwards.
    const fs::file_type type = TypeOf(at);
    const std::string target = fs::is_symlink(at) ? fs::read_symlink(at).string() : "";
    log.Clear();

    std::string text = "stale";
    const App::FileResult read = FileManager::LoadFromFile("theme.json", text);
    EXPECT_EQ(read.status, c.read) << read.why;
    EXPECT_EQ(text, "");
    const App::FileResult written = FileManager::WriteToFile("theme.json", "new");
    EXPECT_EQ(written.status, c.write) << written.why;
    // The conversion to bool has to agree with the status: true for Done and false for a refusal.
    EXPECT_EQ(static_cast<bool>(written), c.write == Status::Done);
    if (c.logged) {
      EXPECT_NE(read.why.find(c.logged), std::string::npos) << read.why;
      // The read names the reason, and so does the move aside.
      EXPECT_EQ(log.Count(c.logged), 1 + (c.read == Status::Unreadable))
          << ::testing::PrintToString(log.Texts());
      // The comparison counts as 0 or 1. Something that is merely refused expects 1 line, from the
      // read; the oversized file expects 2, from the read and from the move aside.
      EXPECT_EQ(log.Count(at.string()), 1 + (c.read == Status::Unreadable)) << "names the file";
    } else {
      EXPECT_TRUE(log.Texts().empty());
    }

    if (c.write == Status::Done) {
      EXPECT_EQ(ReadRaw(at), "new");
    } else {
      EXPECT_EQ(TypeOf(at), type) << "left as it is";
      if (!target.empty()) {
        EXPECT_EQ(fs::read_symlink(at).string(), target);
      }
      EXPECT_FALSE(fs::exists(fresh.Path() / "nowhere.json")) << "a dangling link's target";
      EXPECT_EQ(FileManager::WriteToFile("theme.json", "newer").status, Status::NotAFile)
          << "not written for the rest of the run";
      // One read and two writes have run by now, and the count is still 1, so a refused write adds
      // no line of its own.
      EXPECT_EQ(log.Count(c.logged), 1) << "said once, by the read";
    }
    // In this table only the oversized file is Unreadable, so only that case may leave a ".bad"
    // file. Things that are not files are never moved.
    EXPECT_EQ(fs::exists(fresh.Path() / "theme.json.bad"), c.read == Status::Unreadable);
    // Searching backwards from position 0 tests for a prefix: the result is 0 if the name begins
    // with ".theme.json." and npos otherwise.
    for (const auto& entry : fs::directory_iterator(fresh.Path()))
      EXPECT_NE(entry.path().filename().string().rfind(".theme.json.", 0), 0u)
          << "a temporary file is left: " << entry.path();
  }
}

// A FIFO that appears where a file was read before must not hang the next read: nothing is
// opened in a way that waits for a writer.
TEST_F(WhatIsThere, AFifoNeverHangsARead) {
  // No process opens the other end, so an ordinary blocking open for reading would wait forever. A
  // mistake here shows as a test that does not end, not as a failed check.
  ASSERT_TRUE(Fifo(Name()));
  std::string text;
  EXPECT_EQ(FileManager::LoadFromFile("theme.json", text).status, Status::NotAFile);
}

TEST_F(WhatIsThere, AFileThatCannotBeReadIsMovedAsideBeforeItIsReplaced) {
  Write(Name(), R"({"a valid":"theme, but the game may not read it"})");
  ::chmod(Name().c_str(), 0);
  std::string text;
  App::FileResult read;
  {
    // When the tests run as root, the file is root's and has mode 0, so this user cannot open it.
    // Moving it aside still works, because a rename needs write permission on the folder, which is
    // open to everyone meanwhile, and not on the file.
    AsOrdinaryUser user(folder);
    if (!user.Binds()) GTEST_SKIP() << "no ordinary user to be";
    read = FileManager::LoadFromFile("theme.json", text);
    EXPECT_EQ(read.status, Status::Unreadable);
    EXPECT_EQ(read.why, "Permission denied");
    EXPECT_TRUE(FileManager::WriteToFile("theme.json", "new")) << "the player's choice is saved";
  }
  EXPECT_EQ(ReadRaw(folder / "theme.json.bad"), R"({"a valid":"theme, but the game may not read it"})");
  EXPECT_EQ(ReadRaw(Name()), "new");
  // The mode 0 of the unreadable file is not carried over to its replacement, whereas a file that
  // could be read keeps its permissions when it is rewritten.
  EXPECT_EQ(fs::status(Name()).permissions(), fs::perms(0644)) << "readable this time";
  EXPECT_EQ(log.Count("cannot be read (Permission denied)"), 1) << ::testing::PrintToString(log.Texts());
  EXPECT_EQ(log.Count("was moved aside to \"" + (folder / "theme.json.bad").string()), 1);
}

TEST_F(WhatIsThere, AFileItsReaderRefusesIsMovedAsideOnceAndLaterWritesGoOn) {
  Write(folder / "theme.json.bad", "an older bad file");
  Write(Name(), "[1,2,3]");
  std::string text;
  ASSERT_TRUE(FileManager::LoadFromFile("theme.json", text));
  // The load above succeeded because FileManager judges only whether the bytes can be read.
  // Whoever interprets them reports unusable content through this call, which moves nothing yet.
  FileManager::MarkUnusable("theme.json", "it is not an object");
  FileManager::MarkUnusable("theme.json", "it is not an object");  // a second visit: said once
  EXPECT_EQ(ReadRaw(Name()), "[1,2,3]") << "kept until something is saved in its place";
  EXPECT_EQ(log.Count("cannot be used (it is not an object)"), 1);

  ASSERT_TRUE(FileManager::WriteToFile("theme.json", "first"));
  EXPECT_EQ(ReadRaw(folder / "theme.json.bad"), "[1,2,3]") << "replacing the older one";
  EXPECT_EQ(ReadRaw(Name()), "first");
  // The first write used up the mark. Were it still in force, this write would move "first" aside
  // and overwrite the "[1,2,3]" that was kept.
  ASSERT_TRUE(FileManager::WriteToFile("theme.json", "second"));
  EXPECT_EQ(ReadRaw(folder / "theme.json.bad"), "[1,2,3]") << "moved aside once";
  EXPECT_EQ(ReadRaw(Name()), "second");
  EXPECT_EQ(Listing(), "theme.json theme.json.bad");
}

TEST_F(WhatIsThere, ARefusedFileThatAnotherInstanceReplacedIsNotMovedAside) {
  Write(Name(), "broken");
  std::string text;
  ASSERT_TRUE(FileManager::LoadFromFile("theme.json", text));
  FileManager::MarkUnusable("theme.json", "it is not valid JSON");
  // Another instance saves its own good file in the meantime, by a rename.
  Write(folder / "other", "good");
  // The rename puts a different file at the name. The mark was made for the "broken" one, so the
  // write below must notice that it no longer applies.
  fs::rename(folder / "other", Name());
  ASSERT_TRUE(FileManager::WriteToFile("theme.json", "mine"));
  EXPECT_FALSE(fs::exists(folder / "theme.json.bad")) << "a good file is not kept as a bad one";
  EXPECT_EQ(ReadRaw(Name()), "mine");
}

TEST_F(WhatIsThere, ALinkIsReadAndWrittenThroughAndStaysALink) {
  const fs::path elsewhere = folder / "elsewhere";
  fs::create_directory(elsewhere);
  Write(elsewhere / "my theme.json", "mine");
  ::chmod((elsewhere / "my theme.json").c_str(), 0600);
  // Builds the chain theme.json to middle.json to "elsewhere/my theme.json". The first step is
  // relative and the second absolute, so the write must resolve both kinds.
  fs::create_symlink(elsewhere / "my theme.json", folder / "middle.json");
  fs::create_symlink("middle.json", Name());  // a link to a link
  std::string text;
  ASSERT_TRUE(FileManager::LoadFromFile("theme.json", text));
  EXPECT_EQ(text, "mine");
  ASSERT_TRUE(FileManager::WriteToFile("theme.json", "new"));
  // A rename onto the link's own name would have replaced the link with a plain file, so the new
  // file has to be put in place at the end of the chain.
  EXPECT_TRUE(fs::is_symlink(Name()));
  EXPECT_EQ(ReadRaw(elsewhere / "my theme.json"), "new");
  EXPECT_EQ(fs::status(elsewhere / "my theme.json").permissions(), fs::perms(0600))
      << "the file keeps its permissions";
  EXPECT_EQ(Listing(elsewhere), "my theme.json") << "the temporary file was made there";

  // Refused: moved aside beside the target, and the link still leads to the new file.
  ASSERT_TRUE(FileManager::LoadFromFile("theme.json", text));
  FileManager::MarkUnusable("theme.json", "it is not valid JSON");
  ASSERT_TRUE(FileManager::WriteToFile("theme.json", "newer"));
  // The kept copy is named after the target, "my theme.json", and not after the link,
  // "theme.json".
  EXPECT_EQ(ReadRaw(elsewhere / "my theme.json.bad"), "new");
  EXPECT_EQ(ReadRaw(Name()), "newer");
  EXPECT_EQ(Listing(), "elsewhere middle.json theme.json");
}

TEST_F(WhatIsThere, AFileThatCanNeitherBeReadNorMovedAsideIsNotReplaced) {
  // Reading /proc/self/mem from its start fails (nothing is mapped there), and nothing can be
  // made beside it.
  fs::create_symlink("/proc/self/mem", Name());
  std::string text;
  EXPECT_EQ(FileManager::LoadFromFile("theme.json", text).status, Status::Unreadable);
  const App::FileResult written = FileManager::WriteToFile("theme.json", "new");
  // Writing would lose content that could not be saved first, so the write has to fail. Which
  // status it gives is left open.
  EXPECT_FALSE(written);
  EXPECT_TRUE(fs::is_symlink(Name()));
  EXPECT_EQ(Listing(), "theme.json");
}

// ---- Leftovers of writes cut short ---------------------------------------------------------------

TEST_F(WhatIsThere, OnlyAbandonedTemporaryFilesOfTheStoreAreRemoved) {
  const fs::path elsewhere = folder / "elsewhere";
  fs::create_directory(elsewhere);
  Write(elsewhere / "linked.json", "{}");
  // The store's name is a link, so its temporary files are made beside the target. The cleanup has
  // to look in that folder as well.
  fs::create_symlink(elsewhere / "linked.json", folder / "color_settings.json");
  struct Entry {
    fs::path path;
    bool old;      // last written more than a minute ago
    bool removed;  // what the start must do with it
  };
  // The removable names here end in six letters or digits after a known beginning. The near misses
  // that are old each break one condition: five characters, a "!", no leading dot, the short
  // ending "bad", or a name that is not the store's.
  const std::vector<Entry> entries{
      {folder / ".match_settings.json.AbC123", true, true},
      {folder / ".color_settings.json.x9Y8z7", true, true},
      {folder / ".kolumo-write-test-Qw3rTy", true, true},
      {elsewhere / ".linked.json.k2L3m4", true, true},  // beside a link's target
      {folder / ".match_settings.json.Zz9Zz9", false, false},  // another instance writes it now
      {elsewhere / ".linked.json.n5O6p7", false, false},
      {folder / ".notes.txt.AbC123", true, false},  // not a settings file's
      {folder / ".match_settings.json.AbC12", true, false},
      {folder / ".match_settings.json.AbC12!", true, false},
      {folder / "match_settings.json.AbC123", true, false},
      {folder / ".match_settings.json.bad", true, false},
      {elsewhere / ".other.json.AbC123", true, false},  // beside the target, of another file
  };
  for (const Entry& e : entries) {
    Write(e.path, "left over");
    if (e.old) {
      // One hour is far beyond the one minute that separates an abandoned file from one still
      // being written. Entries that are not old keep the time of the write above.
      const auto hour_ago = fs::file_time_type::clock::now() - std::chrono::hours(1);
      fs::last_write_time(e.path, hour_ago);
    }
  }
  // Not regular files, with the store's names: left alone.
  fs::create_directory(folder / ".match_settings.json.Dir123");
  fs::create_symlink(elsewhere / "linked.json", folder / ".match_settings.json.Lnk123");
  // Only the directory is made old. Setting the time through the link would follow it and change
  // linked.json instead.
  fs::last_write_time(folder / ".match_settings.json.Dir123",
                      fs::file_time_type::clock::now() - std::chrono::hours(1));

  // Four entries are marked for removal: three in the data folder and one beside the link's
  // target.
  EXPECT_EQ(FileManager::RemoveLeftovers(), 4);
  for (const Entry& e : entries)
    EXPECT_EQ(fs::exists(e.path), !e.removed) << e.path;
  EXPECT_TRUE(fs::is_directory(folder / ".match_settings.json.Dir123"));
  EXPECT_TRUE(fs::is_symlink(folder / ".match_settings.json.Lnk123"));
  EXPECT_EQ(ReadRaw(elsewhere / "linked.json"), "{}");
}

TEST_F(WhatIsThere, TheFirstReadInAFolderRemovesItsLeftovers) {
  platform::TemporaryDataFolder fresh;
  const fs::path leftover = fresh.Path() / ".match_settings.json.AbC123";
  // Put there and aged before the folder is installed, so that it already exists at the first
  // read.
  Write(leftover, "left over");
  fs::last_write_time(leftover, fs::file_time_type::clock::now() - std::chrono::hours(1));
  platform::ScopedService<platform::DataFolder> guard(fresh);
  std::string text;
  // Reads a different name from the leftover's, and one that does not exist here. The cleanup
  // depends on neither, and the result of the load does not matter.
  FileManager::LoadFromFile("color_settings.json", text);
  EXPECT_FALSE(fs::exists(leftover));
}

}  // namespace kept

// A file its reader cannot use becomes NAME.bad, replacing an older one, with one log line that
// says why; nothing else in the folder moves.
TEST_F(FileStore, AFileMovedAsideReplacesAnOlderOneAndIsLogged) {
  platform::RecordingLog log;
  platform::ScopedService<platform::DebugLog> logging(log);
  WriteRaw(folder / "statistics.json", "{broken");
  WriteRaw(folder / "statistics.json.bad", "older");
  WriteRaw(folder / "match_settings.json", "settings");
  // Acts at once and needs no load before it, unlike MarkUnusable, which leaves the file in place
  // until the next write or removal.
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
  // The name is free after the first move. A second move must fail without touching the copy kept
  // earlier, which is checked two lines below.
  EXPECT_FALSE(FileManager::MoveAside("statistics.json", "it is empty"));
  EXPECT_EQ(log.Lines().size(), 1u);
  EXPECT_EQ(ReadRaw(folder / "statistics.json.bad"), "{broken");
  EXPECT_FALSE(FileManager::MoveAside("../statistics.json", "a name outside the folder"));
}

// The file a reader refused is never lost: removing it sets it aside, as a write would.
TEST_F(FileStore, RemovingAFileMarkedUnusableSetsItAsideInstead) {
  WriteRaw(folder / "statistics.json", "{broken");
  std::string text;
  ASSERT_TRUE(FileManager::LoadFromFile("statistics.json", text));
  FileManager::MarkUnusable("statistics.json", "it is not valid JSON");
  // The answer is true although the content still exists under another name: the name itself is
  // free, which is what the caller asked for.
  EXPECT_TRUE(FileManager::RemoveFile("statistics.json"));
  EXPECT_FALSE(fs::exists(folder / "statistics.json"));
  EXPECT_EQ(ReadRaw(folder / "statistics.json.bad"), "{broken");
}

TEST_F(FileStore, RemovingAFileThatIsNotThereIsNoFailure) {
  ASSERT_TRUE(FileManager::WriteToFile("match_in_progress.json", "x"));
  EXPECT_TRUE(FileManager::RemoveFile("match_in_progress.json"));
  EXPECT_FALSE(fs::exists(folder / "match_in_progress.json"));
  // The wanted state already holds, so this counts as success. A name with a separator, as on the
  // next line, is refused even though nothing exists there.
  EXPECT_TRUE(FileManager::RemoveFile("match_in_progress.json"));
  EXPECT_FALSE(FileManager::RemoveFile("a/b.json"));
}

}  // namespace
