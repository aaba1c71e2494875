// The Highlighted / Tagged / Input dialog, the selection checks and the two
// prompts, read cell by cell on the page they draw on.
#include "commands/file_selection.h"

#include <gtest/gtest.h>

#include <string>

#include "commands/command_plan.h"
#include "frame/shell_state.h"
#include "lists/archiver_table.h"
#include "lists/panel_line.h"
#include "support/temp_folder.h"
#include "lists/window_positions.h"
#include "support/screen_reader.h"

namespace commands {
namespace {

using host::Key;
using testing_support::attrAt;
using testing_support::messageText;
using testing_support::text;
namespace menu = lists::menu;
constexpr int kDir = frame::window::kDirectoryPanel, kArc = frame::window::kArchivePanel;

// Shared setup for these tests. The dialog, the checks and the prompts take their input from
// globals (frame::state, selectionMode and the two lists), so the constructor puts each of them in
// a known state before a test starts. Keys and reading callbacks are queued on the fake terminal
// first and the function is called afterwards; a callback queued before a key therefore sees the
// screen as it stands before that key is handled.
class SelectionTest : public ::testing::Test {
 protected:
  SelectionTest() {
    lists::resetWindowPositions();
    lists::resetArchiverTable();
    frame::state.drawPage = 1;
    frame::state.currentDir = folder.path();
    frame::state.focusedPanel = kDir;
    selectionMode = selection::kHighlighted;
    lists::directoryList.clear(lists::kNoFilesText);
    lists::archiveList.clear(lists::kNoArchiveText);
  }
  // The lists and the mode outlive the fixture, so entries or a choice left behind here would
  // reach the next test.
  ~SelectionTest() override {
    lists::directoryList.clear(lists::kNoFilesText);
    lists::archiveList.clear(lists::kNoArchiveText);
    selectionMode = selection::kHighlighted;
  }
  // An empty memberPath adds a plain file called name; otherwise the member path supplies both
  // names and name is ignored. The tag is set on the entry itself after it was added, so recount()
  // has to come last for the list's totals to include it.
  static void addEntry(lists::FileList& list, const std::string& name, const std::string& memberPath, bool tagged) {
    lists::PanelEntry& e =
        memberPath.empty() ? list.addFile(name, 1, 0) : list.addMember(memberPath, memberPath, false, 1, 0);
    e.setTagged(tagged);
    list.recount();
  }
  host::fake::FakeTerminal& term() { return session.term(); }

  testing_support::FakeSession session;
  testing_support::TempFolder folder;
};

TEST_F(SelectionTest, TitleAndChoicesFollowTheCommand) {
  // In each row the dots stand in exactly one place: in the title or behind Input. Add shows that
  // the place can depend on optDirectory: with 0 they follow Input, with 1 they follow the title.
  struct Row {
    int menu, item, directory;
    const char* title;
    const char* third;
  } const rows[] = {
      {menu::kExtract, 0, 0, " Select files to Extract : ... ", " Input "},
      {menu::kAdd, 1, 0, " Select files to Add : ", " Input ... "},
      {menu::kAdd, 1, 1, " Select files to Add : ... ", " Input "},
      {menu::kMove, 0, 1, " Select files to Move : ... ", " Input "},
      {menu::kDelete, 0, 1, " Select files to Delete : ", " Input ... "},
      {menu::kRemark, 1, 0, " Select files to Remark : ", " Input ... "},
      {menu::kFile, 0, 0, " Select files to Copy : ... ", " Input "},
      {menu::kFile, 1, 0, " Select files to Move : ... ", " Input "},
      {menu::kFile, 2, 1, " Select files to Delete : ", " Input ... "},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.title);
    frame::state.optDirectory = r.directory;
    // Starting on the middle choice lets one Enter accept it without a move, and gives the
    // attribute checks a current choice with one that is not current on either side.
    selectionMode = selection::kTagged;
    term().then([&r] {
      const std::string title = r.title;
      EXPECT_EQ(text(1, 6, 23, static_cast<int>(title.size())), title);
      EXPECT_EQ(attrAt(1, 6, 23), 0x03);
      EXPECT_EQ(text(1, 8, 23, 13), " Highlighted ");
      // The choices stand side by side: 23 plus the 13 cells of " Highlighted " gives 36, and 36
      // plus the 8 of " Tagged " gives 44, where the third begins.
      EXPECT_EQ(text(1, 8, 36, 8), " Tagged ");
      EXPECT_EQ(text(1, 8, 44, static_cast<int>(std::string(r.third).size())), r.third);
      EXPECT_EQ(attrAt(1, 8, 23), 0x30);  // not current: background 3, foreground 0
      EXPECT_EQ(attrAt(1, 8, 36), 0x07);  // current: background 0, foreground 7
      EXPECT_EQ(attrAt(1, 8, 44), 0x30);
      EXPECT_EQ(text(1, 5, 22, 1), "\xDA");  // the box, rows 5 to 9, columns 22 to 55
      EXPECT_EQ(text(1, 9, 55, 1), "\xD9");
      EXPECT_EQ(text(1, 7, 22, 1), "\xC3");  // its title separator
    });
    term().key(Key::Enter);
    EXPECT_EQ(chooseSelection(r.menu, r.item), 0);
    EXPECT_EQ(selectionMode, selection::kTagged);
  }
}

TEST_F(SelectionTest, KeysMoveTheChoiceAndAMoveOutlivesACancel) {
  term().key(Key::Left);  // from the first to the last
  term().then([] { EXPECT_EQ(attrAt(1, 8, 44), 0x07); });
  term().key(Key::Right);  // from the last to the first
  term().key(Key::Right);
  term().key(Key::Char);  // any other key changes nothing
  // Esc returns -1 but does not restore the mode. The keys went from Highlighted to Input, back to
  // Highlighted and on to Tagged, and Tagged is what remains.
  term().key(Key::Esc);
  EXPECT_EQ(chooseSelection(menu::kDelete, 0), -1);
  EXPECT_EQ(selectionMode, selection::kTagged);
  // Preselected the next time, also for the File menu.
  term().then([] { EXPECT_EQ(attrAt(1, 8, 36), 0x07); });
  term().key(Key::Enter);
  EXPECT_EQ(chooseSelection(menu::kFile, 2), 0);
  EXPECT_EQ(selectionMode, selection::kTagged);
}

TEST_F(SelectionTest, ClicksChooseAcceptAndCancel) {
  // The mode is Highlighted here, so the first click only moves the choice; a click on the choice
  // that is already current acts as Enter.
  term().click(8, 40);  // Tagged: chosen
  term().click(8, 40);  // again: accepted
  EXPECT_EQ(chooseSelection(menu::kDelete, 0), 0);
  EXPECT_EQ(selectionMode, selection::kTagged);
  term().click(8, 54);  // the last column of " Input ... "
  term().click(8, 54);
  EXPECT_EQ(chooseSelection(menu::kDelete, 0), 0);
  EXPECT_EQ(selectionMode, selection::kInput);
  // " Input " is 7 cells wide and covers columns 44 to 50, so column 54 misses it although the
  // column lies inside the box. A click that misses the choices cancels and leaves the mode alone.
  term().click(8, 54);  // past " Input " (a prompt follows Extract): outside
  EXPECT_EQ(chooseSelection(menu::kExtract, 0), -1);
  // The separator row between title and choices counts as a miss too.
  term().click(7, 30);
  EXPECT_EQ(chooseSelection(menu::kDelete, 0), -1);
  EXPECT_EQ(selectionMode, selection::kInput);
}

TEST_F(SelectionTest, ChecksNeedAHighlightedEntryOfTheFocusedPanelOrTags) {
  // Highlighted is served only for the panel that has the focus and holds an entry. Tagged looks
  // at the tags and not at the focus: with the archive panel focused, both checks pass. Input
  // passes even with both lists empty, as its names are still to be typed.
  struct Row {
    int mode, focused;
    bool directoryFiles, archiveFiles, tagged;
    const char* directoryMessage;  // "" : served
    const char* archiveMessage;
  } const rows[] = {
      {selection::kHighlighted, kDir, true, true, false, "", "No archived file highlighted"},
      {selection::kHighlighted, kArc, true, true, false, "No directory file highlighted", ""},
      {selection::kHighlighted, kDir, false, false, false, "No directory file highlighted",
       "No archived file highlighted"},
      {selection::kTagged, kDir, true, true, false, "No directory files tagged", "No archived files tagged"},
      {selection::kTagged, kArc, true, true, true, "", ""},
      {selection::kInput, kArc, false, false, false, "", ""},
  };
  for (const Row& r : rows) {
    lists::directoryList.clear(lists::kNoFilesText);
    lists::archiveList.clear(lists::kNoArchiveText);
    if (r.directoryFiles) addEntry(lists::directoryList, "a.txt", "", r.tagged);
    if (r.archiveFiles) addEntry(lists::archiveList, "m.txt", "d/m.txt", r.tagged);
    frame::state.focusedPanel = r.focused;
    selectionMode = r.mode;
    for (const bool directory : {true, false}) {
      const std::string expected = directory ? r.directoryMessage : r.archiveMessage;
      std::string shown;
      // Only a refusal waits for a key, so the Enter is queued only when a message is expected.
      // scriptDone() below then shows that the message really took it.
      if (!expected.empty()) {
        term().then([&shown] { shown = messageText(1); });
        term().key(Key::Enter);
      }
      EXPECT_EQ(directory ? checkDirectorySelection() : checkArchiveSelection(), expected.empty() ? 0 : -1);
      EXPECT_EQ(shown, expected);
      EXPECT_TRUE(term().scriptDone());
    }
  }
}

TEST_F(SelectionTest, FileSpecificationPrompts) {
  // The folder part of this entry, "docs/sub/" with its closing slash, is what the prompts offer
  // when optDirectory is 1. With 0 they start empty.
  addEntry(lists::archiveList, "m.txt", "docs/sub/m.txt", false);
  folder.makeFolder("work");
  struct Row {
    int menu, item, directory;
    const char* title;
    const char* initial;
    const char* typed;
    int result;
  } const rows[] = {
      {menu::kExtract, 0, 1, " Enter files to Extract : ... ", "docs/sub/", "*.txt", 0},
      {menu::kExtract, 0, 0, " Enter files to Extract : ... ", "", "a b.txt 'c d'", 0},
      {menu::kAdd, 0, 0, " Enter files to Add : ", "", "Work", 0},
      {menu::kAdd, 0, 1, " Enter files to Add : ... ", "docs/sub/", "", -1},
      {menu::kMove, 2, 0, " Enter files to Move : ", "", "work", -1},  // a directory
      {menu::kMove, 2, 1, " Enter files to Move : ... ", "docs/sub/", "work/*.txt", 0},
      {menu::kDelete, 0, 1, " Enter files to Delete : ", "docs/sub/", "gone/", -1},
      {menu::kRemark, 1, 0, " Enter files to Remark : ... ", "", "x", 0},
      {menu::kFile, 0, 0, " Enter files to Copy : ... ", "", "", -1},
      {menu::kFile, 2, 0, " Enter files to Delete : ", "", "", -1},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.title);
    frame::state.optDirectory = r.directory;
    std::string initial = r.initial;
    // The File menu offers the current directory instead, a path known only at run time and so
    // absent from the table.
    if (r.menu == menu::kFile) initial = folder.path() + "/";
    std::string title, shownInitial;
    term().then([&] {
      title = text(1, 10, 6, static_cast<int>(std::string(r.title).size()));
      shownInitial = text(1, 12, 7, static_cast<int>(initial.size()));
      EXPECT_EQ(text(1, 9, 5, 1), "\xDA");  // the prompt's box at row 9
    });
    // A row with nothing typed and a failing result stands for Esc. The others first erase the
    // offered text, one Backspace for each byte, because typing adds to it.
    if (*r.typed == 0 && r.result != 0) {
      term().key(Key::Esc);
    } else {
      for (std::size_t k = 0; k < initial.size(); ++k) term().key(Key::Backspace);
      term().typeUtf8(r.typed);
      term().key(Key::Enter);
      // A refused entry shows a message that needs its own key, and the call then returns -1
      // without asking again.
      if (r.result != 0) term().key(Key::Enter);  // the message
    }
    std::string answer;
    EXPECT_EQ(askFileSpecs(r.menu, r.item, answer), r.result);
    EXPECT_EQ(title, r.title);
    EXPECT_EQ(shownInitial, initial);
    if (r.result == 0) {
      EXPECT_EQ(answer, r.typed);  // as typed, case kept
    }
  }
}

TEST_F(SelectionTest, DestinationPrompts) {
  folder.makeFolder("out");
  struct Row {
    // top is the first row of the prompt's box. It is 13 in the Input rows, which leaves room for
    // the file specification prompt whose box starts at row 9.
    int menu, item, mode, top;
    const char* title;
  } const rows[] = {
      {menu::kExtract, 0, selection::kTagged, 9, " Enter destination directory : "},
      {menu::kExtract, 3, selection::kInput, 13, " Enter destination directory : "},
      {menu::kAdd, 0, selection::kTagged, 9, " Enter base directory : "},
      {menu::kMove, 1, selection::kInput, 13, " Enter base directory : "},
      {menu::kFile, 1, selection::kTagged, 9, " Enter destination directory : "},
      {menu::kFile, 0, selection::kTagged, 9, " Enter destination directory (new filenames - optional) : "},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.title);
    selectionMode = r.mode;
    frame::state.optDirectory = 1;
    term().then([&] {
      EXPECT_EQ(text(1, r.top + 1, 6, static_cast<int>(std::string(r.title).size())), r.title);
      EXPECT_EQ(text(1, r.top + 3, 7, static_cast<int>(folder.path().size())), folder.path());  // currentDir
    });
    // The offered directory is not erased, so this is added to it: folder + "/out/../out", which
    // normalises to folder + "/out".
    term().typeUtf8("/out/../out");
    term().key(Key::Enter);
    std::string answer;
    EXPECT_EQ(askDestination(r.menu, r.item, answer), 0);
    EXPECT_EQ(answer, folder.path() + "/out");  // resolved and normalised
  }
  term().key(Key::Esc);
  // Filled beforehand to show that a cancelled prompt leaves the caller's string untouched.
  std::string answer = "kept";
  EXPECT_EQ(askDestination(menu::kExtract, 0, answer), -1);
  EXPECT_EQ(answer, "kept");
}

}  // namespace
}  // namespace commands
