// core/file_manager.h - whole-file text storage in the game's data folder.
//
// Never throws: every failure is a false result and the caller keeps what it had. A write replaces
// the file atomically (a temporary file in the same folder, flushed, then renamed over the old
// one), so a crash or a full disk never leaves half a settings file behind. Main thread only, but
// for the two ...In() operations, which any thread may call.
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

  // A file its reader cannot use (`why`: "it is not valid JSON") is never lost and never read
  // again: it becomes NAME.bad beside it (replacing an older one), and one log line says so.
  // False, with the file left where it was, when it cannot be renamed.
  static bool MoveAside(std::string_view a_FileName, std::string_view why);
  // Removes the file; true when it is gone (also when it was never there).
  static bool RemoveFile(std::string_view a_FileName);

  // The same write and removal in a folder named by the caller: they touch nothing but the file
  // system, so a writer off the main thread (core/file_writer.h) may call them.
  static bool WriteToFileIn(const std::filesystem::path& folder, std::string_view a_FileName,
                            std::string_view a_FileContents);
  static bool RemoveFileIn(const std::filesystem::path& folder, std::string_view a_FileName);
};

}  // namespace App
