#include "shell/main_loop.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "files/directory_panel.h"
#include "frame/screen.h"
#include "frame/shell_state.h"
#include "host/api/bios_keys.h"
#include "lists/archiver_table.h"
#include "lists/panel_line.h"
#include "lists/sort_orders.h"
#include "lists/window_positions.h"
#include "support/screen_reader.h"
#include "support/temp_folder.h"

namespace shell {
namespace {

using host::Key;
using testing_support::attrAt;
using testing_support::text;
constexpr int kDir = 16, kArc = 17;

class MainLoopTest : public ::testing::Test {
 protected:
  MainLoopTest() {
    for (const char* name : {"one.txt", "two.txt", "three.txt"}) file(name);
    lists::resetWindowPositions();
    lists::resetArchiverTable();
    frame::state.sortOrder = lists::kByName;
    frame::state.currentDir = folder;
    frame::state.drawPage = 1;
    files::loadDirectoryPanel(true);
    lists::archiveList.clear(lists::kNoArchiveText);
    frame::state.currentWindow = frame::state.focusedPanel = kArc;
    term().keepTypeAhead = true;
  }
  ~MainLoopTest() override { lists::directoryList.clear(lists::kNoFilesText); }
  void file(const std::string& name) const { temp.makeFile(name); }
  host::fake::FakeTerminal& term() { return session.term(); }

  testing_support::FakeSession session;  // in UTC
  testing_support::TempFolder temp;
  const std::string& folder = temp.path();
};

TEST_F(MainLoopTest, StartsOnTheArchivePanelAndSwitchesFocus) {
  term().then([] {
    EXPECT_EQ(attrAt(1, 2, 55), 0x07);  // the Archive title focused
    EXPECT_EQ(text(1, 5, 41, 38), std::string(lists::kNoArchiveText.substr(0, 38)));
    EXPECT_EQ(attrAt(1, 5, 41), 0x4F);
    EXPECT_EQ(attrAt(1, 5, 1), 0x17);  // the Directory panel without a bar
    EXPECT_EQ(text(1, 22, 1, 7), "3 Files");
  });
  term().key(Key::Left);
  EXPECT_TRUE(runMainLoopPass());
  EXPECT_EQ(frame::state.focusedPanel, kDir);
  EXPECT_EQ(frame::state.currentWindow, kDir);
  term().then([this] {
    EXPECT_EQ(attrAt(1, 2, 14), 0x07);  // now the Directory title
    EXPECT_EQ(attrAt(1, 5, 1), 0x4F);
    EXPECT_EQ(text(1, 4, 6, 6), "[0001]");
    EXPECT_EQ(text(1, 23, 1, 8 + static_cast<int>(folder.size()) + 8), "Path => " + folder + "/one.txt");
  });
  term().key(Key::F10);
  EXPECT_FALSE(runMainLoopPass());
}

TEST_F(MainLoopTest, EscOpensTheMenuBarAndF10EndsFromAMenu) {
  term().key(Key::Esc);
  EXPECT_TRUE(runMainLoopPass());
  EXPECT_EQ(frame::state.currentWindow, 0);
  term().then([] { EXPECT_EQ(attrAt(1, 0, 1), 0x03); });
  term().key(Key::Right);
  EXPECT_TRUE(runMainLoopPass());  // Extract closes, Add is next
  EXPECT_EQ(frame::state.currentWindow, 1);
  term().key(Key::F10);
  EXPECT_FALSE(runMainLoopPass());
}

TEST_F(MainLoopTest, EnterOpensTheFocusedPanelsDialogAndF10FromItsLastFieldEnds) {
  // The Archive panel: its dialog, closed with Esc.
  term().key(Key::Enter);
  term().then([] { EXPECT_EQ(text(1, 8, 26, 11), "File List :"); });
  term().key(Key::Esc);
  EXPECT_TRUE(runMainLoopPass());
  EXPECT_EQ(frame::state.currentWindow, kArc);
  // The Directory panel: its dialog; F10 on a field before the last goes on
  // to the next field, from the last (Rmdir, Left from the list) it closes
  // the dialog and ends the loop.
  frame::state.currentWindow = frame::state.focusedPanel = kDir;
  term().key(Key::Enter);
  term().then([] { EXPECT_EQ(text(1, 9, 27, 13), "[ Change    ]"); });
  term().key(Key::F10);
  term().then([] { EXPECT_EQ(text(1, 18, 27, 28), "Change to selected directory"); });
  term().key(Key::Left);  // from the list (the field counted from): Rmdir
  term().key(Key::F10);
  EXPECT_FALSE(runMainLoopPass());
  EXPECT_EQ(frame::state.currentDir, folder);
}

TEST_F(MainLoopTest, SortFromTheMenuKeepsTheOrderOnReload) {
  frame::state.currentWindow = frame::state.focusedPanel = kDir;
  term().key(Key::Esc);
  EXPECT_TRUE(runMainLoopPass());
  term().key(Key::Left);
  EXPECT_TRUE(runMainLoopPass());
  term().key(Key::Left);
  EXPECT_TRUE(runMainLoopPass());
  ASSERT_EQ(frame::state.currentWindow, 7);
  term().key(Key::Down);  // By Extension
  term().key(Key::Enter);
  EXPECT_TRUE(runMainLoopPass());
  EXPECT_EQ(frame::state.currentWindow, kDir);
  EXPECT_EQ(frame::state.sortOrder, lists::kByExtension);
  file("alpha.c");
  // F9: the shell runs (recorded by the fake host), then both panels reload.
  term().key(Key::F9);
  EXPECT_TRUE(runMainLoopPass());
  EXPECT_EQ(session.host.procs().shells.size(), 1u);
  ASSERT_EQ(lists::directoryList.count(), 4);
  EXPECT_EQ(lists::directoryList.entries[0].name(), "alpha.c");
  EXPECT_EQ(lists::directoryList.entries[1].name(), "one.txt");
  EXPECT_EQ(std::string(lists::itemLabel(frame::Item::kSortByExtension)).substr(19, 1), "\xFB");
}

TEST_F(MainLoopTest, VViewsTheHighlightedFile) {
  frame::state.currentWindow = frame::state.focusedPanel = kDir;
  {
    FILE* f = std::fopen((folder + "/one.txt").c_str(), "w");
    std::fputs("hello from one\n", f);
    std::fclose(f);
  }
  files::loadDirectoryPanel(true);
  term().key(Key::Down);  // three.txt
  term().key(Key::Up);    // back on one.txt
  term().push(host::charEvent(U'v'));
  term().then([this] {
    EXPECT_EQ(frame::screen.shownPage, 0);
    EXPECT_NE(testing_support::row(0, 0).find(folder + "/one.txt"), std::string::npos) << testing_support::dump(0);
    EXPECT_NE(testing_support::dump(0).find("hello from one"), std::string::npos);
  });
  term().key(Key::Esc);
  EXPECT_TRUE(runMainLoopPass());
  EXPECT_EQ(frame::screen.shownPage, 1);
  EXPECT_EQ(frame::state.currentWindow, kDir);
  EXPECT_EQ(frame::state.drawPage, 1);
}

// On a terminal of 80 x 24 rows 0..23 show as they are and row 24 does not:
// the path line stays under the panels; a menu item's description, a
// dialog's help line and the viewer's command letters show in row 23 while
// their state lasts, clicks there reaching row 24, and row 23 comes back
// afterwards. A prompt of the viewer on row 23 shows over its letters.
TEST_F(MainLoopTest, TwentyFourRowsShowRowTwentyFoursTextsInRowTwentyThree) {
  using testing_support::row;
  using testing_support::shownRow;
  term().rows = 24;
  frame::state.currentWindow = frame::state.focusedPanel = kDir;
  const std::string pathLine = " Path => " + folder + "/one.txt";
  const auto showsPage = [this](int page) {
    for (int r = 0; r < 23; ++r) EXPECT_EQ(shownRow(term(), r), row(page, r)) << r;
  };
  const auto centred = [](const std::string& text) {
    const std::size_t left = (80 - text.size()) / 2;
    return std::string(left, ' ') + text + std::string(80 - left - text.size(), ' ');
  };
  // The main screen: the path line on row 23, the key help nowhere.
  term().then([&] {
    showsPage(1);
    EXPECT_EQ(shownRow(term(), 23), row(1, 23));
    EXPECT_EQ(shownRow(term(), 23).substr(0, pathLine.size()), pathLine);
  });
  // A menu: its item's description, moving with the bar.
  term().key(Key::Esc);
  EXPECT_TRUE(runMainLoopPass());
  term().then([&] {
    showsPage(1);
    EXPECT_EQ(shownRow(term(), 23), centred("Extract files from archive and check overwriting"));
  });
  term().key(Key::Down);
  term().then([&] { EXPECT_EQ(shownRow(term(), 23), centred("Extract files from archive and overwrite")); });
  term().click(23, 40);  // on the description: closes the menu, as a click on row 24 does
  EXPECT_TRUE(runMainLoopPass());
  EXPECT_EQ(frame::state.currentWindow, kDir);
  // Back on the panels the path line shows again.
  term().then([&] { EXPECT_EQ(shownRow(term(), 23).substr(0, pathLine.size()), pathLine); });
  // The Directory dialog: its help line.
  term().key(Key::Enter);
  term().then([&] {
    showsPage(1);
    EXPECT_EQ(shownRow(term(), 23), "   Change to a selected or input directory and/or make and remove directories   ");
  });
  term().key(Key::Esc);
  EXPECT_TRUE(runMainLoopPass());
  // The Archive dialog: its help line.
  term().key(Key::Right);
  EXPECT_TRUE(runMainLoopPass());
  term().key(Key::Enter);
  term().then([&] {
    EXPECT_EQ(shownRow(term(), 23), "      Select or input an archive - for new or self extract files use input      ");
  });
  term().key(Key::Esc);
  EXPECT_TRUE(runMainLoopPass());
  term().then([&] { EXPECT_EQ(shownRow(term(), 23), row(1, 23)); });
  term().key(Key::Left);
  EXPECT_TRUE(runMainLoopPass());

  // The viewer: its command letters, a click on them, a prompt over them.
  const std::string textLetters = "          [H][E]  [S][Alt S][N][P]  [Alt T][Alt B][Alt P][Alt U]  [L]           ";
  const std::string hexLetters = "       [T][E]  [S][Alt S][N][P]  [Alt T][Alt B][Alt P][Alt U][Alt F]  [L]       ";
  term().push(host::charEvent(U'v'));
  term().then([&] {
    showsPage(0);
    EXPECT_EQ(shownRow(term(), 23), textLetters);
    EXPECT_EQ(row(0, 23).substr(0, 11), " QUELBY 2.9");  // the title line stays on the page
  });
  term().click(23, 11);  // [H]: hex mode
  term().then([&] { EXPECT_EQ(shownRow(term(), 23), hexLetters); });
  term().push(host::charEvent(U's'));
  term().then([&] { EXPECT_EQ(shownRow(term(), 23).substr(0, 11), " Search for"); });
  term().key(Key::Esc);
  term().then([&] { EXPECT_EQ(shownRow(term(), 23), hexLetters); });
  term().key(Key::Esc);
  EXPECT_TRUE(runMainLoopPass());
  EXPECT_EQ(frame::screen.shownPage, 1);
  term().then([&] { EXPECT_EQ(shownRow(term(), 23).substr(0, pathLine.size()), pathLine); });
  term().key(Key::F10);
  EXPECT_FALSE(runMainLoopPass());
}

}  // namespace
}  // namespace shell
