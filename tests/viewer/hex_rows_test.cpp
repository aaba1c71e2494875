#include <gtest/gtest.h>

#include <string>

#include "viewer/hex_mode.h"

namespace {

std::string format(std::int64_t offset, const std::string& bytes, bool wide, bool filter) {
  char row[viewer::kRowTextLength];
  viewer::formatHexRow(row, offset, reinterpret_cast<const std::uint8_t*>(bytes.data()),
                       static_cast<int>(bytes.size()), wide, filter);
  return std::string(row, viewer::kRowTextLength);
}

// A row text from its offset-and-pairs part and its characters.
std::string rowOf(const std::string& pairs, const std::string& characters) {
  std::string out = pairs;
  out.resize(57, ' ');
  out += characters;
  out.resize(73, ' ');
  return out;
}

TEST(HexRows, RowTexts) {
  struct Case {
    const char* what;
    std::int64_t offset;
    std::string bytes;
    bool wide, filter;
    std::string text;
  } cases[] = {
      {"full row", 0, "ABCDEFGHIJKLMNOP", false, false,
       "000000  41 42 43 44 45 46 47 48 49 4A 4B 4C 4D 4E 4F 50  ABCDEFGHIJKLMNOP"},
      {"short last row", 16, "QRST", false, false,
       rowOf("000010  51 52 53 54", "QRST")},
      {"control bytes shown as characters", 0x123450, std::string("\x0a\x00\x7f\xff", 4), false, false,
       rowOf("123450  0A 00 7F FF", std::string("\x0a\x00\x7f\xff", 4))},
      {"the filter shows dots", 0, std::string("\x0a\x1f\x7f\x80 ", 5), false, true,
       rowOf("000000  0A 1F 7F 80 20", "...\x80 ")},
      {"six digits keep the low 24 bits", 0x1234560, "M", false, false,
       rowOf("234560  4D", "M")},
      {"eight digits for large files", 0x1234560, "M", true, false,
       rowOf("012345604D", "M")},
      {"eight digits keep the low 32 bits", 0x9876543210, "Z", true, false,
       rowOf("765432105A", "Z")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(c.text.size(), 73u);
    EXPECT_EQ(format(c.offset, c.bytes, c.wide, c.filter), c.text);
  }
}

TEST(HexRows, LastBlockOfAFile) {
  const std::int64_t blockBytes = viewer::kHexBlockRows * 16;
  const std::int64_t step = viewer::kHexStepRows * 16;
  struct Case {
    std::int64_t size, last;
  } cases[] = {{0, 0}, {20, 0}, {blockBytes - 1, 0}, {blockBytes, 1}, {step + blockBytes - 1, 1}, {step + blockBytes, 2}};
  for (const Case& c : cases) EXPECT_EQ(viewer::lastHexBlockOf(c.size), c.last) << c.size;
}

}  // namespace
