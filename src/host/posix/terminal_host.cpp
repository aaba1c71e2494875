/*
 * Decides whether the program can run full screen and, if so, builds the object that owns the
 * terminal, clock, child processes, printer and folder guardian. makeTerminalHost() checks the
 * standard streams and TERM first, then open() brings the parts up in order. If a step fails, the
 * half-built host is destroyed and the caller gets null with the error text. Both the destructor
 * and exitProcess() finish the terminal before they release the guardian.
 */
#include "host/posix/terminal_host.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "host/ansi/capabilities.h"
#include "host/posix/clock.h"
#include "host/posix/guardian.h"
#include "host/posix/processes.h"
#include "host/posix/signals.h"
#include "host/posix/terminal.h"
#include "host/posix/tty.h"

namespace host::posix {
namespace {

class PosixHost final : public Host {
 public:
  PosixHost(const ansi::Capabilities& caps) : terminal_(tty_, caps, clock_) {}

  bool open(std::string& error) {
    if (!tty_.open()) {
      error = std::string("quelby: cannot open the terminal: ") + std::strerror(errno);
      return false;
    }
    // Needs the open descriptor, so it cannot be built with the other members. processes() and
    // guardFolder() dereference this pointer and may be used only after this step.
    processes_ = std::make_unique<PosixProcesses>(tty_.fd());
    if (!installSignalHandlers()) {
      error = std::string("quelby: cannot set up signal handling: ") + std::strerror(errno);
      return false;
    }
    if (!terminal_.start()) {
      error = std::string("quelby: cannot put the terminal in raw mode: ") + std::strerror(errno);
      return false;
    }
    return true;
  }

  ~PosixHost() override {
    terminal_.finish();
    guardian_.release();
  }

  Terminal& terminal() noexcept override { return terminal_; }
  Clock& clock() noexcept override { return clock_; }
  Processes& processes() noexcept override { return *processes_; }
  Printer& printer() noexcept override { return printer_; }

  void guardFolder(const std::string& path) noexcept override {
    guardian_.guard(path);
    processes_->setPrivateDir(path);
  }

  [[noreturn]] void exitProcess(int status) override {
    // std::exit() does not destroy local or heap objects, so the destructor's cleanup has to be
    // done here first.
    terminal_.finish();
    guardian_.release();
    std::fflush(nullptr);
    std::exit(status);
  }

 private:
  // terminal_ keeps references to tty_ and clock_, so both must be declared before it: members are
  // destroyed in reverse order.
  Tty tty_;
  PosixClock clock_;
  PosixTerminal terminal_;
  std::unique_ptr<PosixProcesses> processes_;
  PosixPrinter printer_;
  FolderGuardian guardian_;
};

}  // namespace

std::unique_ptr<Host> makeTerminalHost(std::string& error) {
  static constexpr const char* kNeedTerminal =
      "quelby: a full-screen terminal is needed (standard input and output must be a terminal, TERM not dumb)";
  if (!::isatty(STDIN_FILENO) || !::isatty(STDOUT_FILENO) || ansi::isDumbTerminal(std::getenv("TERM"))) {
    error = kNeedTerminal;
    return nullptr;
  }
  const ansi::Capabilities caps = ansi::detectCapabilities([](const char* name) { return std::getenv(name); });
  auto host = std::make_unique<PosixHost>(caps);
  if (!host->open(error)) return nullptr;
  return host;
}

}  // namespace host::posix
