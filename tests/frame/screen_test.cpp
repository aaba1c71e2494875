/*
 * Checks text output, the saving and restoring of a box, and window scrolls directly on the pages,
 * which hold 80 cells to a row. Saving and restoring work as a pair on the page in state.drawPage,
 * through a buffer the caller owns, and are given the same box. The scrolls take their page as an
 * argument and also make it the one shown.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frame/screen.h"
#include "frame/shell_state.h"
#include "support/screen_reader.h"

namespace {

using testing_support::attrAt;
using testing_support::FakeSession;
using testing_support::text;

TEST(Screen, PutTextWrapsPastColumn79) {
  FakeSession s;
  // Columns 75 to 79 take the first five characters and the other five go on in row 4, columns 0
  // to 4.
  frame::putText(1, "0123456789", 3, 75, 10, 1, 14);
  EXPECT_EQ(text(1, 3, 75, 5), "01234");
  EXPECT_EQ(text(1, 4, 0, 5), "56789");
  // The background is in the high four bits and the foreground in the low four: 1 * 16 + 14 =
  // 0x1E.
  EXPECT_EQ(attrAt(1, 4, 4), 0x1E);
  EXPECT_EQ(text(1, 4, 5, 1), " ");
  frame::putText(1, "abc", 24, 78, 3, 1, 14);  // past the last row nothing is written
  EXPECT_EQ(text(1, 24, 78, 2), "ab");
}

TEST(Screen, SaveAndRestoreBoxAreaClearsBit7) {
  FakeSession s;
  frame::state.drawPage = 1;
  for (int r = 0; r < 6; ++r)
    for (int c = 0; c < 11; ++c)
      frame::screen.pages[1][static_cast<std::size_t>(r * 80 + c)] =
          host::Cell{static_cast<std::uint8_t>('A' + r + c), static_cast<std::uint8_t>((r * 11 + c) * 7 % 256)};
  const host::Page before = frame::screen.pages[1];
  // One row below the box is saved too, so rows 0 to 4 need 6 rows of 11 cells, 66 in all. A
  // buffer sized for the box alone would be overrun.
  std::vector<host::Cell> saved(static_cast<std::size_t>((4 - 0 + 2) * (10 + 1)));
  frame::saveBoxArea(saved.data(), {0, 4, 0, 10});
  // The page is blanked so that the old cells can only come back through the restore.
  frame::fillArea(1, 0, 0, 24, 79, 0, 0);
  frame::restoreBoxArea(saved.data(), {0, 4, 0, 10});
  for (int r = 0; r < 6; ++r) {
    for (int c = 0; c < 11; ++c) {
      const auto at = static_cast<std::size_t>(r * 80 + c);
      EXPECT_EQ(frame::screen.pages[1][at].character, before[at].character);
      // Cell 19 of the pattern, for example, had 19 * 7 = 133 = 0x85 and must come back as 0x05.
      EXPECT_EQ(frame::screen.pages[1][at].attribute, before[at].attribute & 0x7F);
    }
  }
  // Column 11 is the first one right of the box and must stay blank, as the extra area is a row
  // and not a column.
  EXPECT_EQ(frame::screen.pages[1][11], (host::Cell{' ', 0}));
}

TEST(Screen, ScrollsMoveTheWindowOnlyAndShowThePage) {
  struct Case {
    bool up;
    int lines;
    // Scrolling up by 2 turns the window's BCDEFG into DEFG and two blanks, while A and H lie
    // outside it: "ADEFG..H". The window has 6 rows, so 6 lines or more leave it blank.
    const char* rows;  // rows 4..11 afterwards at column 10: a letter per row, '.' for a blank
  };
  // Rows 4..11 start as "ABCDEFGH"; the window is rows 5..10, columns 10..20.
  const Case cases[] = {
      {true, 1, "ACDEFG.H"},  {true, 2, "ADEFG..H"}, {false, 1, "A.BCDEFH"},
      {false, 2, "A..BCDEH"}, {true, 0, "A......H"},  // 0 lines clears the window, as the video BIOS does
      {false, 6, "A......H"}, {true, 9, "A......H"},
  };
  for (const Case& c : cases) {
    FakeSession s;
    // Page 0 is shown first, so the check after the scroll can tell that the scroll itself
    // switched to page 1.
    frame::showPage(0);
    for (int r = 4; r <= 11; ++r) frame::putText(1, std::string(80, static_cast<char>('A' + r - 4)), r, 0, 1, 7);
    if (c.up)
      frame::scrollWindowUp(1, 5, 10, 10, 20, c.lines, 0x2F);
    else
      frame::scrollWindowDown(1, 5, 10, 10, 20, c.lines, 0x2F);
    EXPECT_EQ(frame::screen.shownPage, 1);
    std::string rows;
    for (int r = 4; r <= 11; ++r) {
      const std::string inside = text(1, r, 10, 11);
      rows.push_back(inside == std::string(11, ' ') ? '.' : inside[0]);
      // The letter above is taken from the first column only; this makes sure that all 11 columns
      // of the window, 10 to 20, moved together.
      EXPECT_EQ(inside, std::string(11, inside[0])) << "row " << r;
      // Outside the window's columns nothing moves.
      EXPECT_EQ(text(1, r, 9, 1), std::string(1, static_cast<char>('A' + r - 4)));
      EXPECT_EQ(text(1, r, 21, 1), std::string(1, static_cast<char>('A' + r - 4)));
      // Blanked rows take the fill attribute given to the scroll, while moved rows keep the 0x17
      // they were written with.
      EXPECT_EQ(attrAt(1, r, 10), rows.back() == '.' ? 0x2F : 0x17) << "row " << r;
    }
    EXPECT_EQ(rows, c.rows) << (c.up ? "up " : "down ") << c.lines;
  }
}

}  // namespace
