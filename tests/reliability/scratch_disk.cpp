/*
 * Backs the disk-fault tests with a throwaway tmpfs and with folder listings that compare as plain
 * text. Mount() first makes the process's mounts private, then creates a randomly named folder and
 * mounts on it; the object it returns owns both until its destructor. Filling and freeing meet
 * only through the filler file's name, so freeing works whether or not filling succeeded.
 */
#include "tests/reliability/scratch_disk.h"

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <random>
#include <vector>

namespace kolumo_test {

namespace fs = std::filesystem;

namespace {

constexpr const char* FILLER = "filler";

// Once per process: a private mount namespace, with nothing propagating back to the host.
bool PrivateMounts(std::string& why) {
  // A static's initializer runs once, so a failure is remembered too and later calls give the same
  // reason without trying again.
  static const std::string error = [] {
    if (::geteuid() != 0) return std::string("mounting a scratch disk needs root");
    if (::unshare(CLONE_NEWNS) != 0)
      return std::string("cannot make a mount namespace: ") + std::strerror(errno);
    // A new namespace's mounts can still share propagation with the ones they were copied from;
    // without this step the tmpfs could show up on the host.
    if (::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
      return std::string("cannot make the mounts private: ") + std::strerror(errno);
    return std::string();
  }();
  why = error;
  return error.empty();
}

}  // namespace

std::unique_ptr<ScratchDisk> ScratchDisk::Mount(std::size_t bytes, std::string& why) {
  if (!PrivateMounts(why)) return nullptr;
  std::error_code ec;
  const fs::path base = fs::temp_directory_path(ec);
  if (ec) {
    why = "no temporary folder: " + ec.message();
    return nullptr;
  }
  std::random_device random;
  const fs::path path = base / ("kolumo-disk-" + std::to_string(random()));
  // Also false, with no error set, when the name already exists, so an existing folder is never
  // mounted over.
  if (!fs::create_directory(path, ec)) {
    why = "cannot make " + path.string() + ": " + ec.message();
    return nullptr;
  }
  const std::string options = "size=" + std::to_string(bytes) + ",mode=0755";
  if (::mount("tmpfs", path.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) != 0) {
    why = "cannot mount a tmpfs on " + path.string() + ": " + std::strerror(errno);
    fs::remove(path, ec);
    return nullptr;
  }
  return std::unique_ptr<ScratchDisk>(new ScratchDisk(path));
}

ScratchDisk::~ScratchDisk() {
  ::umount2(path_.c_str(), MNT_DETACH);
  std::error_code ec;
  fs::remove(path_, ec);
}

bool ScratchDisk::Fill() {
  const int fd = ::open((path_ / FILLER).c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
  if (fd < 0) return errno == ENOSPC;
  const std::vector<char> block(4096, 'f');
  bool full = false;
  // A short write just loops again; only a failing one ends it. At 64 KiB, at most 16 blocks fit
  // first.
  for (;;) {
    const ssize_t n = ::write(fd, block.data(), block.size());
    if (n < 0) {
      full = errno == ENOSPC;
      if (errno != EINTR) break;
    }
  }
  ::close(fd);
  return full;
}

void ScratchDisk::Free() {
  std::error_code ec;
  fs::remove(path_ / FILLER, ec);
}

bool ScratchDisk::SetReadOnly(bool readOnly) {
  // A remount replaces the old flags, so those from Mount() are repeated.
  const unsigned long flags = MS_REMOUNT | MS_NOSUID | MS_NODEV | (readOnly ? MS_RDONLY : 0);
  return ::mount(nullptr, path_.c_str(), nullptr, flags, nullptr) == 0;
}

std::string Listing(const fs::path& folder) {
  std::vector<std::string> names;
  std::error_code ec;
  // A folder that cannot be opened yields an empty listing.
  for (const auto& entry : fs::directory_iterator(folder, ec))
    names.push_back(entry.path().filename().string());
  return Names(std::move(names));
}

std::string Names(std::vector<std::string> names) {
  std::sort(names.begin(), names.end());
  std::string text;
  for (const auto& name : names)
    text += (text.empty() ? "" : " ") + name;
  return text;
}

}  // namespace kolumo_test
