#include "lists/list_browser.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frame/input.h"
#include "frame/shell_state.h"
#include "host/api/bios_keys.h"
#include "lists/archiver_table.h"
#include "lists/sort_orders.h"
#include "lists/window_positions.h"
#include "support/screen_reader.h"
#include "support/temp_folder.h"

namespace lists {
namespace {

using host::Key;
using testing_support::attrAt;
using testing_support::text;
constexpr int kDir = 16, kArc = 17;

class ListBrowserTest : public ::testing::Test {
 protected:
  ListBrowserTest() {
    resetWindowPositions();
    resetArchiverTable();
    frame::state.drawPage = 1;
    frame::state.currentDir = "/data/files";
    frame::state.focusedPanel = kDir;
    frame::state.currentWindow = kDir;
    term().keepTypeAhead = true;
  }
  ~ListBrowserTest() override {
    directoryList.clear(kNoFilesText);
    archiveList.clear(kNoArchiveText);
  }
  host::fake::FakeTerminal& term() { return session.term(); }

  // A Directory panel of n files f000, f001, ...
  void fill(int n) {
    directoryList.clear(kNoFilesText);
    for (int i = 0; i < n; ++i) {
      char name[16];
      std::snprintf(name, sizeof name, "f%03d", i);
      directoryList.addFile(name, static_cast<std::uint64_t>(i), 0);
    }
    directoryList.recount();
    windowCount[kDir] = n;
  }
  void letter(char c) { term().push(host::charEvent(static_cast<char32_t>(c))); }
  void browseDirectory(BrowseMode mode = BrowseMode::Browse) {
    browseList(kDir, directoryList, {5, 21, 1, 38}, {1, 15}, {4, 15}, mode);
  }

  testing_support::UtcZone zone;
  testing_support::FakeSession session;
};

struct MoveCase {
  int count;
  std::vector<Key> keys;
  int top, bar;  // expected positions
};

TEST_F(ListBrowserTest, KeysMoveTheBarAndTheList) {
  const MoveCase cases[] = {
      {40, {Key::PageDown}, 0, 17},                                 // first to the bottom row
      {40, {Key::PageDown, Key::PageDown}, 17, 17},                 // then a full page
      {40, {Key::PageDown, Key::PageDown, Key::PageDown}, 23, 17},  // never past the end
      {40, {Key::End}, 23, 17},
      {40, {Key::End, Key::Down}, 23, 17},  // Down on the last entry does nothing
      {40, {Key::End, Key::Home}, 0, 1},
      {40, {Key::End, Key::PageUp}, 23, 1},
      {40, {Key::End, Key::PageUp, Key::PageUp}, 6, 1},
      {40, {Key::Up}, 0, 1},
      {5, {Key::End}, 0, 5},  // a short list: bar on the last entry
      {5, {Key::PageDown, Key::PageDown}, 0, 5},
      {5, {Key::Down, Key::Down, Key::Up}, 0, 2},
      {18, std::vector<Key>(17, Key::Down), 1, 17},  // one-line scroll
      {18, {Key::End, Key::Up, Key::Up}, 1, 15},
      {0, {Key::End, Key::Down, Key::PageDown}, 0, 1},
  };
  for (const MoveCase& c : cases) {
    fill(c.count);
    windowTop[kDir] = 0;
    windowCursor[kDir] = 1;
    for (Key k : c.keys) term().key(k);
    term().key(Key::Enter);
    browseDirectory();
    EXPECT_EQ(frame::state.lastKey, host::scan::kEnter);
    EXPECT_EQ(windowTop[kDir], c.top) << c.count << " keys " << c.keys.size();
    EXPECT_EQ(windowCursor[kDir], c.bar) << c.count << " keys " << c.keys.size();
    // The screen shows the list from top, the bar on its row, the indicator.
    if (c.count > 0) {
      const int highlighted = c.top + c.bar - 1;
      EXPECT_EQ(text(1, 4 + c.bar, 1, 38), std::string(directoryList.lineAt(highlighted).view()));
      EXPECT_EQ(attrAt(1, 4 + c.bar, 1), 4 * 16 + 15);
      EXPECT_EQ(text(1, 5, 1, 4), directoryList.entries[static_cast<std::size_t>(c.top)].name());
      char indicator[16];
      std::snprintf(indicator, sizeof indicator, "[%04d]", (highlighted + 1) % 10000);
      EXPECT_EQ(text(1, 4, 6, 6), indicator);
      EXPECT_EQ(text(1, 23, 0, 30),
                " Path => /data/files/" +
                    std::string(directoryList.entries[static_cast<std::size_t>(highlighted)].name()) + "     ");
    }
  }
}

TEST_F(ListBrowserTest, TaggingCountsAndMovesDown) {
  fill(20);
  letter('t');  // tags f000, bar to 2
  letter('T');  // tags f001, bar to 3
  term().key(Key::Up);
  letter('t');  // f001 already tagged: no count, still moves down
  letter('u');  // f002 untagged: nothing, moves down
  term().key(Key::Up);
  term().key(Key::Up);
  term().key(Key::Up);
  letter('u');  // untags f000
  term().key(Key::Enter);
  browseDirectory();
  EXPECT_FALSE(directoryList.entries[0].tagged());
  EXPECT_TRUE(directoryList.entries[1].tagged());
  EXPECT_FALSE(directoryList.entries[2].tagged());
  EXPECT_EQ(directoryList.tagCount, 1);
  EXPECT_EQ(windowCursor[kDir], 2);
  EXPECT_EQ(static_cast<std::uint8_t>(text(1, 6, 38, 1)[0]), 0xFB);  // the tag column on screen
  EXPECT_EQ(text(1, 22, 37, 2), " 1");                               // the count's last digit at column 38
  EXPECT_EQ(attrAt(1, 22, 38), 7 * 16 + 0);
}

// T and U redraw the counter line's tag field: "Tagged" moves left where
// the count needs its columns, and back again, a blank before the count.
TEST_F(ListBrowserTest, TagCountMovesTaggedAsItGrowsAndShrinks) {
  struct Case {
    int before;
    char key;
    std::string field;  // columns 23-38
  };
  const Case cases[] = {
      {9998, 't', "     Tagged 9999"},   {9999, 't', "    Tagged 10000"},  {99999, 't', "   Tagged 100000"},
      {999999, 't', "  Tagged 1000000"}, {10000, 'u', "     Tagged 9999"}, {1000000, 'u', "   Tagged 999999"},
  };
  for (const Case& c : cases) {
    fill(3);
    directoryList.entries[0].setTagged(c.key == 'u');
    directoryList.tagCount = c.before;
    windowTop[kDir] = 0;
    windowCursor[kDir] = 1;
    frame::putText(1, counterLineText(3, directoryList.lengthTotal, c.before), 22, 1, frame::role::kPanelFrame);
    letter(c.key);
    term().key(Key::Enter);
    browseDirectory();
    const int after = c.key == 't' ? c.before + 1 : c.before - 1;
    EXPECT_EQ(directoryList.tagCount, after);
    EXPECT_EQ(text(1, 22, 23, 16), c.field) << c.before << " " << c.key;
    EXPECT_EQ(text(1, 22, 1, 38), counterLineText(3, directoryList.lengthTotal, after)) << c.before << " " << c.key;
  }
}

TEST_F(ListBrowserTest, ScrollBarThumbRows) {
  fill(100);
  struct ThumbCase {
    std::vector<Key> keys;
    int row;  // thumb row: 6 + k
  };
  // k = 0 on the first entry, H - 3 = 14 on the last, else
  // ((top + bar) * 15 - 7) / 100.
  const ThumbCase cases[] = {
      {{}, 6},
      {{Key::End}, 20},
      {{Key::Down}, 6},                                                    // (2 * 15 - 7) / 100 = 0
      {{Key::PageDown, Key::PageDown}, 11},                                // entry 34: (34 * 15 - 7) / 100 = 5
      {{Key::End, Key::Up}, 20},                                           // entry 99: (99 * 15 - 7) / 100 = 14
      {{Key::PageDown, Key::PageDown, Key::PageDown, Key::PageDown}, 16},  // entry 68: 1013 / 100 = 10
  };
  for (const ThumbCase& c : cases) {
    windowTop[kDir] = 0;
    windowCursor[kDir] = 1;
    for (Key k : c.keys) term().key(k);
    term().key(Key::Enter);
    browseDirectory();
    for (int r = 6; r <= 20; ++r)
      EXPECT_EQ(static_cast<std::uint8_t>(text(1, r, 39, 1)[0]), r == c.row ? 0x09 : 0xB0)
          << c.keys.size() << " row " << r;
    EXPECT_EQ(text(1, 5, 39, 1), "\x18");
    EXPECT_EQ(text(1, 21, 39, 1), "\x19");
    EXPECT_EQ(attrAt(1, 12, 39), 2 * 16 + 15);
    EXPECT_EQ(attrAt(1, c.row, 39), 2 * 16 + 15);
  }
  EXPECT_EQ(thumbOffset(0, 1, 100, 17), 0);
  EXPECT_EQ(thumbOffset(83, 17, 100, 17), 14);
  EXPECT_EQ(thumbOffset(0, 1, 1, 17), 0);                   // a single entry is the first
  EXPECT_EQ(thumbOffset(0, 2, 2, 17), 14);                  // and the last of two is the last
  EXPECT_EQ(thumbOffset(0, 3, 12, 12), (3 * 10 - 5) / 12);  // a dialog list of 12 rows
}

TEST_F(ListBrowserTest, EmptyPanelShowsPlaceholderAndIgnoresTags) {
  directoryList.clear(kNoFilesText);
  windowCount[kDir] = 0;
  letter('t');
  term().key(Key::Enter);
  browseDirectory();
  EXPECT_EQ(text(1, 5, 1, 38), std::string(kNoFilesText.substr(0, 38)));
  EXPECT_EQ(attrAt(1, 5, 1), 4 * 16 + 15);
  EXPECT_EQ(directoryList.tagCount, 0);
  EXPECT_EQ(testing_support::row(1, 23), " Path => " + std::string(71, ' '));
  EXPECT_NE(text(1, 4, 6, 1), "[");  // no position indicator
}

TEST_F(ListBrowserTest, LeftRightSwitchPanelsAndKeepPositions) {
  fill(30);
  windowTop[kDir] = 4;
  windowCursor[kDir] = 9;
  term().key(Key::Down);
  term().key(Key::Right);
  browseDirectory();
  EXPECT_EQ(frame::state.lastKey, host::scan::kRight);
  EXPECT_EQ(frame::state.focusedPanel, kArc);
  EXPECT_EQ(frame::state.currentWindow, kArc);
  EXPECT_EQ(windowTop[kDir], 4);
  EXPECT_EQ(windowCursor[kDir], 10);
  // The Directory panel is now drawn only: no events are read, no bar shows.
  browseDirectory(BrowseMode::DrawOnly);
  EXPECT_EQ(frame::state.currentWindow, kArc);
  EXPECT_EQ(attrAt(1, 14, 1), 1 * 16 + 15);
  EXPECT_EQ(windowCursor[kDir], 10);
  frame::state.currentWindow = kArc;
  archiveList.clear(kNoArchiveText);
  windowCount[kArc] = 0;
  term().key(Key::Left);
  browseList(kArc, archiveList, {5, 21, 41, 38}, {1, 15}, {4, 15});
  EXPECT_EQ(frame::state.focusedPanel, kDir);
  EXPECT_EQ(frame::state.currentWindow, kDir);
}

TEST_F(ListBrowserTest, ReturnKeysAndSwitches) {
  struct ReturnCase {
    host::Event event;
    int lastKey;
    int window;  // currentWindow afterwards
  };
  const ReturnCase cases[] = {
      {host::keyEvent(Key::Esc), host::kAltEvent, 0},  // Esc alone in a panel opens the menu bar
      {host::keyEvent(Key::F10), host::scan::kF10, kDir}, {host::keyEvent(Key::F9), host::scan::kF9, kDir},
      {host::charEvent(U'v'), host::scan::kV, kDir},      {host::charEvent(U'd'), host::scan::kD, kDir},
      {host::charEvent(U'r'), host::scan::kR, kDir},
  };
  fill(3);
  for (const ReturnCase& c : cases) {
    frame::state.currentWindow = kDir;
    term().push(c.event);
    browseDirectory();
    EXPECT_EQ(frame::state.lastKey, c.lastKey);
    EXPECT_EQ(frame::state.currentWindow, c.window);
  }
  EXPECT_EQ(frame::state.optDirectory, 1);
  EXPECT_EQ(frame::state.optRecursion, 1);
  frame::state.currentWindow = kDir;
  letter('d');
  browseDirectory();
  EXPECT_EQ(frame::state.optDirectory, 0);
}

TEST_F(ListBrowserTest, SwitchesToggleInEveryWindowButUnavailableOnesStayHidden) {
  struct SwitchCase {
    int window;
    char letter;
    int before;
    int after;
  };
  const SwitchCase cases[] = {
      {kDir, 'p', 0, 1}, {kDir, 'p', 1, 0}, {kDir, 'p', -1, -1}, {kDir, 'a', -1, -1},
      {3, 'a', 0, 1},    {10, 'p', 1, 0},   {12, 'a', -1, -1},   {7, 'p', -1, -1},
  };
  fill(3);
  const RecordSource names = textRecords([](int) { return std::string_view("record               "); });
  for (const SwitchCase& c : cases) {
    int& option = c.letter == 'p' ? frame::state.optPassword : frame::state.optAuthenticity;
    option = c.before;
    windowCount[static_cast<std::size_t>(c.window)] = c.window == kDir ? 3 : 1;
    letter(c.letter);
    if (c.window == kDir) {
      browseDirectory();
    } else {
      browseList(c.window, names, {9, 9, 27, 13}, {3, 0}, {0, 3});
    }
    EXPECT_EQ(frame::state.lastKey, c.letter == 'p' ? host::scan::kP : host::scan::kA) << c.window;
    EXPECT_EQ(option, c.after) << c.window << " " << c.letter << " from " << c.before;
  }
  frame::state.optPassword = frame::state.optAuthenticity = 0;
}

TEST_F(ListBrowserTest, MenusWrapAndMoveSideways) {
  const RecordSource labels = textRecords([](int i) { return itemLabel(frame::itemAt(frame::Menu::kSort, i)); });
  frame::state.currentWindow = 7;
  windowCount[7] = 4;
  windowCursor[7] = 1;
  term().key(Key::Up);  // wraps to the last item
  term().key(Key::Enter);
  browseList(7, labels, {2, 5, 48, 21}, {3, 0}, {0, 7});
  EXPECT_EQ(windowCursor[7], 4);
  EXPECT_EQ(testing_support::row(1, 24).substr(18, 44), "Set filter to date and sort activated window");
  term().key(Key::Down);  // wraps to the first
  term().key(Key::Enter);
  browseList(7, labels, {2, 5, 48, 21}, {3, 0}, {0, 7});
  EXPECT_EQ(windowCursor[7], 1);
  EXPECT_EQ(text(1, 2, 48, 21), std::string(itemLabel(frame::Item::kSortByName)));
  EXPECT_EQ(attrAt(1, 2, 48), 0 * 16 + 7);
  EXPECT_EQ(attrAt(1, 3, 48), 3 * 16 + 0);
  term().key(Key::Right);
  browseList(7, labels, {2, 5, 48, 21}, {3, 0}, {0, 7});
  EXPECT_EQ(frame::state.currentWindow, 8);
  frame::state.currentWindow = 0;
  windowCount[0] = 4;
  term().key(Key::Left);
  browseList(0, labels, {2, 5, 1, 21}, {3, 0}, {0, 7});
  EXPECT_EQ(frame::state.currentWindow, 8);
  frame::state.currentWindow = 8;
  term().push([] {
    host::Event e;
    e.type = host::EventType::AltAlone;
    return e;
  }());
  browseList(8, labels, {2, 5, 54, 21}, {3, 0}, {0, 7});
  EXPECT_EQ(frame::state.currentWindow, kDir);  // Alt in a menu closes it
}

// A notch of the wheel is the arrow key three times in a panel and a dialog
// list: the same positions and the same picture, whatever the modifiers and
// wherever the pointer is. A held-button repeat never follows it.
TEST_F(ListBrowserTest, WheelMovesListsAsThreeArrowKeys) {
  struct WheelCase {
    int window, count;
    std::vector<Key> notches;
  };
  const std::vector<Key> down6(6, Key::Down), down20(20, Key::Down);
  const WheelCase cases[] = {
      {kDir, 40, {Key::Down}},
      {kDir, 40, down6},   // past the bottom row: the list scrolls line by line
      {kDir, 40, down20},  // never past the last entry
      {kDir, 40, {Key::Down, Key::Down, Key::Up}},
      {kDir, 40, {Key::Up}},
      {kDir, 5, {Key::Down}},
      {kDir, 2, {Key::Down, Key::Down}},
      {kDir, 0, {Key::Down}},
      {10, 30, down6},                                                 // the dialogs' directory list
      {9, 30, {Key::Down, Key::Down, Key::Down, Key::Down, Key::Up}},  // and their archive list
  };
  const RecordSource names = [](int i) {
    return host::cp437Cells("entry " + std::to_string(i) + std::string(14, ' '));
  };
  const std::uint8_t modifiers[] = {0, host::mod::kShift, host::mod::kAlt, host::mod::kCtrl,
                                    host::mod::kShift | host::mod::kAlt | host::mod::kCtrl};
  struct Result {
    int lastKey, window, top, bar;
    host::Page page;
  };
  auto run = [&](const WheelCase& c, bool wheel) {
    fill(c.window == kDir ? c.count : 0);
    const auto w = static_cast<std::size_t>(c.window);
    windowCount[w] = c.count;
    windowTop[w] = 0;
    windowCursor[w] = 1;
    frame::state.focusedPanel = c.window == 9 ? kArc : kDir;
    frame::screen.pages[1] = host::Page{};
    std::size_t i = 0;
    for (Key k : c.notches) {
      if (wheel) {
        term().wheel(k, 3 + static_cast<int>(i) * 4, 60, modifiers[i % std::size(modifiers)]);
        term().pause(1000);  // a notch never repeats, however long nothing follows
      } else {
        for (int n = 0; n < 3; ++n) term().key(k);
      }
      ++i;
    }
    term().key(Key::Enter);
    if (c.window == kDir) {
      browseDirectory();
    } else {
      browseList(c.window, names, {9, 20, c.window == 10 ? 6 : 26, c.window == 10 ? 17 : 14}, {0, 7}, {7, 0});
    }
    return Result{frame::state.lastKey, frame::state.currentWindow, windowTop[w], windowCursor[w],
                  frame::screen.pages[1]};
  };
  for (const WheelCase& c : cases) {
    const Result keys = run(c, false);
    const Result notches = run(c, true);
    const std::string what = std::to_string(c.window) + ": " + std::to_string(c.count) + " entries, " +
                             std::to_string(c.notches.size()) + " notches";
    EXPECT_EQ(notches.lastKey, host::scan::kEnter) << what;
    EXPECT_EQ(notches.window, c.window) << what;  // Alt with the wheel opens no menu
    EXPECT_EQ(notches.top, keys.top) << what;
    EXPECT_EQ(notches.bar, keys.bar) << what;
    EXPECT_TRUE(notches.page == keys.page) << what;
  }
  // The spot check behind the comparison: six notches down a panel of 40
  // are eighteen lines, sixteen for the bar to the bottom row and two scrolled.
  const Result six = run(cases[1], true);
  EXPECT_EQ(six.top, 2);
  EXPECT_EQ(six.bar, 17);
}

// In an open menu a notch moves one item, wrapping as Up and Down do; the
// description follows. The dialogs' buttons ignore the wheel.
TEST_F(ListBrowserTest, WheelMovesMenusByOneItemAndButtonsNotAtAll) {
  const RecordSource labels = textRecords([](int i) { return itemLabel(frame::itemAt(frame::Menu::kSort, i)); });
  frame::state.currentWindow = 7;
  windowCount[7] = 4;
  windowCursor[7] = 1;
  term().wheel(Key::Down, 3, 50);
  term().key(Key::Enter);
  browseList(7, labels, {2, 5, 48, 21}, {3, 0}, {0, 7});
  EXPECT_EQ(windowCursor[7], 2);
  EXPECT_EQ(attrAt(1, 3, 48), 0 * 16 + 7);
  EXPECT_EQ(testing_support::row(1, 24).substr(15, 49), "Set filter to extension and sort activated window");
  term().wheel(Key::Up, 3, 50, host::mod::kShift);
  term().wheel(Key::Up, 3, 50, host::mod::kAlt);  // wraps to the last item; Alt does not close the menu
  term().key(Key::Enter);
  browseList(7, labels, {2, 5, 48, 21}, {3, 0}, {0, 7});
  EXPECT_EQ(frame::state.currentWindow, 7);
  EXPECT_EQ(windowCursor[7], 4);
  EXPECT_EQ(testing_support::row(1, 24).substr(18, 44), "Set filter to date and sort activated window");

  const RecordSource button = textRecords([](int) { return std::string_view("[ Change    ]"); });
  frame::state.focusedPanel = kDir;
  windowCount[12] = 1;
  term().wheel(Key::Down);
  term().wheel(Key::Up);
  term().key(Key::Enter);
  browseList(12, button, {9, 9, 27, 13}, {3, 0}, {0, 3});
  EXPECT_EQ(frame::state.lastKey, host::scan::kEnter);  // not the Down or Up a button returns with
}

TEST_F(ListBrowserTest, PanelClicks) {
  fill(30);
  struct ClickCase {
    int row, column;
    int lastKey;  // the key the click gave when it made the browser return, else 0
    int top, bar, window;
  };
  const ClickCase cases[] = {
      {9, 5, 0, 0, 5, kDir},                     // select row 5
      {5, 5, 0, 0, 2, kDir},                     // on the bar: tags, bar moves down
      {5, 39, 0, 0, 1, kDir},                    // up arrow of the scroll bar
      {21, 39, 0, 0, 2, kDir},                   // down arrow
      {20, 39, 0, 0, 17, kDir},                  // below the thumb: PgDn
      {6, 39, 0, 0, 1, kDir},                    // row 6: PgUp, nothing to move
      {10, 50, host::scan::kRight, 0, 1, kArc},  // the other panel
      {0, 12, host::kAltEvent, 0, 1, 1},         // the Add title
      {24, 25, host::kAltEvent, 0, 1, 0},        // <Alt=Menu>
      {2, 15, host::scan::kEnter, 0, 1, kDir},   // the panel title
      {24, 72, host::scan::kF10, 0, 1, kDir},    // <F10=Quit>
      {24, 45, 0, 0, 2, kDir},                   // <T=Tag>: tags and moves down
      {1, 19, host::scan::kR, 0, 1, kDir},       // the option line's letters
      {1, 20, 0, 0, 1, kDir},                    // beside a letter: nothing
      // Frame lines, the header rows and the path line do nothing.
      {2, 5, 0, 0, 1, kDir},
      {3, 10, 0, 0, 1, kDir},
      {4, 10, 0, 0, 1, kDir},
      {22, 10, 0, 0, 1, kDir},
      {23, 10, 0, 0, 1, kDir},
      {12, 0, 0, 0, 1, kDir},
  };
  for (const ClickCase& c : cases) {
    frame::state.currentWindow = kDir;
    frame::state.focusedPanel = kDir;
    windowTop[kDir] = 0;
    windowCursor[kDir] = 1;
    term().click(c.row, c.column);
    if (c.lastKey == 0) term().key(Key::Enter);
    browseDirectory();
    EXPECT_EQ(frame::state.lastKey, c.lastKey == 0 ? host::scan::kEnter : c.lastKey) << c.row << "," << c.column;
    EXPECT_EQ(windowTop[kDir], c.top) << c.row << "," << c.column;
    EXPECT_EQ(windowCursor[kDir], c.bar) << c.row << "," << c.column;
    EXPECT_EQ(frame::state.currentWindow, c.window) << c.row << "," << c.column;
  }
  EXPECT_TRUE(directoryList.entries[0].tagged());
  EXPECT_EQ(directoryList.tagCount, 1);  // <T=Tag> on a tagged entry adds no tag
  EXPECT_EQ(frame::state.optRecursion, 1);
  frame::state.optRecursion = 0;
}

TEST_F(ListBrowserTest, HeldClicksRepeatAndBarClicksToggleTags) {
  fill(40);
  term().keepTypeAhead = false;
  // Held on the down arrow: one Down at once, then repeats while it stays down.
  term().press(21, 39);
  term().pause(400);
  term().release(21, 39);
  term().pause(10);
  term().then([] { EXPECT_GE(windowCursor[kDir], 5); });
  // A click on another entry selects it; a click on the bar's entry tags it
  // and moves down; back up, a click untags it.
  term().click(5, 3);
  term().pause(10);
  term().key(Key::Home);
  term().pause(10);
  term().click(5, 3);
  term().pause(10);
  term().then([] {
    EXPECT_TRUE(directoryList.entries[0].tagged());
    EXPECT_EQ(windowCursor[kDir], 2);
  });
  term().key(Key::Up);
  term().pause(10);
  term().click(5, 3);
  term().pause(10);
  term().key(Key::Enter);
  windowCursor[kDir] = 1;
  browseDirectory();
  EXPECT_FALSE(directoryList.entries[0].tagged());
  EXPECT_EQ(directoryList.tagCount, 0);
}

// A browse repeats only the clicks it took itself: a button still held from
// before it began waits for its release, whatever lastKey was left holding.
TEST_F(ListBrowserTest, ABrowseDoesNotRepeatAClickFromBeforeIt) {
  fill(40);
  term().keepTypeAhead = false;
  frame::state.lastKey = host::scan::kDown;
  frame::state.mouseButtons = 1;
  frame::state.mouseRow = 21;  // over the down arrow
  frame::state.mouseColumn = 39;
  frame::input.leftHeld = true;
  term().pause(600);
  term().release(21, 39);
  term().pause(10);
  term().key(Key::Enter);
  windowCursor[kDir] = 1;
  browseDirectory();
  EXPECT_EQ(frame::state.lastKey, host::scan::kEnter);
  EXPECT_EQ(windowCursor[kDir], 1);
  EXPECT_EQ(session.host.fakeClock().now, 610);
}

TEST_F(ListBrowserTest, PathLineShortensAndNeverWraps) {
  struct PathCase {
    std::string dir, name, shown;  // shown: the path line from column 1
  };
  const std::string deep = "/home/user/" + std::string(30, 'd') + "/projects/2026/reports";
  const PathCase cases[] = {
      {"/", "root.txt", "Path => /root.txt"},
      {"/data", "a b.txt", "Path => /data/a b.txt"},
      {deep, "x.txt", "Path => /ho../" + std::string(30, 'd') + "/projects/2026/reports/x.txt"},
      {"/" + std::string(70, 'n'), "y", "Path => .." + std::string(56, 'n') + "/y"},
      {"/data", std::string(100, 'z'), "Path => /data/" + std::string(65, 'z')},
  };
  for (const PathCase& c : cases) {
    frame::state.currentDir = c.dir;
    directoryList.clear(kNoFilesText);
    directoryList.addFile(c.name, 0, 0);
    windowCount[kDir] = 1;
    const std::string below = testing_support::row(1, 24);
    drawPathLine(frame::layout(), kDir);
    std::string expected = " " + c.shown;
    expected.resize(80, ' ');
    EXPECT_EQ(testing_support::row(1, 23), expected) << c.dir;
    EXPECT_EQ(testing_support::row(1, 24), below);  // a long path never wraps onto row 24
  }
}

TEST_F(ListBrowserTest, ArchivePathLineFollowsItsLineThroughSorts) {
  frame::state.focusedPanel = frame::state.currentWindow = kArc;
  archiveList.clear(kNoArchiveText);
  const std::pair<const char*, std::uint64_t> members[] = {
      {"docs/zeta.txt", 1},
      {"src/alpha.c", 300},
      {"a/very/"
       "long/path/that/goes/on/and/on/for/a/while/to/pass/seventy/columns/mid.h",
       20}};
  for (const auto& [path, length] : members) {
    archiveList.addMember(path, path, false, length, 0);
  }
  windowCount[kArc] = 3;
  frame::state.sortOrder = kByLength;
  sortPanel(kArc);
  term().key(Key::Down);
  term().key(Key::Enter);
  browseList(kArc, archiveList, {5, 21, 41, 38}, {1, 15}, {4, 15});
  EXPECT_EQ(text(1, 6, 41, 5), "mid  ");
  EXPECT_EQ(text(1, 23, 1, 80 - 1).substr(0, 8 + 5), "Path => a/v..");
  EXPECT_NE(testing_support::row(1, 23).find("/mid.h"), std::string::npos);
  frame::state.sortOrder = kByName;
  sortPanel(kArc);
  windowCursor[kArc] = 3;
  term().key(Key::Enter);
  browseList(kArc, archiveList, {5, 21, 41, 38}, {1, 15}, {4, 15});
  EXPECT_EQ(text(1, 23, 1, 21), "Path => docs/zeta.txt");
}

TEST_F(ListBrowserTest, PositionIndicatorDigits) {
  struct IndicatorCase {
    int count, top, bar, panel;
    std::string shown;  // columns 5-11 (Directory) or 45-51 (Archive)
  };
  const IndicatorCase cases[] = {{20, 0, 12, kDir, " [0012]"},
                                 {20000, 12340, 5, kDir, " 12345]"},  // five digits overwrite the "["
                                 {200000, 123440, 6, kArc, "123446]"},
                                 {9999, 9982, 17, kArc, " [9999]"}};
  for (const IndicatorCase& c : cases) {
    frame::state.currentWindow = c.panel;
    frame::state.currentDir = "/";
    windowCount[static_cast<std::size_t>(c.panel)] = c.count;
    windowTop[static_cast<std::size_t>(c.panel)] = c.top;
    windowCursor[static_cast<std::size_t>(c.panel)] = c.bar;
    frame::putText(1, "\xB3Name           Length", 4, c.panel == kDir ? 0 : 40, 7, 0);
    drawPositionIndicator(frame::layout(), c.panel);
    const int from = c.panel == kDir ? 5 : 45;
    EXPECT_EQ(text(1, 4, from, 7), c.shown) << c.count;
    EXPECT_EQ(attrAt(1, 4, from + 5), 7 * 16 + 0);
  }
}

// The field is drawn whole: after a long number a short one leaves no digit
// behind, and the column heads come back.
TEST_F(ListBrowserTest, PositionIndicatorLeavesNoStaleDigits) {
  struct Step {
    int count, top, bar;
    std::string shown;  // columns 1-11 (Directory) or 41-51 (Archive)
  };
  const std::vector<Step> steps = {
      {200000, 199983, 17, "Name200000]"},  // End
      {200000, 0, 1, "Name [0001]"},        // Home
      {1234567, 1234550, 17, "Nam1234567]"}, {1234567, 99989, 10, "Name 99999]"}, {1234567, 0, 3, "Name [0003]"},
  };
  for (const int panel : {kDir, kArc}) {
    const auto w = static_cast<std::size_t>(panel);
    frame::putText(1, kColumnHeads, 4, panel == kDir ? 1 : 41, 7, 0);
    for (const Step& c : steps) {
      SCOPED_TRACE(testing::Message() << panel << ": " << c.top + c.bar << " of " << c.count);
      windowCount[w] = c.count;
      windowTop[w] = c.top;
      windowCursor[w] = c.bar;
      drawPositionIndicator(frame::layout(), panel);
      EXPECT_EQ(text(1, 4, panel == kDir ? 1 : 41, 11), c.shown);
      EXPECT_EQ(text(1, 4, panel == kDir ? 12 : 52, 27), std::string(kColumnHeads.substr(11)));
    }
  }
}

TEST_F(ListBrowserTest, DialogClicks) {
  const RecordSource names = textRecords([](int) { return std::string_view("entry                 "); });
  constexpr SelectionDialog kDirs = SelectionDialog::Directory, kArcs = SelectionDialog::Archive;
  struct DialogCase {
    SelectionDialog dialog;
    int window, row, column;
    int lastKey, chosenField;
  };
  const DialogCase cases[] = {
      {kDirs, 10, 12, 2, host::scan::kEsc, kNoField},     // left of the dialog
      {kDirs, 10, 20, 30, host::scan::kEsc, kNoField},    // <Esc=Cancel>
      {kDirs, 10, 20, 45, host::scan::kEnter, kNoField},  // <Enter=Accept>
      {kArcs, 9, 20, 60, host::scan::kEnter, kNoField},
      {kArcs, 10, 20, 45, host::scan::kEsc, kNoField},    // the same column in the other dialog
      {kDirs, 10, 11, 30, 0, 2},                          // the second button
      {kDirs, 13, 11, 30, host::scan::kEnter, kNoField},  // the current button again
      {kDirs, 12, 12, 10, 0, 0},                          // the directory list
      {kDirs, 14, 9, 30, 0, 1},                           // another button
      {kArcs, 9, 9, 50, 0, 2},                            // the input button
      {kArcs, 10, 9, 50, 0, 2},
      {kArcs, 10, 12, 30, 0, 1},  // the archive list, from the directory list
      {kArcs, 11, 9, 50, host::scan::kEnter, kNoField},
      {kArcs, 11, 12, 10, 0, 0},
      {kArcs, 11, 12, 30, 0, 1},
      {kDirs, 10, 3, 30, host::scan::kEsc, kNoField},  // above the dialog's rows
  };
  for (const DialogCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.window << " " << c.row << "," << c.column);
    // Whatever panel has the focus and whatever field the dialog keeps, the
    // click is read by the dialog the browse names.
    frame::state.focusedPanel = c.dialog == kDirs ? kArc : kDir;
    frame::state.dialogField = 3;
    windowCount[static_cast<std::size_t>(c.window)] = 5;
    windowCount[9] = windowCount[10] = 5;
    windowTop[static_cast<std::size_t>(c.window)] = 0;
    windowCursor[static_cast<std::size_t>(c.window)] = 1;
    term().click(c.row, c.column);
    const bool lists = c.window == 9 || c.window == 10;
    int chosen = kNoField;
    if (lists) {
      chosen = browseList(c.window, names, {9, 20, c.window == 10 ? 6 : 26, c.window == 10 ? 17 : 14}, {0, 7}, {7, 0},
                          BrowseMode::Browse, c.dialog);
    } else {
      const int row = c.window == 11 ? 9 : 9 + 2 * (c.window - 12);
      chosen = browseList(c.window, names, {row, row, c.window == 11 ? 44 : 28, 11}, {3, 0}, {0, 7}, BrowseMode::Browse,
                          c.dialog);
    }
    EXPECT_EQ(frame::state.lastKey, c.lastKey);
    EXPECT_EQ(chosen, c.chosenField);
    EXPECT_EQ(frame::state.dialogField, 3);
    EXPECT_EQ(frame::state.currentWindow, c.window);
  }
  // A click on the other list moves its bar only onto a row that shows an
  // entry of that list, scrolled or not.
  for (const auto& [row, expected] : {std::pair{10, 2}, std::pair{12, 1}}) {
    windowCount[10] = 5;
    windowTop[10] = 2;
    windowCursor[10] = 1;
    term().click(row, 10);
    EXPECT_EQ(browseList(9, names, {9, 20, 26, 14}, {0, 7}, {7, 0}, BrowseMode::Browse, kArcs), 0);
    EXPECT_EQ(frame::state.lastKey, 0);
    EXPECT_EQ(windowCursor[10], expected) << row;
  }
}

}  // namespace
}  // namespace lists
