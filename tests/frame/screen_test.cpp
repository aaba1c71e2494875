#include <gtest/gtest.h>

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
  frame::putText(1, "0123456789", 3, 75, 10, 1, 14);
  EXPECT_EQ(text(1, 3, 75, 5), "01234");
  EXPECT_EQ(text(1, 4, 0, 5), "56789");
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
  std::vector<host::Cell> saved(static_cast<std::size_t>((4 - 0 + 2) * (10 + 1)));
  frame::saveBoxArea(saved.data(), 0, 4, 0, 10);
  frame::fillArea(1, 0, 0, 24, 79, 0, 0);
  frame::restoreBoxArea(saved.data(), 0, 4, 0, 10);
  for (int r = 0; r < 6; ++r) {
    for (int c = 0; c < 11; ++c) {
      const auto at = static_cast<std::size_t>(r * 80 + c);
      EXPECT_EQ(frame::screen.pages[1][at].character, before[at].character);
      EXPECT_EQ(frame::screen.pages[1][at].attribute, before[at].attribute & 0x7F);
    }
  }
  EXPECT_EQ(frame::screen.pages[1][11], (host::Cell{' ', 0}));
}

TEST(Screen, ScrollingShowsThePage) {
  FakeSession s;
  frame::showPage(0);
  frame::putText(1, "top", 5, 0, 1, 7);
  frame::scrollWindowUp(1, 5, 0, 10, 79, 1, 0x17);
  EXPECT_EQ(frame::screen.shownPage, 1);
  EXPECT_EQ(text(1, 10, 0, 3), "   ");
  frame::scrollWindowDown(1, 4, 0, 10, 79, 2, 0x17);
  EXPECT_EQ(text(1, 4, 0, 3), "   ");
}

}  // namespace
