#pragma once
// Changes other programs make to the current directory and to the selected
// archive, through inotify(7): the kernel queues them on a descriptor that
// the terminal's wait polls with its others, so that nothing is read or
// woken while nothing changes.
#include <string>
#include <unordered_map>
#include <unordered_set>

namespace host::posix {

class FileWatch {
 public:
  FileWatch() noexcept;
  ~FileWatch();
  FileWatch(const FileWatch&) = delete;
  FileWatch& operator=(const FileWatch&) = delete;

  // The descriptor to poll; -1 where inotify cannot be had (nothing is watched then).
  int fd() const noexcept { return fd_; }
  // Watches the files of `directory` (not its subdirectories) and the file
  // `file`, either of which may be empty, replacing what was watched. A
  // path that cannot be watched is not, without a word.
  void watch(const std::string& directory, const std::string& file) noexcept;
  // Reads what the kernel has queued, without waiting: true when anything
  // watched changed (a file of the directory made, removed, renamed,
  // written or touched, the directory itself gone; the file made anew,
  // written, touched, removed or renamed).
  bool readChanges() noexcept;
  // Reads and drops what the kernel has queued.
  void forget() noexcept { readChanges(); }

 private:
  void unwatchAll() noexcept;

  struct Watched {
    bool wholeDirectory = false;            // every file of it counts
    std::unordered_set<std::string> names;  // or only these
  };
  int fd_ = -1;
  std::string directory_, file_;
  std::unordered_map<int, Watched> watches_;
};

}  // namespace host::posix
