#include "shell/main_screen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "frame/shell_state.h"
#include "host/api/bios_keys.h"
#include "lists/archiver_table.h"
#include "lists/list_browser.h"
#include "lists/panel_line.h"
#include "lists/window_positions.h"
#include "support/screen_reader.h"

namespace shell {
namespace {

using testing_support::attrAt;
using testing_support::row;
using testing_support::text;
// The same numbers index windowCount, select a list in panelList and stand in focusedPanel.
constexpr int kDir = 16, kArc = 17;

// One edge of a panel box: 1 + 38 + 1 = 40 columns, half of the 80, so two of them fill a row.
std::string boxRow(char left, char fill, char right) { return left + std::string(38, fill) + right; }

class MainScreenTest : public ::testing::Test {
 protected:
  MainScreenTest() {
    ::setenv("TZ", "UTC", 1);
    ::tzset();
    lists::resetWindowPositions();
    frame::state.drawPage = 1;
    frame::state.currentDir = "/home/user/work";
    // Five files of twelve million bytes together, two of them tagged.
    const std::uint64_t lengths[] = {4000000, 3000000, 2000000, 2000000, 1000000};
    // The list is global, so entries left by an earlier test must go before the five files are
    // added.
    lists::directoryList.clear(lists::kNoFilesText);
    for (int i = 0; i < 5; ++i) {
      lists::directoryList.addFile("file" + std::to_string(i) + ".txt", lengths[i], 946684800 + 60 * i)
          .setTagged(i == 1 || i == 3);
    }
    // Runs after the loop because the tags are set there: the totals behind the counter line are
    // then 12000000 bytes and 2 tagged files.
    lists::directoryList.recount();
    // windowCount is kept apart from the lists, so filling a list by hand means setting its count
    // here too.
    lists::windowCount[kDir] = 5;
    lists::archiveList.clear(lists::kNoArchiveText);
    lists::windowCount[kArc] = 0;
    session.term().keepTypeAhead = true;
  }
  ~MainScreenTest() override { lists::directoryList.clear(lists::kNoFilesText); }

  // The main loop's drawing: the screen, the unfocused panel, the focused one.
  void drawAll(int focused) {
    frame::state.focusedPanel = focused;
    drawMainScreen(frame::layout());
    browsePanel(focused == kDir ? kArc : kDir, 7, lists::BrowseMode::DrawOnly);
    session.term().key(host::Key::Enter);
    browsePanel(focused, 15, lists::BrowseMode::Browse);
  }
  void browsePanel(int panel, int foreground, lists::BrowseMode mode) {
    lists::browseList(panel, lists::panelList(panel), {5, 21, panel == kDir ? 1 : 41, 38}, {1, foreground}, {4, 15},
                      mode);
  }
  testing_support::FakeSession session;
};

TEST_F(MainScreenTest, FixedTexts) {
  const std::string bar = menuBarText(frame::layout());
  ASSERT_EQ(bar.size(), 80u);
  EXPECT_EQ(bar[62], '\x07');
  const std::pair<int, std::string> titles[] = {{2, "Extract"}, {11, "Add"},    {16, "Move"},
                                                {22, "Delete"}, {30, "Remark"}, {38, "List"},
                                                {44, "SFX"},    {49, "Sort"},   {55, "File"}};
  for (const auto& [column, word] : titles) EXPECT_EQ(bar.substr(static_cast<std::size_t>(column), word.size()), word);
  ASSERT_EQ(kKeyHelpText.size(), 80u);
  EXPECT_EQ(kKeyHelpText.substr(1, 10), "QUELBY 2.9");
  EXPECT_EQ(kKeyHelpText.substr(22, 10), "<Alt=Menu>");
  ASSERT_EQ(lists::kColumnHeads.size(), 38u);
  EXPECT_EQ(lists::kColumnHeads[37], '\xFB');
}

// The page the main loop's drawing must leave: characters and attributes of
// every cell but the option line (row 1, its own tests) and the clock.
struct ExpectedPage {
  // A cell that no put reaches is expected blank with attribute 0. expectedPage leaves only row 1
  // like that, and expectPage skips that row.
  std::vector<std::string> rows = std::vector<std::string>(25, std::string(80, ' '));
  std::vector<std::vector<int>> attrs = std::vector<std::vector<int>>(25, std::vector<int>(80, 0));
  // A later put overwrites an earlier one, which expectedPage relies on for titles, header and
  // indicator. There is no range check: the text must end by column 79.
  void put(int r, int c, const std::string& t, int a) {
    for (std::size_t i = 0; i < t.size(); ++i) {
      rows[static_cast<std::size_t>(r)][static_cast<std::size_t>(c) + i] = t[i];
      attrs[static_cast<std::size_t>(r)][static_cast<std::size_t>(c) + i] = a;
    }
  }
};

ExpectedPage expectedPage(int focused, const std::string& dir, const std::string& archive,
                          const std::string& pathLine) {
  ExpectedPage e;
  const bool left = focused == kDir;
  const int fgLeft = left ? 0 : 8, fgRight = left ? 8 : 0;
  e.put(0, 0, menuBarText(frame::layout()), 0x30);
  for (int side = 0; side < 2; ++side) {
    const int c0 = side * 40, fg = side == 0 ? fgLeft : fgRight, frame = 0x70 + fg;
    const bool isFocused = (side == 0) == left;
    e.put(2, c0, boxRow('\xDA', '\xC4', '\xBF'), frame);
    for (int r = 3; r <= 21; ++r) {
      e.put(r, c0, "\xB3", frame);
      e.put(r, c0 + 39, "\xB3", frame);
    }
    e.put(22, c0, boxRow('\xC0', '\xC4', '\xD9'), frame);
    e.put(3, c0 + 1, std::string(38, ' '), 0x78);
    const std::string& header = side == 0 ? dir : archive;
    e.put(3, c0 + 1 + (38 - static_cast<int>(header.size())) / 2, header, frame);
    e.put(4, c0 + 1, std::string(lists::kColumnHeads), frame);
    const lists::FileList& list = lists::panelList(side == 0 ? kDir : kArc);
    const int normal = isFocused ? 0x1F : 0x17;
    for (int r = 5; r <= 21; ++r) {
      const int i = r - 5;
      if (i < std::max(list.count(), 1)) {
        e.put(r, c0 + 1, std::string(list.lineAt(i).view()), i == 0 && isFocused ? 0x4F : normal);
      } else {
        e.put(r, c0 + 1, std::string(38, ' '), 0x17);
      }
    }
    if (isFocused) {
      for (int r = 5; r <= 21; ++r)
        e.put(r, c0 + 39, r == 5 ? "\x18" : r == 21 ? "\x19" : r == 6 ? "\x09" : "\xB0", 0x2F);
      if (list.count() > 0) e.put(4, c0 + 6, "[0001]", 0x70);
    }
    if (list.count() > 0)
      e.put(22, c0 + 1, lists::counterLineText(list.count(), list.lengthTotal, list.tagCount), frame);
  }
  e.put(2, 14, " Directory ", left ? 0x07 : 0x78);
  e.put(2, 55, " Archive ", left ? 0x78 : 0x07);
  std::string path = pathLine;
  path.resize(80, ' ');
  e.put(23, 0, path, 0x17);
  e.put(24, 0, std::string(kKeyHelpText), 0x30);
  return e;
}

void expectPage(const ExpectedPage& e) {
  for (int r = 0; r < 25; ++r) {
    if (r == 1) continue;
    std::string got = row(1, r);
    // Columns 64 to 78 change with the time and are taken from the expected row. Column 79 is
    // still compared as a character, though the attribute loop stops at column 64.
    if (r == 0) got.replace(64, 15, e.rows[0].substr(64, 15));  // the clock
    EXPECT_EQ(got, e.rows[static_cast<std::size_t>(r)]) << "row " << r << "\n" << testing_support::dump(1);
    for (int c = 0; c < 80; ++c) {
      if (r == 0 && c >= 64) continue;
      EXPECT_EQ(attrAt(1, r, c), e.attrs[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)]) << r << "," << c;
    }
  }
}

TEST_F(MainScreenTest, DirectoryFocusedCellForCell) {
  drawAll(kDir);
  EXPECT_EQ(row(1, 1).substr(0, 16), " [D]irectory:off");
  expectPage(expectedPage(kDir, "/home/user/work", "", " Path => /home/user/work/file0.txt"));
  // Spelled out here because expectedPage takes this line from counterLineText and could not
  // notice a wrong text.
  EXPECT_EQ(text(1, 22, 1, 38), "5 Files      12000000      Tagged    2");
}

TEST_F(MainScreenTest, ArchiveFocusedCellForCell) {
  frame::state.archiveName = "/home/user/archives/backup.zip";
  drawAll(kArc);
  // The unfocused Directory panel shows no bar, scroll bar or position
  // indicator; the empty Archive panel its status under the bar, no counter
  // line and no indicator.
  expectPage(expectedPage(kArc, "/home/user/work", "/home/user/archives/backup.zip", " Path => "));
}

TEST_F(MainScreenTest, LongHeadersAreShortened) {
  struct HeaderCase {
    std::string path, shown;
  };
  const HeaderCase cases[] = {
      // 45 characters: the tail from the first "/" at or after 45 - 33 = 12.
      {"/home/user/a-rather-long-folder/below/the-end", "/ho../below/the-end"},
      // 42 characters: from position 9 on.
      {"/srv/projects/quarterly-reports/2026/final", "/sr../quarterly-reports/2026/final"},
      // Exactly 38 characters: shown whole.
      {"/home/user/" + std::string(27, 'p'), "/home/user/" + std::string(27, 'p')},
      // No "/" in the tail: "..", and the end that fits.
      {"/srv/" + std::string(40, 'x'), ".." + std::string(36, 'x')},
      // UTF-8 shows through code page 437, one column a character.
      {"/home/jos\xC3\xA9", "/home/jos\x82"},
  };
  for (const HeaderCase& c : cases) {
    for (const int panel : {kDir, kArc}) {
      frame::state.currentDir = panel == kDir ? c.path : "/";
      frame::state.archiveName = panel == kArc ? c.path : "";
      frame::state.focusedPanel = kDir;
      drawMainScreen(frame::layout());
      const int first = (panel == kDir ? 1 : 41) + (38 - static_cast<int>(c.shown.size())) / 2;
      std::string expected(38, ' ');
      expected.replace(static_cast<std::size_t>(first - (panel == kDir ? 1 : 41)), c.shown.size(), c.shown);
      EXPECT_EQ(text(1, 3, panel == kDir ? 1 : 41, 38), expected) << c.path;
    }
  }
  frame::state.archiveName.clear();
}

}  // namespace
}  // namespace shell
