// The layout record: the main screen's map at 80 x 25, and for a range of
// sizes panels that exactly fill the width, every field inside its panel,
// the fixed lines at the bottom and the dialogs' frame centred on the page.
#include "frame/layout.h"

#include <gtest/gtest.h>

#include "frame/shell_state.h"

namespace frame {
namespace {

constexpr int kDir = window::kDirectoryPanel, kArc = window::kArchivePanel;

TEST(Layout, EightyByTwentyFiveIsTheDesignsMap) {
  const Layout l = layoutFor({25, 80});
  EXPECT_EQ(l, Layout{});
  EXPECT_EQ(l.panelBox(kDir), (Rect{2, 22, 0, 40}));
  EXPECT_EQ(l.panelBox(kArc), (Rect{2, 22, 40, 40}));
  EXPECT_EQ(l.panelLines(kDir), (Rect{5, 21, 1, 38}));
  EXPECT_EQ(l.panelLines(kArc), (Rect{5, 21, 41, 38}));
  EXPECT_EQ(l.panelRows(), 17);
  EXPECT_EQ(l.directory.nameWidth(), 12);
  EXPECT_EQ(l.directory.scrollColumn(), 39);
  EXPECT_EQ(l.archive.scrollColumn(), 79);
  EXPECT_EQ(l.directory.titleColumn(11), 14);  // " Directory "
  EXPECT_EQ(l.archive.titleColumn(9), 55);     // " Archive "
  EXPECT_EQ(l.counterRow, 22);
  EXPECT_EQ(l.pathRow, 23);
  EXPECT_EQ(l.keyHelpRow, 24);
  EXPECT_EQ(l.bulletColumn, 62);
  EXPECT_EQ(l.dateColumn, 64);
  EXPECT_EQ(l.timeColumn, 74);
  EXPECT_EQ(l.inDialog({18, 21, 6, 68}), (Rect{18, 21, 6, 68}));
  EXPECT_EQ(l.viewer, (ViewerPlace{80, 22, 23, 24, 42}));
  // The menus drop under their titles.
  const int titles[] = {1, 10, 15, 21, 29, 37, 43, 48, 54};
  for (std::size_t m = 0; m < kMenus.size(); ++m) EXPECT_EQ(l.titleColumn(kMenus[m]), titles[m]);
  EXPECT_EQ(l.menuBox(Menu::kList, 3), (Rect{1, 5, 36, 23}));
  EXPECT_EQ(l.menuItems(Menu::kList, 3), (Rect{2, 4, 37, 21}));
  EXPECT_EQ(l.menuAtColumn(1), Menu::kExtract);
  EXPECT_EQ(l.menuAtColumn(36), Menu::kRemark);
  EXPECT_EQ(l.menuAtColumn(37), Menu::kList);
  EXPECT_EQ(l.menuAtColumn(59), Menu::kFile);
  // An 80 x 24 terminal has a page of 80 x 25.
  EXPECT_EQ(layoutFor(host::pageSizeFor({24, 80})), l);
}

struct SizeCase {
  int rows, columns;
};

class LayoutSizes : public ::testing::TestWithParam<SizeCase> {};

TEST_P(LayoutSizes, EveryFieldInItsPlace) {
  const SizeCase c = GetParam();
  const Layout l = layoutFor({c.rows, c.columns});
  SCOPED_TRACE(std::to_string(c.columns) + " x " + std::to_string(c.rows));
  // The panels fill the width exactly, the odd column to the right.
  EXPECT_EQ(l.directory.left, 0);
  EXPECT_EQ(l.directory.left + l.directory.width, l.archive.left);
  EXPECT_EQ(l.archive.left + l.archive.width, c.columns);
  EXPECT_EQ(l.archive.width - l.directory.width, c.columns % 2);
  for (const int panel : {kDir, kArc}) {
    const PanelPlace& p = l.panel(panel);
    const Rect box = l.panelBox(panel), lines = l.panelLines(panel);
    // The list lines and the scroll bar lie inside the box, between its frame lines.
    EXPECT_EQ(lines.left, box.left + 1);
    EXPECT_EQ(lines.right() + 1, p.scrollColumn());
    EXPECT_EQ(p.scrollColumn(), box.right());
    EXPECT_EQ(lines.top, box.top + 3);
    EXPECT_EQ(lines.bottom + 1, box.bottom);
    // The Name field takes the extra columns; the fields right of it keep theirs.
    EXPECT_EQ(p.nameWidth(), 12 + (p.width - 40));
    EXPECT_EQ(p.nameWidth() + kPanelFieldColumns, p.lineWidth());
    // The titles and a header of the line's width stay between the frame lines.
    EXPECT_GT(p.titleColumn(11), box.left);
    EXPECT_LT(p.titleColumn(11) + 10, box.right());
    EXPECT_EQ(p.centredColumn(p.lineWidth()), lines.left);
  }
  // The panels take the extra rows; the last three rows are the counter, path and key-help lines.
  EXPECT_EQ(l.panelRows(), c.rows - 8);
  EXPECT_EQ(l.counterRow, c.rows - 3);
  EXPECT_EQ(l.pathRow, c.rows - 2);
  EXPECT_EQ(l.keyHelpRow, c.rows - 1);
  // The clock ends the menu bar, right of the menu titles (the last, File, ends at column 59).
  EXPECT_EQ(l.timeColumn + 5, c.columns - 1);
  EXPECT_EQ(l.dateColumn + 8 + 2, l.timeColumn);
  EXPECT_GT(l.bulletColumn, 59);
  // The menus under their titles, the same at every size.
  EXPECT_EQ(l.titleColumns, Layout{}.titleColumns);
  // The dialogs' frame of 80 x 25 is centred on the page.
  const Rect frame = l.inDialog({0, 24, 0, 80});
  EXPECT_GE(frame.top, 0);
  EXPECT_GE(frame.left, 0);
  EXPECT_LE(frame.bottom, c.rows - 1);
  EXPECT_LE(frame.right(), c.columns - 1);
  EXPECT_LE(std::abs(frame.top - (c.rows - 1 - frame.bottom)), 1);
  EXPECT_LE(std::abs(frame.left - (c.columns - 1 - frame.right())), 1);
  EXPECT_EQ(l.rectFrom(Origin::Page, frame), frame);
  EXPECT_EQ(l.rectFrom(Origin::Dialog, {18, 21, 6, 68}), l.inDialog({18, 21, 6, 68}));
  // The viewer takes the whole page: its rows of the file between row 0
  // and the key hints, the command letters last; the title between column
  // 19 and the blank before the bullet.
  const ViewerPlace& v = l.viewer;
  EXPECT_EQ(v.columns, c.columns);
  EXPECT_EQ(v.textRows, c.rows - 3);
  EXPECT_EQ(v.hintRow, c.rows - 2);
  EXPECT_EQ(v.commandRow, c.rows - 1);
  EXPECT_EQ(ViewerPlace::kTitleColumn + v.titleWidth + 1, l.bulletColumn);
  // The frame of 80 x 25 at the bottom: its rows 23 and 24 are the viewer's last two.
  EXPECT_EQ(l.rowFrom(Origin::Bottom, 23), v.hintRow);
  EXPECT_EQ(l.rectFrom(Origin::Bottom, {23, 24, 12, 8}), (Rect{v.hintRow, v.commandRow, 12, 8}));
  EXPECT_EQ(l.columnFrom(Origin::Bottom, 12), 12);
}

INSTANTIATE_TEST_SUITE_P(Sizes, LayoutSizes,
                         ::testing::Values(SizeCase{25, 80}, SizeCase{25, 81}, SizeCase{26, 80}, SizeCase{40, 120},
                                           SizeCase{43, 132}, SizeCase{60, 200}, SizeCase{50, 101}, SizeCase{200, 400},
                                           SizeCase{host::kMaxRows, host::kMaxColumns}));

// The page a terminal gets: its own size within the smallest and largest page.
TEST(Layout, PageSizeForATerminal) {
  EXPECT_EQ(host::pageSizeFor({24, 80}), (host::Size{25, 80}));
  EXPECT_EQ(host::pageSizeFor({10, 40}), (host::Size{25, 80}));
  EXPECT_EQ(host::pageSizeFor({43, 132}), (host::Size{43, 132}));
  EXPECT_EQ(host::pageSizeFor({5000, 9000}), (host::Size{host::kMaxRows, host::kMaxColumns}));
}

}  // namespace
}  // namespace frame
