#include <gtest/gtest.h>

#include <string>

#include "viewer/hex_mode.h"

namespace {

// A row as drawn: from its first column in use to column 75.
std::string format(std::int64_t offset, const std::string& bytes, int digits, bool filter) {
  char row[viewer::kRowCells];
  viewer::formatHexRow(row, offset, reinterpret_cast<const std::uint8_t*>(bytes.data()), static_cast<int>(bytes.size()),
                       digits, filter);
  // Cells left of the start column are dropped. With six digits the row starts at column 3, so 73
  // cells are compared; with nine or ten it starts at 0 and all 76 are.
  const int start = viewer::rowStart(digits);
  return std::string(row + start, static_cast<std::size_t>(viewer::kRowCells - start));
}

// A row from its offset-and-pairs part and its characters (screen column 60),
// drawn from screen column `start`.
std::string rowOf(int start, const std::string& pairs, const std::string& characters) {
  std::string out = pairs;
  // With start 3 this pads to 57 cells, so the characters land on screen column 60 however few
  // pairs there are.
  out.resize(static_cast<std::size_t>(60 - start), ' ');
  out += characters;
  out.resize(static_cast<std::size_t>(viewer::kRowCells - start), ' ');
  return out;
}

TEST(HexRows, RowTexts) {
  struct Case {
    const char* what;
    std::int64_t offset;
    std::string bytes;
    // The offset is cut to its low 4 * digits bits: 0x1234560 drawn with six digits reads 234560.
    int digits;
    bool filter;
    std::string text;
  } cases[] = {
      {"full row", 0, "ABCDEFGHIJKLMNOP", 6, false,
       "000000  41 42 43 44 45 46 47 48 49 4A 4B 4C 4D 4E 4F 50  ABCDEFGHIJKLMNOP"},
      {"short last row", 16, "QRST", 6, false, rowOf(3, "000010  51 52 53 54", "QRST")},
      {"control bytes shown as characters", 0x123450, std::string("\x0a\x00\x7f\xff", 4), 6, false,
       rowOf(3, "123450  0A 00 7F FF", std::string("\x0a\x00\x7f\xff", 4))},
      {"the filter shows dots", 0, std::string("\x0a\x1f\x7f\x80 ", 5), 6, true,
       rowOf(3, "000000  0A 1F 7F 80 20", "...\x80 ")},
      {"six digits keep the low 24 bits", 0x1234560, "M", 6, false, rowOf(3, "234560  4D", "M")},
      {"seven digits grow into column 2", 0x1234560, "M", 7, false, rowOf(2, "1234560  4D", "M")},
      {"eight digits", 0xFFFFFFF0, "M", 8, false, rowOf(1, "FFFFFFF0  4D", "M")},
      {"nine digits past 4 GiB", 0x13FFFFFF0, "M", 9, false, rowOf(0, "13FFFFFF0  4D", "M")},
      {"ten digits keep one blank before the pairs", 0x9876543210, "Z", 10, false, rowOf(0, "9876543210 5A", "Z")},
      {"ten digits keep the low 40 bits", 0x123456789AB0, "Z", 10, false, rowOf(0, "3456789AB0 5A", "Z")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(c.text.size(), static_cast<std::size_t>(viewer::kRowCells - viewer::rowStart(c.digits)));
    EXPECT_EQ(format(c.offset, c.bytes, c.digits, c.filter), c.text);
  }
}

TEST(HexRows, OffsetDigitsFollowTheSize) {
  // The width follows the last byte's offset, not the size: 16 MiB ends at FFFFFF and keeps six
  // digits, one byte more needs seven. Ten is the ceiling, even for 2^62 bytes.
  constexpr std::int64_t kMiB = 1 << 20, kGiB = kMiB << 10;
  struct Case {
    std::int64_t size;
    int digits;
  } cases[] = {{0, 6},
               {20, 6},
               {16 * kMiB, 6},
               {16 * kMiB + 1, 7},
               {4 * kGiB, 8},
               {4 * kGiB + 1, 9},
               {5 * kGiB, 9},
               {64 * kGiB, 9},
               {64 * kGiB + 1, 10},
               {1024 * kGiB, 10},
               {1024 * kGiB + 1, 10},
               {std::int64_t{1} << 62, 10}};
  for (const Case& c : cases) EXPECT_EQ(viewer::offsetDigitsFor(c.size), c.digits) << c.size;
}

TEST(HexRows, LastBlockOfAFile) {
  // Blocks share a page of rows: 22 at 80 x 25, 57 at 200 x 60.
  for (const int pageLines : {viewer::kPageLines, 57}) {
    const std::int64_t blockRows = viewer::hexBlockRowsFor(pageLines);
    const std::int64_t blockBytes = blockRows * 16;
    const std::int64_t step = viewer::kHexStepRows * 16;
    struct Case {
      std::int64_t size, last;
    } cases[] = {
        {0, 0}, {20, 0}, {blockBytes - 1, 0}, {blockBytes, 1}, {step + blockBytes - 1, 1}, {step + blockBytes, 2}};
    for (const Case& c : cases) EXPECT_EQ(viewer::lastHexBlockOf(c.size, blockRows), c.last) << c.size;
  }
}

}  // namespace
