// platform/services.h - the small services the game reaches through the platform.
//
// Each is an interface with a process-wide instance in force (Current()) that a backend or a
// test replaces with Install(); Install(nullptr) goes back to the default. Defaults work without
// any backend: the screen has the reference size, the data folder is the working directory, the
// browser and the advertising SDK are stand-ins that log what they were asked, the log writes to
// standard error. ScopedService<T> installs a service for the lifetime of a guard (tests).
// Install() is for start-up and tests; Current() may be read from any thread.
#pragma once

#include <atomic>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

template <class T>
class ScopedService {
 public:
  explicit ScopedService(T& service) : previous_(&T::Current()) { T::Install(&service); }
  ~ScopedService() { T::Install(previous_); }
  ScopedService(const ScopedService&) = delete;
  ScopedService& operator=(const ScopedService&) = delete;

 private:
  T* previous_;
};

// ---- Debug log ------------------------------------------------------------------------------

enum class LogLevel {
  Info,
  Warning,
  Error,
};

class DebugLog {
 public:
  virtual ~DebugLog() = default;
  virtual void Write(LogLevel level, std::string_view line) = 0;

  static DebugLog& Current();
  static void Install(DebugLog* log);
};

void Log(std::string_view line);
void LogWarning(std::string_view line);
void LogError(std::string_view line);

// Real: errors and warnings on standard error, marked, one line each; the debug lines (Info)
// only when verbose (the program's --verbose), so a normal run prints nothing unless something
// is wrong.
class StderrLog final : public DebugLog {
 public:
  void Write(LogLevel level, std::string_view line) override;
  // Whether the debug lines are printed too; off at start. Any thread.
  static void SetVerbose(bool verbose) { verbose_.store(verbose, std::memory_order_relaxed); }
  static bool Verbose() { return verbose_.load(std::memory_order_relaxed); }

 private:
  std::mutex mutex_;
  static inline std::atomic<bool> verbose_{false};
};

// Test double: keeps every line.
class RecordingLog final : public DebugLog {
 public:
  struct Line {
    LogLevel level;
    std::string text;
  };
  void Write(LogLevel level, std::string_view line) override;
  std::vector<Line> Lines() const;
  std::vector<std::string> Texts() const;
  // How many lines contain `part`.
  int Count(std::string_view part) const;
  bool Contains(std::string_view part) const { return Count(part) > 0; }
  void Clear();

 private:
  mutable std::mutex mutex_;
  std::vector<Line> lines_;
};

// ---- Screen size ----------------------------------------------------------------------------

struct PixelSize {
  int width = 0;
  int height = 0;
  friend bool operator==(const PixelSize&, const PixelSize&) = default;
};

class Screen {
 public:
  virtual ~Screen() = default;
  virtual PixelSize Size() const = 0;  // the window's drawable size in pixels
  int Width() const { return Size().width; }
  int Height() const { return Size().height; }
  // Drawable pixels per unit of the window's own coordinates: 1 on most desktops, 2 or 3 on a
  // high-density display or in a phone's browser, where a thumb covers that many more pixels.
  virtual float PixelsPerPoint() const { return 1; }

  static Screen& Current();
  static void Install(Screen* screen);
};

// Real: the window's size as the backend last reported it (1080 x 1920 until it does).
class WindowScreen final : public Screen {
 public:
  PixelSize Size() const override;
  float PixelsPerPoint() const override { return density_.load(std::memory_order_relaxed); }
  void Report(PixelSize size, float pixelsPerPoint = 1);
  static WindowScreen& Instance();

 private:
  std::atomic<int> width_{1080};
  std::atomic<int> height_{1920};
  std::atomic<float> density_{1};
};

// Test double: a screen of a set size.
class FakeScreen final : public Screen {
 public:
  explicit FakeScreen(PixelSize size = {1080, 1920}) : size_(size) {}
  PixelSize Size() const override { return size_; }
  void Resize(PixelSize size) { size_ = size; }
  float PixelsPerPoint() const override { return density_; }
  void SetPixelsPerPoint(float density) { density_ = density > 0 ? density : 1; }

 private:
  PixelSize size_;
  float density_ = 1;
};

// ---- Data folder ----------------------------------------------------------------------------

class DataFolder {
 public:
  virtual ~DataFolder() = default;
  virtual std::filesystem::path Path() const = 0;

  static DataFolder& Current();
  static void Install(DataFolder* folder);
};

// Real (and the --data-dir override): a plain directory, created when missing.
class DirectoryDataFolder final : public DataFolder {
 public:
  explicit DirectoryDataFolder(std::filesystem::path path) : path_(std::move(path)) {}
  std::filesystem::path Path() const override { return path_; }
  // Creates the directory (and its parents); false with a sentence in `error` when it cannot.
  bool Create(std::string& error) const;

 private:
  std::filesystem::path path_;
};

// Test double: a fresh directory under the system's temporary folder, removed with its contents
// when the object goes.
class TemporaryDataFolder final : public DataFolder {
 public:
  TemporaryDataFolder();
  ~TemporaryDataFolder() override;
  TemporaryDataFolder(const TemporaryDataFolder&) = delete;
  TemporaryDataFolder& operator=(const TemporaryDataFolder&) = delete;
  std::filesystem::path Path() const override { return path_; }

 private:
  std::filesystem::path path_;
};

// The value of "--data-dir DIR" or "--data-dir=DIR" among the arguments, if given (the last one
// wins). A "--data-dir" without a value yields an empty string, which callers treat as an error.
std::optional<std::string> DataDirArgument(int argc, const char* const* argv);

// The start-up hook: when the arguments name a data folder, creates it and installs it for the
// rest of the process, and returns true. Returns false when there is no such argument, or when
// the folder cannot be made (then `error` says why and nothing is installed).
bool InstallDataDirOverride(int argc, const char* const* argv, std::string& error);

// ---- Browser --------------------------------------------------------------------------------

class Browser {
 public:
  virtual ~Browser() = default;
  // Asks the system to show `url`; false when it could not be handed over.
  virtual bool OpenUrl(const std::string& url) = 0;

  static Browser& Current();
  static void Install(Browser* browser);
};

// Default without a backend: logs the address and reports failure (the SDL backend installs one
// that opens the system's browser).
class LoggingBrowser final : public Browser {
 public:
  bool OpenUrl(const std::string& url) override;
};

// Test double: records the addresses and reports success.
class RecordingBrowser final : public Browser {
 public:
  bool OpenUrl(const std::string& url) override {
    urls_.push_back(url);
    return true;
  }
  const std::vector<std::string>& Urls() const { return urls_; }

 private:
  std::vector<std::string> urls_;
};

// ---- Advertising SDK ------------------------------------------------------------------------

class AdsSdk {
 public:
  using Completion = std::function<void()>;
  virtual ~AdsSdk() = default;
  // Initializes the SDK; `done` runs (on the main thread) when it has finished.
  virtual void Initialize(Completion done) = 0;

  static AdsSdk& Current();
  static void Install(AdsSdk* sdk);
};

// The stand-in that ships until a real SDK binds here on a phone: the first call initializes
// (logged once) and completes at once; later calls only complete.
class AdsStandIn final : public AdsSdk {
 public:
  void Initialize(Completion done) override;
  bool Initialized() const { return initialized_; }
  int Calls() const { return calls_; }

 private:
  bool initialized_ = false;
  int calls_ = 0;
};

// Test double: records the calls and keeps the completions until the test runs them.
class RecordingAds final : public AdsSdk {
 public:
  void Initialize(Completion done) override {
    ++calls_;
    pending_.push_back(std::move(done));
  }
  int Calls() const { return calls_; }
  // Runs the kept completions in call order; returns how many ran.
  int Complete();

 private:
  int calls_ = 0;
  std::vector<Completion> pending_;
};

}  // namespace platform
