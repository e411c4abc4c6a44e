/*
 * Holds one atomic slot for each process-wide service, along with the default and test
 * implementations behind them. Current() reads the slot and falls back to a static object when it
 * is null, so a service answers before anything is installed. Slots hold plain pointers and delete
 * nothing: whoever installs an object keeps it alive for as long as callers may use the reference
 * they got. At start-up, a command-line argument can pass through the parser and the folder check
 * to become the installed data folder.
 */
#include "platform/services.h"

#include <chrono>
#include <cstdio>
#include <random>
#include <system_error>

namespace platform {

namespace {

// Each service: the installed instance or, when none is, the default.
template <class T>
struct Slot {
  std::atomic<T*> installed{nullptr};
  T& Get(T& fallback) {
    // The acquire pairs with the release in the Install() functions: a thread that sees the new
    // pointer also sees the object as it was built before the store.
    T* s = installed.load(std::memory_order_acquire);
    return s ? *s : fallback;
  }
};

Slot<DebugLog> log_slot;
Slot<Screen> screen_slot;
Slot<DataFolder> folder_slot;
Slot<Browser> browser_slot;
Slot<AdsSdk> ads_slot;

}  // namespace

// ---- Debug log ------------------------------------------------------------------------------

DebugLog& DebugLog::Current() {
  // Built on the first call even when another log is installed, because Get() takes the fallback
  // by reference.
  static StderrLog fallback;
  return log_slot.Get(fallback);
}

// A ScopedService that found the default puts back the default's address, not null; Get() returns
// the same object either way.
void DebugLog::Install(DebugLog* log) {
  log_slot.installed.store(log, std::memory_order_release);
}

void Log(std::string_view line) {
  DebugLog::Current().Write(LogLevel::Info, line);
}

void LogWarning(std::string_view line) {
  DebugLog::Current().Write(LogLevel::Warning, line);
}

void LogError(std::string_view line) {
  DebugLog::Current().Write(LogLevel::Error, line);
}

void StderrLog::Write(LogLevel level, std::string_view line) {
  if (level == LogLevel::Info && !Verbose()) return;
  const char* mark = level == LogLevel::Error     ? "error: "
                     : level == LogLevel::Warning ? "warning: "
                                                  : "";
  std::lock_guard lock(mutex_);
  // A string_view need not end in a zero byte, so the precision bounds the read; printing still
  // stops early at a zero byte inside the line.
  std::fprintf(stderr, "%s%.*s\n", mark, static_cast<int>(line.size()), line.data());
}

void RecordingLog::Write(LogLevel level, std::string_view line) {
  std::lock_guard lock(mutex_);
  lines_.push_back({level, std::string(line)});
}

std::vector<RecordingLog::Line> RecordingLog::Lines() const {
  std::lock_guard lock(mutex_);
  // The copy is made under the lock, so a test can walk it while other threads keep writing.
  return lines_;
}

std::vector<std::string> RecordingLog::Texts() const {
  std::lock_guard lock(mutex_);
  std::vector<std::string> texts;
  for (const Line& l : lines_)
    texts.push_back(l.text);
  return texts;
}

// Counts lines, not occurrences: "an" in "banana" adds 1. An empty `part` matches every line.
int RecordingLog::Count(std::string_view part) const {
  std::lock_guard lock(mutex_);
  int n = 0;
  for (const Line& l : lines_)
    if (l.text.find(part) != std::string::npos) ++n;
  return n;
}

void RecordingLog::Clear() {
  std::lock_guard lock(mutex_);
  lines_.clear();
}

// ---- Screen ---------------------------------------------------------------------------------

Screen& Screen::Current() {
  // The fallback is the same object that Instance() returns, so sizes given to its Report() show
  // up here without an Install().
  return screen_slot.Get(WindowScreen::Instance());
}

void Screen::Install(Screen* screen) {
  screen_slot.installed.store(screen, std::memory_order_release);
}

PixelSize WindowScreen::Size() const {
  return {width_.load(std::memory_order_relaxed), height_.load(std::memory_order_relaxed)};
}

void WindowScreen::Report(PixelSize size, float pixelsPerPoint) {
  width_.store(size.width, std::memory_order_relaxed);
  height_.store(size.height, std::memory_order_relaxed);
  // Zero, a negative density and NaN all fail the comparison and become 1.
  density_.store(pixelsPerPoint > 0 ? pixelsPerPoint : 1, std::memory_order_relaxed);
}

WindowScreen& WindowScreen::Instance() {
  static WindowScreen screen;
  return screen;
}

// ---- Data folder ----------------------------------------------------------------------------

DataFolder& DataFolder::Current() {
  // The path stays relative, so it follows the working directory at the time a file is opened.
  static DirectoryDataFolder fallback(".");
  return folder_slot.Get(fallback);
}

void DataFolder::Install(DataFolder* folder) {
  folder_slot.installed.store(folder, std::memory_order_release);
}

bool DirectoryDataFolder::Create(std::string& error) const {
  std::error_code ec;
  // The return value is false for a folder that already exists, so it is ignored; `ec` and the
  // is_directory() check decide.
  std::filesystem::create_directories(path_, ec);
  if (ec || !std::filesystem::is_directory(path_, ec)) {
    error = "cannot make the data folder \"" + path_.string() +
            "\": " + (ec ? ec.message() : std::string("it exists but is not a folder"));
    return false;
  }
  return true;
}

TemporaryDataFolder::TemporaryDataFolder() {
  std::random_device random;
  const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
  std::error_code ec;
  const std::filesystem::path base = std::filesystem::temp_directory_path(ec);
  // When the system names no temporary folder, `ec` is already set and no attempt is made.
  // Otherwise attempts 0 to 100 try at most 101 names.
  for (int attempt = 0; !ec; ++attempt) {
    path_ = base / ("kolumo-data-" + std::to_string(stamp) + "-" + std::to_string(random()) + "-" +
                    std::to_string(attempt));
    // True only when this call made the directory, which is what entitles the destructor to delete
    // it with its contents.
    if (std::filesystem::create_directory(path_, ec)) return;
    // Only a name already taken is worth another try; anything else would fail for ever.
    if (!ec && attempt >= 100) ec = std::make_error_code(std::errc::file_exists);
  }
  LogError("Cannot make a temporary data folder under " + base.string() + ": " + ec.message());
  path_.clear();  // not ours: nothing to remove later
}

TemporaryDataFolder::~TemporaryDataFolder() {
  if (path_.empty()) return;
  std::error_code ec;
  // With an error_code a filesystem error does not throw out of the destructor; what cannot be
  // removed is left behind.
  std::filesystem::remove_all(path_, ec);
}

std::optional<std::string> DataDirArgument(int argc, const char* const* argv) {
  std::optional<std::string> found;
  constexpr std::string_view FLAG = "--data-dir";
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i] ? argv[i] : "";
    if (arg == FLAG) {
      // The next argument is taken whatever it looks like: "--data-dir --verbose" yields
      // "--verbose". The increment keeps it from being parsed again.
      found = i + 1 < argc && argv[i + 1] ? std::string(argv[++i]) : std::string();
    } else if (arg.size() > FLAG.size() && arg.substr(0, FLAG.size()) == FLAG &&
               arg[FLAG.size()] == '=') {
      // For "--data-dir=saves" the flag is 10 characters, so the value starts at index 11:
      // "saves". "--data-dirs" has no '=' at index 10 and is ignored.
      found = std::string(arg.substr(FLAG.size() + 1));
    }
  }
  return found;
}

bool InstallDataDirOverride(int argc, const char* const* argv, std::string& error) {
  const std::optional<std::string> dir = DataDirArgument(argc, argv);
  // `error` is left untouched here, which is what tells a missing argument from the failures
  // below.
  if (!dir) return false;
  if (dir->empty()) {
    error = "--data-dir needs a folder: --data-dir DIR";
    return false;
  }
  // Lives for the rest of the process, as the installed service must.
  static DirectoryDataFolder* folder = nullptr;
  auto* candidate = new DirectoryDataFolder(*dir);
  // On failure an earlier folder stays installed, since neither the slot nor `folder` has changed
  // yet.
  if (!candidate->Create(error)) {
    delete candidate;
    return false;
  }
  // Installing comes before the delete, so the slot does not point at a destroyed folder in
  // between.
  DataFolder::Install(candidate);
  delete folder;  // only when the hook runs twice: the earlier folder, no longer installed
  folder = candidate;
  return true;
}

// ---- Browser --------------------------------------------------------------------------------

Browser& Browser::Current() {
  static LoggingBrowser fallback;
  return browser_slot.Get(fallback);
}

void Browser::Install(Browser* browser) {
  browser_slot.installed.store(browser, std::memory_order_release);
}

bool LoggingBrowser::OpenUrl(const std::string& url) {
  LogWarning("No browser is available to open " + url);
  return false;
}

// ---- Advertising SDK ------------------------------------------------------------------------

AdsSdk& AdsSdk::Current() {
  static AdsStandIn fallback;
  return ads_slot.Get(fallback);
}

void AdsSdk::Install(AdsSdk* sdk) {
  ads_slot.installed.store(sdk, std::memory_order_release);
}

void AdsStandIn::Initialize(Completion done) {
  ++calls_;
  if (!initialized_) {
    initialized_ = true;
    Log("Advertising SDK stand-in initialized (no advertisements on this platform).");
  }
  // Runs before Initialize() returns, so the caller's state must be ready beforehand. Calling an
  // empty std::function would throw, hence the check.
  if (done) done();
}

int RecordingAds::Complete() {
  std::vector<Completion> pending;
  // Emptying the member first lets a completion call Initialize() again: the new one waits for the
  // next Complete() and does not grow the vector being walked.
  pending.swap(pending_);
  for (Completion& done : pending)
    if (done) done();
  return static_cast<int>(pending.size());
}

}  // namespace platform
