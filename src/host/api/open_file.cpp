#include "host/api/open_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace host {

int openForReading(const std::string& path, FileKind want) noexcept {
  // O_NONBLOCK keeps the open itself from waiting (a FIFO's writer, a
  // modem's carrier); nothing is read before the kind is known.
  const int flags = O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | (want == FileKind::Directory ? O_DIRECTORY : 0);
  const int fd = ::open(path.c_str(), flags);
  if (fd < 0) return -1;
  struct stat st {};
  int error = 0;
  if (::fstat(fd, &st) != 0)
    error = errno;
  else if (S_ISDIR(st.st_mode))
    error = want == FileKind::Directory ? 0 : EISDIR;
  else if (S_ISREG(st.st_mode))
    error = want == FileKind::Regular ? 0 : ENOTDIR;
  else
    error = kNotRegularFile;
  if (error == 0 && ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) error = errno;
  if (error != 0) {
    ::close(fd);
    errno = error;
    return -1;
  }
  return fd;
}

}  // namespace host
