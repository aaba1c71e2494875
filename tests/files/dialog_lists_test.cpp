#include "files/dialog_lists.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <vector>

#include "dialog_fixture.h"
#include "files/archive_dialog.h"
#include "files/directory_dialog.h"
#include "frame/screen.h"
#include "host/api/bios_keys.h"

namespace files {
namespace {

using files_test::DialogTest;
using frame::ArchiveType;
using host::Key;
using testing_support::attrAt;
using testing_support::text;

// Indices into the shared lists::windowCount, windowTop and windowCursor arrays, one slot for each
// of the two lists.
constexpr int kDirWindow = 10, kArcWindow = 9;

std::vector<std::string> records(const DialogList& list) {
  std::vector<std::string> out;
  for (const DialogEntry& e : list.entries) out.push_back(host::cp437Text(e.record));
  return out;
}
std::vector<std::string> names(const DialogList& list) {
  std::vector<std::string> out;
  for (const DialogEntry& e : list.entries) out.push_back(e.name);
  return out;
}

class DialogListsTest : public DialogTest {};

TEST_F(DialogListsTest, DirectoryListHoldsParentAndSubdirectoriesInNameOrder) {
  folder.makeFolder("beta");
  folder.makeFolder("Alpha");
  folder.makeFolder(".hidden");
  folder.makeFolder("a very long directory name");
  folder.makeFolder("gamma");
  folder.makeFolder("jos\xC3\xA9");  // UTF-8 on disk, code page 437 on the screen
  // A link is judged by its target: "link to gamma" leads to a directory and is listed, while
  // "dangling" and "file link" are left out.
  folder.makeLink("gamma", "link to gamma");
  folder.makeLink("nowhere", "dangling");
  folder.makeFile("file.txt");
  folder.makeLink("file.txt", "file link");
  DialogList list;
  ASSERT_EQ(fillDirectoryList(list, folder.path()), 0);
  // Each record is 17 characters: a blank, an arrow (\x18 for the parent, \x19 for a subdirectory)
  // and the name in angle brackets, padded with blanks. A name over 13 columns keeps its first 12
  // and gets "~". The order ignores case, which puts "Alpha" between "a very long directory name"
  // and "beta".
  EXPECT_EQ(records(list),
            (std::vector<std::string>{
                " \x18<..>           ", " \x19<.hidden>      ", " \x19<a very long ~>", " \x19<Alpha>        ",
                " \x19<beta>         ", " \x19<gamma>        ", " \x19<jos\x82>         ",
                " \x19<link to gamma>",  // exactly 13 columns: not cut
            }));
  // The name stays whole and in UTF-8 even where the record is cut or converted, so the entry
  // still identifies the directory on disk.
  EXPECT_EQ(names(list), (std::vector<std::string>{"..", ".hidden", "a very long directory name", "Alpha", "beta",
                                                   "gamma", "jos\xC3\xA9", "link to gamma"}));
  EXPECT_TRUE(list.entries[0].parent);
  // Seven directories and the parent make 8. The top is 0-based but the cursor is 1-based, so 0
  // and 1 together mean the first record.
  EXPECT_EQ(lists::windowCount[kDirWindow], 8);
  EXPECT_EQ(lists::windowTop[kDirWindow], 0);
  EXPECT_EQ(lists::windowCursor[kDirWindow], 1);
}

TEST_F(DialogListsTest, RootHasNoParentRecordAndUnreadableDirectoriesFail) {
  DialogList list;
  ASSERT_EQ(fillDirectoryList(list, "/"), 0);
  ASSERT_GT(list.count(), 0);
  for (const DialogEntry& e : list.entries) EXPECT_FALSE(e.parent) << e.name;
  EXPECT_EQ(list.entries[0].record[1].character, 0x19);
  EXPECT_EQ(lists::windowCursor[kDirWindow], 1);

  // A directory that cannot be read keeps the way up.
  errno = 0;
  EXPECT_EQ(fillDirectoryList(list, folder.file("missing")), -1);
  EXPECT_EQ(errno, ENOENT);
  ASSERT_EQ(list.count(), 1);
  EXPECT_TRUE(list.entries[0].parent);
  EXPECT_EQ(lists::windowCount[kDirWindow], 1);
  EXPECT_EQ(host::cp437Text(list.recordAt(0)), " \x18<..>           ");
  errno = 0;
  folder.makeFile("plain");
  EXPECT_EQ(fillDirectoryList(list, folder.file("plain")), -1);
  EXPECT_EQ(errno, ENOTDIR);
}

TEST_F(DialogListsTest, ArchiveListHoldsEnabledTypesIgnoringCase) {
  for (const char* n : {"b.zip", "A.ZIP", "c.Lzh", "d.arc", "e.pak", "f.sdn", "g.zoo", "h.arj", "tool.exe", "notes.txt",
                        ".zip", "noext", "a long archive name.zip"})
    folder.makeFile(n);
  folder.makeFolder("dir.zip");
  folder.makeLink("b.zip", "link.zip");
  DialogList list;
  ASSERT_EQ(fillArchiveList(list, folder.path()), 0);
  EXPECT_EQ(names(list), (std::vector<std::string>{"a long archive name.zip", "A.ZIP", "b.zip", "c.Lzh", "d.arc",
                                                   "e.pak", "f.sdn", "g.zoo", "h.arj", "link.zip"}));
  EXPECT_EQ(host::cp437Text(list.entries[0].record), " a long archi~");
  EXPECT_EQ(host::cp437Text(list.entries[1].record), " A.ZIP        ");
  EXPECT_EQ(lists::windowCount[kArcWindow], 10);

  // Without the ARC family's tools their types are neither listed nor shown.
  for (const ArchiveType type : {ArchiveType::kArc, ArchiveType::kPak, ArchiveType::kSdn})
    lists::archiverTable.rows[frame::rowOf(type)].extension.clear();
  ASSERT_EQ(fillArchiveList(list, folder.path()), 0);
  EXPECT_EQ(names(list), (std::vector<std::string>{"a long archive name.zip", "A.ZIP", "b.zip", "c.Lzh", "g.zoo",
                                                   "h.arj", "link.zip"}));
}

TEST_F(DialogListsTest, ArchiveListPutsTheBarOnTheCurrentArchive) {
  struct Case {
    int files;     // archives in the folder: a00.zip, a01.zip, ...
    int selected;  // 0-based index of archiveName among them; -1 for none
    int top, cursor;
  };
  const Case cases[] = {{0, -1, 0, 1}, {5, -1, 0, 1}, {5, 3, 0, 4},   {11, 10, 0, 11},
                        {20, 0, 0, 1}, {20, 5, 5, 1}, {20, 15, 8, 8}, {20, 19, 8, 12}};
  for (const Case& c : cases) {
    testing_support::TempFolder f;
    for (int i = 0; i < c.files; ++i) f.makeFile("a" + std::string(i < 10 ? "0" : "") + std::to_string(i) + ".zip");
    frame::state.archiveName =
        c.selected < 0 ? ""
                       : f.file("a" + std::string(c.selected < 10 ? "0" : "") + std::to_string(c.selected) + ".zip");
    DialogList list;
    ASSERT_EQ(fillArchiveList(list, f.path()), 0);
    EXPECT_EQ(lists::windowCount[kArcWindow], c.files);
    EXPECT_EQ(lists::windowTop[kArcWindow], c.top) << c.files << " " << c.selected;
    EXPECT_EQ(lists::windowCursor[kArcWindow], c.cursor) << c.files << " " << c.selected;
    if (c.files == 0) {
      EXPECT_EQ(host::cp437Text(list.recordAt(0)), std::string(14, ' '));
    }
  }
}

TEST_F(DialogListsTest, CheckArchiveNameGivesTypesAndRefusals) {
  folder.makeFolder("folder.zip");
  struct Case {
    std::string path;
    std::optional<ArchiveType> type;
    const char* message;
  };
  const std::string d = folder.path();
  const std::vector<Case> cases = {
      {d + "/a.zip", ArchiveType::kZip, ""},
      {d + "/A.ZIP", ArchiveType::kZip, ""},
      {d + "/x.lzh", ArchiveType::kLzh, ""},
      {d + "/x.arc", ArchiveType::kArc, ""},
      {d + "/x.pak", ArchiveType::kPak, ""},
      {d + "/x.sdn", ArchiveType::kSdn, ""},
      {d + "/x.ZOO", ArchiveType::kZoo, ""},
      {d + "/x.arj", ArchiveType::kArj, ""},
      {d + "/tool.EXE", ArchiveType::kExe, ""},
      {d + "/abcdefghijklmnop.zip", ArchiveType::kZip, ""},  // long names are fine
      {d + "/my.backup.2024.zip", ArchiveType::kZip, ""},    // the extension is after the last "."
      {d + "/new archive.zip", ArchiveType::kZip, ""},
      {d + "/archive", std::nullopt, "Invalid entry"},
      {d + "/.zip", std::nullopt, "Invalid entry"},
      {d + "/folder.zip", std::nullopt, "Invalid entry"},  // a directory
      {d, std::nullopt, "Invalid entry"},
      {"/", std::nullopt, "Invalid entry"},
      {"a.zip", std::nullopt, "Invalid entry"},  // no directory part
      {d + "/a.zi", std::nullopt, "Invalid extension"},
      {d + "/a.txt", std::nullopt, "Invalid extension"},
      {d + "/a.zip.txt", std::nullopt, "Invalid extension"},
      {d + "/a.", std::nullopt, "Invalid extension"},
  };
  for (const Case& c : cases) {
    frame::fillArea(1, 19, 0, 19, 79, 0, 0);
    if (!c.type) term().key(host::Key::Enter);  // dismisses the message
    EXPECT_EQ(checkArchiveName(c.path, true), c.type) << c.path;
    EXPECT_EQ(messageText(), c.message) << c.path;
    EXPECT_TRUE(term().scriptDone()) << c.path;
  }
}

TEST_F(DialogListsTest, CheckArchiveNameFollowsTheEnabledTypesAndRefusesProgramsWhereAsked) {
  lists::archiverTable.rows[frame::rowOf(ArchiveType::kArc)].extension.clear();  // no ARC tool
  term().key(host::Key::Enter);
  EXPECT_EQ(checkArchiveName(folder.file("x.arc"), true), std::nullopt);
  EXPECT_EQ(messageText(), "Invalid extension");
  EXPECT_EQ(checkArchiveName(folder.file("x.pak"), true), ArchiveType::kPak);

  term().key(host::Key::Enter);
  EXPECT_EQ(checkArchiveName(folder.file("x.exe"), false), std::nullopt);
  EXPECT_EQ(messageText(), "Invalid extension");
  EXPECT_EQ(checkArchiveName(folder.file("x.pak"), false), ArchiveType::kPak);
  EXPECT_EQ(checkArchiveName(folder.file("x.exe"), true), ArchiveType::kExe);
}

TEST_F(DialogListsTest, OptionLineShowsTheAvailableSwitches) {
  struct Case {
    int directory, recursion, password, authenticity;
  };
  const Case cases[] = {{0, 0, 0, 0}, {1, 0, 1, -1}, {0, 1, -1, -1}, {1, 1, -1, 1}};
  auto expected = [](const Case& c) {
    std::string line(80, ' ');
    auto place = [&line](int column, std::string_view t) {
      line.replace(static_cast<std::size_t>(column), t.size(), t);
    };
    place(1, c.directory ? "[D]irectory:ON" : "[D]irectory:off");
    place(18, c.recursion ? "[R]ecursion:ON" : "[R]ecursion:off");
    if (c.password != -1) place(35, c.password ? "[P]assword:ON" : "[P]assword:off");
    if (c.authenticity != -1) place(51, c.authenticity ? "[A]uthenticity:ON" : "[A]uthenticity:off");
    return line;
  };
  for (const Case& c : cases) {
    frame::putText(1, std::string(80, 'x'), 1, 0, 4, 4);
    frame::state.optDirectory = c.directory;
    frame::state.optRecursion = c.recursion;
    frame::state.optPassword = c.password;
    frame::state.optAuthenticity = c.authenticity;
    drawOptionLine(frame::layout());
    EXPECT_EQ(text(1, 1, 0, 80), expected(c));
    // Each switch in 1/15 when ON, 1/7 when off; the rest of the row 1/7.
    EXPECT_EQ(attrAt(1, 1, 1), c.directory ? 0x1F : 0x17);
    EXPECT_EQ(attrAt(1, 1, 18), c.recursion ? 0x1F : 0x17);
    EXPECT_EQ(attrAt(1, 1, 35), c.password == 1 ? 0x1F : 0x17);
    EXPECT_EQ(attrAt(1, 1, 51), c.authenticity == 1 ? 0x1F : 0x17);
    EXPECT_EQ(attrAt(1, 1, 0), 0x17);
    EXPECT_EQ(attrAt(1, 1, 79), 0x17);
  }
}

// Each dialog is drawn in the layout of the dialog named, whichever panel
// has the focus.
TEST_F(DialogListsTest, EachDialogIsDrawnInItsOwnLayout) {
  struct Case {
    SelectionDialog dialog;
    int focusedPanel;
    int statusColumn;  // of the help line on row 20 and the status text on row 18
    int buttonColumn;  // of the first button on row 9
    std::string_view button;
    int hintColumn;  // of the hint on row 24
    std::string_view hint;
  };
  const Case cases[] = {
      {SelectionDialog::Directory, frame::window::kArchivePanel, 27, 27, "[ Change    ]", 3, "Change to a selected"},
      {SelectionDialog::Archive, frame::window::kDirectoryPanel, 44, 44, "[ Input ... ]", 6, "Select or input an"},
  };
  for (const Case& c : cases) {
    frame::state.focusedPanel = c.focusedPanel;
    frame::screen.pages[1] = host::Page{};
    drawSelectionFrame(frame::layout(), c.dialog);
    drawButtons(frame::layout(), c.dialog, frame::colour::kBlack);
    drawStatusText(frame::layout(), c.dialog, "Status");
    EXPECT_EQ(text(1, 20, c.statusColumn, 27), "<Esc=Cancel> <Enter=Accept>");
    EXPECT_EQ(text(1, 18, c.statusColumn, 6), "Status");
    EXPECT_EQ(text(1, 9, c.buttonColumn, 13), c.button);
    EXPECT_EQ(text(1, 24, c.hintColumn, static_cast<int>(c.hint.size())), c.hint);
    EXPECT_EQ(text(1, 8, 26, 11), c.dialog == SelectionDialog::Archive ? "File List :" : std::string(11, ' '));
    const auto clicks = acceptLineClicks(c.dialog);
    EXPECT_EQ(clicks[0].firstColumn, c.statusColumn);
    EXPECT_EQ(clicks[1].lastColumn, c.statusColumn + 26);
  }
}

// While a path or a name is typed, the help line's "<Esc=Cancel>" and
// "<Enter=Accept>" answer a click as their keys do: columns 27..38 and
// 40..53 in the directory dialog, 44..55 and 57..70 in the archive dialog.
TEST_F(DialogListsTest, TheHelpLineAnswersClicksWhileAPathIsTyped) {
  namespace scan = host::scan;
  namespace win = frame::window;
  folder.makeFolder("sub");
  struct Case {
    int panel;
    int column;
    int key;  // 0: the click does nothing and the editor stays open
  };
  const Case cases[] = {
      {win::kDirectoryPanel, 27, scan::kEsc},
      {win::kDirectoryPanel, 38, scan::kEsc},
      {win::kDirectoryPanel, 39, 0},
      {win::kDirectoryPanel, 40, scan::kEnter},
      {win::kDirectoryPanel, 53, scan::kEnter},
      {win::kDirectoryPanel, 26, 0},
      {win::kDirectoryPanel, 54, 0},
      {win::kArchivePanel, 44, scan::kEsc},
      {win::kArchivePanel, 55, scan::kEsc},
      {win::kArchivePanel, 56, 0},
      {win::kArchivePanel, 57, scan::kEnter},
      {win::kArchivePanel, 70, scan::kEnter},
      {win::kArchivePanel, 43, 0},
      {win::kArchivePanel, 71, 0},
  };
  bool held = false;
  for (const Case& c : cases) {
    frame::ShellState& st = frame::state;
    const bool directories = c.panel == win::kDirectoryPanel;
    st.focusedPanel = st.currentWindow = c.panel;
    st.currentDir = folder.path();
    st.archiveName.clear();
    (void)::chdir(folder.path().c_str());
    // Has to be queued before this run's keys, since the script is played in order.
    if (held) term().release(20, 0);  // the press that closed the last run
    held = c.key == scan::kEnter;
    if (directories) {
      keys({Key::Right, Key::Down, Key::Enter});  // "[ Input ... ]", the working path to type after
      term().type(U"/sub");
    } else {
      keys({Key::Right, Key::Right, Key::Enter});  // "[ Input ... ]", the working path and "/"
      term().type(U"new.zip");
    }
    // A press that accepts closes the dialog: its release comes in the next run.
    if (c.key == scan::kEnter)
      term().press(20, c.column);
    else
      term().click(20, c.column);
    term().pause(10);
    bool editing = false;
    if (c.key != scan::kEnter) {
      // Runs within the script, after the click and before the Esc keys, while the dialog is still
      // open. A visible cursor means the editor is open.
      term().then([&editing] { editing = frame::screen.cursor != host::CursorShape::Hidden; });
      term().key(Key::Esc);  // closes the dialog, or the editor the click left open
      // After a click that did nothing, the first Esc only closes the editor and a second is
      // needed for the dialog.
      if (c.key == 0) term().key(Key::Esc);
    }
    EXPECT_NO_THROW(directories ? directoryDialog() : archiveDialog()) << c.column;
    EXPECT_TRUE(term().scriptDone()) << c.column;
    // For an accepting click the callback is not queued, so editing stays false as expected.
    EXPECT_EQ(editing, c.key == 0) << c.column;
    const bool accepted = c.key == scan::kEnter;
    if (directories)
      EXPECT_EQ(st.currentDir, accepted ? folder.file("sub") : folder.path()) << c.column;
    else
      EXPECT_EQ(st.archiveName, accepted ? folder.file("new.zip") : "") << c.column;
  }
}

}  // namespace
}  // namespace files
