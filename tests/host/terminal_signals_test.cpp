// Signals and the terminal, in a child process on a pseudo-terminal: a
// resize repaints at once, SIGTERM becomes a Terminate event, and a fatal
// signal leaves the terminal as it was found.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstring>
#include <ctime>
#include <string>

#include "host/ansi/capabilities.h"
#include "host/posix/signals.h"
#include "host/posix/terminal.h"
#include "host/posix/clock.h"
#include "host/posix/tty.h"
#include "pty_pair.h"
#include "vt_screen.h"

namespace {

using host_test::setPtySize;

class SignalledTerminal : public host_test::ChildOnPty {
 protected:
  // Runs `body` in a child on the pseudo-terminal, with the signal
  // handlers installed and the terminal host started.
  template <typename Body>
  void runChild(Body body) {
    child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      host::posix::Tty tty;
      if (!tty.adopt(::open(slaveName.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC))) ::_exit(90);
      if (!host::posix::installSignalHandlers()) ::_exit(91);
      host::ansi::Capabilities caps;
      host::posix::PosixClock clock;
      host::posix::PosixTerminal terminal(tty, caps, clock);
      if (!terminal.start()) ::_exit(92);
      ::_exit(body(terminal));
    }
  }

  int waitStatus() {
    int status = 0;
    ::waitpid(child, &status, 0);
    child = -1;
    return status;
  }
};

// A resize shows the screen at its new size at once, without the program
// drawing again: the notice below 80 x 24; at 24 rows the page's row 24 in
// row 23's place while the frame lifts it; at 25 rows both rows.
TEST_F(SignalledTerminal, ResizeRepaintsAndSigtermTerminates) {
  setPtySize(master, 23, 80);
  runChild([](host::posix::PosixTerminal& terminal) {
    host::Page page{};
    page[0] = {'P', 0x1F};
    const std::string path = "path line", help = "help line";
    for (std::size_t i = 0; i < path.size(); ++i) {
      page[23 * 80 + i] = {static_cast<std::uint8_t>(path[i]), 0x17};
      page[24 * 80 + i] = {static_cast<std::uint8_t>(help[i]), 0x30};
    }
    host::Frame frame;
    frame.page = &page;
    frame.lastRowLifted = true;
    terminal.present(frame);
    for (;;) {
      const auto e = terminal.waitEvent(-1);
      if (e && e->type == host::EventType::Terminate) return 0;
    }
  });
  ASSERT_TRUE(readUntil("80 x 23"));
  EXPECT_EQ(output.find("P"), std::string::npos);
  const auto resizedTo = [this](int rows) {
    setPtySize(master, rows, 80);
    output.clear();
    ::kill(child, SIGWINCH);
    host_test::VtScreen vt(rows, 80);
    EXPECT_TRUE(readUntil("\x1b[?2026l")) << rows;  // the end of the repaint
    vt.feed(output);
    return vt;
  };
  host_test::VtScreen at24 = resizedTo(24);
  EXPECT_EQ(at24.row(0), "P");
  EXPECT_EQ(at24.row(23), "help line");
  EXPECT_LE(at24.highestRowAddressed(), 23);
  host_test::VtScreen at25 = resizedTo(25);
  EXPECT_EQ(at25.row(23), "path line");
  EXPECT_EQ(at25.row(24), "help line");
  host_test::VtScreen again = resizedTo(24);
  EXPECT_EQ(again.row(23), "help line");
  ::kill(child, SIGTERM);
  const int status = waitStatus();
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

// The terminal's size is its user's: it is never asked for another. A
// resize reaches the program as one Resize event of the size the terminal
// has now, however many signals came before the program looked.
TEST_F(SignalledTerminal, ResizesAreEventsOfTheNewSize) {
  setPtySize(master, 30, 100);
  runChild([](host::posix::PosixTerminal& terminal) {
    host::Page page({30, 100});
    host::Frame frame;
    frame.page = &page;
    terminal.present(frame);
    int resizes = 0;
    for (;;) {
      const auto e = terminal.waitEvent(-1);
      if (!e) continue;
      if (e->type == host::EventType::Terminate) return 0;
      if (e->type != host::EventType::Resize) continue;
      ++resizes;
      // Each event is answered with a frame naming it.
      page = host::Page({e->row, e->column});
      const std::string text = "resize " + std::to_string(resizes) + ": " + std::to_string(e->column) + " x " +
                               std::to_string(e->row) + " " + std::to_string(terminal.size().columns) + ".";
      for (std::size_t i = 0; i < text.size(); ++i) page[i] = {static_cast<std::uint8_t>(text[i]), 0x07};
      terminal.present(frame);
    }
  });
  ASSERT_TRUE(readUntil("\x1b[?2026l"));
  EXPECT_EQ(output.find("\x1b[8;"), std::string::npos);  // no XTWINOPS resize asked
  output.clear();
  setPtySize(master, 35, 110);
  setPtySize(master, 40, 120);
  ::kill(child, SIGWINCH);
  ::kill(child, SIGWINCH);
  ASSERT_TRUE(readUntil("resize 1: 120 x 40 120."));
  // A later resize is an event of its own.
  output.clear();
  setPtySize(master, 24, 80);
  ::kill(child, SIGWINCH);
  host_test::VtScreen vt(24, 80);
  for (int i = 0; i < 50 && vt.row(0) != "resize 2: 80 x 24 80."; ++i) {
    readUntil("\x1b[?2026l");
    vt.feed(output);
    output.clear();
  }
  EXPECT_EQ(vt.row(0), "resize 2: 80 x 24 80.");
  ::kill(child, SIGTERM);
  const int status = waitStatus();
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST_F(SignalledTerminal, FatalSignalsRestoreTheTerminal) {
  setPtySize(master, 25, 80);
  termios before{};
  ASSERT_EQ(::tcgetattr(observer, &before), 0);
  for (int sig : {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGQUIT, SIGXCPU}) {
    SCOPED_TRACE(::strsignal(sig));
    output.clear();
    runChild([sig](host::posix::PosixTerminal&) {
      ::raise(sig);
      return 1;
    });
    ASSERT_TRUE(readUntil("\x1b[?1049l"));
    const int status = waitStatus();
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), sig);
    // Everything turned on was turned off.
    const std::size_t entered = output.find("\x1b[?1049h");
    ASSERT_NE(entered, std::string::npos);
    for (const char* off : {"\x1b[?2026l", "\x1b[<u", "\x1b[?1004l", "\x1b[?2004l", "\x1b[?1006l", "\x1b[?1002l",
                            "\x1b[?1000l", "\x1b[?25h", "\x1b[?1049l"}) {
      EXPECT_GT(output.find(off, entered), entered) << off + 1;
    }
    termios after{};
    ASSERT_EQ(::tcgetattr(observer, &after), 0);
    EXPECT_EQ(after.c_lflag, before.c_lflag);
    EXPECT_EQ(after.c_iflag, before.c_iflag);
  }
}

}  // namespace
