#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "frame/input.h"
#include "frame/programs.h"
#include "frame/screen.h"
#include "frame/shell_state.h"
#include "host/api/bios_keys.h"
#include "host/api/search_path.h"
#include "shell/main_loop.h"
#include "shell/start_up.h"
#include "program_run.h"
#include "support/screen_reader.h"

namespace {

using host::Key;
using host::fake::Exited;
using host::fake::FakeHost;
using host::fake::ScriptEnded;
using shell_test::fakeFactory;
using shell_test::nextHost;
using shell_test::ProgramRun;
using testing_support::attrAt;
using testing_support::text;

std::unique_ptr<host::Host> refusingFactory(std::string& error) {
  error = "quelby: standard input is not a terminal";
  return nullptr;
}

// Enter ends the banner and F10 quits. Page 0 can still be read after the run because the panels
// are drawn on page 1.
TEST(StartUp, BannerCellForCell) {
  ProgramRun run([](host::fake::FakeTerminal& t) {
    t.key(Key::Enter);
    t.key(Key::F10);
  });
  EXPECT_EQ(run.status, 0);
  for (int r = 0; r < 25; ++r) {
    for (int c = 0; c < 80; ++c) {
      const host::Cell cell = frame::cellAt(0, r, c);
      // The box covers rows 3 to 11 and columns 3 to 76, and its shadow is the same shape moved
      // one cell down and right. Cell (12, 77) is the corner where both shadow strips meet.
      // Columns 4 and 75 lie inside the border but keep the frame's attribute, so the interior
      // starts at column 5. The interior lies within the box, so it has to be tested first below.
      const bool box = r >= 3 && r <= 11 && c >= 3 && c <= 76;
      const bool shadow = (c == 77 && r >= 4 && r <= 12) || (r == 12 && c >= 4 && c <= 77);
      const bool interior = r >= 4 && r <= 10 && c >= 5 && c <= 74;
      SCOPED_TRACE(testing::Message() << "row " << r << " column " << c);
      if (r == 5 && c >= 35 && c <= 44) {
        EXPECT_EQ(cell.attribute, 0x0F);
      } else if (interior) {
        EXPECT_EQ(cell.attribute, 0x07);
      } else if (box) {
        EXPECT_EQ(cell.attribute, 0x30);
      } else if (shadow) {
        EXPECT_EQ(cell, (host::Cell{0xB0, 0x08}));
      } else {
        EXPECT_EQ(cell, (host::Cell{0xB0, 0x13}));
      }
    }
  }
  // 74 cells are the two corners and 72 line cells, columns 3 to 76.
  EXPECT_EQ(text(0, 3, 3, 74), "\xDA" + std::string(72, '\xC4') + "\xBF");
  EXPECT_EQ(text(0, 11, 3, 74), "\xC0" + std::string(72, '\xC4') + "\xD9");
  for (int r = 4; r <= 10; ++r) {
    EXPECT_EQ(text(0, r, 3, 1), "\xB3");
    EXPECT_EQ(text(0, r, 76, 1), "\xB3");
    EXPECT_EQ(text(0, r, 4, 1), " ");
  }
  for (int r : {4, 7, 8, 9, 10}) EXPECT_EQ(text(0, r, 4, 72), std::string(72, ' ')) << r;
  // Both lines are centred on 80 columns: (80 - 10) / 2 = 35 here, and (80 - 33) / 2 = 23 for the
  // line below.
  EXPECT_EQ(text(0, 5, 35, 10), "QUELBY 2.9");
  EXPECT_EQ(attrAt(0, 5, 35), 0x0F);
  EXPECT_EQ(text(0, 5, 34, 1), " ");
  EXPECT_EQ(text(0, 6, 23, 33), "Compression - Decompression Shell");
  EXPECT_EQ(attrAt(0, 6, 23), 0x07);
}

TEST(StartUp, BannerWaitsThroughEventsThatAreNotKeys) {
  ProgramRun run([](host::fake::FakeTerminal& t) {
    host::Event e;
    for (host::EventType type : {host::EventType::FocusIn, host::EventType::FocusOut, host::EventType::Resize,
                                 host::EventType::MouseMove, host::EventType::AltAlone, host::EventType::Paste}) {
      e.type = type;
      t.push(e);
    }
    t.release(1, 1);
  });
  // The script ran out with the banner still up, so none of these events, nor the button release,
  // counted as a key.
  EXPECT_EQ(run.status, -1);
  EXPECT_EQ(frame::screen.shownPage, 0);
  EXPECT_EQ(frame::state.drawPage, 0);
}

// The first run shows that clicks and presses are ignored without a mouse; the second shows that a
// key still works.
TEST(StartUp, WithoutMouseReportsOnlyAKeyEndsTheBanner) {
  ProgramRun run([](host::fake::FakeTerminal& t) {
    t.mouse = false;
    t.click(5, 5);
    t.press(6, 6, 2);
  });
  EXPECT_EQ(run.status, -1);
  EXPECT_EQ(frame::state.mousePresent, 0);
  EXPECT_EQ(frame::screen.shownPage, 0);

  ProgramRun keyed([](host::fake::FakeTerminal& t) {
    t.mouse = false;
    t.click(5, 5);
    t.pause(10);
    t.key(Key::F10);  // the key that ends the banner is not read again
    t.pause(10);
    t.then([] { EXPECT_EQ(frame::screen.shownPage, 1); });
    t.key(Key::F10);
  });
  EXPECT_EQ(keyed.status, 0);
  // Had the first F10 been read twice, the program would have quit with steps of the script left
  // over.
  EXPECT_TRUE(keyed.host->term().scriptDone());
}

TEST(StartUp, StateAfterStartAndF10FromThePanels) {
  ProgramRun run([](host::fake::FakeTerminal& t) {
    t.click(5, 5);  // a click dismisses the banner too
    t.pause(10);
    t.then([] {
      EXPECT_EQ(frame::state.drawPage, 1);
      EXPECT_EQ(frame::screen.shownPage, 1);
      EXPECT_EQ(frame::state.currentWindow, frame::window::kArchivePanel);
      EXPECT_EQ(frame::state.focusedPanel, frame::window::kArchivePanel);
      EXPECT_EQ(text(1, 24, 0, 80), " QUELBY 2.9           <Alt=Menu> <V=View> <T=Tag> <U=Untag> <F9=DOS> <F10=Quit> ");
      EXPECT_EQ(text(1, 0, 0, 62), "  Extract  Add  Move  Delete  Remark  List  SFX  Sort  File   ");
      EXPECT_EQ(text(1, 0, 62, 1), "\x07");
      EXPECT_EQ(text(1, 2, 55, 9), " Archive ");
      // Focus shows in the attributes: the right panel's title (column 55) and frame (column 40)
      // differ from the left panel's, which has 0x78 for both.
      EXPECT_EQ(attrAt(1, 2, 55), 0x07);  // focused title
      EXPECT_EQ(attrAt(1, 2, 14), 0x78);
      EXPECT_EQ(attrAt(1, 2, 40), 0x70);  // focused frame
      EXPECT_EQ(attrAt(1, 2, 0), 0x78);
      EXPECT_EQ(text(1, 4, 41, 38), "Name           Length   Date   Time  \xFB");
    });
    t.key(Key::F10);
  });
  EXPECT_EQ(run.status, 0);
  char cwd[4096];
  ASSERT_NE(::getcwd(cwd, sizeof cwd), nullptr);
  EXPECT_EQ(frame::state.currentDir, cwd);
  EXPECT_EQ(frame::state.startDir, cwd);
  // The path comes from the running executable, here the test binary, and not from the "quelby" in
  // argv[0].
  EXPECT_EQ(frame::state.programPath, std::filesystem::canonical("/proc/self/exe").string());
  // ProgramRun has already deleted the folder from disk, but its name stays in the state and can
  // be compared.
  ASSERT_FALSE(frame::state.privateDir.empty());
  EXPECT_EQ(run.host->guarded, frame::state.privateDir);
  char digits[8];
  // The work file is named after the last five digits of the process id, padded with zeros:
  // 1234567 gives 34567 and 42 gives 00042.
  std::snprintf(digits, sizeof digits, "%05d", static_cast<int>(::getpid() % 100000));
  EXPECT_EQ(frame::state.workFile, "@" + frame::state.privateDir + "/" + digits);
  EXPECT_EQ(frame::state.mousePresent, 1);
}

TEST(StartUp, ChildrenGetAPathOfAbsoluteEntriesOnly) {
  // Adds relative entries and an empty one, which stands for the current directory, on both sides
  // of the real path. None may survive the start.
  const std::string saved = std::getenv("PATH") ? std::getenv("PATH") : "";
  ::setenv("PATH", (".:bin::" + saved + ":./tools").c_str(), 1);
  ProgramRun run([](host::fake::FakeTerminal& t) {
    t.key(Key::Enter);
    t.key(Key::F10);
  });
  // Copied before setenv replaces the value that getenv points to. PATH is restored ahead of the
  // checks, so a failure can't leak it into later tests.
  const std::string cleaned = std::getenv("PATH");
  ::setenv("PATH", saved.c_str(), 1);
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(cleaned, host::cleanSearchPath(saved));
}

TEST(StartUp, F9RunsTheShellAndCtrlCEnds) {
  ProgramRun run([](host::fake::FakeTerminal& t) {
    t.key(Key::Enter);
    t.key(Key::F9);
    t.pause(10);
    host::Event e;
    e.type = host::EventType::Interrupt;
    t.push(e);
  });
  EXPECT_EQ(run.status, 0);
  // An ASSERT, since the next line indexes the first element.
  ASSERT_EQ(run.host->procs().shells.size(), 1u);
  EXPECT_EQ(run.host->procs().shells[0], frame::state.currentDir);
  EXPECT_TRUE(run.host->term().fullScreen);
}

TEST(StartUp, HelpVersionAndRefusedStarts) {
  struct Case {
    const char* argument;
    host::HostFactory factory;
    int status;
    const char* output;
  };
  const Case cases[] = {
      {"--help", nullptr, 0, "Usage: quelby [DIRECTORY | ARCHIVE]\n"},
      {"--version", nullptr, 0, "quelby 2.9\n"},
      {nullptr, refusingFactory, 1, ""},
      {nullptr, nullptr, 1, ""},
  };
  for (const Case& c : cases) {
    char name[] = "quelby";
    std::string argument = c.argument ? c.argument : "";
    char* argv[] = {name, argument.data(), nullptr};
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    const int status = shell::runProgram(c.argument ? 2 : 1, argv, c.factory);
    const std::string out = testing::internal::GetCapturedStdout();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(status, c.status);
    EXPECT_EQ(out.substr(0, std::string(c.output).size()), c.output);
    if (c.status == 1) {
      EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
      EXPECT_TRUE(out.empty());
    }
  }
  testing::internal::CaptureStderr();
  char name[] = "quelby";
  char* argv[] = {name, nullptr};
  EXPECT_EQ(shell::runProgram(1, argv, refusingFactory), 1);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "quelby: standard input is not a terminal\n");
}

TEST(StartUp, UnreadableCurrentDirectoryIsARefusedStart) {
  const std::string cwd = std::filesystem::current_path();
  const std::filesystem::path gone = std::filesystem::temp_directory_path() / ("gone-" + std::to_string(::getpid()));
  // Linux lets a process remove its own current directory, after which asking for its path fails.
  // The process id keeps test runs side by side from sharing the folder.
  std::filesystem::create_directory(gone);
  std::filesystem::current_path(gone);
  std::filesystem::remove(gone);
  nextHost = std::make_unique<FakeHost>();
  char name[] = "quelby";
  char* argv[] = {name, nullptr};
  testing::internal::CaptureStderr();
  const int status = shell::runProgram(1, argv, fakeFactory);
  const std::string err = testing::internal::GetCapturedStderr();
  // Goes back before the checks, so later tests have a valid current directory.
  std::filesystem::current_path(cwd);
  EXPECT_EQ(status, 1);
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
}

}  // namespace
