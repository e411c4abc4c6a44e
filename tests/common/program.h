// tests/common/program.h - the real kolumo program as a child process, and the shell and file
// helpers the tests that run it share.
//
// Start() spawns it, with its output in a file or the test's own; Signal() and Wait() end it and
// measure how long that took. A program still running when the object goes is killed, so a
// failing test never leaves one behind.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace kolumo_test {

class Program {
 public:
  using Clock = std::chrono::steady_clock;

  struct Exit {
    bool exited = false;     // ended by itself within the limit (else it was killed)
    int status = -1;         // exit status, when it exited
    int signal = 0;          // the signal that ended it, when one did
    Clock::duration took{};  // from Signal() or MarkTold() (else Start()) to its end
  };

  Program() = default;
  ~Program();
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  // Runs `executable` with `args`; its standard output and error go to `log`, or stay the test's
  // when `log` is empty. False, with the reason in `why`, when it cannot be started.
  bool Start(const std::string& executable, const std::vector<std::string>& args,
             const std::filesystem::path& log, std::string& why);
  void Signal(int signal);
  // Marks now as the moment the program was told to end some other way (its window closed).
  void MarkTold() { from_ = Clock::now(); }
  // Waits at most `limit` for the end; kills the program after that.
  Exit Wait(std::chrono::milliseconds limit);
  bool Running() const { return pid_ > 0; }
  pid_t Pid() const { return pid_; }

 private:
  pid_t pid_ = 0;
  Clock::time_point from_{};
};

// Runs a shell command, keeping what it printed in `output`; its exit status, or -1 when it could
// not be run or did not exit by itself.
int RunShell(const std::string& command, std::string& output);
// What a shell command printed, trailing newline removed.
std::string Capture(const std::string& command);

// Waits at most `limit` for a file to appear.
bool AwaitFile(const std::filesystem::path& path, std::chrono::milliseconds limit);

// A whole file's bytes, or "<missing>".
std::string ReadBytes(const std::filesystem::path& file);

// The lines of a sanitizer's report in a log (leaks, memory errors, undefined behaviour, races),
// or an empty string when there are none.
std::string SanitizerReport(const std::filesystem::path& log);

}  // namespace kolumo_test
