#include "shell/menu_bar.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

#include "frame/input.h"
#include "frame/screen.h"
#include "frame/shell_state.h"
#include "host/api/bios_keys.h"
#include "lists/archiver_table.h"
#include "lists/list_browser.h"
#include "lists/panel_line.h"
#include "lists/sort_orders.h"
#include "lists/window_positions.h"
#include "shell/main_screen.h"
#include "support/screen_reader.h"

namespace shell {
namespace {

using host::Key;
using testing_support::attrAt;
using testing_support::row;
using testing_support::text;
// Both the focused panel and the value currentWindow must return to when a menu closes without
// leading to another.
constexpr int kDir = 16;

class MenuBarTest : public ::testing::Test {
 protected:
  MenuBarTest() {
    ::setenv("TZ", "UTC", 1);
    ::tzset();
    lists::resetWindowPositions();
    lists::resetArchiverTable();
    frame::state.sortOrder = lists::kByName;
    frame::state.drawPage = 1;
    frame::state.currentDir = "/work";
    lists::directoryList.clear(lists::kNoFilesText);
    const std::pair<const char*, std::uint64_t> files[] = {{"c.txt", 30}, {"a.txt", 300}, {"b.txt", 3}};
    for (const auto& [name, length] : files) {
      lists::directoryList.addFile(name, length, 0);
    }
    lists::sortPanel(kDir);
    lists::directoryList.recount();
    lists::windowCount[kDir] = 3;
    lists::archiveList.clear(lists::kNoArchiveText);
    frame::state.focusedPanel = kDir;
    drawMainScreen(frame::layout());
    lists::browseList(17, lists::archiveList, {5, 21, 41, 38}, {1, 7}, {4, 15}, lists::BrowseMode::DrawOnly);
    term().key(Key::Enter);
    lists::browseList(kDir, lists::directoryList, {5, 21, 1, 38}, {1, 15}, {4, 15});
    frame::updateClock();
    term().keepTypeAhead = true;
  }
  ~MenuBarTest() override {
    lists::resetArchiverTable();
    frame::state.sortOrder = lists::kByName;
    lists::directoryList.clear(lists::kNoFilesText);
  }
  host::fake::FakeTerminal& term() { return session.term(); }
  void openMenu(int m) { frame::state.currentWindow = m; }
  // The menu currentWindow names, as the main loop runs it.
  static void runOpenMenu() { runMenuBar(frame::window::menuIn(frame::state.currentWindow)); }
  testing_support::FakeSession session;
};

TEST_F(MenuBarTest, OpenAndCloseRestoresTheScreenExactly) {
  for (int m = 0; m < 9; ++m) {
    const host::Page before = frame::screen.pages[1];
    openMenu(m);
    term().key(Key::Down);
    term().key(Key::Esc);
    runOpenMenu();
    EXPECT_EQ(frame::state.currentWindow, kDir);
    for (int i = 0; i < host::kRows * host::kColumns; ++i)
      ASSERT_EQ(frame::screen.pages[1][static_cast<std::size_t>(i)], before[static_cast<std::size_t>(i)])
          << "menu " << m << " cell " << i / 80 << "," << i % 80 << "\n"
          << testing_support::dump(1);
  }
}

TEST_F(MenuBarTest, OpenMenuShowsTitleItemsBoxAndDescription) {
  openMenu(8);
  term().then([] {
    EXPECT_EQ(text(1, 0, 54, 6), " File ");
    EXPECT_EQ(attrAt(1, 0, 54), 0x03);  // highlighted title
    EXPECT_EQ(attrAt(1, 0, 2), 0x30);
    EXPECT_EQ(text(1, 1, 53, 23), "\xDA" + std::string(21, '\xC4') + "\xBF");
    EXPECT_EQ(text(1, 2, 53, 23), "\xB3 Copy Files ...      \xB3");
    EXPECT_EQ(attrAt(1, 2, 54), 0x07);  // the bar
    EXPECT_EQ(attrAt(1, 3, 54), 0x30);
    EXPECT_EQ(text(1, 5, 54, 21), " Search ...          ");
    EXPECT_EQ(text(1, 6, 53, 23), "\xC0" + std::string(21, '\xC4') + "\xD9");
    EXPECT_EQ(attrAt(1, 7, 60), 0x08);  // shadow below
    EXPECT_EQ(attrAt(1, 3, 76), 0x08);  // shadow right
    const std::string description = "Copy directory files";
    EXPECT_EQ(row(1, 24), std::string(30, ' ') + description + std::string(30, ' '));
    EXPECT_EQ(attrAt(1, 24, 0), 0x30);
  });
  term().key(Key::Up);  // wraps to Search
  term().then([] {
    EXPECT_EQ(attrAt(1, 5, 54), 0x07);
    EXPECT_EQ(text(1, 24, 23, 33), "Search for files on current drive");
  });
  term().key(Key::Esc);
  runOpenMenu();
  EXPECT_EQ(row(1, 24), std::string(kKeyHelpText));
}

TEST_F(MenuBarTest, ItemCountsFollowTheArchiveType) {
  using frame::ArchiveType;
  struct CountCase {
    ArchiveType type;
    int menu, count;
  };
  // List: the type's own items, then Test.
  const CountCase cases[] = {{ArchiveType::kZoo, 0, 2}, {ArchiveType::kZoo, 5, 3}, {ArchiveType::kLzh, 0, 3},
                             {ArchiveType::kLzh, 4, 1}, {ArchiveType::kLzh, 5, 2}, {ArchiveType::kZip, 0, 4},
                             {ArchiveType::kArj, 5, 3}, {ArchiveType::kPak, 7, 4}, {ArchiveType::kZip, 5, 4}};
  for (const CountCase& c : cases) {
    frame::state.archiveType = c.type;
    openMenu(c.menu);
    const int col = frame::layout().titleColumn(frame::window::menuIn(c.menu));
    term().then([&] {
      EXPECT_EQ(lists::windowCount[static_cast<std::size_t>(c.menu)], c.count);
      EXPECT_EQ(static_cast<unsigned char>(text(1, c.count + 2, col - 1, 1)[0]), 0xC0)
          << frame::rowOf(c.type) << " " << c.menu;
    });
    term().key(Key::Esc);
    runOpenMenu();
  }
  frame::state.archiveType = frame::ArchiveType::kZoo;  // Extract offers its two items
  openMenu(0);
  term().then([] {
    EXPECT_EQ(text(1, 2, 1, 21), " Check Overwrite ... ");
    EXPECT_EQ(text(1, 3, 1, 21), " Overwrite ...       ");
  });
  term().key(Key::Esc);
  runOpenMenu();
  // LZH's List: its one listing, and Test right under it, with its description.
  frame::state.archiveType = frame::ArchiveType::kLzh;
  openMenu(5);
  const int col = frame::layout().titleColumn(frame::Menu::kList);
  term().then([col] {
    EXPECT_EQ(text(1, 2, col, 21), " Archive             ");
    EXPECT_EQ(text(1, 3, col, 21), " Test ...            ");
  });
  term().key(Key::Down);
  term().then([] { EXPECT_EQ(text(1, 24, 18, 43), "Test the integrity of the archive's members"); });
  term().key(Key::Esc);
  runOpenMenu();
}

TEST_F(MenuBarTest, SidewaysAltAndF10) {
  openMenu(8);
  term().key(Key::Right);
  runOpenMenu();
  EXPECT_EQ(frame::state.currentWindow, 0);
  term().key(Key::Left);
  runOpenMenu();
  EXPECT_EQ(frame::state.currentWindow, 8);
  term().key(Key::F10);
  runOpenMenu();
  EXPECT_EQ(frame::state.lastKey, host::scan::kF10);
  openMenu(3);
  host::Event alt;
  alt.type = host::EventType::AltAlone;
  term().push(alt);
  runOpenMenu();
  EXPECT_EQ(frame::state.currentWindow, kDir);
  // Clicks: another title switches menus, the open one's title closes it.
  openMenu(2);
  term().click(0, 40);
  runOpenMenu();
  EXPECT_EQ(frame::state.currentWindow, 5);
  term().click(0, 39);
  runOpenMenu();
  EXPECT_EQ(frame::state.currentWindow, kDir);
}

TEST_F(MenuBarTest, ClicksInAnOpenMenu) {
  // The File menu: items on rows 2..5, columns 54..74.
  openMenu(8);
  term().click(4, 60);  // the third item: highlighted, its description shown
  term().then([] {
    EXPECT_EQ(attrAt(1, 4, 54), 0x07);
    EXPECT_EQ(attrAt(1, 2, 54), 0x30);
    EXPECT_EQ(row(1, 24), std::string(29, ' ') + "Delete directory files" + std::string(29, ' '));
  });
  term().pause(10);
  term().click(4, 60);  // again: chosen, and Delete asks what to delete
  term().then([] { EXPECT_EQ(testing_support::text(1, 6, 23, 26), " Select files to Delete : "); });
  term().key(Key::Esc);
  runOpenMenu();
  EXPECT_EQ(lists::windowCursor[8], 3);
  EXPECT_EQ(frame::state.currentWindow, kDir);
  struct CloseCase {
    int row, column;
  };
  // Outside the items, the bar's row 0 outside the titles, the shadow: Esc.
  for (const CloseCase c :
       {CloseCase{10, 60}, CloseCase{0, 0}, CloseCase{0, 65}, CloseCase{2, 53}, CloseCase{3, 76}, CloseCase{1, 60}}) {
    openMenu(8);
    term().click(c.row, c.column);
    runOpenMenu();
    EXPECT_EQ(frame::state.lastKey, host::scan::kEsc) << c.row << "," << c.column;
    EXPECT_EQ(frame::state.currentWindow, kDir) << c.row << "," << c.column;
  }
  // An item row below a short menu's last item closes it: Delete has one item.
  openMenu(3);
  term().click(3, 25);
  runOpenMenu();
  EXPECT_EQ(frame::state.lastKey, host::scan::kEsc);
  // The title of each menu, clicked from another, opens it.
  for (int m = 0; m < 9; ++m) {
    openMenu(m == 0 ? 8 : 0);
    term().click(0, frame::layout().titleColumn(frame::window::menuIn(m)) + 1);
    runOpenMenu();
    EXPECT_EQ(frame::state.currentWindow, m);
  }
}

TEST_F(MenuBarTest, ArchiveMenusNeedAnArchive) {
  for (int m : {0, 5}) {
    openMenu(m);
    term().key(Key::Enter);
    term().then([] { EXPECT_EQ(text(1, 19, 7 + (66 - 19) / 2, 19), "No archive selected"); });
    term().key(Key::Esc);  // dismisses the message
    runOpenMenu();
    EXPECT_EQ(frame::state.currentWindow, kDir);
  }
}

TEST_F(MenuBarTest, SortItemsMoveTheMarkAndSortTheFocusedPanel) {
  openMenu(7);
  term().key(Key::Down);
  term().key(Key::Down);
  term().click(4, 50);  // a click on the highlighted item chooses it
  runOpenMenu();
  EXPECT_EQ(frame::state.sortOrder, lists::kByLength);
  EXPECT_EQ(lists::directoryList.entries[0].name(), "b.txt");
  EXPECT_EQ(lists::directoryList.entries[2].name(), "a.txt");
  EXPECT_EQ(lists::itemLabel(frame::Item::kSortByLength)[19], '\xFB');
  EXPECT_EQ(lists::itemLabel(frame::Item::kSortByName)[19], ' ');
  openMenu(7);
  term().then([] { EXPECT_EQ(text(1, 4, 48 + 19, 1), "\xFB"); });
  term().key(Key::Esc);
  runOpenMenu();
}

}  // namespace
}  // namespace shell
