#include "files/directory_dialog.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "dialog_fixture.h"
#include "files/archive_dialog.h"
#include "frame/shell_state.h"
#include "files/directory_panel.h"
#include "lists/panel_line.h"
#include "lists/window_positions.h"
#include "support/unprivileged.h"

namespace files {
namespace {

using host::Key;
using testing_support::attrAt;
using testing_support::text;

bool isDirectory(const std::string& p) {
  struct stat st {};
  return ::stat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

class DirectoryDialogTest : public files_test::DialogTest {
 protected:
  DirectoryDialogTest() {
    frame::state.focusedPanel = frame::state.currentWindow = frame::window::kDirectoryPanel;
    files::loadDirectoryPanel(true);
  }
  // Runs the dialog; it must close before the script ends.
  void run() {
    EXPECT_NO_THROW(directoryDialog());
    EXPECT_TRUE(term().scriptDone());
    EXPECT_EQ(frame::state.currentWindow, frame::window::kDirectoryPanel);
  }
  // Checks, when the dialog next waits, that field `field` has the focus.
  void expectField(int field) {
    term().then([field] {
      static const char* const status[] = {"Select directory", "Change to selected directory",
                                           "Change directory by input", "Input a directory to create",
                                           "Input a directory to remove"};
      EXPECT_EQ(trimmed(18, 27, 37), status[field]) << field;
      for (int b = 1; b <= 4; ++b) EXPECT_EQ(attrAt(1, 7 + 2 * b, 27), b == field ? 0x03 : 0x30) << field << " " << b;
      EXPECT_EQ(frame::state.currentWindow, field == 0 ? 10 : 11 + field);
    });
  }
  // The records shown in the list rows 9..20, trailing blank rows dropped.
  static std::vector<std::string> shownRecords() {
    std::vector<std::string> out;
    for (int r = 9; r <= 20; ++r) out.push_back(text(1, r, 6, 17));
    while (!out.empty() && out.back() == std::string(17, ' ')) out.pop_back();
    return out;
  }
  // Runs the dialog as run() does where expectations cannot be reported (in
  // a child process): says what it left, the Directory panel's names last.
  std::string runReported() {
    std::string out = runOutcome(directoryDialog);
    out += "in " + frame::state.currentDir + ", cwd " + cwd() + ":";
    for (const lists::PanelEntry& e : lists::directoryList.entries) out += " " + std::string(e.name());
    return out;
  }
  void expectWorkingPath(const std::string& path) {
    term().then([path] { EXPECT_EQ(trimmed(6, 7, 66), path); });
  }
};

TEST_F(DirectoryDialogTest, FrameAndTextsCellForCell) {
  folder.makeFolder("sub");
  term().then([this] {
    // The titled box, rows 5..21, columns 5..74, with its shadow.
    EXPECT_EQ(text(1, 5, 5, 70), "\xDA" + std::string(68, '\xC4') + "\xBF");
    EXPECT_EQ(text(1, 7, 5, 70), "\xC3" + std::string(68, '\xC4') + "\xB4");
    EXPECT_EQ(text(1, 21, 5, 70), "\xC0" + std::string(68, '\xC4') + "\xD9");
    for (int r = 6; r <= 20; ++r) {
      if (r == 7) continue;
      EXPECT_EQ(text(1, r, 5, 1), "\xB3") << r;
      EXPECT_EQ(text(1, r, 74, 1), "\xB3") << r;
    }
    EXPECT_EQ(attrAt(1, 5, 5), 0x30);
    EXPECT_EQ(attrAt(1, 12, 75), 0x08);
    EXPECT_EQ(attrAt(1, 22, 40), 0x08);
    // Row 6: the working path in 0/7 over columns 6..73.
    EXPECT_EQ(text(1, 6, 6, 68), " " + folder.path() + std::string(67 - folder.path().size(), ' '));
    EXPECT_EQ(attrAt(1, 6, 6), 0x07);
    EXPECT_EQ(attrAt(1, 6, 73), 0x07);
    EXPECT_EQ(text(1, 8, 7, 15), "Drives / Dirs :");
    EXPECT_EQ(attrAt(1, 8, 7), 0x30);
    // The list: the bar (7/0) on the parent record, the subdirectory in 0/7.
    EXPECT_EQ(shownRecords(), (std::vector<std::string>{" \x18<..>           ", " \x19<sub>          "}));
    EXPECT_EQ(attrAt(1, 9, 6), 0x70);
    EXPECT_EQ(attrAt(1, 10, 22), 0x07);
    EXPECT_EQ(attrAt(1, 11, 6), 0x07);  // rows below the entries cleared to 0/7
    // Its scroll bar in column 23, the thumb on the first track row.
    EXPECT_EQ(text(1, 9, 23, 1), "\x18");
    EXPECT_EQ(text(1, 10, 23, 1), "\x09");
    for (int r = 11; r <= 19; ++r) EXPECT_EQ(text(1, r, 23, 1), "\xB0") << r;
    EXPECT_EQ(text(1, 20, 23, 1), "\x19");
    EXPECT_EQ(attrAt(1, 15, 23), 0x2F);
    // The buttons, the status text and the accept line.
    EXPECT_EQ(text(1, 9, 27, 13), "[ Change    ]");
    EXPECT_EQ(text(1, 11, 27, 13), "[ Input ... ]");
    EXPECT_EQ(text(1, 13, 27, 13), "[ Mkdir ... ]");
    EXPECT_EQ(text(1, 15, 27, 13), "[ Rmdir ... ]");
    EXPECT_EQ(attrAt(1, 15, 39), 0x30);
    EXPECT_EQ(text(1, 18, 27, 37), "Select directory" + std::string(21, ' '));
    EXPECT_EQ(text(1, 20, 27, 27), "<Esc=Cancel> <Enter=Accept>");
    EXPECT_EQ(attrAt(1, 20, 27), 0x30);
    // Every cell inside the box below the separator.
    files_test::ExpectedBoxInside inside;
    inside.put(8, 7, "Drives / Dirs :", 0x30);
    inside.list(6, 17, {" \x18<..>           ", " \x19<sub>          "}, 0, true);
    inside.put(9, 27, "[ Change    ]", 0x30);
    inside.put(11, 27, "[ Input ... ]", 0x30);
    inside.put(13, 27, "[ Mkdir ... ]", 0x30);
    inside.put(15, 27, "[ Rmdir ... ]", 0x30);
    inside.put(18, 27, "Select directory", 0x30);
    inside.put(20, 27, "<Esc=Cancel> <Enter=Accept>", 0x30);
    inside.check();
    // The help line.
    EXPECT_EQ(testing_support::row(1, 24),
              "   Change to a selected or input directory and/or make and remove directories   ");
    EXPECT_EQ(attrAt(1, 24, 0), 0x30);
    EXPECT_EQ(attrAt(1, 24, 79), 0x30);
  });
  term().key(Key::Esc);
  run();
}

TEST_F(DirectoryDialogTest, FieldMovesWithLeftRightUpAndDown) {
  struct Step {
    Key key;
    int field;  // the field that has the focus afterwards
  };
  const Step steps[] = {{Key::Right, 1}, {Key::Down, 2},  {Key::Down, 3}, {Key::Down, 4},  {Key::Down, 1},
                        {Key::Up, 4},    {Key::Right, 0}, {Key::Left, 4}, {Key::Left, 3},  {Key::Up, 2},
                        {Key::Up, 1},    {Key::Left, 0},  {Key::Down, 0}, {Key::Right, 1}, {Key::Right, 2}};
  expectField(0);
  for (const Step& s : steps) {
    term().key(s.key);
    expectField(s.field);
  }
  term().key(Key::Esc);
  run();
}

TEST_F(DirectoryDialogTest, WalksIntoSubdirectoriesAndBackToTheParent) {
  folder.makeFolder("beta");
  folder.makeFolder("Alpha");
  folder.makeFolder("Alpha/inner");
  folder.makeFolder(".hidden");
  keys({Key::Down, Key::Down, Key::Enter});  // .. .hidden [Alpha] beta
  expectWorkingPath(folder.file("Alpha"));
  term().then([] {
    EXPECT_EQ(shownRecords(), (std::vector<std::string>{" \x18<..>           ", " \x19<inner>        "}));
    EXPECT_EQ(attrAt(1, 9, 6), 0x70);  // the bar back on the first record
  });
  keys({Key::Enter});  // the parent record
  expectWorkingPath(folder.path());
  expectField(0);
  term().key(Key::Esc);
  run();
  // Walking changes nothing until Change.
  EXPECT_EQ(frame::state.currentDir, folder.path());
  EXPECT_EQ(cwd(), folder.path());
}

TEST_F(DirectoryDialogTest, ChangeMakesTheWorkingPathCurrent) {
  folder.makeFolder("beta");
  folder.makeFile("beta/one.txt", 5);
  folder.makeFile("top.txt", 1);
  folder.makeFile("other.txt", 1);
  files::loadDirectoryPanel(true);
  lists::directoryList.entries[0].setTagged(true);
  lists::directoryList.recount();
  keys({Key::Down, Key::Enter, Key::Right, Key::Enter});
  run();
  EXPECT_EQ(frame::state.currentDir, folder.file("beta"));
  EXPECT_EQ(cwd(), folder.file("beta"));
  ASSERT_EQ(lists::directoryList.count(), 1);
  EXPECT_EQ(lists::directoryList.entries[0].name(), "one.txt");
  EXPECT_EQ(lists::directoryList.tagCount, 0);
}

TEST_F(DirectoryDialogTest, InputResolvesTypedPaths) {
  folder.makeFolder("sub dir");
  folder.makeFolder("home");
  folder.makeFolder("home/docs");
  ::setenv("HOME", folder.file("home").c_str(), 1);
  struct Case {
    std::string typed;  // replaces the working path
    std::string expected;
  };
  const std::vector<Case> cases = {
      {"sub dir", folder.file("sub dir")},
      {"./sub dir/../home/", folder.file("home")},
      {"~/docs", folder.file("home/docs")},
      {folder.file("home"), folder.file("home")},
      {"..", std::filesystem::path(folder.path()).parent_path().string()},
  };
  for (const Case& c : cases) {
    frame::state.currentDir = folder.path();
    (void)::chdir(folder.path().c_str());
    keys({Key::Right, Key::Down, Key::Enter});
    term().then([this] {
      EXPECT_EQ(trimmed(18, 27, 37), "Input directory to change to");
      EXPECT_EQ(attrAt(1, 11, 27), 0x38);  // buttons grey while typing
      EXPECT_EQ(attrAt(1, 9, 27), 0x38);
      EXPECT_EQ(trimmed(6, 7, 66), folder.path());
      EXPECT_EQ(attrAt(1, 6, 7), 0x0F);
    });
    backspaces(folder.path().size());
    term().type(std::u32string(c.typed.begin(), c.typed.end()));
    term().key(Key::Enter);
    run();
    EXPECT_EQ(frame::state.currentDir, c.expected) << c.typed;
    EXPECT_EQ(cwd(), c.expected) << c.typed;
  }
}

TEST_F(DirectoryDialogTest, LongWorkingPathsShowTheirEnd) {
  std::string deep = folder.path();
  for (int i = 0; i < 4; ++i) {
    deep += "/" + std::string(20, static_cast<char>('a' + i));
    ::mkdir(deep.c_str(), 0755);
  }
  frame::state.currentDir = deep;
  term().then([deep] { EXPECT_EQ(text(1, 6, 7, 66), deep.substr(deep.size() - 66)); });
  // Input of a path longer than the field: appended to the working path.
  keys({Key::Right, Key::Down, Key::Enter});
  const std::string tail = "/" + std::string(70, 'z');
  ::mkdir((deep + tail).c_str(), 0755);
  term().type(std::u32string(tail.begin(), tail.end()));
  term().key(Key::Enter);
  run();
  EXPECT_EQ(frame::state.currentDir, deep + tail);
}

TEST_F(DirectoryDialogTest, MkdirShowsTheNewDirectoryAndReturnsToTheList) {
  folder.makeFolder("b");
  folder.makeFolder("d");
  keys({Key::Right, Key::Down, Key::Down, Key::Enter});
  term().then([] { EXPECT_EQ(trimmed(18, 27, 37), "Input directory to create"); });
  term().type(U"/c new");
  term().key(Key::Enter);
  expectField(0);
  term().then([] {
    EXPECT_EQ(shownRecords(), (std::vector<std::string>{" \x18<..>           ", " \x19<b>            ",
                                                        " \x19<c new>        ", " \x19<d>            "}));
    EXPECT_EQ(text(1, 13, 27, 13), "[ Mkdir ... ]");
    EXPECT_EQ(attrAt(1, 13, 27), 0x30);
  });
  term().key(Key::Esc);
  run();
  EXPECT_TRUE(isDirectory(folder.file("c new")));
  EXPECT_EQ(frame::state.currentDir, folder.path());
}

TEST_F(DirectoryDialogTest, RmdirRemovesAndMovesOffTheRemovedWorkingPath) {
  folder.makeFolder("gone");
  folder.makeFolder("here");
  // Remove "gone" by typing its name after the working path.
  keys({Key::Left, Key::Enter});
  term().then([] { EXPECT_EQ(trimmed(18, 27, 37), "Input directory to remove"); });
  term().type(U"/gone");
  term().key(Key::Enter);
  expectField(0);
  term().then([] {
    EXPECT_EQ(shownRecords(), (std::vector<std::string>{" \x18<..>           ", " \x19<here>         "}));
  });
  // Walk into "here" and remove the working path itself: back to its parent.
  keys({Key::Down, Key::Enter});
  expectWorkingPath(folder.file("here"));
  keys({Key::Left, Key::Enter, Key::Enter});
  expectWorkingPath(folder.path());
  expectField(0);
  term().then([] { EXPECT_EQ(shownRecords(), (std::vector<std::string>{" \x18<..>           "})); });
  term().key(Key::Esc);
  run();
  EXPECT_FALSE(isDirectory(folder.file("gone")));
  EXPECT_FALSE(isDirectory(folder.file("here")));
  EXPECT_EQ(frame::state.currentDir, folder.path());
}

TEST_F(DirectoryDialogTest, RmdirRefusesTheCurrentAndArchiveDirectoriesAndTheirParents) {
  folder.makeFolder("a");
  folder.makeFolder("a/b");
  folder.makeFolder("arc");
  folder.makeFolder("arc/deeper");
  folder.makeLink("a", "link to a");
  // Rmdir from the list (Left), the working path typed over with `target`.
  auto typeRmdir = [this](const std::string& target) {
    keys({Key::Left, Key::Enter});
    backspaces(frame::state.currentDir.size());
    term().typeUtf8(target);
    term().key(Key::Enter);
  };
  auto expectRefused = [this] {
    term().then([] { EXPECT_EQ(messageText(), kCannotRemoveCurrent); });
    term().key(Key::Enter);  // dismisses the message; the dialog has closed
    run();
  };
  // The same directory reached through a link is refused as well.
  frame::state.currentDir = folder.file("link to a/b");
  typeRmdir(folder.file("a/b"));
  expectRefused();
  EXPECT_TRUE(isDirectory(folder.file("a/b")));
  for (const std::string& target :
       {folder.file("a/b"), folder.file("a"), folder.path(), folder.file("arc"), folder.file("arc/deeper")}) {
    frame::state.currentDir = folder.file("a/b");
    frame::state.archiveDir = folder.file("arc/deeper");
    frame::state.archiveName = folder.file("arc/deeper/x.zip");
    typeRmdir(target);
    expectRefused();
    EXPECT_TRUE(isDirectory(target)) << target;
  }
  // With no archive selected the archive directory left from before is free to go.
  frame::state.currentDir = folder.file("a/b");
  frame::state.archiveName.clear();
  frame::state.archiveDir = folder.file("arc/deeper");
  typeRmdir(folder.file("arc/deeper"));
  term().key(Key::Esc);
  run();
  EXPECT_FALSE(isDirectory(folder.file("arc/deeper")));
}

TEST_F(DirectoryDialogTest, FailuresAreShownAndCloseTheDialog) {
  folder.makeFolder("full");
  folder.makeFile("full/x");
  folder.makeFolder("exists");
  folder.makeFolder("vanishing");
  struct Case {
    const char* what;
    std::vector<Key> keys;
    std::string typed;  // appended to the working path in the editor
    const char* message;
  };
  const std::vector<Case> cases = {
      {"mkdir over an existing one", {Key::Right, Key::Down, Key::Down, Key::Enter}, "/exists", "Error : "},
      {"rmdir of a full directory", {Key::Left, Key::Enter}, "/full", "Error : "},
      {"rmdir of a missing one", {Key::Left, Key::Enter}, "/missing", "Error : "},
      {"input of a missing one", {Key::Right, Key::Down, Key::Enter}, "/missing", "Error : "},
      {"input of a file", {Key::Right, Key::Down, Key::Enter}, "/full/x", "Error : "},
  };
  for (const Case& c : cases) {
    for (Key k : c.keys) term().key(k);
    term().type(std::u32string(c.typed.begin(), c.typed.end()));
    term().key(Key::Enter);
    term().then([&c] { EXPECT_EQ(messageText().substr(0, 8), c.message) << c.what; });
    term().key(Key::Enter);
    run();
    EXPECT_EQ(frame::state.currentDir, folder.path()) << c.what;
    EXPECT_EQ(cwd(), folder.path()) << c.what;
  }
  EXPECT_TRUE(isDirectory(folder.file("full")));
  // A directory that goes away before it is entered: the error, then closed.
  keys({Key::Down, Key::Down, Key::Down});  // .. exists full [vanishing]
  term().then([this] { ::rmdir(folder.file("vanishing").c_str()); });
  term().key(Key::Enter);
  term().then([] { EXPECT_EQ(messageText().substr(0, 8), "Error : "); });
  term().key(Key::Enter);
  run();
  EXPECT_EQ(frame::state.currentDir, folder.path());
}

// A current directory that went away under the program, one that may be
// entered but not read, and one that may be neither: the error, then the
// dialog on the parent record alone, from which the way up leads out.
// Folders that cannot be read are read as an unprivileged user where the
// tests run as root; what the dialog showed comes back as text.
TEST_F(DirectoryDialogTest, AnUnreadableCurrentDirectoryStillOffersTheWayOut) {
  folder.makeFolder("sub");
  folder.makeFolder("sub/locked");
  folder.makeFolder("sub/shut");
  folder.makeFile("sub/here.txt");
  ::chmod(folder.file("sub/locked").c_str(), 0311);
  ::chmod(folder.file("sub/shut").c_str(), 0);
  const auto attempt = [this](const std::string& dir) {
    std::string seen;
    frame::state.currentDir = dir;
    term().then([&seen] { seen += messageText() + "; "; });
    term().key(Key::Enter);  // dismisses the message
    term().then([&seen] {
      for (const std::string& r : shownRecords()) seen += r + "; ";
      seen += trimmed(18, 27, 37) + "; ";
    });
    keys({Key::Enter, Key::Right, Key::Enter});  // up, then Change
    const std::string end = runReported();       // the callbacks fill `seen` as it runs
    return seen + end;
  };
  const auto expected = [this](const std::string& message) {
    return message + ";  \x18<..>           ; Select directory; in " + folder.file("sub") + ", cwd " +
           folder.file("sub") + ": here.txt";
  };
  EXPECT_EQ(attempt(folder.file("sub/gone")), expected("Error : Directory invalid or not found"));
  const auto locked =
      testing_support::withoutPrivileges(folder.path(), [&] { return attempt(folder.file("sub/locked")); });
  const auto shut = testing_support::withoutPrivileges(folder.path(), [&] { return attempt(folder.file("sub/shut")); });
  ::chmod(folder.file("sub/locked").c_str(), 0755);
  ::chmod(folder.file("sub/shut").c_str(), 0755);
  if (!locked || !shut) GTEST_SKIP() << "no unprivileged user to read the folders as";
  EXPECT_EQ(*locked, expected("Error : Access denied"));
  EXPECT_EQ(*shut, expected("Error : Access denied"));
}

// A subdirectory that cannot be read, entered from the list: the error, and
// the dialog closes leaving the current directory and its panel as they were.
TEST_F(DirectoryDialogTest, AnUnreadableSubdirectoryEnteredFromTheListIsReported) {
  folder.makeFolder("locked");
  folder.makeFile("here.txt");
  files::loadDirectoryPanel(true);
  ::chmod(folder.file("locked").c_str(), 0311);
  const auto report = testing_support::withoutPrivileges(folder.path(), [this] {
    std::string seen;
    keys({Key::Down, Key::Enter});  // <locked>
    term().then([&seen] { seen += messageText() + "; "; });
    term().key(Key::Enter);
    const std::string end = runReported();  // the callbacks fill `seen` as it runs
    return seen + end;
  });
  ::chmod(folder.file("locked").c_str(), 0755);
  if (!report) GTEST_SKIP() << "no unprivileged user to read the folder as";
  EXPECT_EQ(*report, "Error : Access denied; in " + folder.path() + ", cwd " + folder.path() + ": here.txt");
}

TEST_F(DirectoryDialogTest, EscInAnyFieldChangesNothing) {
  folder.makeFolder("sub");
  folder.makeFile("f.txt");
  files::loadDirectoryPanel(true);
  const std::vector<std::vector<Key>> routes = {
      {Key::Down, Key::Enter, Key::Esc},                        // list, after walking
      {Key::Right, Key::Esc},                                   // Change
      {Key::Right, Key::Down, Key::Esc},                        // Input
      {Key::Right, Key::Down, Key::Enter, Key::Esc, Key::Esc},  // Input's editor, then the button
      {Key::Left, Key::Up, Key::Enter, Key::Esc, Key::Esc},     // Mkdir's editor
      {Key::Left, Key::Enter, Key::Esc, Key::Esc},              // Rmdir's editor
  };
  for (const auto& route : routes) {
    for (Key k : route) term().key(k);
    run();
    EXPECT_EQ(frame::state.currentDir, folder.path());
    EXPECT_EQ(cwd(), folder.path());
    EXPECT_TRUE(isDirectory(folder.file("sub")));
    EXPECT_EQ(lists::directoryList.count(), 1);
  }
  // Esc in an editor goes back to its button.
  keys({Key::Right, Key::Down, Key::Enter, Key::Esc});
  expectField(2);
  term().key(Key::Esc);
  run();
}

TEST_F(DirectoryDialogTest, OtherKeysGoOnToTheNextFieldAndMovesCountFromTheFieldBefore) {
  term().type(U"d");  // toggles the Directory switch, visits field 1, dialogField stays 0
  expectField(1);
  term().then([] {
    EXPECT_EQ(frame::state.optDirectory, 1);
    EXPECT_EQ(text(1, 1, 1, 14), "[D]irectory:ON");
    EXPECT_EQ(frame::state.dialogField, 0);  // the field the moves count from
  });
  term().key(Key::Right);  // from field 0: field 1
  expectField(1);
  term().type(U"r");  // on to field 2, moves still from field 1
  expectField(2);
  term().key(Key::Left);  // from field 1: field 0
  expectField(0);
  term().key(Key::Left);
  expectField(4);
  term().key(Key::F10);  // from the last field: closed
  run();
  EXPECT_EQ(frame::state.optRecursion, 1);
  EXPECT_EQ(frame::state.currentDir, folder.path());
}

TEST_F(DirectoryDialogTest, ClicksMoveBetweenFieldsAndAct) {
  folder.makeFolder("sub");
  term().click(13, 30);  // "[ Mkdir ... ]" from the list: go to field 3
  expectField(3);
  term().click(13, 30);  // again: Enter, the editor
  term().then([] { EXPECT_EQ(trimmed(18, 27, 37), "Input directory to create"); });
  term().type(U"/made");
  term().key(Key::Enter);
  expectField(0);
  term().click(11, 10);  // the "sub" row (.. made sub): selected
  term().click(11, 10);  // the bar's row: Enter
  expectWorkingPath(folder.file("sub"));
  term().press(20, 30);  // "<Esc=Cancel>" (its release is never read: the dialog has closed)
  run();
  EXPECT_TRUE(isDirectory(folder.file("made")));
  EXPECT_EQ(frame::state.currentDir, folder.path());
}

}  // namespace
}  // namespace files
