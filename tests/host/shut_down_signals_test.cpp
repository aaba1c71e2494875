// SIGTERM and SIGHUP end the program within a second wherever it is: the
// real terminal host on a pseudo-terminal, in a session of its own, while a
// call blocks outside the event loop or a child program runs in the
// terminal's foreground. Nothing is left behind: the terminal as it was,
// the private folder gone, no child still running.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "frame/programs.h"
#include "frame/shell_state.h"
#include "host/posix/terminal_host.h"
#include "pty_pair.h"
#include "support/temp_folder.h"

namespace {

using Clock = std::chrono::steady_clock;

class ShutDownSignals : public host_test::ChildOnPty {
 protected:
  // Starts the program's side in a child: its own session on the
  // pseudo-terminal, the terminal host in full-screen mode guarding
  // `privateDir`, then `body`, which must not return.
  void startProgram(const std::function<void()>& body) {
    privateDir = folder.file("private");
    ASSERT_EQ(::mkdir(privateDir.c_str(), 0700), 0);
    std::ofstream(privateDir + "/work") << "x";
    child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      const std::unique_ptr<host::Host> h = startProgramOnPty();
      h->guardFolder(privateDir);
      body();
      ::_exit(92);
    }
    ASSERT_TRUE(readUntil("\x1b[?1049h"));
  }

  // Reads what the program has sent, waiting at most `ms` for more.
  void readAvailable(int ms) {
    char buffer[65536];
    pollfd p{master, POLLIN, 0};
    while (::poll(&p, 1, ms) > 0) {
      const ssize_t n = ::read(master, buffer, sizeof buffer);
      if (n <= 0) break;
      output.append(buffer, static_cast<std::size_t>(n));
    }
  }

  // Sends `sig` and waits (at most ten seconds) for the program to end,
  // reading what it writes meanwhile; the time it took is left in `took`.
  int signalAndWait(int sig) {
    const Clock::time_point sent = Clock::now();
    ::kill(child, sig);
    int status = -1;
    while (Clock::now() - sent < std::chrono::seconds(10)) {
      if (::waitpid(child, &status, WNOHANG) == child) break;
      readAvailable(5);
    }
    took = Clock::now() - sent;
    child = -1;
    readAvailable(100);
    return status;
  }

  // Waits up to two seconds for `check` to hold.
  static bool eventually(const std::function<bool()>& check) {
    for (int i = 0; i < 40 && !check(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    return check();
  }

  // The process is gone, or a zombie waiting for whoever inherited it.
  static bool ended(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line)) return true;
    const std::size_t close = line.rfind(')');
    return close != std::string::npos && close + 2 < line.size() && line[close + 2] == 'Z';
  }

  // The process waits in the open of a FIFO for a writer: the kernel's
  // wait for the other end, or (where wchan is hidden) blocked in openat.
  static bool blockedInFifoOpen(pid_t pid) {
    const std::string proc = "/proc/" + std::to_string(pid);
    std::string wchan, call;
    std::ifstream(proc + "/wchan") >> wchan;
    std::ifstream(proc + "/syscall") >> call;
    constexpr const char* kOpenAt = "257";  // x86_64
    return wchan == "wait_for_partner" || ((wchan.empty() || wchan == "0") && call == kOpenAt);
  }

  static pid_t readPid(const std::string& path) {
    pid_t pid = 0;
    std::ifstream(path) >> pid;
    return pid;
  }

  void expectEverythingRestored(const termios& before) {
    termios after{};
    ASSERT_EQ(::tcgetattr(observer, &after), 0);
    EXPECT_EQ(after.c_lflag, before.c_lflag);
    EXPECT_EQ(after.c_iflag, before.c_iflag);
    EXPECT_TRUE(eventually([this] { return ::access(privateDir.c_str(), F_OK) != 0; })) << "private folder left";
  }

  testing_support::TempFolder folder;
  std::string privateDir;
  Clock::duration took{};
};

TEST_F(ShutDownSignals, EndTheProgramWhileACallBlocks) {
  // A FIFO opened the blocking way waits for a writer for ever.
  const std::string fifo = folder.file("pipe.zip");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  for (const int sig : {SIGTERM, SIGHUP}) {
    SCOPED_TRACE(::strsignal(sig));
    ::rmdir(folder.file("private").c_str());
    output.clear();
    termios before{};
    ASSERT_EQ(::tcgetattr(observer, &before), 0);
    startProgram([&fifo] { [[maybe_unused]] const int fd = ::open(fifo.c_str(), O_RDONLY); });
    ASSERT_TRUE(eventually([this] { return blockedInFifoOpen(child); })) << "the open never blocked";
    const int status = signalAndWait(sig);
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_LT(took, std::chrono::seconds(1));
    EXPECT_NE(output.find("\x1b[?1049l"), std::string::npos) << "the alternate screen left";
    expectEverythingRestored(before);
  }
}

TEST_F(ShutDownSignals, EndAChildOnTheTerminalWithTheProgram) {
  struct Case {
    const char* what;
    int signal;
    const char* command;  // writes its pid into the file named by $1
    bool orderly;         // the child ends when told, and the program's own shut-down runs
  };
  const Case cases[] = {
      {"a child that ends when told", SIGTERM, "echo $$ >\"$1\"; exec sleep 30", true},
      {"a child that ignores the hang-up", SIGHUP, "trap '' HUP TERM; echo $$ >\"$1\"; exec sleep 30", false},
      {"a child that ignores SIGTERM", SIGTERM, "trap '' HUP TERM; echo $$ >\"$1\"; exec sleep 30", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ::rmdir(folder.file("private").c_str());
    output.clear();
    const std::string pidFile = folder.file("pid");
    ::unlink(pidFile.c_str());
    termios before{};
    ASSERT_EQ(::tcgetattr(observer, &before), 0);
    const std::string line = "set -- " + frame::shellQuote(pidFile) + "; " + c.command;
    startProgram([&line] {
      frame::runCommand(line, "/");
      frame::pauseAfterCommand();  // the event loop: it takes the signal and shuts down
      ::_exit(93);
    });
    ASSERT_TRUE(eventually([&] { return readPid(pidFile) > 0; }));
    const pid_t grandchild = readPid(pidFile);
    const std::size_t sentAt = output.size();
    const int status = signalAndWait(c.signal);
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_LT(took, std::chrono::seconds(1));
    EXPECT_TRUE(eventually([grandchild] { return ended(grandchild); })) << "the child still runs";
    // The orderly shut-down asks the terminal for its attributes to drain its reports.
    if (c.orderly) {
      EXPECT_NE(output.find("\x1b[c", sentAt), std::string::npos);
    }
    expectEverythingRestored(before);
  }
}

}  // namespace
