/*
 * Runs command lines through a real shell and gives each session a freshly reset frame. A run
 * passes its input and output through temporary files instead of pipes, so a tool that writes a
 * lot cannot block while the parent is just waiting. The parent polls for the end, then appends
 * the output to the log.
 */
#include "tool_session.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include "frame/input.h"
#include "frame/screen.h"
#include "frame/shell_state.h"

namespace commands_test {

namespace {

constexpr int kRunLimitMs = 60 * 1000;

}  // namespace

host::RunResult ToolProcesses::run(const std::string& commandLine, const std::string& directory) noexcept {
  commands.push_back(commandLine);
  char inputName[] = "/tmp/quelby-input-XXXXXX";
  char outputName[] = "/tmp/quelby-output-XXXXXX";
  const int in = ::mkstemp(inputName);
  const int out = ::mkstemp(outputName);
  if (in < 0 || out < 0) return {false, -1, errno};
  if (::write(in, input.data(), input.size()) != static_cast<ssize_t>(input.size())) return {false, -1, EIO};
  ::lseek(in, 0, SEEK_SET);
  ::unlink(inputName);
  const pid_t pid = ::fork();
  if (pid < 0) return {false, -1, errno};
  if (pid == 0) {
    ::setpgid(0, 0);
    // Set after the fork, the limit binds the shell and its tools but not the test process.
    const rlimit written{fileSizeLimit, fileSizeLimit};
    ::setrlimit(RLIMIT_FSIZE, &written);
    ::dup2(in, 0);
    ::dup2(out, 1);
    ::dup2(out, 2);
    if (::chdir(directory.c_str()) != 0) _exit(127);
    ::execl("/bin/sh", "sh", "-c", commandLine.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  ::close(in);
  int status = 0;
  int waited = 0;
  for (;;) {
    // Polling without blocking lets the loop keep count of its sleeps: 30000 rounds of 2 ms reach
    // the limit.
    const pid_t done = ::waitpid(pid, &status, WNOHANG);
    if (done == pid) break;
    if (waited >= kRunLimitMs) {
      // The negative pid addresses the process group the child made, so tools started by the shell
      // end with it.
      timedOut = true;
      ::kill(-pid, SIGKILL);
      ::waitpid(pid, &status, 0);
      break;
    }
    ::usleep(2000);
    waited += 2;
  }
  char buffer[65536];
  ::lseek(out, 0, SEEK_SET);
  for (ssize_t n; (n = ::read(out, buffer, sizeof buffer)) > 0;) log.append(buffer, static_cast<std::size_t>(n));
  ::close(out);
  ::unlink(outputName);
  // A death by signal is reported the shell's way: SIGKILL, 9, gives 137.
  return {true, WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status), 0};
}

host::RunResult ToolProcesses::runShell(const std::string&) noexcept { return {true, 0, 0}; }

ToolSession::ToolSession() {
  // These objects are global and would otherwise carry values over from an earlier test.
  frame::state = frame::ShellState{};
  frame::screen = frame::Screen{};
  frame::input = frame::InputExtras{};
  frame::loadPalette(frame::kShellPalette);
  frame::attachHost(host);
  frame::state.privateDir = privateDir;
  frame::state.workFile = "@" + privateDir + "/01234";
  host.term().keepTypeAhead = true;  // scripted keys wait for the program
}

}  // namespace commands_test
