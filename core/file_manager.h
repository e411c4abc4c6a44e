// core/file_manager.h - whole-file text storage in the game's data folder.
//
// Never throws: every failure is a result that says what went wrong, and the caller keeps what it
// had. A write replaces the file atomically (a temporary file beside it, flushed, then renamed
// over the old one), so a crash or a full disk never leaves half a settings file behind. Any
// thread may call it (the file writer of core/file_writer.h writes from its own): one lock guards
// what the store remembers, never held while a file is read or written; the settings files are
// read and written on the main thread only.
//
// No setting is lost to a file the game could not use:
//   - A file that exists but cannot be read, or whose text its reader refuses (MarkUnusable), is
//     never replaced unread: the write that would replace it first moves it aside to NAME.bad
//     (replacing an older one), and later writes go on as usual.
//   - A name that is not a regular file or a link to one (a FIFO, a device, a folder, a link to
//     one of those, a dangling or looping link) is never opened, is left where it is with a
//     warning, and is not written for the rest of the run.
//   - A link to a regular file is read through, and written through: the temporary file is made
//     beside the link's target and renamed there, so the link stays.
//   - The temporary files of a write cut short (kill -9) are removed at the first use of a
//     folder: only this store's own names, only regular files of this user, only ones older than
//     a minute (another instance may be writing one now), in the data folder and beside the
//     targets of its links.
//
// The folder is always the platform's data-folder service (platform::DataFolder::Current()):
// whatever the backend, --data-dir or a test installs there is where the files go. There is no
// second copy of the path to keep in step.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace App {

// What a read or a write did. True only when it was done.
struct FileResult {
  enum class Status {
    Done,
    Missing,     // no such file: the ordinary first start
    NotAFile,    // a FIFO, device, folder, or a link to none of those: left alone for the run
    Unreadable,  // it exists but could not be read: it will be moved aside before it is replaced
    Failed,      // the write failed (a full disk, a read-only folder), or no folder or a bad name
  };
  Status status = Status::Failed;
  std::string why;  // for a log line: "Permission denied", "it is a FIFO, not a file"

  explicit operator bool() const { return status == Status::Done; }
};

class FileManager {
 public:
  // A settings file is a few hundred bytes; anything longer than this is not one.
  static constexpr std::size_t MAX_FILE_BYTES = std::size_t{1} << 20;
  // Temporary files older than this are left over from a write that never finished.
  static constexpr int LEFTOVER_SECONDS = 60;

  // The folder the bare file names are resolved in: the data-folder service's path. An empty
  // path makes every operation fail.
  static std::filesystem::path GetDataFolder();
  // Installs a plain folder as the data-folder service for the rest of the process (start-up
  // and tools; tests install a platform::TemporaryDataFolder instead). An empty path leaves the
  // store without a folder.
  static void SetDataFolder(std::filesystem::path folder);

  // Writes `a_FileContents` as the whole file `a_FileName` (UTF-8, no byte-order mark). On failure
  // the old file, if any, is left as it was.
  static FileResult WriteToFile(std::string_view a_FileName, std::string_view a_FileContents);

  // Reads the whole file; a leading byte-order mark is skipped. On failure `result` is empty. A
  // file that is not a regular one, or cannot be read, is reported in the log once.
  static FileResult LoadFromFile(std::string_view a_FileName, std::string& result);

  // The reader of `a_FileName` refuses the text it just read (`why`: "it is not valid JSON"): the
  // file is kept, said so in one log line, and moved aside before a write replaces it.
  static void MarkUnusable(std::string_view a_FileName, std::string_view why);

  // A file its reader refuses (`why`) goes aside to NAME.bad now, replacing an older one, with one
  // log line that says why, instead of at the next write: for files whose absence is the usual
  // state (the kept match), so that the next start does not meet it again. False, the file left
  // where it is, when it is not a regular file there or cannot be renamed.
  static bool MoveAside(std::string_view a_FileName, std::string_view why);
  // Removes the file: gone afterwards, or already missing. A file marked unusable goes aside
  // instead, as a write would move it.
  static FileResult RemoveFile(std::string_view a_FileName);

  // The write and the removal in a folder the caller names, taken when the work was handed over,
  // for a writer off the main thread: the same rules as above.
  static FileResult WriteToFileIn(const std::filesystem::path& folder, std::string_view a_FileName,
                                  std::string_view a_FileContents);
  static FileResult RemoveFileIn(const std::filesystem::path& folder, std::string_view a_FileName);

  // Removes this store's leftover temporary files in the data folder (see above). Runs by
  // itself at the first read or write in a folder; returns how many it removed.
  static int RemoveLeftovers();

  // Forgets what the store remembers of the files it met (tests): which are not files, which
  // are to be moved aside, which folders were cleaned.
  static void Reset();
};

}  // namespace App
