// The Highlighted / Tagged / Input dialog, the selection checks and the two
// prompts, read cell by cell on the page they draw on.
#include "commands/file_selection.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "commands/command_plan.h"
#include "frame/shell_state.h"
#include "lists/archiver_table.h"
#include "lists/panel_line.h"
#include "support/temp_folder.h"
#include "lists/window_positions.h"
#include "support/screen_reader.h"

namespace commands {
namespace {

using frame::Item;
using host::Key;
using testing_support::attrAt;
using testing_support::messageText;
using testing_support::text;
constexpr SelectionMode kH = SelectionMode::kHighlighted, kT = SelectionMode::kTagged, kI = SelectionMode::kInput;
constexpr int kDir = frame::window::kDirectoryPanel, kArc = frame::window::kArchivePanel;

class SelectionTest : public ::testing::Test {
 protected:
  SelectionTest() {
    lists::resetWindowPositions();
    lists::resetArchiverTable();
    frame::state.drawPage = 1;
    frame::state.currentDir = folder.path();
    frame::state.focusedPanel = kDir;
    preselect(kH);
    lists::directoryList.clear(lists::kNoFilesText);
    lists::archiveList.clear(lists::kNoArchiveText);
  }
  ~SelectionTest() override {
    lists::directoryList.clear(lists::kNoFilesText);
    lists::archiveList.clear(lists::kNoArchiveText);
    preselect(kH);
  }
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
  struct Row {
    Item item;
    int directory;
    const char* title;
    const char* third;
  } const rows[] = {
      {Item::kExtractCheckOverwrite, 0, " Select files to Extract : ... ", " Input "},
      {Item::kAddUpdate, 0, " Select files to Add : ", " Input ... "},
      {Item::kAddUpdate, 1, " Select files to Add : ... ", " Input "},
      {Item::kMoveOverwrite, 1, " Select files to Move : ... ", " Input "},
      {Item::kDelete, 1, " Select files to Delete : ", " Input ... "},
      {Item::kRemarkFiles, 0, " Select files to Remark : ", " Input ... "},
      {Item::kFileCopy, 0, " Select files to Copy : ... ", " Input "},
      {Item::kFileMove, 0, " Select files to Move : ... ", " Input "},
      {Item::kFileDelete, 1, " Select files to Delete : ", " Input ... "},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.title);
    frame::state.optDirectory = r.directory;
    preselect(kT);
    term().then([&r] {
      const std::string title = r.title;
      EXPECT_EQ(text(1, 6, 23, static_cast<int>(title.size())), title);
      EXPECT_EQ(attrAt(1, 6, 23), 0x03);
      EXPECT_EQ(text(1, 8, 23, 13), " Highlighted ");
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
    EXPECT_EQ(askSelectionMode(r.item), kT);
  }
}

TEST_F(SelectionTest, KeysMoveTheChoiceAndAMoveOutlivesACancel) {
  term().key(Key::Left);  // from the first to the last
  term().then([] { EXPECT_EQ(attrAt(1, 8, 44), 0x07); });
  term().key(Key::Right);  // from the last to the first
  term().key(Key::Right);
  term().key(Key::Char);  // any other key changes nothing
  term().key(Key::Esc);
  EXPECT_EQ(askSelectionMode(Item::kDelete), std::nullopt);
  // Preselected the next time, also for the File menu.
  term().then([] { EXPECT_EQ(attrAt(1, 8, 36), 0x07); });
  term().key(Key::Enter);
  EXPECT_EQ(askSelectionMode(Item::kFileDelete), kT);
}

TEST_F(SelectionTest, ClicksChooseAcceptAndCancel) {
  term().click(8, 40);  // Tagged: chosen
  term().click(8, 40);  // again: accepted
  EXPECT_EQ(askSelectionMode(Item::kDelete), kT);
  term().click(8, 54);  // the last column of " Input ... "
  term().click(8, 54);
  EXPECT_EQ(askSelectionMode(Item::kDelete), kI);
  term().click(8, 54);  // past " Input " (a prompt follows Extract): outside
  EXPECT_EQ(askSelectionMode(Item::kExtractCheckOverwrite), std::nullopt);
  term().click(7, 30);
  EXPECT_EQ(askSelectionMode(Item::kDelete), std::nullopt);
  // Still the last choice made.
  term().key(Key::Enter);
  EXPECT_EQ(askSelectionMode(Item::kDelete), kI);
}

TEST_F(SelectionTest, ChecksNeedAHighlightedEntryOfTheFocusedPanelOrTags) {
  struct Row {
    SelectionMode mode;
    int focused;
    bool directoryFiles, archiveFiles, tagged;
    const char* directoryMessage;  // "" : served
    const char* archiveMessage;
  } const rows[] = {
      {kH, kDir, true, true, false, "", "No archived file highlighted"},
      {kH, kArc, true, true, false, "No directory file highlighted", ""},
      {kH, kDir, false, false, false, "No directory file highlighted", "No archived file highlighted"},
      {kT, kDir, true, true, false, "No directory files tagged", "No archived files tagged"},
      {kT, kArc, true, true, true, "", ""},
      {kI, kArc, false, false, false, "", ""},
  };
  for (const Row& r : rows) {
    lists::directoryList.clear(lists::kNoFilesText);
    lists::archiveList.clear(lists::kNoArchiveText);
    if (r.directoryFiles) addEntry(lists::directoryList, "a.txt", "", r.tagged);
    if (r.archiveFiles) addEntry(lists::archiveList, "m.txt", "d/m.txt", r.tagged);
    frame::state.focusedPanel = r.focused;
    for (const bool directory : {true, false}) {
      const std::string expected = directory ? r.directoryMessage : r.archiveMessage;
      std::string shown;
      if (!expected.empty()) {
        term().then([&shown] { shown = messageText(1); });
        term().key(Key::Enter);
      }
      EXPECT_EQ(directory ? checkDirectorySelection(r.mode) : checkArchiveSelection(r.mode), expected.empty() ? 0 : -1);
      EXPECT_EQ(shown, expected);
      EXPECT_TRUE(term().scriptDone());
    }
  }
}

// The dialog, the check and the typed words together: what the command
// works on, taken from the panel the command's files come from.
TEST_F(SelectionTest, ChooseSelectionGivesWhatTheCommandWorksOn) {
  frame::state.optDirectory = 0;
  addEntry(lists::directoryList, "a.txt", "", true);
  addEntry(lists::directoryList, "b.txt", "", false);
  addEntry(lists::directoryList, "c.txt", "", true);
  addEntry(lists::archiveList, "m.txt", "d/m.txt", false);
  auto names = [](const Selection& chosen) {  // file names, or stored names of members
    std::vector<std::string> out;
    for (const lists::PanelEntry* e : chosen.entries)
      out.emplace_back(e->memberPath().empty() ? e->name() : e->memberPath());
    return out;
  };
  preselect(kT);
  term().key(Key::Enter);
  std::optional<Selection> chosen = chooseSelection(Item::kAddOverwrite);
  ASSERT_TRUE(chosen);
  EXPECT_EQ(chosen->mode, kT);
  EXPECT_EQ(names(*chosen), (std::vector<std::string>{"a.txt", "c.txt"}));

  frame::state.focusedPanel = kArc;
  preselect(kH);
  term().key(Key::Enter);
  chosen = chooseSelection(Item::kDelete);
  ASSERT_TRUE(chosen);
  EXPECT_EQ(names(*chosen), std::vector<std::string>{"d/m.txt"});

  preselect(kI);
  term().key(Key::Enter);
  term().typeUtf8("x 'y z'");
  term().key(Key::Enter);
  chosen = chooseSelection(Item::kDelete);
  ASSERT_TRUE(chosen);
  EXPECT_EQ(chosen->mode, kI);
  EXPECT_EQ(chosen->typed, "x 'y z'");
  EXPECT_TRUE(chosen->entries.empty());

  // Refused by the check (no member tagged), cancelled in the prompt.
  preselect(kT);
  term().key(Key::Enter);
  term().key(Key::Enter);  // the message
  EXPECT_FALSE(chooseSelection(Item::kDelete));
  preselect(kI);
  term().key(Key::Enter);
  term().key(Key::Esc);
  EXPECT_FALSE(chooseSelection(Item::kDelete));
  EXPECT_TRUE(term().scriptDone());
}

TEST_F(SelectionTest, FileSpecificationPrompts) {
  addEntry(lists::archiveList, "m.txt", "docs/sub/m.txt", false);
  folder.makeFolder("work");
  struct Row {
    Item item;
    int directory;
    const char* title;
    const char* initial;
    const char* typed;
    int result;
  } const rows[] = {
      {Item::kExtractCheckOverwrite, 1, " Enter files to Extract : ... ", "docs/sub/", "*.txt", 0},
      {Item::kExtractCheckOverwrite, 0, " Enter files to Extract : ... ", "", "a b.txt 'c d'", 0},
      {Item::kAddOverwrite, 0, " Enter files to Add : ", "", "Work", 0},
      {Item::kAddOverwrite, 1, " Enter files to Add : ... ", "docs/sub/", "", -1},
      {Item::kMoveFreshen, 0, " Enter files to Move : ", "", "work", -1},  // a directory
      {Item::kMoveFreshen, 1, " Enter files to Move : ... ", "docs/sub/", "work/*.txt", 0},
      {Item::kDelete, 1, " Enter files to Delete : ", "docs/sub/", "gone/", -1},
      {Item::kRemarkFiles, 0, " Enter files to Remark : ... ", "", "x", 0},
      {Item::kFileCopy, 0, " Enter files to Copy : ... ", "", "", -1},
      {Item::kFileDelete, 0, " Enter files to Delete : ", "", "", -1},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.title);
    frame::state.optDirectory = r.directory;
    std::string initial = r.initial;
    if (frame::menuOf(r.item) == frame::Menu::kFile) initial = folder.path() + "/";
    std::string title, shownInitial;
    term().then([&] {
      title = text(1, 10, 6, static_cast<int>(std::string(r.title).size()));
      shownInitial = text(1, 12, 7, static_cast<int>(initial.size()));
      EXPECT_EQ(text(1, 9, 5, 1), "\xDA");  // the prompt's box at row 9
    });
    if (*r.typed == 0 && r.result != 0) {
      term().key(Key::Esc);
    } else {
      for (std::size_t k = 0; k < initial.size(); ++k) term().key(Key::Backspace);
      term().typeUtf8(r.typed);
      term().key(Key::Enter);
      if (r.result != 0) term().key(Key::Enter);  // the message
    }
    std::string answer;
    EXPECT_EQ(askFileSpecs(r.item, answer), r.result);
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
    Item item;
    SelectionMode mode;
    int top;
    const char* title;
  } const rows[] = {
      {Item::kExtractCheckOverwrite, kT, 9, " Enter destination directory : "},
      {Item::kExtractFreshen, kI, 13, " Enter destination directory : "},
      {Item::kAddOverwrite, kT, 9, " Enter base directory : "},
      {Item::kMoveUpdate, kI, 13, " Enter base directory : "},
      {Item::kFileMove, kT, 9, " Enter destination directory : "},
      {Item::kFileCopy, kT, 9, " Enter destination directory (new filenames - optional) : "},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.title);
    frame::state.optDirectory = 1;
    term().then([&] {
      EXPECT_EQ(text(1, r.top + 1, 6, static_cast<int>(std::string(r.title).size())), r.title);
      EXPECT_EQ(text(1, r.top + 3, 7, static_cast<int>(folder.path().size())), folder.path());  // currentDir
    });
    term().typeUtf8("/out/../out");
    term().key(Key::Enter);
    std::string answer;
    EXPECT_EQ(askDestination(r.item, r.mode, answer), 0);
    EXPECT_EQ(answer, folder.path() + "/out");  // resolved and normalised
  }
  term().key(Key::Esc);
  std::string answer = "kept";
  EXPECT_EQ(askDestination(Item::kExtractCheckOverwrite, kT, answer), -1);
  EXPECT_EQ(answer, "kept");
}

}  // namespace
}  // namespace commands
