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
    file.error = errno;
    ::close(fd);
  } else {
    file.fd = fd;
    file.size = st.st_size;
  }
  return file;
}

void reportOpenFailure(int error) { frame::showSystemError(error); }

}  // namespace viewer
