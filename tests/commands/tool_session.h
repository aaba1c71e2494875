#pragma once
// A session in which the archive commands run the real tools: a scripted
// terminal, and processes run for real through /bin/sh in their directory,
// standard input from a given text (empty: nothing, as at end of file),
// output kept in a log, each run ended after a minute so that a tool waiting
// for ever fails the test instead of hanging it.
#include <cstdint>
#include <string>
#include <vector>

#include "host/fake/fake_host.h"
#include "support/temp_folder.h"

namespace commands_test {

class ToolProcesses final : public host::Processes {
 public:
  host::RunResult run(const std::string& commandLine, const std::string& directory) noexcept override;
  host::RunResult runShell(const std::string& directory) noexcept override;

  std::string input;  // the next runs' standard input
  // The largest file a run may write (RLIMIT_FSIZE): past it a write fails,
  // as on a full disk. A tool that prints for ever stops long before the disk fills.
  std::uint64_t fileSizeLimit = 64u << 20;
  std::string log;                    // what the runs wrote
  std::vector<std::string> commands;  // the command lines run
  bool timedOut = false;
};

class ToolHost final : public host::Host {
 public:
  ToolHost() : terminal_(clock_) {}
  host::Terminal& terminal() noexcept override { return terminal_; }
  host::Clock& clock() noexcept override { return clock_; }
  host::Processes& processes() noexcept override { return processes_; }
  host::Printer& printer() noexcept override { return printer_; }
  void guardFolder(const std::string&) noexcept override {}
  [[noreturn]] void exitProcess(int status) override { throw host::fake::Exited{status}; }

  host::fake::FakeTerminal& term() { return terminal_; }
  ToolProcesses& procs() { return processes_; }

 private:
  host::fake::FakeClock clock_;
  host::fake::FakeTerminal terminal_;
  ToolProcesses processes_;
  host::fake::FakePrinter printer_;
};

// The frame attached to a ToolHost, with a private folder and a work file
// in it as at start-up; the folder goes with the session.
struct ToolSession {
  ToolSession();
  ToolHost host;
  testing_support::TempFolder privateFolder;
  std::string privateDir = privateFolder.path();
};

}  // namespace commands_test
