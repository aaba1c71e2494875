/*
 * Opens files for reading and reads exact byte ranges from them; the caller owns the descriptor of
 * a successful open.
 */
#include "viewer/regular_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "frame/errors.h"
#include "host/api/open_file.h"

namespace viewer {

RegularFile openRegularFile(const std::string& path) {
  RegularFile file;
  const int fd = host::openForReading(path);
  struct stat st {};
  if (fd < 0) {
    file.error = errno;
  } else if (fstat(fd, &st) != 0) {
    // Saved before close, which may change errno.
    file.error = errno;
    ::close(fd);
  } else {
    file.fd = fd;
    file.size = st.st_size;
  }
  return file;
}

bool readFully(int fd, std::uint8_t* into, std::int64_t offset, std::int64_t n) noexcept {
  std::int64_t got = 0;
  while (got < n) {
    // pread leaves the file position alone, so several threads can read through one descriptor.
    const ssize_t r = pread(fd, into + got, static_cast<std::size_t>(n - got), offset + got);
    if (r < 0 && errno == EINTR) continue;
    if (r < 0) return false;
    if (r == 0) {
      errno = EIO;
      return false;
    }
    got += r;
  }
  return true;
}

void reportOpenFailure(int error) { frame::showSystemError(error); }

}  // namespace viewer
