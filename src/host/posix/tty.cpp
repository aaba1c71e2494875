#include "host/posix/tty.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>

namespace host::posix {

Tty::~Tty() {
  if (fd_ >= 0) ::close(fd_);
}

bool Tty::open() noexcept { return adopt(::open("/dev/tty", O_RDWR | O_CLOEXEC | O_NOCTTY)); }

bool Tty::adopt(int fd) noexcept {
  fd_ = fd;
  if (fd_ < 0) return false;
  if (::tcgetattr(fd_, &saved_) != 0) {
    // close() may change errno, and callers report the tcgetattr() error from it.
    const int e = errno;
    ::close(fd_);
    fd_ = -1;
    errno = e;
    return false;
  }
  return true;
}

bool Tty::setRaw() noexcept {
  termios raw = saved_;
  raw.c_iflag &= ~static_cast<tcflag_t>(BRKINT | ICRNL | INLCR | IGNCR | INPCK | ISTRIP | IXON | IXOFF);
  raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | IEXTEN | ISIG);
  raw.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB);
  raw.c_cflag |= CS8;
  // With these two values a read blocks until at least one byte arrives, then returns without
  // waiting for more.
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  if (::tcsetattr(fd_, TCSANOW, &raw) != 0) return false;
  raw_ = true;
  return true;
}

bool Tty::restore(bool flush) noexcept {
  if (fd_ < 0) return false;
  raw_ = false;
  // Both choices wait until written output has gone out; TCSAFLUSH also drops unread input.
  return ::tcsetattr(fd_, flush ? TCSAFLUSH : TCSADRAIN, &saved_) == 0;
}

bool Tty::writeAll(std::string_view bytes) noexcept {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd_, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    // Zero also ends the loop, which would otherwise make no progress. After a short write of 6
    // out of 10 bytes, the next call starts at offset 6 with 4 left.
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

long Tty::readSome(char* buffer, unsigned long size) noexcept {
  ssize_t n;
  do {
    n = ::read(fd_, buffer, size);
  } while (n < 0 && errno == EINTR);
  return static_cast<long>(n);
}

std::optional<Size> Tty::size() const noexcept {
  winsize ws{};
  if (::ioctl(fd_, TIOCGWINSZ, &ws) != 0 || ws.ws_row == 0 || ws.ws_col == 0) return std::nullopt;
  return Size{ws.ws_row, ws.ws_col};
}

}  // namespace host::posix
