// The terminal host on a pseudo-terminal: what it sends, what it reads, and
// the modes it leaves behind.
#include "host/posix/terminal.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>
#include <tuple>

#include "host/ansi/capabilities.h"
#include "host/posix/clock.h"
#include "host/posix/tty.h"
#include "pty_pair.h"
#include "support/temp_folder.h"
#include "vt_screen.h"

namespace {

using host::Event;
using host::EventType;
using host::Key;
using host::posix::PosixTerminal;
using host::posix::Tty;

bool contains(const std::string& s, const std::string& part) { return s.find(part) != std::string::npos; }

class PtyTerminal : public ::testing::Test {
 protected:
  void SetUp() override {
    master = host_test::openPtyMaster();
    ASSERT_GE(master, 0);
    const int slave = ::open(::ptsname(master), O_RDWR | O_NOCTTY | O_CLOEXEC);
    ASSERT_GE(slave, 0);
    resize(25, 80);
    ASSERT_TRUE(tty.adopt(slave));
    caps.colours = host::ansi::ColourMode::TrueColour;
  }
  void TearDown() override {
    terminal.reset();
    ::close(master);
  }

  void resize(int rows, int columns) { host_test::setPtySize(master, rows, columns); }
  void start() {
    terminal = std::make_unique<PosixTerminal>(tty, caps, clock);
    ASSERT_TRUE(terminal->start());
  }
  // What the program sent, once it has been quiet for a moment.
  std::string output() {
    std::string out;
    char buffer[65536];
    pollfd p{master, POLLIN, 0};
    while (::poll(&p, 1, 100) > 0) {
      const ssize_t n = ::read(master, buffer, sizeof buffer);
      if (n <= 0) break;
      out.append(buffer, static_cast<std::size_t>(n));
    }
    return out;
  }
  void type(const std::string& bytes) {
    ASSERT_EQ(::write(master, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }
  // Types `bytes` and waits (at most two seconds) until all of them wait
  // unread on the program's side.
  void typeAndWait(const std::string& bytes) {
    type(bytes);
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    int queued = 0;
    while (::ioctl(tty.fd(), FIONREAD, &queued) == 0 && queued < static_cast<int>(bytes.size()) &&
           std::chrono::steady_clock::now() < until)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_GE(queued, static_cast<int>(bytes.size())) << "the typed bytes never arrived";
  }
  bool slaveIsCanonical() {
    termios t{};
    ::tcgetattr(tty.fd(), &t);
    return (t.c_lflag & ICANON) != 0 && (t.c_lflag & ECHO) != 0;
  }
  host::Frame frame() {
    host::Frame f;
    f.page = &page;
    for (int i = 0; i < 16; ++i) f.palette[static_cast<std::size_t>(i)] = {42, 42, 42};
    return f;
  }

  int master = -1;
  Tty tty;
  host::posix::PosixClock clock;
  host::ansi::Capabilities caps;
  std::unique_ptr<PosixTerminal> terminal;
  host::Page page{};
};

TEST_F(PtyTerminal, EntersAndLeavesTheFullScreenMode) {
  ASSERT_TRUE(slaveIsCanonical());
  start();
  const std::string entered = output();
  // An exact match: at 25 x 80, starting sends nothing beyond the entering sequence.
  EXPECT_EQ(entered, terminal->enterSequence());
  for (const char* mode : {"\x1b[?1049h", "\x1b[?25l", "\x1b[?1000h", "\x1b[?1002h", "\x1b[?1006h", "\x1b[?2004h",
                           "\x1b[?1004h", "\x1b[>31u"}) {
    EXPECT_TRUE(contains(entered, mode)) << mode + 1;
  }
  EXPECT_FALSE(slaveIsCanonical());
  EXPECT_TRUE(terminal->mouseAvailable());
  // Typed before finish(), so that the reply is already waiting when the query goes out.
  type("\x1b[?62;22c");  // the answer to the query of the drain
  terminal->finish();
  const std::string left = output();
  // A match at position 0 means "starts with"; the query of the drain may follow.
  EXPECT_EQ(left.rfind(terminal->leaveSequence(), 0), 0u);
  EXPECT_TRUE(contains(left, "\x1b[c"));
  EXPECT_TRUE(slaveIsCanonical());
  // Each mode is turned off in the reverse order it was turned on.
  const std::string leave = terminal->leaveSequence();
  EXPECT_LT(leave.find("\x1b[<u"), leave.find("\x1b[?1004l"));
  EXPECT_LT(leave.find("\x1b[?1004l"), leave.find("\x1b[?2004l"));
  EXPECT_LT(leave.find("\x1b[?1000l"), leave.find("\x1b[?25h"));
  EXPECT_LT(leave.find("\x1b[?25h"), leave.find("\x1b[?1049l"));
}

TEST_F(PtyTerminal, PresentsOnlyChanges) {
  start();
  output();
  page[0] = {'Q', 0x1F};
  terminal->present(frame());
  const std::string first = output();
  EXPECT_TRUE(contains(first, "Q"));
  terminal->present(frame());
  // Not a byte is sent for an unchanged frame, not even a cursor movement.
  EXPECT_EQ(output(), "");
}

TEST_F(PtyTerminal, ReadsKeysWhole) {
  start();
  // F9, a letter and a mouse press arrive in one write and must come out as three events. Mouse
  // reports count from 1 and give the column first, so 5;3 becomes row 2, column 4.
  type("\x1b[20~x\x1b[<0;5;3M");
  EXPECT_EQ(terminal->waitEvent(1000), host::keyEvent(Key::F9));
  EXPECT_EQ(terminal->waitEvent(1000), host::charEvent('x'));
  const auto press = terminal->waitEvent(1000);
  ASSERT_TRUE(press);
  EXPECT_EQ(press->type, EventType::MousePress);
  EXPECT_EQ(press->row, 2);
  EXPECT_EQ(press->column, 4);
  EXPECT_FALSE(terminal->waitEvent(0));
}

TEST_F(PtyTerminal, LoneEscapeAfterTheWait) {
  start();
  type("\x1b");
  // Even an endless wait has to return here, since no further byte will come to settle what the
  // escape byte means.
  EXPECT_EQ(terminal->waitEvent(-1), host::keyEvent(Key::Esc));
}

TEST_F(PtyTerminal, AZeroWaitReadsWhatTheTerminalSent) {
  start();
  output();
  typeAndWait("x");
  EXPECT_EQ(terminal->waitEvent(0), host::charEvent('x'));
  EXPECT_FALSE(terminal->waitEvent(0));
  // A lone Esc is told from the start of a sequence by the quiet after it,
  // also by polls that never wait: not at once, but once the quiet has lasted.
  typeAndWait("\x1b");
  EXPECT_FALSE(terminal->waitEvent(0));
  std::optional<Event> later;
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
  while (!(later = terminal->waitEvent(0)) && std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  EXPECT_EQ(later, host::keyEvent(Key::Esc));
}

TEST_F(PtyTerminal, FlushDropsTypeAheadButNotReleasesOrInterrupts) {
  start();
  typeAndWait("abc\x1b[A\x1b[<0;1;1m\x03z");
  terminal->flushInput();
  const auto release = terminal->waitEvent(0);
  ASSERT_TRUE(release);
  EXPECT_EQ(release->type, EventType::MouseRelease);
  const auto interrupt = terminal->waitEvent(0);
  ASSERT_TRUE(interrupt);
  EXPECT_EQ(interrupt->type, EventType::Interrupt);
  EXPECT_FALSE(terminal->waitEvent(0));
}

TEST_F(PtyTerminal, FlushKeepsKeysThatCameWithTheDeliveredOne) {
  start();
  type("\x1b[B\x1b[B\x1b[B");  // one burst, as a fast typist or a slow link sends it
  EXPECT_EQ(terminal->waitEvent(1000), host::keyEvent(Key::Down));
  typeAndWait("x");  // typed while the program was busy
  terminal->flushInput();
  EXPECT_EQ(terminal->waitEvent(0), host::keyEvent(Key::Down));
  EXPECT_EQ(terminal->waitEvent(0), host::keyEvent(Key::Down));
  EXPECT_FALSE(terminal->waitEvent(0));
}

TEST_F(PtyTerminal, OutsideTheFullScreenMode) {
  start();
  page[0] = {'P', 0x1F};
  terminal->present(frame());
  output();
  host::Page outside{};
  for (auto& c : outside) c = {' ', 0x07};
  const std::string working = "Working ...";
  for (std::size_t i = 0; i < working.size(); ++i) outside[80 * 2 + i] = {static_cast<std::uint8_t>(working[i]), 0x07};
  terminal->leaveFullScreen(outside);
  const std::string left = output();
  EXPECT_EQ(left.rfind(terminal->leaveSequence(), 0), 0u);
  EXPECT_TRUE(contains(left, "\x1b[2J"));
  // Page row 2 counts from 0 and is row 3 in the sequence; the cursor ends at the start of the
  // line below the last text.
  EXPECT_TRUE(contains(left, "\x1b[3;1H\x1b[0mWorking ...\x1b[0m\x1b[4;1H"));  // the child's output follows
  EXPECT_TRUE(slaveIsCanonical());

  terminal->writeOutside(24, 0, "Press any key to continue", 0x0F);
  EXPECT_TRUE(contains(output(), "\x1b[25;1H"));
  EXPECT_FALSE(slaveIsCanonical());  // the key is read whole
  type("\x1b[B");
  EXPECT_EQ(terminal->waitEvent(1000), host::keyEvent(Key::Down));

  terminal->enterFullScreen();
  EXPECT_EQ(output(), terminal->enterSequence());
  terminal->present(frame());
  const std::string repaint = output();
  // The same frame was presented before, yet it is drawn in full: what was on the screen is lost
  // after a stay outside, so comparing with it would leave gaps.
  EXPECT_TRUE(contains(repaint, "\x1b[2J"));
  EXPECT_TRUE(contains(repaint, "P"));
}

TEST_F(PtyTerminal, SmallTerminalShowsOneNotice) {
  // One size is a row short, the other a column short. The text gives columns first, while
  // resize() takes rows first.
  for (const auto& [rows, columns, size] : {std::tuple{23, 80, "80 x 23"}, std::tuple{24, 79, "79 x 24"}}) {
    resize(rows, columns);
    start();
    const std::string shown = output();
    EXPECT_TRUE(contains(shown, "80 x 24")) << size;
    EXPECT_TRUE(contains(shown, size));
    page[0] = {'P', 0x1F};
    terminal->present(frame());
    EXPECT_EQ(output(), "") << size;  // nothing drawn over the notice
    // The slave was opened with O_NOCTTY, so this process gets no SIGWINCH from it; the new size
    // takes effect by leaving and entering again.
    resize(24, 80);                   // 80 x 24 is enough
    terminal->leaveFullScreen(page);
    output();
    terminal->enterFullScreen();
    output();
    terminal->present(frame());
    EXPECT_TRUE(contains(output(), "P")) << size;
    terminal->finish();
    output();
  }
}

// On a terminal of 24 rows the rows the program draws and the clicks it
// reads are the page's, row 24 reaching the last row only while lifted;
// outside full-screen mode the page's row 24 is not drawn.
TEST_F(PtyTerminal, TwentyFourRowsShowAndClickThePagesRows) {
  resize(24, 80);
  start();
  host_test::VtScreen vt(24, 80);
  vt.feed(output());
  EXPECT_EQ(terminal->size().rows, host::kShortRows);
  for (int i = 0; i < 4; ++i) {
    page[static_cast<std::size_t>(23 * 80 + i)] = {static_cast<std::uint8_t>("path"[i]), 0x17};
    page[static_cast<std::size_t>(24 * 80 + i)] = {static_cast<std::uint8_t>("help"[i]), 0x30};
  }
  host::Frame f = frame();
  terminal->present(f);
  vt.feed(output());
  EXPECT_EQ(vt.row(23), "path");
  type("\x1b[<0;3;24M\x1b[<65;3;24M");
  auto press = terminal->waitEvent(1000);
  ASSERT_TRUE(press);
  EXPECT_EQ(press->row, 23);

  f.lastRowLifted = true;
  terminal->present(f);
  vt.feed(output());
  EXPECT_EQ(vt.row(23), "help");
  EXPECT_LE(vt.highestRowAddressed(), 23);
  const auto wheel = terminal->waitEvent(1000);
  ASSERT_TRUE(wheel);
  EXPECT_EQ(wheel->type, EventType::Wheel);
  EXPECT_EQ(wheel->row, 24);  // a notch over the lifted row is over row 24

  terminal->leaveFullScreen(page);
  const std::string outside = output();
  EXPECT_TRUE(contains(outside, "path"));
  EXPECT_FALSE(contains(outside, "help"));
  EXPECT_FALSE(contains(outside, "\x1b[25;1H"));
}

// Changes to the watched files are one event for a burst, within a second
// of its start; dropped when the program says it has read them; and nothing
// while nothing changes.
TEST_F(PtyTerminal, FileChangesAreOneEventABurst) {
  testing_support::TempFolder folder;
  start();
  output();
  terminal->watchFiles(folder.path(), "");
  EXPECT_FALSE(terminal->waitEvent(300));
  const auto began = std::chrono::steady_clock::now();
  for (int i = 0; i < 5; ++i) folder.makeFile("f" + std::to_string(i));
  const auto e = terminal->waitEvent(2000);
  ASSERT_TRUE(e);
  EXPECT_EQ(e->type, EventType::FilesChanged);
  EXPECT_LT(std::chrono::steady_clock::now() - began, std::chrono::seconds(1));
  EXPECT_FALSE(terminal->waitEvent(300));  // one for the burst
  folder.makeFile("later");
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  terminal->forgetFileChanges();  // read again by the program meanwhile
  EXPECT_FALSE(terminal->waitEvent(400));
}

TEST_F(PtyTerminal, HangUpIsATermination) {
  start();
  output();
  ::close(master);
  // Gives TearDown a descriptor of its own to close, as the old number is no longer the test's.
  master = ::open("/dev/null", O_RDONLY);  // for TearDown
  const auto e = terminal->waitEvent(1000);
  ASSERT_TRUE(e);
  EXPECT_EQ(e->type, EventType::Terminate);
}

}  // namespace
