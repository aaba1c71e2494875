// The program on terminals of other sizes: the main screen laid out over
// the whole page, and a resize laying out again at once whatever is open
// (the panels, a menu, a dialog, a prompt, a message, the viewer), keeping
// the highlighted entry and the tags.
#include <gtest/gtest.h>
#include <string>

#include "frame/screen.h"
#include "frame/shell_state.h"
#include "host/api/bios_keys.h"
#include "lists/panel_line.h"
#include "lists/window_positions.h"
#include "program_run.h"
#include "support/screen_reader.h"
#include "support/temp_folder.h"

namespace {

using host::Key;
using testing_support::attrAt;
using testing_support::text;
constexpr int kDir = frame::window::kDirectoryPanel, kArc = frame::window::kArchivePanel;

using ScreenSizes = shell_test::ProgramFolder;

using shell_test::runAt;

// The highlighted row of panel `panel`: the row holding the bar's colours.
int barRow(const frame::Layout& l, int panel) {
  const int column = l.panel(panel).lineLeft();
  for (int r = frame::Layout::kFirstListRow; r <= l.lastListRow; ++r)
    if (attrAt(1, r, column) == 0x4F) return r;
  return -1;
}

struct SizeCase {
  int rows, columns;
  int half;       // the Archive panel's first column
  int nameWidth;  // the Directory panel's Name field
};

class MainScreenSizes : public ScreenSizes, public ::testing::WithParamInterface<SizeCase> {};

TEST_P(MainScreenSizes, SpansThePage) {
  const SizeCase c = GetParam();
  folder.makeFile("quarterly-report-2024.txt", 1234, 946684800);
  folder.makeFile("b.c", 7, 946684800);
  runAt(c.rows, c.columns, [&](host::fake::FakeTerminal& t) {
    t.key(Key::Left);  // the Directory panel
    t.then([&] {
      SCOPED_TRACE(testing_support::dump(1));
      const int rows = std::max(c.rows, 25), last = c.columns - 1;
      ASSERT_EQ(frame::screen.pages[1].columns(), c.columns);
      ASSERT_EQ(frame::screen.pages[1].rows(), rows);
      // The menu bar with the clock at its end.
      EXPECT_EQ(text(1, 0, 2, 7), "Extract");
      EXPECT_EQ(text(1, 0, last - 17, 1), "\x07");
      EXPECT_EQ(text(1, 0, last - 15, 8), "01-01-00");
      EXPECT_EQ(attrAt(1, 0, last), 0x30);
      EXPECT_EQ(attrAt(1, 1, last), 0x17);  // the option line
      // The two boxes share the width, the odd column to the right.
      EXPECT_EQ(text(1, 2, 0, 1), "\xDA");
      EXPECT_EQ(text(1, 2, c.half - 1, 2), "\xBF\xDA");
      EXPECT_EQ(text(1, 2, last, 1), "\xBF");
      EXPECT_EQ(text(1, rows - 3, 0, 1), "\xC0");
      EXPECT_EQ(text(1, rows - 3, last, 1), "\xD9");
      EXPECT_EQ(text(1, rows - 4, c.half - 1, 1), "\x19");  // the focused panel's scroll bar's foot
      // The heads over the fields: Name, the other heads at the panel's right.
      EXPECT_EQ(text(1, 4, 1, 4), "Name");
      EXPECT_EQ(text(1, 4, c.nameWidth + 4, 6), "Length");
      EXPECT_EQ(text(1, 4, c.half - 2, 1), "\xFB");
      EXPECT_EQ(text(1, 4, last - 1, 1), "\xFB");
      // A long name whole where the Name field has room, its fields after it.
      const std::string name = c.nameWidth >= 26 ? "quarterly-report-2024" : "quarter~";
      EXPECT_EQ(text(1, 6, 1, static_cast<int>(name.size())), name);
      EXPECT_EQ(text(1, 6, c.nameWidth - 2, 3), "txt");
      EXPECT_EQ(text(1, 6, c.nameWidth + 6, 4), "1234");
      EXPECT_EQ(text(1, 6, c.nameWidth + 11, 14), "01-01-00 00:00");
      EXPECT_EQ(text(1, 4, 6, 6), "[0001]");
      // The counter, path and key-help lines are the last three rows.
      EXPECT_EQ(text(1, rows - 3, 1, 7), "2 Files");
      EXPECT_EQ(text(1, rows - 3, c.half - 2 - 10, 11), "Tagged    0");
      EXPECT_EQ(text(1, rows - 2, 1, 12), "Path => " + folder.path().substr(0, 4));
      EXPECT_EQ(attrAt(1, rows - 2, last), 0x17);
      EXPECT_EQ(text(1, rows - 1, 1, 10), "QUELBY 2.9");
      EXPECT_EQ(attrAt(1, rows - 1, last), 0x30);
      // The Archive panel's placeholder centred in its wider line.
      const int archiveLine = c.columns - c.half - 2;
      EXPECT_EQ(text(1, 5, c.half + 1 + (archiveLine - 38) / 2, 38), std::string(lists::kNoArchiveText.substr(0, 38)));
    });
  });
}

INSTANTIATE_TEST_SUITE_P(Sizes, MainScreenSizes,
                         ::testing::Values(SizeCase{25, 80, 40, 12}, SizeCase{24, 80, 40, 12},
                                           SizeCase{40, 120, 60, 32}, SizeCase{60, 200, 100, 72},
                                           SizeCase{43, 133, 66, 38}));

// A resize lays the panels out again at once: the highlighted entry stays
// highlighted and the tags stay; back at 80 x 25 the screen is as before.
TEST_F(ScreenSizes, ResizeKeepsTheHighlightedEntryAndTheTags) {
  for (int i = 0; i < 40; ++i) folder.makeFile("file" + std::to_string(100 + i));
  host::Page before;
  runAt(25, 80, [&](host::fake::FakeTerminal& t) {
    t.key(Key::Left);
    for (int i = 0; i < 30; ++i) t.key(Key::Down);
    t.push(host::charEvent(U't'));  // file130 tagged, the bar on file131
    t.then([&] {
      EXPECT_EQ(lists::highlightedIndex(kDir), 31);
      before = frame::screen.pages[1];
    });
    t.resize(40, 120);
    t.then([&] {
      const frame::Layout& l = frame::layout();
      ASSERT_EQ(l.page, (host::Size{40, 120}));
      EXPECT_EQ(lists::highlightedIndex(kDir), 31);
      const int r = barRow(l, kDir);
      ASSERT_GE(r, 0);
      EXPECT_EQ(text(1, r, 1, 7), "file131");
      EXPECT_EQ(text(1, r - 1, 1, 7), "file130");
      EXPECT_EQ(text(1, r - 1, 58, 1), "\xFB");  // tagged, in the wider line's tag column
      EXPECT_EQ(text(1, l.counterRow, 1, 8), "40 Files");
      EXPECT_EQ(text(1, l.pathRow, 1, 8), "Path => ");
    });
    t.resize(25, 80);
    t.then([&] {
      EXPECT_EQ(lists::highlightedIndex(kDir), 31);
      // Every cell as before the resize but the clock's.
      for (int r = 1; r < 25; ++r)
        for (int col = 0; col < 80; ++col) EXPECT_EQ(frame::cellAt(1, r, col), before.at(r, col)) << r << " " << col;
    });
  });
}

// Twenty resizes in a row end in one correct frame of the last size.
TEST_F(ScreenSizes, ManyResizesEndInOneFrameOfTheLastSize) {
  folder.makeFile("only.txt");
  const host::fake::FakeTerminal* terminal = nullptr;
  runAt(25, 80, [&](host::fake::FakeTerminal& t) {
    terminal = &t;
    for (int i = 0; i < 20; ++i) t.resize(25 + i, 80 + 3 * i);
    t.then([&] {
      const host::fake::FakeTerminal& term = *terminal;
      EXPECT_EQ(term.lastPage.dimensions(), (host::Size{44, 137}));
      EXPECT_EQ(term.lastPage.at(2, 137 - 1).character, 0xBF);
      EXPECT_EQ(term.lastPage.at(43, 1).character, 'Q');  // " QUELBY 2.9" on the last row
    });
  });
}

// A menu open during a resize drops again under its title over the main
// screen laid out anew, and leaves the screen clean when it closes.
TEST_F(ScreenSizes, MenuFollowsAResize) {
  folder.makeFile("only.txt");
  runAt(25, 80, [&](host::fake::FakeTerminal& t) {
    t.key(Key::Esc);  // the Extract menu
    t.resize(40, 120);
    t.then([] {
      EXPECT_EQ(attrAt(1, 0, 1), 0x03);     // its title highlighted
      EXPECT_EQ(text(1, 1, 0, 1), "\xDA");  // its box under the title
      EXPECT_EQ(text(1, 2, 1, 21), " Check Overwrite ... ");
      EXPECT_EQ(attrAt(1, 2, 1), 0x07);       // the bar on the first item
      EXPECT_EQ(text(1, 2, 119, 1), "\xBF");  // the main screen under it, 120 wide
      EXPECT_NE(text(1, 39, 0, 120).find("Extract files from archive and check overwriting"), std::string::npos);
    });
    t.key(Key::Down);
    t.then([] { EXPECT_EQ(attrAt(1, 3, 1), 0x07); });
    t.key(Key::Esc);
    t.then([] {
      EXPECT_EQ(text(1, 1, 1, 14), "[D]irectory:of");  // the area under the menu drawn again
      EXPECT_EQ(text(1, 2, 0, 1), "\xDA");
      EXPECT_EQ(text(1, 39, 1, 10), "QUELBY 2.9");
    });
  });
}

// A dialog, its typed path and a message keep their size and are centred
// again after a resize; what was typed stays.
TEST_F(ScreenSizes, DialogPromptAndMessageAreCentredAgain) {
  folder.makeFile("only.txt");
  runAt(25, 80, [&](host::fake::FakeTerminal& t) {
    t.key(Key::Enter);  // the archive dialog
    t.resize(60, 200);
    t.then([] {
      const frame::Layout& l = frame::layout();
      ASSERT_EQ(l.dialogTop, 17);
      ASSERT_EQ(l.dialogLeft, 60);
      EXPECT_EQ(text(1, 17 + 5, 60 + 5, 1), "\xDA");
      EXPECT_EQ(text(1, 17 + 8, 60 + 26, 11), "File List :");
      EXPECT_EQ(text(1, 17 + 20, 60 + 44, 27), "<Esc=Cancel> <Enter=Accept>");
      EXPECT_NE(text(1, 59, 0, 200).find("Select or input an archive"), std::string::npos);
      EXPECT_EQ(text(1, 2, 199, 1), "\xBF");  // the main screen under it
    });
    for (Key k : {Key::Right, Key::Right, Key::Enter}) t.key(k);  // the Input button
    t.type(U"ab");
    t.resize(40, 120);
    t.type(U"c");
    t.then([this] {
      const frame::Layout& l = frame::layout();
      const std::string typed = folder.path() + "/abc";
      EXPECT_EQ(text(1, l.dialogRow(6), l.dialogColumn(7), static_cast<int>(typed.size())), typed);
      EXPECT_EQ(frame::screen.cursorRow, l.dialogRow(6));
    });
    t.key(Key::Enter);  // "abc" has no archive extension: a message
    t.then([] { EXPECT_FALSE(testing_support::messageText(1).empty()); });
    t.resize(25, 80);
    t.then([] {
      EXPECT_EQ(text(1, 18, 6, 1), "\xDA");  // the message box where 80 x 25 has it
      EXPECT_FALSE(testing_support::messageText(1).empty());
      EXPECT_EQ(text(1, 21, 26, 27), " Press any key to continue ");
    });
    t.key(Key::Enter);
    t.then([] {
      EXPECT_EQ(frame::state.currentWindow, kArc);
      EXPECT_EQ(text(1, 24, 1, 10), "QUELBY 2.9");
    });
  });
}

// The viewer keeps working when the terminal is resized under it, and the
// panels come back at the new size.
TEST_F(ScreenSizes, ViewerKeepsWorkingThroughAResize) {
  folder.makeFile("only.txt", 0);
  runAt(25, 80, [&](host::fake::FakeTerminal& t) {
    t.key(Key::Left);
    t.push(host::charEvent(U'v'));
    t.resize(40, 120);
    t.then([] {
      EXPECT_EQ(frame::screen.shownPage, 0);
      EXPECT_NE(text(0, 0, 0, 80).find("only.txt"), std::string::npos);
    });
    t.key(Key::Esc);
    t.then([] {
      EXPECT_EQ(frame::screen.shownPage, 1);
      EXPECT_EQ(text(1, 2, 119, 1), "\xBF");
      EXPECT_EQ(text(1, 39, 1, 10), "QUELBY 2.9");
    });
  });
}

// Names with their own characters: in the panel (a wide character in two
// columns, the fields after it in their places), on the path line, in a
// dialog's list and in the viewer's title.
TEST_F(ScreenSizes, NamesShowTheirOwnCharacters) {
  const std::string russian = "\xd0\x9f\xd1\x80\xd0\xb8\xd0\xb2\xd0\xb5\xd1\x82";  // Привет
  const std::string japanese = "\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e";             // 日本語
  folder.makeFile(russian + ".txt", 5, 946684800);
  folder.makeFile(japanese + ".zip", 6, 946684800);
  folder.makeFile("bad\xff.txt", 7, 946684800);
  folder.makeFolder("über");
  using testing_support::shownText;
  runAt(25, 80, [&](host::fake::FakeTerminal& t) {
    t.key(Key::Left);
    t.then([&] {
      // By name: bad?.txt, Привет.txt, 日本語.zip (bytes order after ASCII).
      EXPECT_EQ(shownText(1, 5, 1, 12), "bad?     txt");
      EXPECT_EQ(shownText(1, 6, 1, 12), russian + "   txt");
      EXPECT_EQ(shownText(1, 7, 1, 12), japanese + "   zip");  // six columns
      EXPECT_EQ(text(1, 7, 13, 9), "        6");
      EXPECT_EQ(text(1, 7, 23, 8), "01-01-00");
    });
    t.key(Key::Down);
    t.then([&] {
      EXPECT_EQ(shownText(1, 23, 1, 80 - 1), "Path => " + folder.path() + "/" + russian + ".txt" +
                                                 std::string(80 - 1 - 8 - folder.path().size() - 1 - 10, ' '));
    });
    t.key(Key::Enter);  // the directory dialog lists über
    t.then([] { EXPECT_EQ(shownText(1, 10, 6, 8), " ↓<über>"); });
    t.key(Key::Esc);
    t.push(host::charEvent(U'v'));
    t.then([&] { EXPECT_NE(shownText(0, 0, 0, 80).find(russian + ".txt"), std::string::npos); });
    t.key(Key::Esc);
  });
}

// Every dialog keeps its size in the frame of 80 x 25 centred on the page,
// its help line on the page's last row; a menu drops under its title.
class DialogSizes : public ScreenSizes, public ::testing::WithParamInterface<SizeCase> {};

TEST_P(DialogSizes, CentredWithTheirOwnSize) {
  const SizeCase c = GetParam();
  const auto at = [](int row, int column, const std::string& expected) {
    const frame::Layout& l = frame::layout();
    EXPECT_EQ(text(1, l.dialogRow(row), l.dialogColumn(column), static_cast<int>(expected.size())), expected)
        << row << " " << column;
  };
  const auto onLastRow = [](const std::string& expected) {
    const frame::Layout& l = frame::layout();
    EXPECT_NE(testing_support::row(1, l.keyHelpRow).find(expected), std::string::npos) << expected;
  };
  folder.makeFile("only.txt");
  runAt(c.rows, c.columns, [&](host::fake::FakeTerminal& t) {
    // Alt and the menu's letter, `downs` items down, Enter.
    const auto runItem = [&t](char32_t menu, int downs) {
      t.push(host::charEvent(menu, host::mod::kAlt));
      for (int i = 0; i < downs; ++i) t.key(Key::Down);
      t.key(Key::Enter);
    };
    t.key(Key::Left);
    t.key(Key::Enter);  // the directory dialog
    t.then([&] {
      EXPECT_EQ(frame::layout().dialogLeft, (c.columns - 80) / 2);
      at(5, 5, "\xDA");
      at(5, 74, "\xBF");
      at(8, 7, "Drives / Dirs :");
      at(9, 27, "[ Change    ]");
      onLastRow("Change to a selected or input directory");
    });
    t.key(Key::Esc);
    t.key(Key::Tab);
    t.key(Key::Enter);  // the archive dialog
    t.then([&] {
      at(8, 26, "File List :");
      at(9, 44, "[ Input ... ]");
      onLastRow("Select or input an archive");
    });
    t.key(Key::Esc);
    t.key(Key::Tab);
    t.key(Key::Esc);  // a menu: under its title, whatever the size
    t.then([] {
      EXPECT_EQ(text(1, 1, 0, 1), "\xDA");
      EXPECT_EQ(text(1, 2, 1, 21), " Check Overwrite ... ");
    });
    t.key(Key::Esc);
    runItem(U'f', 0);  // File, Copy Files: the choice of what
    t.then([&] {
      at(5, 22, "\xDA");
      at(6, 23, " Select files to Copy : ... ");
      at(8, 23, " Highlighted ");
    });
    t.key(Key::Esc);
    runItem(U'f', 3);  // File, Search: a prompt
    t.then([&] {
      at(5, 5, "\xDA");
      at(6, 6, " Enter Filespecs For Search");
      at(10, 6, "   OK   ");
    });
    t.key(Key::Esc);
    runItem(U'e', 0);  // Extract with no archive: a message
    t.then([&] {
      at(18, 6, "\xDA");
      EXPECT_EQ(testing_support::messageText(1), "No archive selected");
    });
    t.key(Key::Enter);
  });
}

INSTANTIATE_TEST_SUITE_P(Sizes, DialogSizes,
                         ::testing::Values(SizeCase{25, 80, 40, 12}, SizeCase{24, 80, 40, 12},
                                           SizeCase{40, 120, 60, 32}, SizeCase{60, 200, 100, 72}));

}  // namespace
