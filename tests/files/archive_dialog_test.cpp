#include "files/archive_dialog.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "catalogue/archive_panel.h"
#include "dialog_fixture.h"
#include "lists/panel_line.h"
#include "lists/window_positions.h"
#include "support/catalogue_fixtures.h"
#include "support/unprivileged.h"

namespace files {
namespace {

using frame::ArchiveType;
using host::Key;
using testing_support::attrAt;
using testing_support::text;

constexpr int kArcPanel = frame::window::kArchivePanel;

class ArchiveDialogTest : public files_test::DialogTest {
 protected:
  ArchiveDialogTest() {
    frame::state.focusedPanel = frame::state.currentWindow = kArcPanel;
    frame::state.archiveName.clear();
    catalogue::loadArchivePanel("", ArchiveType::kZip, false);
  }
  void run() {
    EXPECT_NO_THROW(archiveDialog());
    EXPECT_TRUE(term().scriptDone());
    EXPECT_EQ(frame::state.currentWindow, kArcPanel);
  }
  // A ZIP archive made by zip in `dir` holding `members` (small files,
  // removed again once they are stored).
  static void zipOf(const std::string& dir, const std::string& archive, const std::vector<std::string>& members) {
    std::string names;
    for (const std::string& m : members) {
      testing_support::writeFile(dir + "/" + m, "data of " + m);
      names += " " + quoted(m);
    }
    ASSERT_EQ(testing_support::runIn(dir, "zip -q " + quoted(archive) + names + " && rm -f" + names), 0);
  }
  static std::string quoted(const std::string& s) { return "'" + s + "'"; }
  static std::vector<std::string> memberNames() {
    std::vector<std::string> out;
    for (const lists::PanelEntry& e : lists::archiveList.entries) out.emplace_back(e.name());
    return out;
  }
  // Runs the dialog as run() does where expectations cannot be reported (in
  // a child process): says what it left, the Archive panel's members last.
  std::string runReported() {
    std::string out = runOutcome(archiveDialog);
    out += frame::state.archiveName + " in " + frame::state.archiveDir + ":";
    for (const std::string& name : memberNames()) out += " " + name;
    return out;
  }
  void expectField(int field) {
    term().then([field] {
      static const char* const status[] = {"Select directory", "Select archive", "Input archive"};
      EXPECT_EQ(trimmed(18, 44, 24), status[field]) << field;
      EXPECT_EQ(attrAt(1, 9, 44), field == 2 ? 0x03 : 0x30) << field;
    });
  }
};

TEST_F(ArchiveDialogTest, FrameAndTextsCellForCellWithoutArchives) {
  folder.makeFolder("sub");
  folder.makeFile("tool.exe");
  folder.makeFile("notes.txt");
  term().then([this] {
    EXPECT_EQ(text(1, 5, 5, 70), "\xDA" + std::string(68, '\xC4') + "\xBF");
    EXPECT_EQ(text(1, 7, 5, 70), "\xC3" + std::string(68, '\xC4') + "\xB4");
    EXPECT_EQ(text(1, 21, 5, 70), "\xC0" + std::string(68, '\xC4') + "\xD9");
    EXPECT_EQ(trimmed(6, 7, 66), folder.path());
    EXPECT_EQ(text(1, 8, 7, 15), "Drives / Dirs :");
    EXPECT_EQ(text(1, 8, 26, 11), "File List :");
    EXPECT_EQ(attrAt(1, 8, 26), 0x30);
    EXPECT_EQ(text(1, 9, 44, 13), "[ Input ... ]");
    EXPECT_EQ(attrAt(1, 9, 44), 0x30);
    EXPECT_EQ(text(1, 13, 44, 28), "Archive types in file list :");
    EXPECT_EQ(text(1, 14, 44, 29), "zip lzh arc pak sdn zoo arj  ");
    EXPECT_EQ(text(1, 18, 42, 26), "  Select directory        ");
    EXPECT_EQ(attrAt(1, 18, 42), 0x30);
    EXPECT_EQ(text(1, 20, 44, 27), "<Esc=Cancel> <Enter=Accept>");
    EXPECT_EQ(testing_support::row(1, 24),
              "      Select or input an archive - for new or self extract files use input      ");
    EXPECT_EQ(attrAt(1, 24, 0), 0x30);
    // Field 0: the directory list has the bar; the empty archive list shows
    // one blank record without one, and its scroll bar in column 40.
    EXPECT_EQ(text(1, 9, 6, 17), " \x18<..>           ");
    EXPECT_EQ(attrAt(1, 9, 6), 0x70);
    EXPECT_EQ(text(1, 10, 6, 17), " \x19<sub>          ");
    EXPECT_EQ(text(1, 9, 26, 14), std::string(14, ' '));
    EXPECT_EQ(attrAt(1, 9, 26), 0x07);
    EXPECT_EQ(text(1, 9, 40, 1), "\x18");
    EXPECT_EQ(text(1, 20, 40, 1), "\x19");
    EXPECT_EQ(attrAt(1, 15, 40), 0x2F);
    // Every cell inside the box below the separator.
    files_test::ExpectedBoxInside inside;
    inside.put(8, 7, "Drives / Dirs :", 0x30);
    inside.put(8, 26, "File List :", 0x30);
    inside.list(6, 17, {" \x18<..>           ", " \x19<sub>          "}, 0, true);
    inside.list(26, 14, {}, -1, true, false);
    inside.put(9, 44, "[ Input ... ]", 0x30);
    inside.put(13, 44, "Archive types in file list :", 0x30);
    inside.put(14, 44, "zip lzh arc pak sdn zoo arj ", 0x30);
    inside.put(18, 44, "Select directory", 0x30);
    inside.put(20, 44, "<Esc=Cancel> <Enter=Accept>", 0x30);
    inside.check();
  });
  term().key(Key::Esc);
  run();
  EXPECT_EQ(frame::state.archiveDir, folder.path());
  EXPECT_TRUE(frame::state.archiveName.empty());
}

TEST_F(ArchiveDialogTest, TypesLineAndListFollowTheEnabledTypes) {
  for (const ArchiveType type : {ArchiveType::kArc, ArchiveType::kPak, ArchiveType::kSdn})
    lists::archiverTable.rows[frame::rowOf(type)].extension.clear();
  folder.makeFile("x.arc");
  folder.makeFile("y.pak");
  folder.makeFile("z.SDN");
  folder.makeFile("a.zoo");
  term().then([] {
    EXPECT_EQ(text(1, 14, 44, 20), "zip lzh zoo arj     ");
    EXPECT_EQ(text(1, 9, 26, 14), " a.zoo        ");
    EXPECT_EQ(text(1, 10, 26, 14), std::string(14, ' '));
  });
  expectField(1);
  term().key(Key::Esc);
  run();
}

TEST_F(ArchiveDialogTest, PicksARealZipAndReopensOnIt) {
  folder.makeFolder("sub");
  zipOf(folder.path(), "first.zip", {"a.txt"});
  zipOf(folder.path(), "Pack.ZIP", {"one.txt", "two.txt"});
  zipOf(folder.path(), "third.zip", {"c.txt"});
  frame::state.optPassword = -1;
  term().then([] {
    // Opened in field 1: the bar on the first archive, none in the directory list.
    EXPECT_EQ(text(1, 9, 26, 14), " first.zip    ");
    EXPECT_EQ(attrAt(1, 9, 26), 0x70);
    EXPECT_EQ(text(1, 10, 26, 14), " Pack.ZIP     ");
    EXPECT_EQ(attrAt(1, 9, 6), 0x07);
  });
  expectField(1);
  keys({Key::Down, Key::Enter});
  run();
  EXPECT_EQ(frame::state.archiveName, folder.file("Pack.ZIP"));
  EXPECT_EQ(frame::state.archiveDir, folder.path());
  EXPECT_EQ(frame::state.archiveType, ArchiveType::kZip);
  EXPECT_EQ(memberNames(), (std::vector<std::string>{"one.txt", "two.txt"}));
  EXPECT_EQ(lists::windowCount[kArcPanel], 2);
  drawOptionLine(frame::layout());
  EXPECT_EQ(text(1, 1, 35, 14), "[P]assword:off");
  EXPECT_EQ(text(1, 1, 51, 18), std::string(18, ' '));

  // With currentDir elsewhere the dialog opens in the archive's directory, on it.
  frame::state.currentDir = folder.file("sub");
  term().then([this] {
    EXPECT_EQ(trimmed(6, 7, 66), folder.path());
    EXPECT_EQ(attrAt(1, 10, 26), 0x70);
    EXPECT_EQ(attrAt(1, 9, 26), 0x07);
  });
  term().key(Key::Esc);
  run();
  EXPECT_EQ(frame::state.archiveName, folder.file("Pack.ZIP"));
}

TEST_F(ArchiveDialogTest, OptionLineForZipLzhAndZoo) {
  using testing_support::FixtureEntry;
  zipOf(folder.path(), "a.zip", {"z.txt"});
  testing_support::writeFile(folder.file("b.lzh"),
                             testing_support::makeLzh({FixtureEntry("l.txt", "", "lzh data")}, 1));
  testing_support::writeFile(folder.file("c.zoo"), testing_support::makeZoo({FixtureEntry("o.txt", "", "zoo data")}));
  struct Case {
    int down;  // Down presses to the archive in the list a.zip, b.lzh, c.zoo
    ArchiveType type;
    const char* member;
    bool password;
  };
  const Case cases[] = {{0, ArchiveType::kZip, "z.txt", true},
                        {1, ArchiveType::kLzh, "l.txt", false},
                        {2, ArchiveType::kZoo, "o.txt", false},
                        {0, ArchiveType::kZip, "z.txt", true}};
  frame::state.optDirectory = 1;
  for (const Case& c : cases) {
    frame::state.archiveName.clear();
    for (int i = 0; i < c.down; ++i) term().key(Key::Down);
    term().key(Key::Enter);
    run();
    EXPECT_EQ(frame::state.archiveType, c.type);
    EXPECT_EQ(memberNames(), std::vector<std::string>{c.member});
    drawOptionLine(frame::layout());
    std::string expected = " [D]irectory:ON   [R]ecursion:off  ";
    if (c.password) expected += "[P]assword:off";
    expected.resize(80, ' ');
    EXPECT_EQ(testing_support::row(1, 1), expected) << c.member;
    EXPECT_EQ(attrAt(1, 1, 1), 0x1F);
    EXPECT_EQ(attrAt(1, 1, 18), 0x17);
  }
}

TEST_F(ArchiveDialogTest, InputOfNewArchivesAndSelfExtractors) {
  folder.makeFolder("home");
  ::setenv("HOME", folder.file("home").c_str(), 1);
  testing_support::writeFile(folder.file("one.txt"), "1");
  ASSERT_EQ(testing_support::runIn(folder.path(), "zip -q inner.zip one.txt"), 0);
  testing_support::writeFile(folder.file("tool.exe"),
                             testing_support::makeStub(5000) + testing_support::readFile(folder.file("inner.zip")));
  ::unlink(folder.file("inner.zip").c_str());
  struct Case {
    std::string typed;  // replaces the working path and its "/"
    std::string name;   // archiveName afterwards
    ArchiveType type;
    int members;  // -1: the new-archive text
  };
  const std::vector<Case> cases = {
      {"new archive.zip", folder.file("new archive.zip"), ArchiveType::kZip, -1},
      {"~/mine.LZH", folder.file("home/mine.LZH"), ArchiveType::kLzh, -1},
      {folder.file("home/../tool.exe"), folder.file("tool.exe"), ArchiveType::kZip, 1},
  };
  for (const Case& c : cases) {
    keys({Key::Right, Key::Right});  // the list is empty: from field 0 to the button
    expectField(2);
    term().key(Key::Enter);
    term().then([this] {
      EXPECT_EQ(trimmed(6, 7, 66), folder.path() + "/");  // the working path and "/" to type after
      EXPECT_EQ(attrAt(1, 9, 44), 0x38);
    });
    backspaces(folder.path().size() + 1);
    term().typeUtf8(c.typed);
    term().key(Key::Enter);
    run();
    EXPECT_EQ(frame::state.archiveName, c.name) << c.typed;
    EXPECT_EQ(frame::state.archiveDir, c.name.substr(0, c.name.rfind('/'))) << c.typed;
    EXPECT_EQ(frame::state.archiveType, c.type) << c.typed;
    if (c.members < 0) {
      EXPECT_EQ(lists::windowCount[kArcPanel], 0);
      EXPECT_EQ(lists::archiveList.lineAt(0).view(), lists::kArchiveNewText.substr(0, lists::kLineWidth));
    } else {
      EXPECT_EQ(lists::windowCount[kArcPanel], c.members);
    }
    // No archive selected: the next case opens in currentDir again.
    frame::state.archiveName.clear();
  }
}

TEST_F(ArchiveDialogTest, RefusedNamesKeepThePreviousArchive) {
  zipOf(folder.path(), "good.zip", {"kept.txt"});
  testing_support::writeFile(folder.file("fake.zip"), "this is no archive at all");
  folder.makeFolder("folder.zip");
  // Select good.zip first.
  keys({Key::Down, Key::Enter});  // fake.zip [good.zip]
  run();
  ASSERT_EQ(frame::state.archiveName, folder.file("good.zip"));
  struct Case {
    std::string typed;  // after the working path and "/"
    const char* message;
  };
  const std::vector<Case> cases = {{"archive", "Invalid entry"},         {"a.txt", "Invalid extension"},
                                   {"folder.zip", "Invalid entry"},      {"", "Invalid entry"},
                                   {"fake.zip", "File is unrecognized"}, {"missing.exe", "SFX file does not exist"}};
  for (const Case& c : cases) {
    keys({Key::Right, Key::Enter});  // opened on the archive list: Right to the button
    term().typeUtf8(c.typed);
    term().key(Key::Enter);
    term().then([&c] { EXPECT_EQ(messageText(), c.message) << c.typed; });
    term().key(Key::Enter);
    run();
    EXPECT_EQ(frame::state.archiveName, folder.file("good.zip")) << c.typed;
    EXPECT_EQ(frame::state.archiveDir, folder.path()) << c.typed;
    EXPECT_EQ(frame::state.archiveType, ArchiveType::kZip) << c.typed;
    EXPECT_EQ(memberNames(), std::vector<std::string>{"kept.txt"}) << c.typed;
  }
  // The unreadable candidate picked from the list: the same.
  keys({Key::Up, Key::Enter});
  term().then([] { EXPECT_EQ(messageText(), "File is unrecognized"); });
  term().key(Key::Enter);
  run();
  EXPECT_EQ(frame::state.archiveName, folder.file("good.zip"));
  EXPECT_EQ(memberNames(), std::vector<std::string>{"kept.txt"});
}

TEST_F(ArchiveDialogTest, FieldMovesAndWalkingTheDirectories) {
  folder.makeFolder("deeper");
  zipOf(folder.file("deeper"), "inside.zip", {"x.txt"});
  struct Step {
    Key key;
    int field;
  };
  expectField(0);
  for (const Step s : {Step{Key::Right, 1}, Step{Key::Right, 2}, Step{Key::Right, 0}, Step{Key::Left, 2},
                       Step{Key::Left, 1}, Step{Key::Enter, 1}, Step{Key::Left, 0}}) {
    term().key(s.key);
    expectField(s.field);
  }
  keys({Key::Down, Key::Enter});  // into "deeper": both lists filled again
  term().then([this] {
    EXPECT_EQ(trimmed(6, 7, 66), folder.file("deeper"));
    EXPECT_EQ(text(1, 9, 26, 14), " inside.zip   ");
    EXPECT_EQ(text(1, 9, 6, 17), " \x18<..>           ");
  });
  expectField(0);
  keys({Key::Right, Key::Enter});
  run();
  EXPECT_EQ(frame::state.archiveName, folder.file("deeper/inside.zip"));
  EXPECT_EQ(frame::state.archiveDir, folder.file("deeper"));
  EXPECT_EQ(frame::state.currentDir, folder.path());  // the current directory is not moved
}

TEST_F(ArchiveDialogTest, EscAndOtherKeys) {
  zipOf(folder.path(), "a.zip", {"m.txt"});
  const std::vector<std::vector<Key>> routes = {
      {Key::Esc}, {Key::Left, Key::Esc}, {Key::Right, Key::Esc}, {Key::Right, Key::Enter, Key::Esc, Key::Esc}};
  for (const auto& route : routes) {
    for (Key k : route) term().key(k);
    run();
    EXPECT_TRUE(frame::state.archiveName.empty());
    EXPECT_EQ(lists::archiveList.lineAt(0).view(), lists::kNoArchiveText.substr(0, lists::kLineWidth));
  }
  // An option letter goes on to the next field; from the last one it closes.
  term().type(U"p");
  expectField(2);
  term().then([] { EXPECT_EQ(frame::state.optPassword, 1); });
  term().type(U"d");
  run();
  EXPECT_EQ(frame::state.optDirectory, 1);
  EXPECT_TRUE(frame::state.archiveName.empty());
}

TEST_F(ArchiveDialogTest, AVanishedArchiveDirectoryOpensAtItsNearestParent) {
  frame::state.archiveName = folder.file("gone/x.zip");
  frame::state.archiveDir = folder.file("gone");
  term().then([this] { EXPECT_EQ(trimmed(6, 7, 66), folder.path()); });
  term().key(Key::Esc);
  run();
}

// An archive directory that may be entered but not read, and one that may
// be neither: the error, then the dialog on the parent record, from which
// the folder above and its archive are reached. Folders that cannot be read
// are read as an unprivileged user where the tests run as root; what the
// dialog showed comes back as text.
TEST_F(ArchiveDialogTest, AnUnreadableArchiveDirectoryStillOffersTheWayOut) {
  folder.makeFolder("locked");
  folder.makeFolder("shut");
  zipOf(folder.path(), "up.zip", {"u.txt"});
  ::chmod(folder.file("locked").c_str(), 0311);
  ::chmod(folder.file("shut").c_str(), 0);
  const auto attempt = [this](const std::string& dir) {
    std::string seen;
    frame::state.currentDir = dir;
    term().then([&seen] { seen += messageText() + "; "; });
    term().key(Key::Enter);
    term().then([&seen] {
      seen +=
          text(1, 9, 6, 17) + "|" + text(1, 10, 6, 17) + "|" + text(1, 9, 26, 14) + "; " + trimmed(18, 44, 24) + "; ";
    });
    keys({Key::Enter});  // the parent record: both lists of the folder above
    term().then([&seen] { seen += text(1, 9, 26, 14) + "; "; });
    keys({Key::Right, Key::Enter});
    const std::string end = runReported();  // the callbacks fill `seen` as it runs
    return seen + end;
  };
  const auto locked = testing_support::withoutPrivileges(folder.path(), [&] { return attempt(folder.file("locked")); });
  const auto shut = testing_support::withoutPrivileges(folder.path(), [&] { return attempt(folder.file("shut")); });
  ::chmod(folder.file("locked").c_str(), 0755);
  ::chmod(folder.file("shut").c_str(), 0755);
  if (!locked || !shut) GTEST_SKIP() << "no unprivileged user to read the folders as";
  const std::string expected = "Error : Access denied;  \x18<..>           |" + std::string(17, ' ') + "|" +
                               std::string(14, ' ') + "; Select directory;  up.zip       ; " + folder.file("up.zip") +
                               " in " + folder.path() + ": u.txt";
  EXPECT_EQ(*locked, expected);
  EXPECT_EQ(*shut, expected);
}

// A subdirectory that cannot be read, entered from the directory list: the
// error, and the dialog closes with the archive that was chosen still chosen
// and its members still in the panel.
TEST_F(ArchiveDialogTest, AnUnreadableSubdirectoryEnteredFromTheListIsReported) {
  zipOf(folder.path(), "a.zip", {"m.txt"});
  folder.makeFolder("locked");
  term().key(Key::Enter);  // the dialog opens on the archive list: a.zip chosen
  run();
  ASSERT_EQ(frame::state.archiveName, folder.file("a.zip"));
  ::chmod(folder.file("locked").c_str(), 0311);
  const auto report = testing_support::withoutPrivileges(folder.path(), [this] {
    std::string seen;
    keys({Key::Left, Key::Down, Key::Enter});  // from the archive list to the directory list's <locked>
    term().then([&seen] { seen += messageText() + "; "; });
    term().key(Key::Enter);
    const std::string end = runReported();  // the callback fills `seen` as it runs
    return seen + end;
  });
  ::chmod(folder.file("locked").c_str(), 0755);
  if (!report) GTEST_SKIP() << "no unprivileged user to read the folder as";
  EXPECT_EQ(*report, "Error : Access denied; " + folder.file("a.zip") + " in " + folder.path() + ": m.txt");
}

// The Input button takes the focus without taking the lists' marks: the
// list last browsed keeps its bar and its thumb, as the directory
// dialog's list does while a button has the focus.
TEST_F(ArchiveDialogTest, TheInputButtonLeavesTheListsAsTheyWere) {
  for (int i = 0; i < 15; ++i) folder.makeFile("a" + std::to_string(10 + i) + ".zip");
  folder.makeFolder("sub");
  keys({Key::End, Key::Right});  // the last of the 15 archives, then the Input button
  expectField(2);
  term().then([] {
    EXPECT_EQ(text(1, 20, 26, 14), " a24.zip      ");
    EXPECT_EQ(attrAt(1, 20, 26), 0x70);
    EXPECT_EQ(text(1, 19, 40, 1), "\x09");  // the thumb on the last track row
    EXPECT_EQ(attrAt(1, 10, 6), 0x07);      // the directory list has no bar
  });
  keys({Key::Right, Key::Down, Key::Left});  // the directory list, its second record, the Input button
  expectField(2);
  term().then([] {
    EXPECT_EQ(text(1, 10, 6, 17), " \x19<sub>          ");
    EXPECT_EQ(attrAt(1, 10, 6), 0x70);
    EXPECT_EQ(text(1, 19, 23, 1), "\x09");  // the directory list's thumb: the last of its 2 records
    for (int r = 9; r <= 20; ++r) EXPECT_NE(attrAt(1, r, 26), 0x70) << r;  // the archive list has none
  });
  term().key(Key::Esc);
  run();
}

TEST_F(ArchiveDialogTest, ClicksReachTheFields) {
  zipOf(folder.path(), "a.zip", {"m.txt"});
  zipOf(folder.path(), "b.zip", {"n.txt"});
  term().click(9, 50);  // the Input button from the archive list: field 2
  expectField(2);
  term().click(10, 30);  // the second archive: field 1 with the bar on it
  expectField(1);
  term().then([] { EXPECT_EQ(attrAt(1, 10, 26), 0x70); });
  term().press(10, 30);  // the bar's row: Enter (the release is never read)
  run();
  EXPECT_EQ(frame::state.archiveName, folder.file("b.zip"));
}

}  // namespace
}  // namespace files
