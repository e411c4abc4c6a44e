// tests/reliability/scratch_disk.h - small real file systems for disk-fault tests.
//
// ScratchDisk mounts a tmpfs of a given size on a fresh folder: it can be filled to the last byte
// (writes then fail with ENOSPC, as on a full phone) and remounted read-only (every write fails
// with EROFS, for root too, where permission bits do not bind). Mounting needs root; the first
// mount moves this process into a mount namespace of its own, so nothing it mounts is seen
// outside it or outlives it, whatever happens to the test. Where that is not possible, Mount()
// says why and the test skips.
#pragma once

#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace kolumo_test {

class ScratchDisk {
 public:
  // A tmpfs of `bytes` (rounded up to pages by the kernel), or nullptr with the reason in `why`.
  static std::unique_ptr<ScratchDisk> Mount(std::size_t bytes, std::string& why);
  ~ScratchDisk();
  ScratchDisk(const ScratchDisk&) = delete;
  ScratchDisk& operator=(const ScratchDisk&) = delete;

  const std::filesystem::path& Path() const { return path_; }

  // Writes a filler file until the disk is full; true once a write has failed with ENOSPC.
  bool Fill();
  // Removes the filler again.
  void Free();
  // Remounts read-only or writable; false when the kernel refuses.
  bool SetReadOnly(bool readOnly);

 private:
  explicit ScratchDisk(std::filesystem::path path) : path_(std::move(path)) {}
  std::filesystem::path path_;
};

// The names in a folder, sorted and joined by spaces, hidden ones included: a failed write must
// leave no temporary file.
std::string Listing(const std::filesystem::path& folder);
// Names sorted and joined the same way, for comparing with Listing().
std::string Names(std::vector<std::string> names);

}  // namespace kolumo_test
