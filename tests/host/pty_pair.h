#pragma once
// Pseudo-terminals for the tests of the real terminal layer.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <memory>
#include <string>

#include "frame/shell_state.h"
#include "host/posix/terminal_host.h"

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

  // Reads what the child sent until `part` shows after `from` (at most ten seconds).
  bool readUntil(const std::string& part, std::size_t from = 0) {
    char buffer[65536];
    for (int i = 0; i < 100 && output.find(part, from) == std::string::npos; ++i) {
      pollfd p{master, POLLIN, 0};
      if (::poll(&p, 1, 100) <= 0) continue;
      const ssize_t n = ::read(master, buffer, sizeof buffer);
      if (n <= 0) break;
      output.append(buffer, static_cast<std::size_t>(n));
    }
    return output.find(part, from) != std::string::npos;
  }

  // In the child: the program's side, a session of its own with the slave
  // as its terminal and standard streams, and the real terminal host
  // attached to the frame, in full-screen mode. Ends the child when it cannot.
  std::unique_ptr<host::Host> startProgramOnPty() {
    ::setsid();
    const int fd = ::open(slaveName.c_str(), O_RDWR);
    if (fd < 0) ::_exit(90);
    for (int std = 0; std <= 2; ++std) ::dup2(fd, std);
    ::setenv("TERM", "xterm-256color", 1);
    std::string error;
    std::unique_ptr<host::Host> h = host::posix::makeTerminalHost(error);
    if (!h) ::_exit(91);
    frame::attachHost(*h);
    return h;
  }

  int master = -1;
  int observer = -1;  // the slave, held open to read its mode
  std::string slaveName;
  pid_t child = -1;
  std::string output;  // what the child sent, as far as it was read
};

}  // namespace host_test
