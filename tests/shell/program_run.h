#pragma once
// The whole program run on a fresh fake host, for the shell's screen tests.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "frame/shell_state.h"
#include "host/fake/fake_host.h"
#include "shell/start_up.h"
#include "support/screen_reader.h"
#include "support/temp_folder.h"

namespace shell_test {

// A script's start: a terminal of `rows` x `columns` from the start (its
// keys kept as typed), the banner passed.
inline void startAt(host::fake::FakeTerminal& t, int rows, int columns) {
  t.rows = rows;
  t.columns = columns;
  t.keepTypeAhead = true;
  t.key(host::Key::Enter);
}

// The host the next run is handed.
inline std::unique_ptr<host::fake::FakeHost> nextHost;
inline std::unique_ptr<host::Host> fakeFactory(std::string&) { return std::move(nextHost); }

// Runs the program on a fresh fake host scripted by `script`; the status it
// ended or returned with, or -1 when it was still waiting when the script
// ran out.
struct ProgramRun {
  testing_support::FakeSession session;  // resets the frame's records
  host::fake::FakeHost* host = nullptr;
  int status = -2;
  std::string errors;  // what the run wrote on standard error
  // `args` follow the program's name.
  template <typename Script>
  explicit ProgramRun(Script script, std::vector<std::string> args = {}) {
    nextHost = std::make_unique<host::fake::FakeHost>();
    host = nextHost.get();
    script(host->term());
    args.insert(args.begin(), "quelby");
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    testing::internal::CaptureStderr();
    try {
      status = shell::runProgram(static_cast<int>(args.size()), argv.data(), fakeFactory);
    } catch (const host::fake::Exited& e) {
      status = e.status;
    } catch (const host::fake::ScriptEnded&) {
      status = -1;
    }
    errors = testing::internal::GetCapturedStderr();
    if (!frame::state.privateDir.empty()) std::filesystem::remove_all(frame::state.privateDir);
  }
};

// The program started in a folder of its own: the process directory while
// the test lasts, times in UTC.
class ProgramFolder : public ::testing::Test {
 protected:
  testing_support::TempFolder folder;
  testing_support::UtcZone zone;
  testing_support::InFolder inFolder{folder.path()};
};

// Runs the program on a terminal of `rows` x `columns`: `script` after the
// banner, then F10; the run must end with status 0.
template <typename Script>
void runAt(int rows, int columns, Script script) {
  ProgramRun run([&](host::fake::FakeTerminal& t) {
    startAt(t, rows, columns);
    script(t);
    t.key(host::Key::F10);
  });
  EXPECT_EQ(run.status, 0) << run.errors;
}

}  // namespace shell_test
