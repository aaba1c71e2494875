#pragma once
// Pseudo-terminals for the tests of the real terminal layer.
#include <fcntl.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace host_test {

// A new pseudo-terminal master, ready for its slave to be opened; -1 on failure.
inline int openPtyMaster() {
  const int master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (master < 0) return -1;
  if (::grantpt(master) != 0 || ::unlockpt(master) != 0) {
    ::close(master);
    return -1;
  }
  return master;
}

// Sets the terminal's size as a terminal emulator does (the slave gets SIGWINCH).
inline void setPtySize(int fd, int rows, int columns) {
  winsize ws{};
  ws.ws_row = static_cast<unsigned short>(rows);
  ws.ws_col = static_cast<unsigned short>(columns);
  ::ioctl(fd, TIOCSWINSZ, &ws);
}

}  // namespace host_test
