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

// A search from a cursor in the lines two blocks share goes on past the
// cursor, never back to the split line on the other side of it.
TEST_F(ViewerTest, SearchFromTheSharedLinesNeverGoesBehindTheCursor) {
  // "needle here" on file lines 100, 52414, 52420 and 70000 (0-based); 52414
  // and 52420 are block 1's lines 8 and 14 and lie in block 0's last lines.
  std::string big = bigFile();
  for (int line : {100, 52414, 52420, 70000}) big.replace(static_cast<std::size_t>(line) * 20, 11, "needle here");
  big.replace(4110 * 16, 3, "MZ!");  // hex row 4110: block 0's row 4110, block 1's row 14
  big.replace(9000 * 16, 3, "MZ!");
  const fs::path p = file("big.txt", big);
  // Block 0's last page with the cursor on line 52425, after two needles.
  letter('l');
  typeLine("52406");
  for (int i = 0; i < 20; ++i) key(host::Key::Down);
  check([&] { EXPECT_EQ(status(), statusFor(52426, 1)); });
  letter('s');
  typeLine("needle");
  check([&] { EXPECT_EQ(status(), statusFor(70001, 1)); });
  // Block 1 with the cursor on its line 3 (file line 52409), before two needles.
  letter('l');
  typeLine("52410");
  letter('p');
  check([&] { EXPECT_EQ(status(), statusFor(101, 1)); });
  letter('n');
  check([&] { EXPECT_EQ(status(), statusFor(52415, 1)); });
  letter('p');  // on the find (block 1's line 8): the search starts on the line before it
  check([&] { EXPECT_EQ(status(), statusFor(101, 1)); });
  // Hex mode: block 0 ends with rows 4096..4117; the cursor on row 4115.
  letter('h');
  letter('l');
  typeLine("4095");
  for (int i = 0; i < 20; ++i) key(host::Key::Down);
  check([&] { EXPECT_EQ(status(), statusFor(4115, 0)); });
  alt('s');
  typeLine("MZ!");
  check([&] { EXPECT_EQ(status(), statusFor(9000, 0)); });
  letter('l');
  typeLine("4099");  // block 1's row 3
  letter('p');
  check([&] { EXPECT_EQ(text(23, 1, 10), "Not found "); });
  letter('z');
  letter('x');
  view(p);
  EXPECT_TRUE(term().scriptDone());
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

namespace viewer_test {
namespace {

// A marked block over three blocks prints every line (row) once: nothing
// of the lines two blocks share is sent twice.
TEST_F(ViewerTest, AMarkedBlockOverThreeBlocksPrintsEachLineOnce) {
  std::string big;
  for (int i = 1; i <= 150000; ++i) {
    std::string s = "line " + std::to_string(i);
    s.resize(19, '.');
    big += s + "\n";
  }
  const fs::path p = file("big.txt", big);
  letter('l');
  typeLine("10");
  alt('t');
  key(host::Key::End);  // the empty last line, which ends with the file's end
  alt('b');
  alt('p');
  check([&] {
    EXPECT_TRUE(session.host.lp().printed == big.substr(9 * 20) + "\n") << session.host.lp().printed.size();
    session.host.lp().printed.clear();
  });
  // Hex rows 4090 to 8200 lie in hex blocks 0, 1 and 2.
  letter('h');
  letter('l');
  typeLine("4090");
  alt('t');
  letter('l');
  typeLine("8200");
  alt('b');
  alt('p');
  check([&] {
    const std::string& printed = session.host.lp().printed;
    constexpr std::size_t kRow = 73 + 2;
    ASSERT_EQ(printed.size(), (8200 - 4090 + 1) * kRow);
    for (std::size_t k = 0; k * kRow < printed.size(); ++k) {
      const long offset = std::stol(printed.substr(k * kRow, 6), nullptr, 16);
      ASSERT_EQ(offset, static_cast<long>((4090 + k) * 16)) << k;
      ASSERT_EQ(printed.substr(k * kRow + 73, 2), "\n\r");
    }
  });
  letter('x');
  view(p);
  EXPECT_TRUE(term().scriptDone());
}

}  // namespace
}  // namespace viewer_test
