#include "viewer/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "frame/dialogs.h"
#include "frame/errors.h"

namespace viewer {

RegularFile openRegularFile(const std::string& path) {
  RegularFile file;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) {
    file.error = errno;
    return file;
  }
  struct stat st {};
  if (fstat(fd, &st) != 0) {
    file.error = errno;
  } else if (!S_ISREG(st.st_mode)) {
    file.error = S_ISDIR(st.st_mode) ? EISDIR : kNotRegular;
  } else {
    file.fd = fd;
    file.size = st.st_size;
    return file;
  }
  ::close(fd);
  return file;
}

void reportOpenFailure(int error) {
  if (error == kNotRegular)
    frame::showMessage("Error : Not a regular file");
  else
    frame::showSystemError(error);
}

}  // namespace viewer
