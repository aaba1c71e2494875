#pragma once
// Child programs on the real terminal, and the printer.
#include <string>

#include "host/api/host.h"

namespace host::posix {

// The two lines of the interactive shell's prompt: a hint, then the current
// directory (from $PWD when the prompt is shown) and '>'.
inline constexpr const char* kShellHint = "Enter \"exit\" To Return To QUELBY";

class PosixProcesses final : public Processes {
 public:
  // `ttyFd`: the terminal children take as foreground; -1 without one.
  explicit PosixProcesses(int ttyFd = -1) : ttyFd_(ttyFd) {}

  // /bin/sh -c commandLine in `directory`; started=false with errorNumber
  // when the shell could not be started there.
  RunResult run(const std::string& commandLine, const std::string& directory) noexcept override;
  // $SHELL (else /bin/sh) interactively in `directory`, with the prompt above.
  RunResult runShell(const std::string& directory) noexcept override;

  // Where generated start-up files go (the private folder); a temporary
  // file is used while unset.
  void setPrivateDir(std::string dir) { privateDir_ = std::move(dir); }

  // The rc file given to bash: the user's ~/.bashrc, then the prompt.
  static std::string bashRcText();

 private:
  int ttyFd_;
  std::string privateDir_;
};

class PosixPrinter final : public Printer {
 public:
  // Pipes the bytes to `lpr` found along PATH (which honours $PRINTER).
  // False with errorNumber: its errno when it cannot start, EPIPE when it
  // stopped reading, EIO when it exited non-zero.
  bool print(std::string_view bytes, int& errorNumber) noexcept override;
};

}  // namespace host::posix
