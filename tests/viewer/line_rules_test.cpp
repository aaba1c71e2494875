// The display-line rules: where a line ends, what it shows, and the fast
// index builder agreeing with the byte-by-byte rule on any input.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "line_reference.h"
#include "test_bytes.h"
#include "viewer/display_lines.h"

namespace {

using viewer_test::bytes;

using viewer::expandLine;
using viewer::indexLines;
using viewer::measureLine;

constexpr int kWidth = viewer::kLineColumns;

std::string a(int n) { return std::string(static_cast<std::size_t>(n), 'a'); }

TEST(MeasureLine, EndsWhereTheRulesSay) {
  struct Case {
    const char* what;
    std::string line;
    std::int64_t last;
  } cases[] = {
      {"line feed", "abc\ndef", 3},
      {"CR LF", "abc\r\ndef", 4},
      {"lone CR", "ab\rcd", 2},
      {"CR FF does not end the line", "ab\r\fcd\nx", 6},
      {"CR FF reaching column 79", a(78) + "\r\fxyz", 80},
      {"79 characters and LF", a(79) + "\n", 79},
      {"80 characters, the LF starts the next line", a(80) + "\n", 79},
      {"200 characters", a(200), 79},
      {"tab in column 75 ends the line", a(75) + "\tb", 75},
      {"tab in column 71 does not", a(71) + "\tbcdefghij", 79},
      {"tabs only", std::string(20, '\t'), 9},
      {"backspace at column 79 steps back", a(79) + "\bxy", 81},
      {"overstrike", "a\b_\n", 3},
      {"NUL and controls are ordinary", std::string("\0\x01\x1b\x7f\n", 5), 4},
      {"backspaces only run to the end of the data", std::string(6, '\b'), 5},
      {"a cut line ends at the data", "abc", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(measureLine(bytes(c.line), static_cast<std::int64_t>(c.line.size()), kWidth), c.last);
  }
  const std::string backspaces(20000, '\b');
  EXPECT_EQ(measureLine(bytes(backspaces), 20000, kWidth), viewer::kMaxLineBytes - 1);
}

TEST(ExpandLine, ShowsTheLineAsPrinted) {
  struct Case {
    const char* what;
    std::string line;
    bool blankNul;
    std::string shown;
  } cases[] = {
      {"empty line shows one blank", "\n", true, " "},
      {"empty line without blanking", "\n", false, ""},
      {"tab to the next multiple of 8", "a\tb\n", true, "a       b"},
      {"tab in column 75 fills to 80", a(75) + "\t", true, a(75) + "     "},
      {"overstrike", "a\b_\n", true, "_"},
      {"bold by overstrike", "x\bxyz\n", true, "xyz"},
      {"backspace at column 0 is a character", "\bq\n", true, "\bq"},
      {"CR FF shows the form feed", "ab\r\fcd\n", true, "ab\fcd"},
      {"CR LF", "abc\r\n", true, "abc"},
      {"NUL as blank", std::string("\0z", 2), true, " z"},
      {"NUL kept", std::string("\0z", 2), false, std::string("\0z", 2)},
      {"high bytes unchanged", "\xb0\xdb\xfb", true, "\xb0\xdb\xfb"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::int64_t limit = measureLine(bytes(c.line), static_cast<std::int64_t>(c.line.size()), kWidth) + 1;
    char target[82];
    const int width = expandLine(bytes(c.line), limit, target, c.blankNul, kWidth);
    EXPECT_EQ(std::string(target, static_cast<std::size_t>(width)), c.shown);
  }
}

// The index builder must cut exactly where measureLine cuts, line after line.
std::vector<std::uint32_t> reference(const std::string& data) {
  // The list starts with 0 and closes with the size of the data, so it has one entry more than
  // there are lines: "a\n" gives 0, 2 and empty data gives just 0.
  return viewer_test::linesOneByOne(data, viewer::Decoding::Cp437);
}

TEST(IndexLines, AgreesWithMeasureLineOnMixedInput) {
  std::mt19937 random(12345);
  // Alphabets weighted towards the bytes that shape lines.
  const std::string alphabets[] = {
      "abcdefgh\n", "ab\t\n", "a\b\b\n", "ab\r\n", "a\r\f\n", "\t", "\b", std::string("a\0\x01\x0b\x0c\n", 6), "a",
  };
  for (const std::string& alphabet : alphabets) {
    for (int round = 0; round < 40; ++round) {
      std::string data;
      const int length = static_cast<int>(random() % 5000);
      for (int i = 0; i < length; ++i) data += alphabet[random() % alphabet.size()];
      std::vector<std::uint32_t> fast;
      indexLines(bytes(data), static_cast<std::int64_t>(data.size()), fast, viewer::Decoding::Cp437, kWidth);
      ASSERT_EQ(fast, reference(data)) << "alphabet " << round;
    }
  }
}

TEST(IndexLines, LongRunsOfOrdinaryBytes) {
  for (int n : {0, 1, 79, 80, 81, 159, 160, 161, 10000}) {
    SCOPED_TRACE(n);
    std::string data = a(n) + "\n" + a(n);
    std::vector<std::uint32_t> fast;
    indexLines(bytes(data), static_cast<std::int64_t>(data.size()), fast, viewer::Decoding::Cp437, kWidth);
    EXPECT_EQ(fast, reference(data));
  }
}

}  // namespace
