#include "host/posix/spawn.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "host/posix/signals.h"

extern char** environ;

namespace host::posix {
namespace {

// tcsetpgrp from a background group raises SIGTTOU unless it is blocked.
void giveForeground(int ttyFd, pid_t group) {
  sigset_t block, old;
  sigemptyset(&block);
  sigaddset(&block, SIGTTOU);
  ::sigprocmask(SIG_BLOCK, &block, &old);
  ::tcsetpgrp(ttyFd, group);
  ::sigprocmask(SIG_SETMASK, &old, nullptr);
}

[[noreturn]] void childFails(int reportFd, int error) {
  [[maybe_unused]] const ssize_t n = ::write(reportFd, &error, sizeof error);
  ::_exit(127);
}

}  // namespace

std::vector<std::string> childEnvironment(const std::vector<std::string>& overrides) {
  std::vector<std::string> env;
  for (char** e = environ; e && *e; ++e) {
    std::string entry(*e);
    if (entry.rfind("PATH=", 0) == 0) entry = "PATH=" + cleanSearchPath(entry.substr(5));
    env.push_back(std::move(entry));
  }
  for (const std::string& o : overrides) {
    const std::string name = o.substr(0, o.find('=') + 1);
    bool replaced = false;
    for (std::string& entry : env) {
      if (entry.rfind(name, 0) == 0) {
        entry = o;
        replaced = true;
      }
    }
    if (!replaced) env.push_back(o);
  }
  return env;
}

std::optional<Child> spawnChild(const SpawnRequest& request, int& errorNumber) noexcept {
  // Everything the child needs is prepared before fork: after it, only
  // async-signal-safe calls.
  std::vector<char*> argv, envp;
  for (const std::string& a : request.arguments) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  for (const std::string& e : request.environment) envp.push_back(const_cast<char*>(e.c_str()));
  envp.push_back(nullptr);

  int report[2];
  if (::pipe2(report, O_CLOEXEC) != 0) {
    errorNumber = errno;
    return std::nullopt;
  }
  const bool foreground = request.ttyFd >= 0 && ::tcgetpgrp(request.ttyFd) == ::getpgrp();
  const pid_t pid = ::fork();
  if (pid < 0) {
    errorNumber = errno;
    ::close(report[0]);
    ::close(report[1]);
    return std::nullopt;
  }
  if (pid == 0) {
    ::close(report[0]);
    if (foreground) {
      ::setpgid(0, 0);
      giveForeground(request.ttyFd, ::getpid());
    }
    resetSignalsForChild();
    if (request.inputFd >= 0 && ::dup2(request.inputFd, 0) < 0) childFails(report[1], errno);
    if (request.quiet) {
      const int null = ::open("/dev/null", O_WRONLY);
      if (null >= 0) {
        ::dup2(null, 1);
        ::dup2(null, 2);
      }
    }
    if (!request.directory.empty() && ::chdir(request.directory.c_str()) != 0) childFails(report[1], errno);
    ::execve(request.program.c_str(), argv.data(), envp.data());
    childFails(report[1], errno);
  }
  ::close(report[1]);
  if (foreground) {
    ::setpgid(pid, pid);  // also here, so neither side races the other
    giveForeground(request.ttyFd, pid);
    setForegroundChild(pid);
  }
  int childError = 0;
  ssize_t n;
  do {
    n = ::read(report[0], &childError, sizeof childError);
  } while (n < 0 && errno == EINTR);
  ::close(report[0]);
  Child child{pid, foreground, request.ttyFd};
  if (n == static_cast<ssize_t>(sizeof childError)) {
    waitChild(child, false);
    errorNumber = childError;
    return std::nullopt;
  }
  return child;
}

RunResult waitChild(const Child& child, bool ignoreInterrupts) noexcept {
  struct sigaction ignore {
  }, oldInt{}, oldQuit{};
  if (ignoreInterrupts) {
    sigemptyset(&ignore.sa_mask);
    ignore.sa_handler = SIG_IGN;
    ::sigaction(SIGINT, &ignore, &oldInt);
    ::sigaction(SIGQUIT, &ignore, &oldQuit);
  }
  int status = 0;
  for (;;) {
    const pid_t r = ::waitpid(child.pid, &status, WUNTRACED);
    if (r < 0) {
      if (errno == EINTR) continue;
      status = 0;
      break;
    }
    if (WIFSTOPPED(status)) {
      // Job control belongs to the child: stopped from the terminal (Ctrl-Z)
      // it stops the program's own job too, so that the shell the program
      // was started from takes the terminal; once continued, the child gets
      // the terminal back and goes on. Where nobody could continue the
      // program, it goes on at once.
      if (child.foreground) {
        stopProcessGroup();
        giveForeground(child.ttyFd, child.pid);
      }
      ::kill(child.foreground ? -child.pid : child.pid, SIGCONT);
      continue;
    }
    break;
  }
  if (child.foreground) {
    setForegroundChild(-1);
    giveForeground(child.ttyFd, ::getpgrp());
  }
  if (ignoreInterrupts) {
    ::sigaction(SIGINT, &oldInt, nullptr);
    ::sigaction(SIGQUIT, &oldQuit, nullptr);
  }
  RunResult result;
  result.started = true;
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : WIFSIGNALED(status) ? 128 + WTERMSIG(status) : 0;
  return result;
}

}  // namespace host::posix
