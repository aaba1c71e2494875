#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "frame/errors.h"
#include "frame/programs.h"
#include "frame/screen.h"
#include "frame/shell_state.h"
#include "frame/shut_down.h"
#include "support/screen_reader.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using testing_support::FakeSession;

TEST(Programs, RunCommandRecordsLineAndDirectoryAndStaysOnTheOwnScreen) {
  FakeSession s;
  frame::state.drawPage = 0;
  frame::putText(0, "Working ...", 0, 0, 0, 7);
  EXPECT_EQ(frame::runCommand("unzip -o 'a b.zip'", "/tmp/dest"), 0);
  ASSERT_EQ(s.host.procs().calls.size(), 1u);
  EXPECT_EQ(s.host.procs().calls[0].commandLine, "unzip -o 'a b.zip'");
  EXPECT_EQ(s.host.procs().calls[0].directory, "/tmp/dest");
  EXPECT_FALSE(s.term().fullScreen);
  EXPECT_EQ(s.term().outsidePage[0].character, 'W');
  EXPECT_EQ(frame::screen.cursor, host::CursorShape::Hidden);

  // The pause is written on the terminal's own screen; events that are not
  // keys leave it waiting; a key brings the full screen back.
  for (host::EventType t : {host::EventType::FocusIn, host::EventType::FocusOut, host::EventType::Resize,
                            host::EventType::MouseRelease, host::EventType::AltAlone}) {
    host::Event e;
    e.type = t;
    s.term().push(e);
  }
  s.term().pause(10);
  s.term().then([&] { EXPECT_FALSE(s.term().fullScreen); });
  s.term().key(host::Key::Char);
  frame::pauseAfterCommand();
  EXPECT_TRUE(s.term().fullScreen);
  EXPECT_TRUE(s.term().scriptDone());
  std::string pause;
  for (std::size_t c = 0; c < 25; ++c) pause.push_back(static_cast<char>(s.term().outsidePage[24 * 80 + c].character));
  EXPECT_EQ(pause, "Press any key to continue");
  EXPECT_EQ(s.term().outsidePage[24 * 80].attribute, frame::attr(0, 15));
}

// On a terminal of 24 rows the pause text goes on its last row: on the
// terminal's own screen after a command, or lifted into row 23's place on
// page 0 without one, output on row 23 moving up a line first so that
// nothing is hidden; row 23 shows again once the pause ends.
TEST(Programs, ThePauseOnATerminalOfTwentyFourRows) {
  const std::string kPause = "Press any key to continue";
  {
    FakeSession s;
    s.term().rows = 24;
    EXPECT_EQ(frame::runCommand("unzip x.zip", "/tmp"), 0);
    s.term().key(host::Key::Enter);
    frame::pauseAfterCommand();
    std::string row23, row24;
    for (std::size_t c = 0; c < 25; ++c) {
      row23.push_back(static_cast<char>(s.term().outsidePage[23 * 80 + c].character));
      row24.push_back(static_cast<char>(s.term().outsidePage[24 * 80 + c].character));
    }
    EXPECT_EQ(row23, kPause);
    EXPECT_NE(row24, kPause);  // nothing written where the terminal has no row
  }
  struct PageCase {
    const char* what;
    int lastRowUsed;  // the last row of page 0 with output, -1 for none
    int shift;        // rows the output moves up
  };
  const PageCase cases[] = {{"an empty page", -1, 0}, {"output down to row 22", 22, 0}, {"output on row 23", 23, 1}};
  for (const PageCase& c : cases) {
    FakeSession s;
    s.term().rows = 24;
    frame::state.drawPage = 0;
    frame::showPage(0);
    frame::fillArea(0, 0, 0, 24, 79, 0, 7);
    for (int r = 0; r <= c.lastRowUsed; ++r) frame::putText(0, "line " + std::to_string(r), r, 0, 0, 7);
    s.term().then([&] {
      EXPECT_EQ(testing_support::shownRow(s.term(), 23).substr(0, 25), kPause) << c.what;
      for (int r = 0; r + c.shift <= c.lastRowUsed && r < 23; ++r)
        EXPECT_EQ(testing_support::shownRow(s.term(), r).substr(0, 8).find("line " + std::to_string(r + c.shift)), 0u)
            << c.what << " row " << r;
    });
    s.term().key(host::Key::Enter);
    frame::pauseAfterCommand();
    frame::present();
    EXPECT_EQ(testing_support::shownRow(s.term(), 23), testing_support::row(0, 23)) << c.what;  // row 23 back
  }
}

TEST(Programs, WithoutAPauseTheNextPresentTakesTheFullScreenBack) {
  FakeSession s;
  EXPECT_EQ(frame::runCommand("true", "/"), 0);
  EXPECT_EQ(frame::runCommand("true", "/"), 0);
  EXPECT_EQ(s.term().leaves, 1);  // the second child writes after the first
  frame::present();
  EXPECT_TRUE(s.term().fullScreen);
}

TEST(Programs, OutputTextReachesTheOwnScreenBetweenCommands) {
  FakeSession s;
  frame::writeOutputText("copy a b", 0, 0, {0, 7});
  EXPECT_EQ(s.term().outsidePage[0].character, ' ');  // still full screen: the page only
  EXPECT_EQ(frame::runCommand("cp a b", "/tmp"), 0);
  EXPECT_EQ(s.term().outsidePage[0].character, 'c');  // shown with the page when leaving
  frame::writeOutputText("copy c d", 1, 0, {0, 7});
  // Index 80 is row 1, column 0. With the own screen already up the text appears there at once,
  // and it goes to page 0 as well, which the next check reads.
  EXPECT_EQ(s.term().outsidePage[80].character, 'c');
  EXPECT_EQ(testing_support::text(0, 1, 0, 8), "copy c d");
}

TEST(Programs, FailedStartsShowTheErrorOnTheFullScreen) {
  struct Case {
    host::RunResult result;
    std::string shown;
  };
  // A POSIX shell exits with 127 when it cannot find a command and with 126 when it finds one it
  // cannot execute. The third row has no such status and carries an errno value instead.
  const Case cases[] = {
      {{true, 127, 0}, "Error : File invalid or not found"},
      {{true, 126, 0}, "Error : Access denied"},
      {{false, -1, ENOMEM}, "Error : Insufficient memory"},
  };
  for (const Case& c : cases) {
    FakeSession s;
    s.host.procs().result = c.result;
    s.term().then([&] {
      EXPECT_TRUE(s.term().fullScreen);
      EXPECT_EQ(testing_support::messageText(0), c.shown);
    });
    // The error message waits for a key, so this has to be queued before runCommand() is called.
    s.term().key(host::Key::Enter);
    EXPECT_EQ(frame::runCommand("nosuchtool x", "/tmp"), -1);
    EXPECT_TRUE(s.term().scriptDone());
  }
  // Other exit codes are the tools' own.
  FakeSession s;
  // The result of runCommand() tells whether the command could be run, not whether it succeeded,
  // so a status of 2 still gives 0.
  s.host.procs().result = {true, 2, 0};
  EXPECT_EQ(frame::runCommand("unzip bad.zip", "/tmp"), 0);
}

TEST(Programs, RealShellReportsAMissingProgram) {
  FakeSession s;
  // The command goes to the real shell here, so the status for a missing program comes from the
  // shell and not from a prepared result.
  s.host.procs().runForReal = true;
  s.term().then([] { EXPECT_EQ(testing_support::messageText(0), "Error : File invalid or not found"); });
  s.term().key(host::Key::Enter);
  EXPECT_EQ(frame::runCommand("/nonexistent/tool-that-is-not-there", "/"), -1);
  EXPECT_TRUE(s.term().scriptDone());
  EXPECT_EQ(frame::runCommand("exit 3", "/"), 0);  // a tool's own failure is not the shell's
}

TEST(Programs, DosShellRunsInCurrentDirAndRebuildsTheScreen) {
  FakeSession s;
  frame::state.currentDir = "/tmp";
  frame::state.drawPage = 1;
  // The mouse flag and the palette entry are set to values that differ from those expected
  // afterwards, so the checks below pass only if openDosShell() sets them again.
  frame::state.mousePresent = 0;
  frame::setPaletteEntry(2, {0, 63, 0});
  frame::openDosShell();
  ASSERT_EQ(s.host.procs().shells.size(), 1u);
  EXPECT_EQ(s.host.procs().shells[0], "/tmp");
  EXPECT_EQ(s.term().outsidePage[0], (host::Cell{' ', 0x07}));
  EXPECT_TRUE(s.term().fullScreen);
  EXPECT_EQ(frame::screen.palette, frame::kShellPalette);
  EXPECT_EQ(frame::screen.shownPage, 1);
  EXPECT_EQ(frame::state.mousePresent, 1);
}

TEST(Programs, ShellQuote) {
  // A single quote cannot stand inside single quotes, so the quoted part is closed, an escaped
  // quote is added and a new part is opened: it's becomes 'it'\''s'. The empty text becomes '' so
  // that it still counts as an argument.
  const std::pair<const char*, const char*> cases[] = {
      {"", "''"},     {"a b", "'a b'"},     {"it's", "'it'\\''s'"}, {"$(rm -rf ~)", "'$(rm -rf ~)'"},
      {"-x", "'-x'"}, {"\"q\"", "'\"q\"'"},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(frame::shellQuote(in), out) << in;
  // Through the real shell every quoted text means only itself.
  for (const char* in : {"a b", "it's", "$(echo no)", "*", "`x`", "a\nb", "\\"}) {
    // The line is quoted a second time below because std::system() passes its text through a shell
    // of its own before /bin/sh -c sees it. The test command exits with 0 when both sides are the
    // same single word.
    const std::string line = "test " + frame::shellQuote(in) + " = " + frame::shellQuote(std::string(in));
    EXPECT_EQ(std::system(("/bin/sh -c " + frame::shellQuote(line)).c_str()), 0) << in;
  }
}

TEST(Programs, FindProgram) {
  const testing_support::TempFolder temp;
  const fs::path dir = temp.path();
  fs::create_directories(dir / "sub");
  std::ofstream(dir / "tool") << "#!/bin/sh\n";
  std::ofstream(dir / "plain") << "data\n";
  fs::permissions(dir / "tool", fs::perms::owner_all);
  // A directory with its execute bit set passes a plain permission check, so only a check of the
  // file type can turn it down.
  fs::permissions(dir / "sub", fs::perms::owner_all);
  const char* old = std::getenv("PATH");
  // Copied before PATH is changed, because setenv() may invalidate the pointer that getenv()
  // returned.
  const std::string saved = old ? old : "";
  const std::string cwd = fs::current_path();
  // From here the relative entries "." and "sub" in PATH refer to this folder, so "tool" can be
  // reached both through "." and through the absolute entry. The absolute result expected below
  // shows which entry was used.
  fs::current_path(dir);
  ::setenv("PATH", (".:sub:" + dir.string() + ":/bin").c_str(), 1);
  EXPECT_EQ(frame::findProgram("tool"), (dir / "tool").string());
  EXPECT_EQ(frame::findProgram("plain"), std::nullopt);  // not executable
  EXPECT_EQ(frame::findProgram("sub"), std::nullopt);    // a directory
  EXPECT_EQ(frame::findProgram("sh"), "/bin/sh");
  EXPECT_EQ(frame::findProgram(""), std::nullopt);
  ::setenv("PATH", ".", 1);
  EXPECT_EQ(frame::findProgram("tool"), std::nullopt);  // the current directory is never searched
  ::setenv("PATH", saved.c_str(), 1);
  // PATH and the current directory belong to the whole process, so both are put back for later
  // tests. A failed EXPECT does not end the test, so these lines are still reached.
  fs::current_path(cwd);
}

TEST(Programs, ChangeDirectory) {
  FakeSession s;
  const std::string cwd = std::filesystem::current_path();
  EXPECT_EQ(frame::changeDirectory("/"), 0);
  EXPECT_EQ(std::filesystem::current_path(), "/");
  // Queued only for the second call, whose error message waits for a key; the successful change
  // before it needs none.
  s.term().key(host::Key::Enter);
  EXPECT_EQ(frame::changeDirectory("/no/such/dir"), -1);
  EXPECT_EQ(testing_support::messageText(0), "Error : Directory invalid or not found");
  std::filesystem::current_path(cwd);
}

TEST(Programs, ShutDownEndsThroughTheHost) {
  FakeSession s;
  try {
    // The fake host throws Exited in place of ending the process, which lets the test read the
    // status and the cursor shape afterwards.
    frame::shutDown(0);
  } catch (const host::fake::Exited& e) {
    EXPECT_EQ(e.status, 0);
    EXPECT_EQ(frame::screen.cursor, host::CursorShape::Underline);
    return;
  }
  // Reached only if shutDown() returns, which it must not do.
  ADD_FAILURE();
}

}  // namespace
