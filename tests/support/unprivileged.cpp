/*
 * Runs a callback under a user whom permission bits bind and brings its string back. A caller that
 * is not root runs it directly; root forks a child that drops its ids, runs the body and writes
 * the answer to a pipe. The parent reads to end of file, reaps the child and uses its exit status
 * to tell an answer from ids that could not be changed.
 */
#include "support/unprivileged.h"

#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

namespace testing_support {

namespace {

constexpr uid_t kNobody = 65534;
constexpr int kAnswered = 0, kNoIds = 3;
constexpr const char* kThrew = "(the body threw)";

bool writeAll(int fd, const std::string& text) {
  for (std::size_t done = 0; done < text.size();) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    // A signal before any byte was written is no failure; a partial write continues from done.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace

std::optional<std::string> withoutPrivileges(const std::string& folder, const std::function<std::string()>& body) {
  if (::geteuid() != 0) {
    try {
      return body();
    } catch (...) {
      return std::string(kThrew);
    }
  }
  if (::chmod(folder.c_str(), 0755) != 0) return std::nullopt;
  int pipe[2];
  if (::pipe2(pipe, O_CLOEXEC) != 0) return std::nullopt;
  const pid_t child = ::fork();
  if (child < 0) {
    ::close(pipe[0]);
    ::close(pipe[1]);
    return std::nullopt;
  }
  if (child == 0) {
    ::close(pipe[0]);
    // The groups go first, because after setresuid the process may no longer change them.
    if (::setgroups(0, nullptr) != 0 || ::setresgid(kNobody, kNobody, kNobody) != 0 ||
        ::setresuid(kNobody, kNobody, kNobody) != 0 || ::access(folder.c_str(), R_OK | X_OK) != 0)
      ::_exit(kNoIds);
    std::string answer;
    try {
      answer = body();
    } catch (...) {
      answer = kThrew;
    }
    ::_exit(writeAll(pipe[1], answer) ? kAnswered : 1);
  }
  ::close(pipe[1]);
  std::string answer;
  char block[4096];
  // Reading before waitpid keeps a child from blocking on an answer larger than the pipe holds.
  for (;;) {
    const ssize_t n = ::read(pipe[0], block, sizeof block);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    answer.append(block, static_cast<std::size_t>(n));
  }
  ::close(pipe[0]);
  int status = 0;
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  if (WIFEXITED(status) && WEXITSTATUS(status) == kNoIds) return std::nullopt;
  if (!WIFEXITED(status) || WEXITSTATUS(status) != kAnswered)
    return "(the unprivileged child ended with status " + std::to_string(status) + ")";
  return answer;
}

}  // namespace testing_support
