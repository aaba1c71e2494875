#include "shell/main_screen.h"

#include <gtest/gtest.h>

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
constexpr int kDir = 16, kArc = 17;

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
    lists::directoryList.clear(lists::kNoFilesText);
    for (int i = 0; i < 5; ++i) {
      lists::PanelEntry e;
      e.name = "file" + std::to_string(i) + ".txt";
      e.length = lengths[i];
      e.mtime = 946684800 + 60 * i;
      e.line = lists::formatPanelLine(e.name, e.length, e.mtime);
      e.line.setTagged(i == 1 || i == 3);
      lists::directoryList.entries.push_back(e);
    }
    lists::directoryList.recount();
    lists::windowCount[kDir] = 5;
    lists::archiveList.clear(lists::kNoArchiveText);
    lists::windowCount[kArc] = 0;
    session.term().keepTypeAhead = true;
  }
  ~MainScreenTest() override { lists::directoryList.clear(lists::kNoFilesText); }

  // The main loop's drawing: the screen, the unfocused panel, the focused one.
  void drawAll(int focused) {
    frame::state.focusedPanel = focused;
    frame::state.currentWindow = focused;
    drawMainScreen();
    const int other = focused == kDir ? kArc : kDir;
    frame::state.currentWindow = other;
    browsePanel(other, 7);
    frame::state.currentWindow = focused;
    session.term().key(host::Key::Enter);
    browsePanel(focused, 15);
  }
  void browsePanel(int panel, int foreground) {
    lists::browseList(lists::panelList(panel), 5, 21, panel == kDir ? 1 : 41, 38, 1, foreground, 4, 15);
  }
  testing_support::FakeSession session;
};

TEST_F(MainScreenTest, FixedTexts) {
  const std::string bar = menuBarText();
  ASSERT_EQ(bar.size(), 80u);
  EXPECT_EQ(bar[62], '\x07');
  const std::pair<int, std::string> titles[] = {{2, "Extract"}, {11, "Add"},  {16, "Move"}, {22, "Delete"}, {30, "Remark"},
                                                {38, "List"},   {44, "SFX"}, {49, "Sort"}, {55, "File"}};
  for (const auto& [column, word] : titles) EXPECT_EQ(bar.substr(static_cast<std::size_t>(column), word.size()), word);
  ASSERT_EQ(kKeyHelpText.size(), 80u);
  EXPECT_EQ(kKeyHelpText.substr(1, 10), "QUELBY 2.9");
  EXPECT_EQ(kKeyHelpText.substr(22, 10), "<Alt=Menu>");
  ASSERT_EQ(kColumnHeads.size(), 38u);
  EXPECT_EQ(kColumnHeads[37], '\xFB');
}

TEST_F(MainScreenTest, CounterLine) {
  const std::string line = counterLineText(5, 12000000, 2);
  EXPECT_EQ(line, "5 Files      12000000      Tagged    2");
  EXPECT_EQ(counterLineText(100000, 5000000000ull, 54321), "100000 Files 4882812K      Tagged54321");
}

TEST_F(MainScreenTest, DirectoryFocusedCellForCell) {
  drawAll(kDir);
  std::vector<std::string> expected(25);
  expected[0] = menuBarText();
  expected[1] = row(1, 1);  // the option line: its own tests
  EXPECT_EQ(expected[1].substr(0, 16), " [D]irectory:off");
  expected[2] = boxRow('\xDA', '\xC4', '\xBF') + boxRow('\xDA', '\xC4', '\xBF');
  expected[2].replace(14, 11, " Directory ");
  expected[2].replace(55, 9, " Archive ");
  std::string header(38, ' ');
  header.replace(1 + (38 - 15) / 2 - 1, 15, "/home/user/work");
  expected[3] = "\xB3" + header + "\xB3\xB3" + std::string(38, ' ') + "\xB3";
  std::string heads = std::string(kColumnHeads);
  std::string headsWithIndicator = heads;
  headsWithIndicator.replace(5, 6, "[0001]");
  expected[4] = "\xB3" + headsWithIndicator + "\xB3\xB3" + heads + "\xB3";
  for (int r = 5; r <= 21; ++r) {
    const int i = r - 5;
    std::string left = i < 5 ? std::string(lists::directoryList.entries[static_cast<std::size_t>(i)].line.view())
                             : std::string(38, ' ');
    std::string right = i == 0 ? std::string(lists::kNoArchiveText.substr(0, 38)) : std::string(38, ' ');
    char scroll = r == 5 ? '\x18' : r == 21 ? '\x19' : r == 6 ? '\x09' : '\xB0';
    expected[static_cast<std::size_t>(r)] = "\xB3" + left + scroll + "\xB3" + right + "\xB3";
  }
  expected[22] = "\xC0" + counterLineText(5, 12000000, 2) + "\xD9" + boxRow('\xC0', '\xC4', '\xD9');
  expected[23] = " Path => /home/user/work/file0.txt" + std::string(46, ' ');
  expected[24] = std::string(kKeyHelpText);
  for (int r = 0; r < 25; ++r) {
    std::string got = row(1, r);
    if (r == 0) got.replace(64, 15, expected[0].substr(64, 15));  // the clock
    EXPECT_EQ(got, expected[static_cast<std::size_t>(r)]) << "row " << r << "\n" << testing_support::dump(1);
  }
  // Colours: focused frame, header, heads and counters black on grey; the other dark grey.
  struct AttrCase {
    int row, column, attribute;
  };
  const AttrCase attrs[] = {
      {0, 0, 0x30},  {1, 0, 0x17},  {2, 0, 0x70},  {2, 14, 0x07}, {2, 40, 0x78}, {2, 55, 0x78}, {3, 20, 0x70},
      {3, 60, 0x78}, {4, 1, 0x70},  {4, 6, 0x70},  {4, 41, 0x78}, {5, 1, 0x4F},  {6, 1, 0x1F},  {5, 41, 0x17},
      {5, 39, 0x2F}, {12, 39, 0x2F}, {12, 79, 0x78}, {22, 1, 0x70}, {22, 41, 0x78}, {23, 5, 0x17}, {24, 5, 0x30},
      {10, 1, 0x17}};
  for (const AttrCase& a : attrs) EXPECT_EQ(attrAt(1, a.row, a.column), a.attribute) << a.row << "," << a.column;
}

TEST_F(MainScreenTest, ArchiveFocusedSwapsTheColours) {
  frame::state.archiveName = "/home/user/archives/backup.zip";
  drawAll(kArc);
  EXPECT_EQ(attrAt(1, 2, 0), 0x78);
  EXPECT_EQ(attrAt(1, 2, 14), 0x78);
  EXPECT_EQ(attrAt(1, 2, 55), 0x07);
  EXPECT_EQ(attrAt(1, 2, 40), 0x70);
  EXPECT_EQ(attrAt(1, 4, 1), 0x78);
  EXPECT_EQ(attrAt(1, 4, 41), 0x70);
  EXPECT_EQ(attrAt(1, 22, 1), 0x78);
  // The unfocused Directory panel: no bar, no scroll bar, no position indicator.
  EXPECT_EQ(attrAt(1, 5, 1), 0x17);
  EXPECT_EQ(text(1, 5, 39, 1), "\xB3");
  EXPECT_EQ(text(1, 4, 1, 38), std::string(kColumnHeads));
  // The empty Archive panel: its status under the bar, no counter line, no indicator.
  EXPECT_EQ(text(1, 5, 41, 38), std::string(lists::kNoArchiveText.substr(0, 38)));
  EXPECT_EQ(attrAt(1, 5, 41), 0x4F);
  EXPECT_EQ(text(1, 22, 41, 38), std::string(38, '\xC4'));
  EXPECT_EQ(text(1, 4, 46, 6), std::string(kColumnHeads.substr(5, 6)));
  const std::string name = "/home/user/archives/backup.zip";
  EXPECT_EQ(text(1, 3, 41 + (38 - static_cast<int>(name.size())) / 2, static_cast<int>(name.size())), name);
  EXPECT_EQ(row(1, 23), " Path => " + std::string(71, ' '));
}

TEST_F(MainScreenTest, LongHeadersAreShortened) {
  struct HeaderCase {
    std::string path, shown;
  };
  const HeaderCase cases[] = {
      {"/home/user/a-rather-long-folder/below/the-end", "/ho../a-rather-long-folder/below/the-end"},
      {"/srv/" + std::string(40, 'x'), ".." + std::string(36, 'x')},
      {"/srv/projects/quarterly-reports/2026/final", "/sr../projects/quarterly-reports/2026/final"},
  };
  for (const HeaderCase& c : cases) {
    const std::string shown = lists::shortenPath(c.path, 38, 33);
    EXPECT_LE(shown.size(), 38u) << c.path;
    frame::state.currentDir = c.path;
    frame::state.currentWindow = kDir;
    drawMainScreen();
    const int first = 1 + (38 - static_cast<int>(shown.size())) / 2;
    EXPECT_EQ(text(1, 3, first, static_cast<int>(shown.size())), shown);
  }
}

}  // namespace
}  // namespace shell
