// The command line: what each argument asks for, where a run starts, and the
// operands that must be refused at once (before the terminal is taken).
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>

#include "catalogue/catalogue_listing.h"
#include "files/archive_dialog.h"
#include "frame/shell_state.h"
#include "host/api/bios_keys.h"
#include "lists/panel_line.h"
#include "program_run.h"
#include "shell/start_arguments.h"
#include "support/catalogue_fixtures.h"
#include "support/unprivileged.h"

namespace {

namespace fs = std::filesystem;
using host::Key;
using shell::Request;
using shell_test::ProgramRun;

TEST(Arguments, WhatEachCommandLineAsksFor) {
  struct Case {
    std::vector<std::string> args;
    Request request;
    std::string operand;
    bool json;
  };
  const Case cases[] = {
      {{}, Request::kRun, "", false},
      {{"games"}, Request::kRun, "games", false},
      {{"--", "--help"}, Request::kRun, "--help", false},
      {{"-"}, Request::kRun, "-", false},
      {{"GAMES.ZIP", "--help"}, Request::kHelp, "GAMES.ZIP", false},
      {{"--version"}, Request::kVersion, "", false},
      {{"--list", "a.zip"}, Request::kList, "a.zip", false},
      {{"a.zip", "--json", "--list"}, Request::kList, "a.zip", true},
      {{"--list"}, Request::kUsageError, "", false},
      {{"--json", "a.zip"}, Request::kUsageError, "a.zip", true},
      {{"a", "b"}, Request::kUsageError, "", false},
      {{"--list", "a.zip", "b.zip"}, Request::kUsageError, "", false},
      {{"-x"}, Request::kUsageError, "", false},
      {{"--help", "--bogus"}, Request::kUsageError, "", false},
  };
  for (const Case& c : cases) {
    std::string line;
    for (const std::string& a : c.args) line += a + " ";
    SCOPED_TRACE(line);
    const shell::Arguments a = shell::parseArguments(c.args);
    EXPECT_EQ(a.request, c.request);
    if (c.request != Request::kUsageError) {
      EXPECT_EQ(a.operand, c.operand);
    } else {
      EXPECT_FALSE(a.usageProblem.empty());
    }
    EXPECT_EQ(a.json, c.json);
  }
}

class StartOperand : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(dir.file("games"));
    testing_support::writeFile(dir.file("games/GAMES.ZIP"),
                               testing_support::makeZip({{"DOOM.EXE", "", "mz", 0, 0}}, 0));
    testing_support::writeFile(dir.file("games/notes.txt"), "notes\n");
  }
  void TearDown() override { fs::current_path(startedIn); }

  // Starts with `operand`, leaves the banner and ends with F10 once the
  // main loop runs (after `boxes` message boxes are acknowledged).
  ProgramRun start(const std::string& operand, int boxes = 0, std::string* firstBox = nullptr) {
    return ProgramRun(
        [&](host::fake::FakeTerminal& t) {
          t.key(Key::Enter);
          for (int i = 0; i < boxes; ++i) {
            if (i == 0 && firstBox) t.then([firstBox] { *firstBox = testing_support::messageText(1); });
            t.key(Key::Enter);
          }
          t.key(Key::F10);
        },
        {operand});
  }

  testing_support::TempFolder dir;
  const fs::path startedIn = fs::current_path();
};

TEST_F(StartOperand, ADirectoryIsWhereTheRunStarts) {
  fs::current_path(dir.path());
  const ProgramRun run = start("games");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(frame::state.currentDir, dir.file("games"));
  EXPECT_EQ(fs::current_path(), dir.file("games"));
  EXPECT_TRUE(frame::state.archiveName.empty());
}

TEST_F(StartOperand, AnArchiveIsSelectedInItsDirectory) {
  const ProgramRun run = start(dir.file("games/GAMES.ZIP"));
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(frame::state.currentDir, dir.file("games"));
  EXPECT_EQ(frame::state.archiveName, dir.file("games/GAMES.ZIP"));
  EXPECT_EQ(frame::state.archiveDir, dir.file("games"));
  ASSERT_EQ(lists::archiveList.count(), 1);
  EXPECT_EQ(lists::archiveList.entries[0].name(), "DOOM.EXE");
}

TEST_F(StartOperand, ANewArchiveNameIsANewArchive) {
  fs::current_path(dir.file("games"));
  const ProgramRun run = start("../games/NEW.ARJ");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(frame::state.archiveName, dir.file("games/NEW.ARJ"));
  EXPECT_EQ(lists::archiveList.lineAt(0).view(), lists::kArchiveNewText.substr(0, lists::kLineWidth));
  EXPECT_FALSE(fs::exists(dir.file("games/NEW.ARJ")));
}

TEST_F(StartOperand, AFileTheArchiveDialogRefusesIsToldThenTheMainScreen) {
  std::string box;
  const ProgramRun run = start(dir.file("games/notes.txt"), 1, &box);
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(box, files::kInvalidExtension);
  EXPECT_EQ(frame::state.currentDir, dir.file("games"));
  EXPECT_TRUE(frame::state.archiveName.empty());
  EXPECT_TRUE(run.host->term().scriptDone());
}

TEST_F(StartOperand, WhatCannotStartARunIsOneLineAndStatusOne) {
  ASSERT_EQ(mkfifo(dir.file("pipe").c_str(), 0600), 0);
  ASSERT_EQ(mkfifo(dir.file("pipe.zip").c_str(), 0600), 0);
  const struct {
    std::string operand;
    std::string error;
  } cases[] = {
      {dir.file("pipe"), ": not a directory or an archive file"},
      {dir.file("pipe.zip"), ": not a directory or an archive file"},
      {"/dev/null", ": not a directory or an archive file"},
      {dir.file("missing"), ": No such file or directory"},
      {dir.file("missing/NEW.ZIP"), ": No such file or directory"},
      {dir.file("games/notes.txt/x"), ": Not a directory"},
  };
  fs::current_path(dir.path());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.operand);
    const auto started = std::chrono::steady_clock::now();
    const ProgramRun run = start(c.operand);
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(2));
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.errors, "quelby: " + c.operand + c.error + "\n");
    EXPECT_EQ(fs::current_path(), dir.path());
    EXPECT_TRUE(frame::state.currentDir.empty()) << "the run went on";
  }
}

TEST_F(StartOperand, AnUnreadableDirectoryIsRefused) {
  fs::create_directory(dir.file("closed"));
  fs::create_directory(dir.file("shut"));
  ::chmod(dir.file("closed").c_str(), 0300);  // can be entered, not listed
  ::chmod(dir.file("shut").c_str(), 0600);    // can be listed, not entered
  for (const char* name : {"closed", "shut"}) {
    const std::string path = dir.file(name);
    const std::optional<std::string> seen = testing_support::withoutPrivileges(dir.path(), [&] {
      const ProgramRun run = start(path);
      return std::to_string(run.status) + " " + run.errors;
    });
    if (!seen) GTEST_SKIP() << "no unprivileged user to run as";
    EXPECT_EQ(*seen, "1 quelby: " + path + ": Permission denied\n");
  }
}

TEST_F(StartOperand, ListPrintsTheCatalogueOrOneLine) {
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string out, err;
  };
  const std::string zip = dir.file("games/GAMES.ZIP");
  const Case cases[] = {
      {{"--list", zip}, 0, "DOOM.EXE\t2\t2\t1980-00-00 00:00:00\tstored\t-\n", ""},
      {{"--json", "--list", zip},
       0,
       "[\n{\"path\": \"DOOM.EXE\", \"size\": 2, \"packed\": 2, \"time\": \"1980-00-00 00:00:00\", \"method\": "
       "\"stored\", \"directory\": false, \"link\": false, \"encrypted\": false}\n]\n",
       ""},
      {{"--list", dir.file("games/notes.txt")},
       1,
       "",
       "quelby: " + dir.file("games/notes.txt") + ": File is unrecognized\n"},
      {{"--list", dir.file("none.zip")}, 1, "", "quelby: " + dir.file("none.zip") + ": No such file or directory\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.back());
    std::vector<std::string> args = c.args;
    args.insert(args.begin(), "quelby");
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    EXPECT_EQ(shell::runProgram(static_cast<int>(argv.size()), argv.data(), nullptr), c.status);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), c.out);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.err);
  }
}

TEST(UsageErrors, PrintTheUsageOnStandardErrorWithStatusTwo) {
  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{{"--bogus"}, {"a", "b"}}) {
    const ProgramRun run([](host::fake::FakeTerminal&) {}, args);
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.errors.find(shell::kUsageText), std::string::npos) << run.errors;
    EXPECT_EQ(run.errors.rfind("quelby: ", 0), 0u) << run.errors;
  }
}

}  // namespace
