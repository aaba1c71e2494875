#include "host/api/kept_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "host/api/open_file.h"

namespace host {

namespace {

// Copies what is left of `from` to `to` from their offsets on: in the
// kernel where it can, by reads and writes where it cannot.
int copyRest(int from, int to) noexcept {
  constexpr std::size_t kStep = 1u << 30;
  bool kernel = true;
  char buffer[65536];
  for (;;) {
    ssize_t n = 0;
    if (kernel) {
      n = ::copy_file_range(from, nullptr, to, nullptr, kStep, 0);
      if (n < 0 && (errno == EXDEV || errno == ENOSYS || errno == EINVAL || errno == EOPNOTSUPP)) {
        kernel = false;
        continue;
      }
    } else {
      n = ::read(from, buffer, sizeof buffer);
      for (ssize_t done = 0; n > 0 && done < n;) {
        const ssize_t w = ::write(to, buffer + done, static_cast<std::size_t>(n - done));
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) return w < 0 ? errno : EIO;
        done += w;
      }
    }
    if (n == 0) return 0;
    if (n < 0 && errno != EINTR) return errno;
  }
}

// Copies the bytes of the regular file `from` into `to`, which is created
// (mode 0600, never over anything) or, with `existing`, truncated first.
int copyFile(const std::string& from, const std::string& to, bool existing) noexcept {
  const int in = openForReading(from);
  if (in < 0) return errno;
  const int flags = O_WRONLY | O_CLOEXEC | O_NOFOLLOW | (existing ? O_TRUNC : O_CREAT | O_EXCL);
  const int out = ::open(to.c_str(), flags, 0600);
  if (out < 0) {
    const int error = errno;
    ::close(in);
    return error;
  }
  int error = copyRest(in, out);
  if (error == 0 && ::fsync(out) != 0) error = errno;
  ::close(in);
  if (::close(out) != 0 && error == 0) error = errno;
  return error;
}

}  // namespace

std::optional<KeptFile> keepFile(const std::string& path, const std::string& folder, bool copyBytes) noexcept {
  KeptFile kept;
  kept.path = path;
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return kept;
  kept.existed = true;
  kept.inode = st.st_ino;
  kept.device = st.st_dev;
  kept.mode = st.st_mode & 07777;
  kept.owner = st.st_uid;
  kept.group = st.st_gid;
  if (st.st_nlink > 1) {
    kept.link = folder + "/kept";
    if (::link(path.c_str(), kept.link.c_str()) != 0) return std::nullopt;
  }
  if (copyBytes) {
    kept.copy = folder + "/copy";
    if (const int error = copyFile(path, kept.copy, false); error != 0) {
      errno = error;
      return std::nullopt;
    }
  }
  return kept;
}

int restoreIdentity(const KeptFile& kept) noexcept {
  if (!kept.existed) return 0;
  struct stat st {};
  if (::lstat(kept.path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return 0;
  const bool same = st.st_ino == kept.inode && st.st_dev == kept.device;
  if (!same && !kept.link.empty()) {
    // The old file, which its other names share, takes the new contents
    // and the path: a crash before the rename leaves the new file there.
    if (const int error = copyFile(kept.path, kept.link, true); error != 0) return error;
    return ::rename(kept.link.c_str(), kept.path.c_str()) == 0 ? 0 : errno;
  }
  if (!same && (st.st_uid != kept.owner || st.st_gid != kept.group)) {
    // Only root gives a file away; a group of one's own is always allowed.
    if (::lchown(kept.path.c_str(), kept.owner, kept.group) != 0)
      ::lchown(kept.path.c_str(), static_cast<uid_t>(-1), kept.group);
  }
  // After the owner, whose change clears the set-id bits.
  if ((!same || (st.st_mode & 07777) != kept.mode) && ::chmod(kept.path.c_str(), kept.mode) != 0) return errno;
  return 0;
}

int restoreCopy(const KeptFile& kept) noexcept {
  if (kept.copy.empty()) return EINVAL;
  if (::rename(kept.copy.c_str(), kept.path.c_str()) != 0) return errno;
  return restoreIdentity(kept);
}

}  // namespace host
