#pragma once
// The private folder outlives no exit: a small guardian process holds the
// read end of a pipe whose write end only this process has. When the pipe
// reports end of file (this process ended, however: exit, crash, SIGKILL)
// the guardian removes the folder with everything in it and exits.
#include <string>

namespace host::posix {

// Removes `path` and everything below it without following links.
// True when nothing is left.
bool removeTree(const std::string& path) noexcept;

class FolderGuardian {
 public:
  FolderGuardian() = default;
  FolderGuardian(const FolderGuardian&) = delete;
  FolderGuardian& operator=(const FolderGuardian&) = delete;
  ~FolderGuardian();

  // Starts a guardian for `path` (replacing any earlier one). False when it
  // could not be started.
  bool guard(const std::string& path) noexcept;
  // Removes the folder now and lets the guardian go.
  void release() noexcept;

  const std::string& path() const noexcept { return path_; }
  int guardianPid() const noexcept { return pid_; }

 private:
  std::string path_;
  int writeFd_ = -1;
  int pid_ = -1;
};

}  // namespace host::posix
