#include "core/file_manager.h"

#include <fcntl.h>
#include <unistd.h>

#include <sys/stat.h>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <vector>

#include "platform/services.h"

namespace App {

namespace {

namespace fs = std::filesystem;
using Status = FileResult::Status;

std::filesystem::path DataFolder() {
  return platform::DataFolder::Current().Path();
}

// Only bare names are stored: no folder part, nothing that climbs out of the data folder.
bool IsBareName(std::string_view name) {
  return !name.empty() && name != "." && name != ".." &&
         name.find_first_of("/\\") == std::string_view::npos &&
         name.find('\0') == std::string_view::npos;
}

std::string Quoted(const fs::path& path) {
  return "\"" + path.string() + "\"";
}

std::string Reason(int error) {
  return std::strerror(error);
}

bool WriteAll(int fd, std::string_view text) {
  const char* data = text.data();
  std::size_t left = text.size();
  while (left > 0) {
    const ssize_t written = ::write(fd, data, left);
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += written;
    left -= static_cast<std::size_t>(written);
  }
  return true;
}

// What a path that is not a regular file is, for the warning.
std::string KindOf(mode_t mode) {
  if (S_ISFIFO(mode)) return "a FIFO";
  if (S_ISDIR(mode)) return "a folder";
  if (S_ISCHR(mode)) return "a character device";
  if (S_ISBLK(mode)) return "a block device";
  if (S_ISSOCK(mode)) return "a socket";
  return "not a regular file";
}

// Where the file a name stands for really is: the path itself, or the regular file its links
// lead to. `status` is Done (a regular file: `info` is its stat), Missing (nothing there: a write
// makes `path`), NotAFile or Failed, with the reason in `why`.
struct Place {
  Status status = Status::Failed;
  fs::path path;
  struct stat info {};
  std::string why;
};

Place Locate(const fs::path& name) {
  Place place;
  place.path = name;
  struct stat own {};
  if (::lstat(name.c_str(), &own) != 0) {
    place.status = errno == ENOENT ? Status::Missing : Status::Failed;
    place.why = Reason(errno);
    return place;
  }
  if (S_ISREG(own.st_mode)) {
    place.status = Status::Done;
    place.info = own;
    return place;
  }
  if (!S_ISLNK(own.st_mode)) {
    place.status = Status::NotAFile;
    place.why = "it is " + KindOf(own.st_mode) + ", not a file";
    return place;
  }
  // A link: the file at its end, through every link on the way.
  std::unique_ptr<char, decltype(&std::free)> real(::realpath(name.c_str(), nullptr), &std::free);
  if (!real) {
    place.status = Status::NotAFile;
    place.why = errno == ENOENT  ? "it is a link to nothing (dangling)"
                : errno == ELOOP ? "it is a link that loops"
                                 : "it is a link that cannot be followed (" + Reason(errno) + ")";
    return place;
  }
  place.path = real.get();
  struct stat target {};
  if (::stat(place.path.c_str(), &target) != 0) {
    place.status = Status::NotAFile;
    place.why = "it is a link that cannot be followed (" + Reason(errno) + ")";
    return place;
  }
  if (!S_ISREG(target.st_mode)) {
    place.status = Status::NotAFile;
    place.why = "it is a link to " + KindOf(target.st_mode) + " (" + place.path.string() + ")";
    return place;
  }
  place.status = Status::Done;
  place.info = target;
  return place;
}

// The end of the line that reports a file the game cannot use.
std::string KeptAside(const fs::path& file) {
  return "; the settings stay as they were, and the file is moved aside to " +
         Quoted(file.string() + ".bad") + " before anything is saved in its place.";
}

// What the store remembers of a file for the rest of the run, by its full path in the data
// folder (so a new folder, a test's say, starts with nothing remembered).
struct Remembered {
  bool handsOff = false;  // not a file: never read or written again in this run
  bool unusable = false;  // move aside before replacing
  dev_t device = 0;       // the file last read, so that only that one is moved aside
  ino_t inode = 0;
  std::string why;
  // The last file said to be unusable, so a reader that runs at every visit of its screen says
  // it once.
  ino_t reportedInode = 0;
  std::string reportedWhy;

  // Notes that the file last read cannot be used; true when that has not been said yet.
  bool NoteUnusable(std::string_view reason) {
    unusable = true;
    why = reason;
    if (reportedInode == inode && reportedWhy == why) return false;
    reportedInode = inode;
    reportedWhy = why;
    return true;
  }
};

// Guards Memory() and CleanedFolders(): the file writer's thread writes beside the main thread.
// Held for what the store remembers and for renames, never while a file's bytes are written.
std::mutex& StoreLock() {
  static std::mutex lock;
  return lock;
}

std::map<std::string, Remembered>& Memory() {
  static std::map<std::string, Remembered> memory;
  return memory;
}

std::set<std::string>& CleanedFolders() {
  static std::set<std::string> folders;
  return folders;
}

int RemoveLeftoversIn(const fs::path& folder);

void CleanOnce(const fs::path& folder) {
  if (CleanedFolders().insert(folder.string()).second) RemoveLeftoversIn(folder);
}

// "." NAME "." and six letters or digits: the pattern mkstemp fills in.
bool IsTemporaryOf(std::string_view entry, std::string_view name) {
  if (entry.size() != name.size() + 8 || entry[0] != '.' || entry[name.size() + 1] != '.' ||
      entry.substr(1, name.size()) != name)
    return false;
  for (char c : entry.substr(name.size() + 2))
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) return false;
  return true;
}

// A temporary name of this store in the data folder: of a .json file, or the backend's probe of
// whether the folder can be written.
bool IsOwnTemporary(std::string_view entry) {
  if (entry.size() > 9 && entry.substr(entry.size() - 7, 1) == ".") {
    const std::string_view name = entry.substr(1, entry.size() - 8);
    if (name.size() > 5 && name.ends_with(".json") && IsTemporaryOf(entry, name)) return true;
  }
  constexpr std::string_view PROBE = ".kolumo-write-test-";
  return entry.size() == PROBE.size() + 6 && entry.starts_with(PROBE);
}

// Removes `path` when it is a regular file of this user that nobody has written for a minute.
bool RemoveIfAbandoned(const fs::path& path) {
  struct stat info {};
  if (::lstat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != ::geteuid())
    return false;
  if (std::time(nullptr) - info.st_mtime < FileManager::LEFTOVER_SECONDS) return false;
  return ::unlink(path.c_str()) == 0;
}

// Moves `target` aside to NAME.bad, replacing an older one: the one way the store sets a file
// aside. Empty when done, otherwise what failed.
std::string SetAside(const fs::path& target) {
  const fs::path aside = target.string() + ".bad";
  if (::rename(target.c_str(), aside.c_str()) != 0)
    return "the file that could not be used was not moved aside to " + Quoted(aside) + " (" +
           Reason(errno) + ")";
  return {};
}

// Makes a rename or a removal in `folder` durable; a failure here does not undo it.
void SyncFolder(const fs::path& folder) {
  const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
}

}  // namespace

void FileManager::SetDataFolder(std::filesystem::path folder) {
  if (folder == DataFolder()) return;
  // The service hands out references to the folder it holds, so every folder installed here
  // lives as long as the process.
  static std::vector<std::unique_ptr<platform::DirectoryDataFolder>> installed;
  installed.push_back(std::make_unique<platform::DirectoryDataFolder>(std::move(folder)));
  platform::DataFolder::Install(installed.back().get());
}

std::filesystem::path FileManager::GetDataFolder() {
  return DataFolder();
}

FileResult FileManager::WriteToFile(std::string_view a_FileName, std::string_view a_FileContents) {
  return WriteToFileIn(DataFolder(), a_FileName, a_FileContents);
}

FileResult FileManager::WriteToFileIn(const std::filesystem::path& folder,
                                      std::string_view a_FileName,
                                      std::string_view a_FileContents) {
  if (folder.empty()) return {Status::Failed, "there is no data folder"};
  if (!IsBareName(a_FileName)) return {Status::Failed, "it is not a bare file name"};
  const fs::path name = folder / std::string(a_FileName);
  std::unique_lock lock(StoreLock());
  CleanOnce(folder);
  Remembered& memory = Memory()[name.string()];
  if (memory.handsOff) return {Status::NotAFile, memory.why + "; it is left as it is"};

  const Place place = Locate(name);
  if (place.status == Status::NotAFile) {
    memory.handsOff = true;
    memory.why = place.why;
    platform::LogWarning(Quoted(name) + " is not written: " + place.why +
                         "; it is left as it is, and the game does not save to it in this run.");
    return {Status::NotAFile, place.why + "; it is left as it is"};
  }
  if (place.status == Status::Failed) return {Status::Failed, place.why};

  const fs::path& target = place.path;
  // The file that could not be used goes aside first; a file another instance has written in
  // its place since is simply replaced.
  const bool setAside = memory.unusable && place.status == Status::Done &&
                        place.info.st_dev == memory.device && place.info.st_ino == memory.inode;
  // mkstemp makes the file private; a file that is replaced keeps its permissions, but the game
  // must be able to read what it writes.
  const mode_t mode =
      place.status == Status::Done && !setAside ? (place.info.st_mode & 0777) | 0600 : 0644;
  lock.unlock();

  std::string temp = (target.parent_path() / ("." + target.filename().string())).string();
  temp.append(".XXXXXX");
  const int fd = ::mkstemp(temp.data());
  if (fd < 0) return {Status::Failed, Reason(errno)};
  struct stat written {};
  bool ok = WriteAll(fd, a_FileContents) && ::fchmod(fd, mode) == 0 && ::fsync(fd) == 0 &&
            ::fstat(fd, &written) == 0;
  int error = errno;
  if (::close(fd) != 0 && ok) {
    ok = false;
    error = errno;
  }
  auto fail = [&](const std::string& why) {
    ::unlink(temp.c_str());
    return FileResult{Status::Failed, why};
  };
  if (!ok) return fail(Reason(error));

  lock.lock();
  Remembered& after = Memory()[name.string()];
  if (setAside) {
    const std::string why = SetAside(target);
    if (!why.empty()) return fail(why);
    platform::LogWarning(Quoted(target) + " (" + after.why + ") was moved aside to " +
                         Quoted(target.string() + ".bad") +
                         "; the new settings are saved in its place.");
  }
  if (::rename(temp.c_str(), target.c_str()) != 0) return fail(Reason(errno));
  after.unusable = false;
  after.device = written.st_dev;
  after.inode = written.st_ino;
  lock.unlock();
  SyncFolder(target.parent_path());
  return {Status::Done, ""};
}

FileResult FileManager::RemoveFile(std::string_view a_FileName) {
  return RemoveFileIn(DataFolder(), a_FileName);
}

FileResult FileManager::RemoveFileIn(const std::filesystem::path& folder,
                                     std::string_view a_FileName) {
  if (folder.empty()) return {Status::Failed, "there is no data folder"};
  if (!IsBareName(a_FileName)) return {Status::Failed, "it is not a bare file name"};
  const fs::path name = folder / std::string(a_FileName);
  const std::lock_guard lock(StoreLock());
  Remembered& memory = Memory()[name.string()];
  if (memory.handsOff) return {Status::NotAFile, memory.why + "; it is left as it is"};
  const Place place = Locate(name);
  if (place.status == Status::Missing) return {Status::Done, ""};
  if (place.status != Status::Done) return {place.status, place.why};
  // A file that could not be used is never lost: it goes aside as a write would set it.
  if (memory.unusable && place.info.st_dev == memory.device && place.info.st_ino == memory.inode) {
    if (const std::string why = SetAside(place.path); !why.empty()) return {Status::Failed, why};
  } else if (::unlink(place.path.c_str()) != 0 && errno != ENOENT) {
    return {Status::Failed, Reason(errno)};
  }
  memory = {};
  SyncFolder(place.path.parent_path());
  return {Status::Done, ""};
}

bool FileManager::MoveAside(std::string_view a_FileName, std::string_view why) {
  const fs::path folder = DataFolder();
  if (folder.empty() || !IsBareName(a_FileName)) return false;
  const fs::path name = folder / std::string(a_FileName);
  const std::lock_guard lock(StoreLock());
  const Place place = Locate(name);
  if (place.status != Status::Done) {
    platform::LogWarning(
        Quoted(name) + " cannot be used (" + std::string(why) +
        ") and is not moved aside: " + (place.why.empty() ? "it is not there" : place.why) + ".");
    return false;
  }
  if (const std::string failed = SetAside(place.path); !failed.empty()) {
    platform::LogWarning(Quoted(name) + " cannot be used (" + std::string(why) + ") and " + failed +
                         ".");
    return false;
  }
  Memory()[name.string()] = {};
  SyncFolder(place.path.parent_path());
  platform::LogWarning(Quoted(name) + " cannot be used (" + std::string(why) + "); it is kept as " +
                       Quoted(place.path.string() + ".bad") + " and the game goes on without it.");
  return true;
}

FileResult FileManager::LoadFromFile(std::string_view a_FileName, std::string& result) {
  result.clear();
  const fs::path folder = DataFolder();
  if (folder.empty()) return {Status::Failed, "there is no data folder"};
  if (!IsBareName(a_FileName)) return {Status::Failed, "it is not a bare file name"};
  const std::lock_guard lock(StoreLock());
  CleanOnce(folder);
  const fs::path name = folder / std::string(a_FileName);
  Remembered& memory = Memory()[name.string()];
  if (memory.handsOff) return {Status::NotAFile, memory.why};

  auto notAFile = [&](const std::string& why) {
    memory.handsOff = true;
    memory.why = why;
    platform::LogWarning(Quoted(name) + " is not read: " + why +
                         "; it is left as it is, and the game does not save to it in this run.");
    return FileResult{Status::NotAFile, why};
  };
  const Place place = Locate(name);
  auto unreadable = [&](const std::string& why, const struct stat& info) {
    memory.device = info.st_dev;
    memory.inode = info.st_ino;
    if (memory.NoteUnusable(why))
      platform::LogWarning(Quoted(name) + " cannot be read (" + why + ")" + KeptAside(place.path));
    return FileResult{Status::Unreadable, why};
  };

  if (place.status == Status::Missing) {
    memory = {};
    return {Status::Missing, place.why};
  }
  if (place.status == Status::NotAFile) return notAFile(place.why);
  if (place.status != Status::Done) return {place.status, place.why};

  // Without blocking: a FIFO put there after the look above must not hang the start.
  const int fd = ::open(place.path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return unreadable(Reason(errno), place.info);
  struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
  } closer{fd};
  struct stat info {};
  if (::fstat(fd, &info) != 0) return unreadable(Reason(errno), place.info);
  if (!S_ISREG(info.st_mode)) return notAFile("it is " + KindOf(info.st_mode) + ", not a file");

  std::string text;
  char buffer[4096];
  for (;;) {
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got < 0) {
      if (errno == EINTR) continue;
      return unreadable(Reason(errno), info);
    }
    if (got == 0) break;
    text.append(buffer, static_cast<std::size_t>(got));
    if (text.size() > MAX_FILE_BYTES)
      return unreadable("it is longer than " + std::to_string(MAX_FILE_BYTES >> 20) +
                            " MB, which no settings file is",
                        info);
  }
  memory.unusable = false;
  memory.device = info.st_dev;
  memory.inode = info.st_ino;
  if (text.starts_with("\xEF\xBB\xBF")) text.erase(0, 3);
  result = std::move(text);
  return {Status::Done, ""};
}

void FileManager::MarkUnusable(std::string_view a_FileName, std::string_view why) {
  const fs::path folder = DataFolder();
  if (folder.empty() || !IsBareName(a_FileName)) return;
  const fs::path name = folder / std::string(a_FileName);
  const std::lock_guard lock(StoreLock());
  Remembered& memory = Memory()[name.string()];
  const Place place = Locate(name);
  if (place.status != Status::Done) return;  // gone already: nothing to keep
  if (memory.inode == 0) {
    memory.device = place.info.st_dev;
    memory.inode = place.info.st_ino;
  }
  if (memory.NoteUnusable(why))
    platform::LogWarning(Quoted(name) + " cannot be used (" + std::string(why) + ")" +
                         KeptAside(place.path));
}

void FileManager::Reset() {
  const std::lock_guard lock(StoreLock());
  Memory().clear();
  CleanedFolders().clear();
}

int FileManager::RemoveLeftovers() {
  return RemoveLeftoversIn(DataFolder());
}

namespace {

int RemoveLeftoversIn(const fs::path& folder) {
  if (folder.empty()) return 0;
  int removed = 0;
  std::error_code ec;
  std::vector<fs::path> links;
  for (auto it = fs::directory_iterator(folder, ec); !ec && it != fs::directory_iterator();
       it.increment(ec)) {
    const fs::path& path = it->path();
    const std::string entry = path.filename().string();
    if (IsOwnTemporary(entry)) {
      removed += RemoveIfAbandoned(path);
    } else if (std::error_code link_ec; it->is_symlink(link_ec)) {
      links.push_back(path);
    }
  }
  // A link to a regular file is written beside its target: its leftovers are there.
  for (const fs::path& link : links) {
    const Place place = Locate(link);
    if (place.status != Status::Done) continue;
    const std::string target = place.path.filename().string();
    for (auto it = fs::directory_iterator(place.path.parent_path(), ec);
         !ec && it != fs::directory_iterator(); it.increment(ec))
      if (IsTemporaryOf(it->path().filename().string(), target))
        removed += RemoveIfAbandoned(it->path());
  }
  return removed;
}

}  // namespace

}  // namespace App
