// core/file_manager.h - whole-file text storage in the game's data folder.
//
// Never throws: every failure is a false result and the caller keeps what it had. A write replaces
// the file atomically (a temporary file in the same folder, flushed, then renamed over the old
// one), so a crash or a full disk never leaves half a settings file behind. Main thread only.
//
// The folder is always the platform's data-folder service (platform::DataFolder::Current()):
// whatever the backend, --data-dir or a test installs there is where the files go. There is no
// second copy of the path to keep in step.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace App {

class FileManager {
 public:
  // The folder the bare file names are resolved in: the data-folder service's path. An empty
  // path makes every operation fail.
  static std::filesystem::path GetDataFolder();
  // Installs a plain folder as the data-folder service for the rest of the process (start-up
  // and tools; tests install a platform::TemporaryDataFolder instead). An empty path leaves the
  // store without a folder.
  static void SetDataFolder(std::filesystem::path folder);

  // Writes `a_FileContents` as the whole file `a_FileName` (UTF-8, no byte-order mark). On failure
  // the old file, if any, is left as it was.
  static bool WriteToFile(std::string_view a_FileName, std::string_view a_FileContents);

  // Reads the whole file; a leading byte-order mark is skipped. On failure `result` is empty.
  static bool LoadFromFile(std::string_view a_FileName, std::string& result);
};

}  // namespace App
