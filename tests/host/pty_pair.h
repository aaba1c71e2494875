#pragma once
// Pseudo-terminals for the tests of the real terminal layer.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <string>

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

// A pseudo-terminal whose slave a forked child uses as its terminal, with
// the slave also held open here to read its mode; the child is killed at the end.
class ChildOnPty : public ::testing::Test {
 protected:
  void SetUp() override {
    master = openPtyMaster();
    ASSERT_GE(master, 0);
    setPtySize(master, 25, 80);
    slaveName = ::ptsname(master);
    observer = ::open(slaveName.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    ASSERT_GE(observer, 0);
  }
  void TearDown() override {
    if (child > 0) {
      ::kill(child, SIGKILL);
      ::waitpid(child, nullptr, 0);
    }
    ::close(observer);
    ::close(master);
  }

  int master = -1;
  int observer = -1;  // the slave, held open to read its mode
  std::string slaveName;
  pid_t child = -1;
};

}  // namespace host_test
