// frame/file_manager.h - whole-file text storage in the game's data folder.
//
// Never throws: every failure is a false result and the caller keeps what it had. A write replaces
// the file atomically (a temporary file in the same folder, flushed, then renamed over the old
// one), so a crash or a full disk never leaves half a settings file behind. Main thread only.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace App {

class FileManager {
 public:
  // The folder the bare file names are resolved in. Until it is set, every operation fails.
  static void SetDataFolder(std::filesystem::path folder);
  static const std::filesystem::path& GetDataFolder();

  // Writes `a_FileContents` as the whole file `a_FileName` (UTF-8, no byte-order mark). On failure
  // the old file, if any, is left as it was.
  static bool WriteToFile(std::string_view a_FileName, std::string_view a_FileContents);

  // Reads the whole file; a leading byte-order mark is skipped. On failure `result` is empty.
  static bool LoadFromFile(std::string_view a_FileName, std::string& result);
};

}  // namespace App
