#pragma once
// The controlling terminal: /dev/tty, its saved mode, raw mode, whole writes,
// reads with a time limit and its size.
#include <termios.h>

#include <optional>
#include <string_view>

#include "host/api/cells.h"

namespace host::posix {

class Tty {
 public:
  Tty() = default;
  Tty(const Tty&) = delete;
  Tty& operator=(const Tty&) = delete;
  ~Tty();

  // Opens /dev/tty and saves its mode. False with errno when it cannot.
  bool open() noexcept;
  // Uses `fd` (a terminal: a pseudo-terminal's slave in tests) instead, and
  // takes ownership of it.
  bool adopt(int fd) noexcept;
  int fd() const noexcept { return fd_; }
  const termios& savedMode() const noexcept { return saved_; }

  // Raw input: no echo, no line editing, no signals from keys, no flow
  // control, 8-bit bytes, reads return what is there. Output untouched.
  bool setRaw() noexcept;
  // The mode found at open(); `flush` also discards unread input.
  bool restore(bool flush = false) noexcept;
  bool isRaw() const noexcept { return raw_; }

  // Writes all of `bytes` in as few write() calls as the kernel allows
  // (one, normally). False when the terminal has gone.
  bool writeAll(std::string_view bytes) noexcept;
  // Reads what is available into `buffer`; 0 at end of file (hang-up), -1
  // on error (EAGAIN included).
  long readSome(char* buffer, unsigned long size) noexcept;

  std::optional<Size> size() const noexcept;

 private:
  int fd_ = -1;
  termios saved_{};
  bool raw_ = false;
};

}  // namespace host::posix
