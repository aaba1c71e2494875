#include "host/posix/guardian.h"

#include <dirent.h>
#include <fcntl.h>
#include <ftw.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace host::posix {
namespace {

int removeEntry(const char* path, const struct stat*, int, struct FTW*) {
  ::remove(path);
  return 0;  // go on: remove as much as possible
}

// Gives the owner full rights on every directory (links are not followed),
// so that a tool that extracted read-only folders cannot keep their files.
// 1 after opening a directory that could not be read: the walk stops there
// and is made again, now able to go into it.
int openDirectory(const char* path, const struct stat* st, int type, struct FTW*) {
  if (type != FTW_D && type != FTW_DNR) return 0;
  if ((st->st_mode & S_IRWXU) == S_IRWXU) return 0;  // nothing to open: an unreadable one stays so
  if (::chmod(path, (st->st_mode & 07777) | S_IRWXU) != 0) return 0;
  return type == FTW_DNR ? 1 : 0;
}

constexpr int kMostDescriptors = 65536;

// Every descriptor but `keep`, so the guardian holds no terminal, no pipe
// of a child and no other guardian's write end.
void closeAllBut(int keep) {
  const auto below = static_cast<unsigned>(keep);
  const bool ranges = (keep == 0 || ::close_range(0, below - 1, 0) == 0) && ::close_range(below + 1, ~0u, 0) == 0;
  if (!ranges) {  // a kernel before 5.9: one call a descriptor
    const long max = ::sysconf(_SC_OPEN_MAX);
    const int limit = max > 0 && max < kMostDescriptors ? static_cast<int>(max) : kMostDescriptors;
    for (int fd = 0; fd < limit; ++fd) {
      if (fd != keep) ::close(fd);
    }
  }
  const int null = ::open("/dev/null", O_RDWR);
  if (null >= 0) {
    ::dup2(null, 0);
    ::dup2(null, 1);
    ::dup2(null, 2);
    if (null > 2) ::close(null);
  }
}

}  // namespace

bool removeTree(const std::string& path) noexcept {
  if (path.empty()) return true;
  // Each pass opens one more directory that was unreadable.
  for (int pass = 0; pass < 4096 && ::nftw(path.c_str(), openDirectory, 16, FTW_PHYS) == 1; ++pass) {
  }
  ::nftw(path.c_str(), removeEntry, 16, FTW_DEPTH | FTW_PHYS);
  struct stat st {};
  return ::lstat(path.c_str(), &st) != 0 && errno == ENOENT;
}

FolderGuardian::~FolderGuardian() {
  if (writeFd_ >= 0) ::close(writeFd_);
}

bool FolderGuardian::guard(const std::string& path) noexcept {
  if (writeFd_ >= 0) {
    ::close(writeFd_);
    writeFd_ = -1;
  }
  path_ = path;
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) return false;
  const pid_t pid = ::fork();
  if (pid < 0) {
    ::close(fds[0]);
    ::close(fds[1]);
    return false;
  }
  if (pid == 0) {
    closeAllBut(fds[0]);
    // Out of the terminal's session: its hang-up and Ctrl-C are not ours,
    // and a SIGTERM sent to the whole group leaves the guardian to clean up.
    ::setsid();
    for (int sig : {SIGINT, SIGQUIT, SIGHUP, SIGTERM, SIGTSTP, SIGTTIN, SIGTTOU, SIGPIPE}) ::signal(sig, SIG_IGN);
    if (::chdir("/") != 0) {
      // the folder is named by an absolute path; the directory does not matter
    }
    char byte;
    for (;;) {
      const ssize_t n = ::read(fds[0], &byte, 1);
      if (n == 0 || (n < 0 && errno != EINTR)) break;
    }
    removeTree(path_);
    ::_exit(0);
  }
  ::close(fds[0]);
  writeFd_ = fds[1];
  pid_ = pid;
  return true;
}

void FolderGuardian::release() noexcept {
  removeTree(path_);
  if (writeFd_ >= 0) {
    ::close(writeFd_);
    writeFd_ = -1;
  }
  if (pid_ > 0) {
    // The guardian finds nothing left and exits; reap it if it already has.
    ::waitpid(pid_, nullptr, WNOHANG);
    pid_ = -1;
  }
}

}  // namespace host::posix
