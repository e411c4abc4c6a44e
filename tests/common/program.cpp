/*
 * Runs other programs for tests: Program spawns one, signals it and waits for it within a limit,
 * and the functions after it run shell commands, await files and read logs. The methods share
 * pid_: above 0 it is a child still to be reaped, and at 0 Signal and Wait return at once. Start
 * and Signal both restart from_, so Wait reports the time since the later of them.
 */
#include "tests/common/program.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <thread>

extern char** environ;

namespace kolumo_test {

Program::~Program() {
  // A child nobody waited for is killed and reaped, so it neither outlives the test nor stays a
  // zombie.
  if (pid_ > 0) {
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
  }
}

bool Program::Start(const std::string& executable, const std::vector<std::string>& args,
                    const std::filesystem::path& log, std::string& why) {
  // The list is complete before any pointer is taken: argv points into these strings, and growing
  // the vector would move them.
  std::vector<std::string> all{executable};
  all.insert(all.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& a : all)
    argv.push_back(a.data());
  argv.push_back(nullptr);

  posix_spawn_file_actions_t files;
  ::posix_spawn_file_actions_init(&files);
  // Standard output is opened first, since standard error is then made a copy of it. Without a log
  // the child keeps the test's own streams.
  if (!log.empty()) {
    ::posix_spawn_file_actions_addopen(&files, STDOUT_FILENO, log.c_str(),
                                       O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ::posix_spawn_file_actions_adddup2(&files, STDOUT_FILENO, STDERR_FILENO);
  }
  const int error = ::posix_spawn(&pid_, executable.c_str(), &files, nullptr, argv.data(), environ);
  ::posix_spawn_file_actions_destroy(&files);
  // posix_spawn returns the error number itself and may leave the pid undefined, hence the 0.
  if (error != 0) {
    pid_ = 0;
    why = "cannot start " + executable + ": " + std::strerror(error);
    return false;
  }
  from_ = Clock::now();
  return true;
}

void Program::Signal(int signal) {
  if (pid_ <= 0) return;
  from_ = Clock::now();
  ::kill(pid_, signal);
}

Program::Exit Program::Wait(std::chrono::milliseconds limit) {
  Exit exit;
  if (pid_ <= 0) return exit;
  const Clock::time_point deadline = Clock::now() + limit;
  int status = 0;
  pid_t done = 0;
  // With WNOHANG, 0 means still running; a finished child or an error ends the loop.
  while ((done = ::waitpid(pid_, &status, WNOHANG)) == 0 && Clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  exit.took = Clock::now() - from_;
  // Out of time: the child is killed and reaped, and only took is filled in, so the kill is not
  // reported as the program's own end.
  if (done == 0) {
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, &status, 0);
    pid_ = 0;
    return exit;
  }
  pid_ = 0;
  exit.exited = WIFEXITED(status);
  if (WIFEXITED(status)) exit.status = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) exit.signal = WTERMSIG(status);
  return exit;
}

int RunShell(const std::string& command, std::string& output) {
  output.clear();
  FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) return -1;
  std::array<char, 512> buffer;
  while (std::fgets(buffer.data(), buffer.size(), pipe))
    output += buffer.data();
  const int status = ::pclose(pipe);
  // -1 stands for a shell that could not be started or did not exit normally.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string Capture(const std::string& command) {
  std::string out;
  RunShell(command, out);
  while (!out.empty() && (out.back() == '\n' || out.back() == '\r'))
    out.pop_back();
  return out;
}

bool AwaitFile(const std::filesystem::path& path, std::chrono::milliseconds limit) {
  const auto deadline = Program::Clock::now() + limit;
  std::error_code ec;
  while (!std::filesystem::exists(path, ec) && Program::Clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  // Looks once more, so a file that appeared during the last sleep still counts.
  return std::filesystem::exists(path, ec);
}

std::string ReadBytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  // Tells a file that cannot be opened from an empty one.
  if (!in) return "<missing>";
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string SanitizerReport(const std::filesystem::path& log) {
  std::ifstream in(log);
  std::string line;
  std::string report;
  for (const char* mark : {"ERROR: LeakSanitizer", "ERROR: AddressSanitizer",
                           "runtime error:", "WARNING: ThreadSanitizer", "SUMMARY: "}) {
    // Each mark reads the log from its start. Reaching the end set the stream's fail state, and
    // seekg would not move until it is cleared. The report is therefore grouped by mark, and a
    // line with two marks appears twice.
    in.clear();
    in.seekg(0);
    while (std::getline(in, line))
      if (line.find(mark) != std::string::npos) report += line + "\n";
  }
  return report;
}

}  // namespace kolumo_test
