#include "host/posix/signals.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <cstring>

namespace host::posix {
namespace {

// Signal handlers can reach only static storage; this is the whole of it.
int pipeFds[2] = {-1, -1};
constexpr std::size_t kRestoreCapacity = 1024;
char restoreBytes[kRestoreCapacity];
std::atomic<std::size_t> restoreLength{0};
std::atomic<int> restoreFd{-1};
termios restoreMode{};
std::atomic<bool> restoreModeSet{false};
alignas(16) char alternateStack[64 * 1024];
std::atomic<pid_t> foregroundChild{-1};
std::atomic<bool> deadlineArmed{false};

constexpr std::array<int, 6> kPiped = {SIGTERM, SIGHUP, SIGINT, SIGWINCH, SIGTSTP, SIGCONT};
// How long a hung-up child group has to end before it is killed.
constexpr int kChildGraceMs = 150;
// The signals whose default action ends the process with a core dump.
constexpr std::array<int, 10> kFatal = {SIGSEGV, SIGBUS,  SIGFPE, SIGILL,  SIGABRT,
                                        SIGQUIT, SIGTRAP, SIGSYS, SIGXCPU, SIGXFSZ};

// Everything below runs in signal handlers: async-signal-safe calls only.

void restoreTerminal() {
  const int fd = restoreFd.load();
  if (fd < 0) return;
  const std::size_t length = restoreLength.load();
  std::size_t done = 0;
  while (done < length) {
    const ssize_t n = ::write(fd, restoreBytes + done, length - done);
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
  }
  if (restoreModeSet.load()) ::tcsetattr(fd, TCSANOW, &restoreMode);
}

void armDeadline() {
  if (deadlineArmed.exchange(true)) return;
  itimerval timer{};
  timer.it_value.tv_sec = kShutDownDeadlineMs / 1000;
  timer.it_value.tv_usec = (kShutDownDeadlineMs % 1000) * 1000;
  ::setitimer(ITIMER_REAL, &timer, nullptr);
}

void onSignal(int sig) {
  const int savedErrno = errno;
  const auto byte = static_cast<unsigned char>(sig);
  [[maybe_unused]] const ssize_t n = ::write(pipeFds[1], &byte, 1);
  if (sig == SIGTERM || sig == SIGHUP) {
    // A child on the terminal is told as well: the program ends, and so
    // does what it runs.
    const pid_t child = foregroundChild.load();
    if (child > 0) ::kill(-child, sig);
    armDeadline();
  }
  errno = savedErrno;
}

// The foreground child's group hung up and continued (a stopped child
// could not end), a moment to end, then killed: nothing outlives the program.
void endForegroundChild() {
  const pid_t child = foregroundChild.load();
  if (child <= 0) return;
  ::kill(-child, SIGHUP);
  ::kill(-child, SIGCONT);
  const timespec step{0, 10 * 1000 * 1000};
  for (int waited = 0; waited < kChildGraceMs; waited += 10) {
    if (::waitpid(child, nullptr, WNOHANG) == child) break;
    ::nanosleep(&step, nullptr);
  }
  ::kill(-child, SIGKILL);
}

void onDeadline(int) {
  endForegroundChild();
  restoreTerminal();
  ::_exit(0);
}

void onFatal(int sig) {
  restoreTerminal();
  ::signal(sig, SIG_DFL);
  ::raise(sig);  // delivered with the default action once this handler returns
}

}  // namespace

bool installSignalHandlers() noexcept {
  if (pipeFds[0] >= 0) return true;
  if (::pipe2(pipeFds, O_CLOEXEC | O_NONBLOCK) != 0) return false;

  struct sigaction sa {};
  sigemptyset(&sa.sa_mask);
  sa.sa_handler = onSignal;
  sa.sa_flags = SA_RESTART;
  for (int sig : kPiped) ::sigaction(sig, &sa, nullptr);
  struct sigaction deadline {};
  sigfillset(&deadline.sa_mask);
  deadline.sa_handler = onDeadline;
  ::sigaction(SIGALRM, &deadline, nullptr);

  struct sigaction ignore {};
  sigemptyset(&ignore.sa_mask);
  ignore.sa_handler = SIG_IGN;
  ::sigaction(SIGPIPE, &ignore, nullptr);

  // A stack overflow must still reach the handler.
  stack_t stack{};
  stack.ss_sp = alternateStack;
  stack.ss_size = sizeof alternateStack;
  ::sigaltstack(&stack, nullptr);
  struct sigaction fatal {};
  sigemptyset(&fatal.sa_mask);
  fatal.sa_handler = onFatal;
  fatal.sa_flags = static_cast<int>(SA_ONSTACK | SA_RESETHAND);
  for (int sig : kFatal) ::sigaction(sig, &fatal, nullptr);
  return true;
}

int signalPipe() noexcept { return pipeFds[0]; }

std::vector<int> takeSignals() noexcept {
  std::vector<int> out;
  if (pipeFds[0] < 0) return out;
  unsigned char buffer[64];
  for (;;) {
    const ssize_t n = ::read(pipeFds[0], buffer, sizeof buffer);
    if (n <= 0) break;
    for (ssize_t i = 0; i < n; ++i) out.push_back(buffer[i]);
  }
  return out;
}

void setFatalRestore(int ttyFd, std::string_view restore, const termios* mode) noexcept {
  // Disarm first so that a signal in between never sees a torn string.
  restoreFd.store(-1);
  restoreLength.store(0);
  restoreModeSet.store(false);
  const std::size_t n = restore.size() < kRestoreCapacity ? restore.size() : kRestoreCapacity;
  if (n > 0) std::memcpy(restoreBytes, restore.data(), n);
  if (mode) restoreMode = *mode;
  restoreModeSet.store(mode != nullptr);
  restoreLength.store(n);
  restoreFd.store(ttyFd);
}

void resetSignalsForChild() noexcept {
  for (int sig : kPiped) ::signal(sig, SIG_DFL);
  for (int sig : kFatal) ::signal(sig, SIG_DFL);
  for (int sig : {SIGPIPE, SIGTTOU, SIGTTIN, SIGCHLD, SIGALRM}) ::signal(sig, SIG_DFL);
  sigset_t none;
  sigemptyset(&none);
  ::sigprocmask(SIG_SETMASK, &none, nullptr);
}

void setForegroundChild(pid_t child) noexcept { foregroundChild.store(child); }

void stopProcessGroup() noexcept {
  struct sigaction stop {
  }, old{};
  sigemptyset(&stop.sa_mask);
  stop.sa_handler = SIG_DFL;
  ::sigaction(SIGTSTP, &stop, &old);
  sigset_t tstp, mask;
  sigemptyset(&tstp);
  sigaddset(&tstp, SIGTSTP);
  ::sigprocmask(SIG_UNBLOCK, &tstp, &mask);
  ::kill(0, SIGTSTP);  // delivered, and the group stopped, before kill returns
  ::sigprocmask(SIG_SETMASK, &mask, nullptr);
  ::sigaction(SIGTSTP, &old, nullptr);
}

}  // namespace host::posix
