#include "host/posix/file_watch.h"

#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "host/api/path_parts.h"

namespace host::posix {

namespace {

// What changes a listed file or the listing: made, removed, renamed in or
// out, written, its times or modes changed; and the directory itself gone.
constexpr std::uint32_t kMask = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_CLOSE_WRITE | IN_MODIFY |
                                IN_ATTRIB | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;

}  // namespace

FileWatch::FileWatch() noexcept : fd_(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {}

FileWatch::~FileWatch() {
  if (fd_ >= 0) ::close(fd_);
}

void FileWatch::unwatchAll() noexcept {
  for (const auto& [wd, watched] : watches_) ::inotify_rm_watch(fd_, wd);
  watches_.clear();
}

void FileWatch::watch(const std::string& directory, const std::string& file) noexcept {
  if (fd_ < 0 || (directory == directory_ && file == file_)) return;
  unwatchAll();
  forget();  // what came for the paths before
  directory_ = directory;
  file_ = file;
  try {
    if (!directory.empty()) {
      const int wd = ::inotify_add_watch(fd_, directory.c_str(), kMask);
      if (wd >= 0) watches_[wd].wholeDirectory = true;
    }
    if (!file.empty()) {
      const int wd = ::inotify_add_watch(fd_, directoryOf(file).c_str(), kMask);
      if (wd >= 0) watches_[wd].names.insert(std::string(nameOf(file)));
    }
  } catch (...) {  // no memory for the bookkeeping: nothing more is watched
  }
}

bool FileWatch::readChanges() noexcept {
  if (fd_ < 0) return false;
  bool changed = false;
  alignas(inotify_event) char buffer[4096];
  for (;;) {
    const ssize_t n = ::read(fd_, buffer, sizeof buffer);
    if (n <= 0) break;  // EAGAIN: nothing more queued
    for (ssize_t at = 0; at < n;) {
      inotify_event e;
      std::memcpy(&e, buffer + at, sizeof e);
      const char* name = buffer + at + sizeof(inotify_event);
      at += static_cast<ssize_t>(sizeof(inotify_event) + e.len);
      if (e.mask & IN_Q_OVERFLOW) {  // events were lost: anything may have changed
        changed = true;
        continue;
      }
      const auto it = watches_.find(e.wd);
      if (it == watches_.end()) continue;
      const Watched& w = it->second;
      if (e.mask & (IN_DELETE_SELF | IN_MOVE_SELF | IN_IGNORED)) {
        changed = changed || w.wholeDirectory;
        continue;
      }
      if (e.mask & IN_ISDIR) continue;  // subdirectories are not listed
      if (w.wholeDirectory || (e.len > 0 && w.names.count(std::string(name)) > 0)) changed = true;
    }
  }
  return changed;
}

}  // namespace host::posix
