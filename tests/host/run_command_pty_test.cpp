// The whole road of an external command on a real terminal: the frame's
// runCommand and pause over the terminal host of a pseudo-terminal, with the
// real /bin/sh as the child.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "frame/programs.h"
#include "frame/screen.h"
#include "frame/shell_state.h"
#include "frame/shut_down.h"
#include "host/posix/terminal_host.h"
#include "pty_pair.h"

namespace {

using CommandOnATerminal = host_test::ChildOnPty;

TEST_F(CommandOnATerminal, OutputOnTheTerminalsOwnScreenThenThePauseThenTheFullScreenBack) {
  termios before{};
  ASSERT_EQ(::tcgetattr(observer, &before), 0);
  child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    const std::unique_ptr<host::Host> h = startProgramOnPty();
    frame::loadPalette(frame::kShellPalette);
    frame::state.drawPage = 0;
    frame::putText(0, "Working ...", 0, 0, 0, 7);
    // The child owns the terminal's foreground while it runs.
    const int result = frame::runCommand(
        "set -- $(cat /proc/$$/stat); [ \"$5\" = \"$8\" ] && echo child-in-foreground; echo child-output", "/");
    if (result != 0) ::_exit(92);
    frame::pauseAfterCommand();
    frame::present();
    frame::shutDown(0);
  }

  ASSERT_TRUE(readUntil("child-output"));
  const std::size_t left = output.find("\x1b[?1049l");
  const std::size_t working = output.find("Working ...");
  ASSERT_NE(left, std::string::npos);
  ASSERT_NE(working, std::string::npos);
  EXPECT_LT(left, working);  // page 0 drawn on the terminal's own screen
  EXPECT_LT(working, output.find("child-in-foreground"));
  EXPECT_LT(output.find("child-in-foreground"), output.find("child-output"));

  ASSERT_TRUE(readUntil("Press any key to continue"));
  const std::size_t pause = output.find("Press any key to continue");
  EXPECT_LT(output.find("child-output"), pause);
  EXPECT_EQ(output.find("\x1b[?1049h", left), std::string::npos);  // still outside until the key
  ASSERT_EQ(::write(master, "\x1b[B", 3), 3);                      // an arrow key: read whole, nothing echoed
  ASSERT_TRUE(readUntil("\x1b[?1049h", pause));
  ASSERT_TRUE(readUntil("\x1b[?1049l", output.find("\x1b[?1049h", pause)));  // the exit leaves it again

  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  child = -1;
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(output.find("[B", pause), std::string::npos);
  termios after{};
  ASSERT_EQ(::tcgetattr(observer, &after), 0);
  EXPECT_EQ(after.c_lflag, before.c_lflag);
  EXPECT_EQ(after.c_iflag, before.c_iflag);
}

}  // namespace
