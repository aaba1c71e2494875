#include "host/posix/processes.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "host/api/path_parts.h"
#include "host/posix/spawn.h"

namespace host::posix {
namespace {

// SHELL counts only as an absolute path that this user may execute, since spawnChild execs the
// path without a search; unset, relative or not executable, it gives way to /bin/sh.
std::string userShell() {
  const char* shell = std::getenv("SHELL");
  if (shell && shell[0] == '/' && ::access(shell, X_OK) == 0) return shell;
  return "/bin/sh";
}

bool writeFile(const std::string& path, const std::string& text) {
  // O_NOFOLLOW makes the open fail on a symbolic link at the last component, so no file elsewhere
  // is truncated through one.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return false;
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      ::close(fd);
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  // Some file systems report a failed write only at close, so its result counts too.
  return ::close(fd) == 0;
}

}  // namespace

RunResult PosixProcesses::run(const std::string& commandLine, const std::string& directory) noexcept {
  SpawnRequest request;
  request.program = "/bin/sh";
  request.arguments = {"sh", "-c", commandLine};
  request.environment = childEnvironment();
  request.directory = directory;
  request.ttyFd = ttyFd_;
  RunResult result;
  const auto child = spawnChild(request, result.errorNumber);
  if (!child) return result;
  return waitChild(*child, true);
}

std::string PosixProcesses::bashRcText() {
  // PS1 takes the directory from PWD each time the prompt is shown (bash's
  // promptvars); expansion results are not expanded again, so a directory
  // name holding '$(' or '\' shows as it is.
  return std::string("if [ -f \"$HOME/.bashrc\" ]; then . \"$HOME/.bashrc\"; fi\n") + "PS1='" + kShellHint +
         "\\n${PWD}>'\n";
}

RunResult PosixProcesses::runShell(const std::string& directory) noexcept {
  const std::string shell = userShell();
  const std::string name(nameOf(shell));
  SpawnRequest request;
  request.program = shell;
  request.directory = directory;
  request.ttyFd = ttyFd_;
  std::string rcFile;
  bool temporaryRc = false;
  if (name == "bash") {
    if (!privateDir_.empty()) {
      rcFile = privateDir_ + "/bashrc";
    } else {
      const char* tmp = std::getenv("TMPDIR");
      std::string pattern = std::string(tmp && tmp[0] == '/' ? tmp : "/tmp") + "/quelby-bashrc-XXXXXX";
      const int fd = ::mkstemp(pattern.data());
      if (fd >= 0) {
        ::close(fd);
        rcFile = pattern;
        temporaryRc = true;
      }
    }
    if (!rcFile.empty() && !writeFile(rcFile, bashRcText())) rcFile.clear();
  }
  if (!rcFile.empty()) {
    request.arguments = {name, "--rcfile", rcFile, "-i"};
    request.environment = childEnvironment();
  } else {
    // Other shells read PS1 from the environment (zsh has its own escapes)
    // and may replace it in their start-up files: the hint is printed too.
    const std::string prompt = name == "zsh" ? std::string(kShellHint) + "\n%/>" : std::string(kShellHint) + "\n$PWD>";
    request.arguments = {name, "-i"};
    request.environment = childEnvironment({"PS1=" + prompt});
    std::printf("%s\n", kShellHint);
    std::fflush(stdout);
  }
  RunResult result;
  const auto child = spawnChild(request, result.errorNumber);
  if (child) result = waitChild(*child, true);
  if (temporaryRc) ::unlink(rcFile.c_str());
  return result;
}

bool PosixPrinter::print(std::string_view bytes, int& errorNumber) noexcept {
  const auto lpr = findOnPath("lpr");
  if (!lpr) {
    errorNumber = ENOENT;
    return false;
  }
  int data[2];
  // Close-on-exec keeps the write end out of lpr, which would otherwise never see end of file; the
  // dup2 onto descriptor 0 clears the flag for the read end.
  if (::pipe2(data, O_CLOEXEC) != 0) {
    errorNumber = errno;
    return false;
  }
  SpawnRequest request;
  request.program = *lpr;
  request.arguments = {"lpr"};
  request.environment = childEnvironment();
  request.inputFd = data[0];
  request.quiet = true;
  const auto child = spawnChild(request, errorNumber);
  ::close(data[0]);
  if (!child) {
    ::close(data[1]);
    return false;
  }
  // A printer that stops reading is an error of this call, not a signal.
  struct sigaction ignore {
  }, old{};
  sigemptyset(&ignore.sa_mask);
  ignore.sa_handler = SIG_IGN;
  ::sigaction(SIGPIPE, &ignore, &old);
  int writeError = 0;
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(data[1], bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      writeError = n < 0 ? errno : EIO;
      break;
    }
    done += static_cast<std::size_t>(n);
  }
  ::close(data[1]);
  ::sigaction(SIGPIPE, &old, nullptr);
  // Waiting comes after the write end is closed, because lpr reads until end of file; it also
  // happens after a write error, so the child is reaped.
  const RunResult r = waitChild(*child, false);
  if (writeError != 0) {
    errorNumber = writeError;
    return false;
  }
  // A death by signal lands here too: SIGTERM gives status 128 + 15 = 143.
  if (r.status != 0) {
    errorNumber = EIO;
    return false;
  }
  return true;
}

}  // namespace host::posix
