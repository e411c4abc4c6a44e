#include "core/file_manager.h"

#include <fcntl.h>
#include <unistd.h>

#include <sys/stat.h>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

#include "platform/services.h"

namespace App {

namespace {

std::filesystem::path DataFolder() {
  return platform::DataFolder::Current().Path();
}

// Only bare names are stored: no folder part, nothing that climbs out of the data folder.
bool IsBareName(std::string_view name) {
  return !name.empty() && name != "." && name != ".." &&
         name.find_first_of("/\\") == std::string_view::npos &&
         name.find('\0') == std::string_view::npos;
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

// Makes a rename or a removal in `folder` itself durable; a failure here does not undo it.
void SyncFolder(const std::filesystem::path& folder) {
  const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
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

bool FileManager::WriteToFile(std::string_view a_FileName, std::string_view a_FileContents) {
  return WriteToFileIn(DataFolder(), a_FileName, a_FileContents);
}

bool FileManager::WriteToFileIn(const std::filesystem::path& folder, std::string_view a_FileName,
                                std::string_view a_FileContents) {
  if (folder.empty() || !IsBareName(a_FileName)) return false;
  const std::filesystem::path target = folder / std::string(a_FileName);
  std::string temp = folder / ".";
  temp.append(a_FileName);
  temp.append(".XXXXXX");

  const int fd = ::mkstemp(temp.data());
  if (fd < 0) return false;
  bool ok = WriteAll(fd, a_FileContents) && ::fsync(fd) == 0;
  ok = (::close(fd) == 0) && ok;
  // mkstemp makes the file private; settings are ordinary files of the user.
  ok = ok && ::chmod(temp.c_str(), 0644) == 0;
  ok = ok && ::rename(temp.c_str(), target.c_str()) == 0;
  if (!ok) {
    ::unlink(temp.c_str());
    return false;
  }
  SyncFolder(folder);
  return true;
}

bool FileManager::RemoveFile(std::string_view a_FileName) {
  return RemoveFileIn(DataFolder(), a_FileName);
}

bool FileManager::RemoveFileIn(const std::filesystem::path& folder, std::string_view a_FileName) {
  if (folder.empty() || !IsBareName(a_FileName)) return false;
  const std::filesystem::path target = folder / std::string(a_FileName);
  if (::unlink(target.c_str()) != 0 && errno != ENOENT) return false;
  SyncFolder(folder);
  return true;
}

bool FileManager::MoveAside(std::string_view a_FileName, std::string_view why) {
  if (DataFolder().empty() || !IsBareName(a_FileName)) return false;
  const std::string name(a_FileName);
  const std::filesystem::path from = DataFolder() / name;
  const std::filesystem::path to = DataFolder() / (name + ".bad");
  if (::rename(from.c_str(), to.c_str()) != 0) {
    platform::LogWarning(name + " cannot be used (" + std::string(why) +
                         ") and cannot be moved aside: " + std::strerror(errno));
    return false;
  }
  SyncFolder(DataFolder());
  platform::LogWarning(name + " cannot be used (" + std::string(why) + "); it is kept as " + name +
                       ".bad");
  return true;
}

bool FileManager::LoadFromFile(std::string_view a_FileName, std::string& result) {
  result.clear();
  if (DataFolder().empty() || !IsBareName(a_FileName)) return false;
  try {
    const std::filesystem::path path = DataFolder() / std::string(a_FileName);
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) return false;
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return false;
    if (text.starts_with("\xEF\xBB\xBF")) text.erase(0, 3);
    result = std::move(text);
    return true;
  } catch (...) {
    result.clear();
    return false;
  }
}

}  // namespace App
