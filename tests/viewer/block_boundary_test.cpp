// Views of files larger than one block: searching, paging and scrolling
// across the boundary give the same lines and numbers as within a block.
#include "viewer_fixture.h"

namespace viewer_test {

namespace {

// 80000 lines of 20 bytes. The first block reads 1 MiB: 52428 whole lines,
// so the second block starts at line 52406 (0-based), and its line 11 is
// line 52417 of the file, shown as line 52418.
constexpr int kLines = 80000;
constexpr int kSecondBlockFirst = 52406;

std::string lineText(int number) {
  std::string s = "line " + std::to_string(number);
  s.resize(19, '.');
  return s;
}

std::string bigFile(int needleLine = -1) {
  std::string out;
  out.reserve(kLines * 20);
  for (int i = 1; i <= kLines; ++i) {
    std::string s = i == needleLine ? std::string("needle here") : lineText(i);
    s.resize(19, '.');
    out += s + "\n";
  }
  return out;
}

std::string statusFor(long long line, int column) {
  std::string left = std::to_string(line) + ",";
  std::string s(10, ' ');
  s.replace(static_cast<std::size_t>(8 - static_cast<int>(left.size())), left.size(), left);
  const std::string right = std::to_string(column);
  s.replace(10 - right.size(), right.size(), right);
  return s;
}

TEST_F(ViewerTest, SearchFindsTheLinesAroundTheSplitOfTheOverlap) {
  // Lines 10, 11 and 12 of the second block (file lines 52417..52419, 1-based).
  for (int offset : {10, 11, 12}) {
    const int needle = kSecondBlockFirst + offset + 1;
    SCOPED_TRACE(needle);
    const fs::path p = file("big.txt", bigFile(needle));
    letter('s');
    typeLine("needle");
    check([&] {
      EXPECT_EQ(status(), statusFor(needle, 1));
      // The find is centred and drawn in the find colours, the match in the text colours.
      EXPECT_EQ(text(12, 0, 11), "needle here");
      EXPECT_EQ(attrAt(12, 8), 7 * 16 + 1);
      EXPECT_EQ(attrAt(12, 0), 1 * 16 + 7);
    });
    key(host::Key::End);
    check([&] { EXPECT_EQ(status(), statusFor(kLines + 1, 1)); });
    letter('p');
    check([&] { EXPECT_EQ(status(), statusFor(needle, 1)); });
    letter('x');
    view(p);
    EXPECT_TRUE(term().scriptDone());
  }
}

TEST_F(ViewerTest, PagingAndScrollingCrossTheBlockBoundary) {
  const fs::path p = file("big.txt", bigFile());
  letter('l');
  typeLine("52380");
  check([&] {
    EXPECT_EQ(text(1, 0, 19), lineText(52380));
    EXPECT_EQ(status(), statusFor(52380, 1));
  });
  for (int k = 1; k <= 3; ++k) {
    key(host::Key::PageDown);
    check([&, k] {
      EXPECT_EQ(text(1, 0, 19), lineText(52380 + 22 * k));
      EXPECT_EQ(status(), statusFor(52380 + 22 * k, 1));
    });
  }
  for (int k = 2; k >= 0; --k) {
    key(host::Key::PageUp);
    check([&, k] { EXPECT_EQ(text(1, 0, 19), lineText(52380 + 22 * k)); });
  }
  // Down at the bottom of the first block's last page scrolls into the second block.
  letter('l');
  typeLine("52407");
  check([&] { EXPECT_EQ(text(1, 0, 19), lineText(52407)); });
  for (int i = 0; i < 21; ++i) key(host::Key::Down);
  check([&] { EXPECT_EQ(status(), statusFor(52428, 1)); });
  key(host::Key::Down);
  key(host::Key::Down);
  check([&] {
    EXPECT_EQ(status(), statusFor(52430, 1));
    EXPECT_EQ(text(22, 0, 19), lineText(52430));
    EXPECT_EQ(text(1, 0, 19), lineText(52409));
  });
  // And Up scrolls back over it.
  for (int i = 0; i < 21 + 5; ++i) key(host::Key::Up);
  check([&] {
    EXPECT_EQ(status(), statusFor(52404, 1));
    EXPECT_EQ(text(1, 0, 19), lineText(52404));
  });
  key(host::Key::End);
  check([&] {
    EXPECT_EQ(status(), statusFor(kLines + 1, 1));
    EXPECT_EQ(text(21, 0, 19), lineText(kLines));
  });
  key(host::Key::Home);
  check([&] {
    EXPECT_EQ(status(), statusFor(1, 1));
    EXPECT_EQ(text(1, 0, 19), lineText(1));
  });
  // L to a line already passed uses the tables.
  letter('l');
  typeLine("60000");
  check([&] { EXPECT_EQ(text(1, 0, 19), lineText(60000)); });
  letter('x');
  view(p);
}

TEST_F(ViewerTest, HexModeAcrossHexBlocks) {
  // Six hex blocks of 4096 rows; row numbers and offsets run on across them.
  std::string data(6 * 4096 * 16 + 20, '\0');
  for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<char>('A' + i % 26);
  data.replace(5 * 4096 * 16 + 11 * 16, 5, "MZ!MZ");
  const fs::path p = file("big.bin", data);
  letter('h');
  key(host::Key::End);
  check([&] {
    EXPECT_EQ(status(), statusFor(6 * 4096 + 1, 3));
    EXPECT_EQ(text(22, 3, 8), "060010  ");
  });
  letter('l');
  typeLine("4100");
  check([&] {
    EXPECT_EQ(text(1, 3, 6), "010040");
    EXPECT_EQ(status(), statusFor(4100, 0));
  });
  key(host::Key::PageUp);
  check([&] { EXPECT_EQ(text(1, 3, 6), "00FEE0"); });  // row 4078 });
  key(host::Key::Home);
  alt('s');
  typeLine("MZ!");
  check([&] {
    EXPECT_EQ(status(), statusFor(5 * 4096 + 11, 0));
    EXPECT_EQ(text(12, 3, 6), "0500B0");
  });
  letter('x');
  view(p);
}

}  // namespace
}  // namespace viewer_test
