#include "host/posix/signals.h"

#include <fcntl.h>
#include <signal.h>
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

constexpr std::array<int, 4> kPiped = {SIGTERM, SIGHUP, SIGINT, SIGWINCH};
// The signals whose default action ends the process with a core dump.
constexpr std::array<int, 10> kFatal = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT,
                                        SIGQUIT, SIGTRAP, SIGSYS, SIGXCPU, SIGXFSZ};

void onSignal(int sig) {
  const int savedErrno = errno;
  const auto byte = static_cast<unsigned char>(sig);
  [[maybe_unused]] const ssize_t n = ::write(pipeFds[1], &byte, 1);
  errno = savedErrno;
}

void onFatal(int sig) {
  const int fd = restoreFd.load();
  if (fd >= 0) {
    const std::size_t length = restoreLength.load();
    std::size_t done = 0;
    while (done < length) {
      const ssize_t n = ::write(fd, restoreBytes + done, length - done);
      if (n <= 0) break;
      done += static_cast<std::size_t>(n);
    }
    if (restoreModeSet.load()) ::tcsetattr(fd, TCSANOW, &restoreMode);
  }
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
  fatal.sa_flags = SA_ONSTACK | SA_RESETHAND;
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
  for (int sig : {SIGPIPE, SIGTTOU, SIGTTIN, SIGTSTP, SIGCHLD}) ::signal(sig, SIG_DFL);
  sigset_t none;
  sigemptyset(&none);
  ::sigprocmask(SIG_SETMASK, &none, nullptr);
}

}  // namespace host::posix
