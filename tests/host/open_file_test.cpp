// Paths from outside opened without waiting on them, and kept only when
// they are what was wanted.
#include "host/api/open_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <string>

#include "support/temp_folder.h"

namespace {

using host::FileKind;

// A deadline for the whole test: a FIFO opened the blocking way would wait
// for a writer for ever.
struct Deadline {
  // SIGALRM isn't caught here, so its default action ends the whole process if time runs out. The
  // destructor cancels the alarm, or it would strike a later test.
  explicit Deadline(unsigned seconds) { ::alarm(seconds); }
  ~Deadline() { ::alarm(0); }
};

TEST(OpenForReading, KeepsOnlyWhatWasWantedAndNeverWaits) {
  const Deadline deadline(10);
  const testing_support::TempFolder folder;
  folder.makeFile("file.zip", 5);
  folder.makeFolder("dir");
  folder.makeLink("file.zip", "link.zip");
  folder.makeLink("dir", "dirlink");
  folder.makeLink("missing", "dangling");
  // The pipe has no writer, so a plain blocking open for reading would hang on it.
  ASSERT_EQ(::mkfifo(folder.file("pipe.zip").c_str(), 0600), 0);
  const int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::string socketPath = folder.file("sock");
  // Strictly less, so the copy below has room for its terminating zero.
  ASSERT_LT(socketPath.size(), sizeof address.sun_path);
  std::strcpy(address.sun_path, socketPath.c_str());
  // Binding is enough to create the socket's file; nobody needs to listen on it.
  ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);

  struct Case {
    std::string path;
    FileKind want;
    int error;  // 0: opened
  };
  // Links are followed, so what they lead to decides. A wrong kind gives EISDIR or ENOTDIR where
  // one fits; pipes and devices, which open without error but aren't regular files, give
  // kNotRegularFile. A dangling link fails like a missing name.
  const Case cases[] = {
      {folder.file("file.zip"), FileKind::Regular, 0},
      {folder.file("link.zip"), FileKind::Regular, 0},
      {folder.file("dir"), FileKind::Directory, 0},
      {folder.file("dirlink"), FileKind::Directory, 0},
      {folder.file("dir"), FileKind::Regular, EISDIR},
      {folder.file("file.zip"), FileKind::Directory, ENOTDIR},
      {folder.file("pipe.zip"), FileKind::Regular, host::kNotRegularFile},
      {folder.file("pipe.zip"), FileKind::Directory, ENOTDIR},
      {"/dev/null", FileKind::Regular, host::kNotRegularFile},
      {"/dev/tty", FileKind::Regular, host::kNotRegularFile},
      {socketPath, FileKind::Regular, ENXIO},  // a socket cannot be opened at all
      {folder.file("dangling"), FileKind::Regular, ENOENT},
      {folder.file("nothing"), FileKind::Regular, ENOENT},
  };
  for (const Case& c : cases) {
    const auto start = std::chrono::steady_clock::now();
    errno = 0;
    const int fd = host::openForReading(c.path, c.want);
    // Copied at once, because the checks and their messages may make calls that change errno.
    const int error = errno;
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1)) << c.path;
    if (c.error == 0) {
      ASSERT_GE(fd, 0) << c.path << ": " << std::strerror(error);
      // The non-blocking flag is wanted for the open alone. Left on, it could make later reads
      // return early with EAGAIN.
      EXPECT_EQ(::fcntl(fd, F_GETFL) & O_NONBLOCK, 0) << c.path << ": reads block again";
      // Close-on-exec keeps the descriptor from leaking into child programs.
      EXPECT_NE(::fcntl(fd, F_GETFD) & FD_CLOEXEC, 0) << c.path;
      ::close(fd);
    } else if (c.path == "/dev/tty" && error == ENXIO) {
      // No controlling terminal here: the open itself is refused.
    } else {
      EXPECT_EQ(fd, -1) << c.path;
      EXPECT_EQ(error, c.error) << c.path;
    }
  }
  ::close(listener);
}

}  // namespace
