// Display lines of UTF-8 text: where they end, measured in columns, what they
// show, and the fast index builder agreeing with the rule on any input.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "host/api/glyphs.h"
#include "host/api/unicode_width.h"
#include "host/api/utf8.h"
#include "line_reference.h"
#include "test_bytes.h"
#include "viewer/display_lines.h"
#include "viewer/utf8_text.h"

namespace {

using viewer_test::bytes;
using viewer_test::repeat;

using viewer::measureLineUtf8;

constexpr int kWidth = viewer::kLineColumns;

TEST(Utf8Lines, EndWhereTheColumnsSay) {
  struct Case {
    const char* what;
    std::string line;
    std::int64_t last;
  } cases[] = {
      {"two-byte characters", repeat("\u00f6", 80) + "x", 159},
      {"three-byte characters, the 80th column ASCII", repeat("\u2014", 79) + "ab", 237},
      {"four-byte characters", repeat("\U00010348", 80) + "x", 319},
      {"a wide character in column 79 starts the next line", repeat("a", 79) + "\u4e2d", 78},
      {"a wide character in column 78 fits", repeat("a", 78) + "\u4e2d" + "b", 80},
      {"wide characters only", repeat("\u4e2d", 41), 119},
      {"combining marks take no column", repeat("e\u0301", 80) + "x", 239},
      {"a mark after the 80th column joins it", repeat("a", 80) + "\u0301b", 81},
      {"a mark first takes a column over a blank", "\u0301" + repeat("a", 79) + "b", 80},
      {"a format character takes no column", "\u200b" + repeat("a", 80) + "b", 82},
      {"each malformed byte one column", repeat("\xff", 80) + "x", 79},
      {"a lead byte without its continuation", "\xc3x" + repeat("a", 78) + "yz", 79},
      {"a character cut by the end of the data", "ab\xe2\x80", 3},
      {"a cut character alone", "\xe2\x80", 1},
      {"tabs count from the columns", repeat("\u4e2d", 36) + "\tz", 108},
      {"a tab after a wide character", "\u4e2d\t" + repeat("a", 73) + "bc", 75},
      {"CR LF ends the line", "\u65e5\u672c\r\nx", 7},
      {"a backspace steps back one column", "\u4e2d\b" + repeat("a", 79) + "b", 82},
      {"C1 controls show as one column", repeat("\xc2\x85", 80) + "x", 159},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(measureLineUtf8(bytes(c.line), static_cast<std::int64_t>(c.line.size()), kWidth), c.last);
  }
}

// A character cut by the end of the data. Inside the file (a block's end)
// the line reaches that end, wherever the cut falls and even where the
// whole character would straddle column 80: the next block reads the line
// again, the character whole. At the file's end, where the last block adds
// a line feed, the bytes are malformed: one column each, as U+FFFD.
TEST(Utf8Lines, ACharacterCutByTheEndOfTheDataWaitsForTheNextBlock) {
  struct Case {
    const char* what;
    std::string line;
    bool fileEnd;
    std::int64_t last;
  } cases[] = {
      {"a four-byte character cut after three bytes in column 78", repeat("a", 78) + "\xf0\x9f\x98", false, 80},
      {"a four-byte character cut after two bytes in column 79", repeat("a", 79) + "\xf0\x9f", false, 80},
      {"a three-byte character cut in column 79", repeat("a", 79) + "\xe2\x82", false, 80},
      {"a wide character cut in column 78", repeat("a", 78) + "\xe4\xb8", false, 79},
      {"a character cut early in the line", "ab\xf0\x9f\x98", false, 4},
      {"at the file's end: three bytes in column 78", repeat("a", 78) + "\xf0\x9f\x98", true, 79},
      {"at the file's end: two bytes in column 79", repeat("a", 79) + "\xe2\x82", true, 79},
      {"at the file's end: early in the line", "ab\xe2\x82", true, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string data = c.fileEnd ? c.line + "\n" : c.line;
    const auto size = static_cast<std::int64_t>(data.size());
    EXPECT_EQ(measureLineUtf8(bytes(data), size, kWidth), c.last);
    // The index of the data agrees: inside the file the cut line is the one
    // that touches the end.
    std::vector<std::uint32_t> starts;
    viewer::indexLines(bytes(data), size, starts, viewer::Decoding::Utf8, kWidth);
    ASSERT_GE(starts.size(), 2u);
    EXPECT_EQ(starts[1], static_cast<std::uint32_t>(c.last + 1));
  }
}

// The UTF-8 text a line shows, through its cells.
std::string shown(const std::string& line, bool blankNul = true) {
  const std::int64_t limit = measureLineUtf8(bytes(line), static_cast<std::int64_t>(line.size()), kWidth) + 1;
  viewer::Utf8Line expanded;
  viewer::expandUtf8(bytes(line), limit, blankNul, expanded, kWidth);
  std::vector<host::Cell> cells(81);
  viewer::cellsOf(expanded, cells.data());
  std::string out;
  for (int c = 0; c < expanded.width; ++c) host::appendCellText(out, cells[static_cast<std::size_t>(c)]);
  return out;
}

// Each text is measured, expanded and turned into cells, so a wrong result can come from any of
// these steps. A later character replaces what a backspace stepped over, except that the same
// letter twice stays one.
TEST(Utf8Lines, ShowWhatTheTextSays) {
  struct Case {
    const char* what;
    std::string line, text;
  } cases[] = {
      {"letters beyond ASCII", "Gr\u00fc\u00dfe aus K\u00f6ln \u2014 \u4e2d\u6587\n",
       "Gr\u00fc\u00dfe aus K\u00f6ln \u2014 \u4e2d\u6587"},
      {"a combining mark joins its letter", "e\u0301x\n", "e\u0301x"},
      {"marks on a wide character", "\u4e2d\u0301x\n", "\u4e2d\u0301x"},
      {"a mark first stands over a blank", "\u0301a\n", " \u0301a"},
      {"a format character is not drawn", "\ufeffab\u200bc\n", "abc"},
      {"malformed bytes one U+FFFD each", "a\xff\xc3z\n", "a\ufffd\ufffdz"},
      {"C1 controls are never sent",
       "a\xc2\x9b"
       "1m\n",
       "a\ufffd1m"},
      {"control bytes keep their glyphs", "\x01\x7f\n", "\u263a\u2302"},
      {"a tab after a wide character", "\u4e2d\tx\n", "\u4e2d      x"},
      {"overstrike over half a wide character blanks the other half", "\u4e2d\bx\n", " x"},
      {"a wide character over a narrow one", "ab\b\b\u4e2d\n", "\u4e2d"},
      {"bold by overstrike", "\u00f6\b\u00f6\n", "\u00f6"},
      {"NUL as a blank", std::string("a\0b\n", 4), "a b"},
      {"an empty line shows one blank", "\n", " "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(shown(c.line), c.text);
  }
}

// The index builder must cut exactly where measureLineUtf8 cuts.
std::vector<std::uint32_t> reference(const std::string& data) {
  return viewer_test::linesOneByOne(data, viewer::Decoding::Utf8);
}

TEST(Utf8Lines, IndexAgreesWithTheMeasureOnMixedInput) {
  std::mt19937 random(4242);
  const std::vector<std::string> pieces[] = {
      {"a", "\u00f6", "\n"},
      {"ab", "\u4e2d", "\u6587", "\n", " "},
      {"e", "\u0301", "\u200b", "x", "\n"},
      {"a", "\xff", "\xc3", "\x80", "\xe2\x80", "\n"},
      {"\t", "\u4e2d", "a", "\b", "\r\n", "\r", "\r\f"},
      {"\U0001F600", "a", "\u0301", "\xf0\x9f", "\n"},
      {"\u0434\u043e\u043c ", "K\u00f6ln ", "\u03a3\u03c3", "a", "\u4e2d", "\u0301", "\x80", "\n"},
      // Long lines of plain characters, which the index counts 16 bytes at a time.
      {"\u0434\u043e\u043c ", "K\u00f6ln ", "\u4e2d\u6587 ", "\ud55c\uad6d ", "ab ", "\u0434\u043e ", "\u03c3 ",
       "\u4e00", "\u4dc0", "\n"},
  };
  for (const auto& alphabet : pieces) {
    for (int round = 0; round < 60; ++round) {
      std::string data;
      const int length = static_cast<int>(random() % 3000);
      for (int i = 0; i < length; ++i) data += alphabet[random() % alphabet.size()];
      std::vector<std::uint32_t> fast;
      viewer::indexLines(bytes(data), static_cast<std::int64_t>(data.size()), fast, viewer::Decoding::Utf8, kWidth);
      ASSERT_EQ(fast, reference(data)) << "round " << round;
    }
  }
}

// The rules of measureLineUtf8, plainly, one character at a time.
std::int64_t plainMeasure(const std::uint8_t* p, std::int64_t available) {
  // The cap bounds the line, but at() still decodes from all available bytes. A character that
  // straddles the cap is thus seen whole and left to the next line, not reported as cut.
  const std::int64_t avail = std::min(available, viewer::kMaxLineBytes);
  struct Char {
    std::int64_t length;
    int columns;  // 0, 1, 2; -1 a format character
    bool cut;
  };
  auto at = [&](std::int64_t i) {
    char32_t c = 0;
    std::size_t used = 1;
    const auto r =
        host::decodeUtf8(std::string_view(reinterpret_cast<const char*>(p + i),
                                          static_cast<std::size_t>(std::min<std::int64_t>(available - i, 4))),
                         c, used);
    // What does not decode counts as one byte and one column, so the scan resumes at the very next
    // byte. Incomplete is kept apart in cut, because it ends the line.
    if (r != host::Utf8Result::Valid) return Char{1, 1, r == host::Utf8Result::Incomplete};
    if (c < 0xA0) return Char{static_cast<std::int64_t>(used), 1, false};
    const host::WidthClass w = host::widthClass(c);
    const int columns = w == host::WidthClass::kWide     ? 2
                        : w == host::WidthClass::kMark   ? 0
                        : w == host::WidthClass::kFormat ? -1
                                                         : 1;
    return Char{static_cast<std::int64_t>(used), columns, false};
  };
  // Takes in the marks and format characters after a full line, so that they do not start the next
  // one. With 80 letters, U+0301 and b it starts at 80, passes the mark's two bytes, stops at b
  // and returns 81.
  auto joinedUpTo = [&](std::int64_t i) {
    while (i < avail && p[i] >= 0x80) {
      const Char c = at(i);
      if (c.cut || c.columns > 0) break;
      i += c.length;
    }
    return i - 1;
  };
  int col = 0;
  for (std::int64_t i = 0;;) {
    if (i >= avail) return avail - 1;
    const std::uint8_t b = p[i];
    if (b < 0x80) {
      // This character fills the 80th column, so the line ends with it and the marks that follow.
      // LF and tab end the line without joining marks. Backspace and CR go on to their own
      // branches below.
      if (col >= 79 && b != 8 && b != 13) return b == 10 || b == 9 ? i : joinedUpTo(i + 1);
      if (b == 10) return i;
      if (b == 8) {
        col += col == 0 ? 1 : -1;
      } else if (b == 9) {
        // From column 72 the next stop would be 80, the line's end, so the tab is its last byte.
        // Otherwise column 2, for example, moves to 2 / 8 * 8 + 8 = 8.
        if (col >= 72) return i;
        col = col / 8 * 8 + 8;
      } else if (b == 13) {
        // CR FF is a pair that takes one column and lets the line go on. Any other CR ends the
        // line, together with an LF that follows it.
        if (i + 1 < avail && p[i + 1] == 12) {
          i += 2;
          ++col;
          continue;
        }
        return i + 1 < avail && p[i + 1] == 10 ? i + 1 : i;
      } else {
        ++col;
      }
      ++i;
      continue;
    }
    const Char c = at(i);
    // This must come before the length check: a cut character has length 1 and would pass it. The
    // line keeps the remaining bytes, so "ab\xe2\x80" ends at 3.
    if (c.cut) return avail - 1;
    if (i + c.length > avail) return i - 1;
    int w = c.columns;
    // A format character never takes a column. A mark takes none once the line has one, but at
    // column 0 it stands over a blank and is given one below.
    if (w < 0 || (w == 0 && col > 0)) {
      i += c.length;
      continue;
    }
    if (w == 0) w = 1;
    // A wide character is not split: at column 79 it would reach 81, so the line ends before it
    // with its last column unused.
    if (col + w > 80) return i - 1;
    col += w;
    i += c.length;
    if (col >= 80) return joinedUpTo(i);
  }
}

TEST(Utf8Lines, TheMeasureFollowsThePlainRules) {
  std::mt19937 random(77);
  const std::vector<std::string> pieces[] = {
      {"\u0434\u043e\u043c ", "K\u00f6ln ", "\u03a3\u03c3 ", "ab", "\u0138", "\u02b0"},
      {"\u0434\u043e", "\u4e2d", "\u0301", "\x80", "\xd0", " ", "\u00e9"},
      {"\u0410\u0411", "\u200b", "\t", "\b", "x", "\xc2\x85", "\U0001F600"},
  };
  for (const auto& alphabet : pieces) {
    for (int round = 0; round < 400; ++round) {
      std::string line;
      const int length = static_cast<int>(random() % 160);
      for (int i = 0; i < length; ++i) line += alphabet[random() % alphabet.size()];
      line += "\n";
      const auto n = static_cast<std::int64_t>(line.size());
      for (std::int64_t from = 0; from < n; from += 1 + static_cast<std::int64_t>(random() % 7))
        ASSERT_EQ(measureLineUtf8(bytes(line) + from, n - from, kWidth), plainMeasure(bytes(line) + from, n - from))
            << "round " << round << " from " << from;
    }
  }
  // The leads taken 16 bytes at a time have only one-column characters, or
  // only two-column ones.
  for (char32_t c = 0xA0; c < 0x300; ++c)
    EXPECT_EQ(host::widthClass(c), host::WidthClass::kNarrow) << static_cast<int>(c);
  for (char32_t c = 0x380; c < 0x480; ++c)
    EXPECT_EQ(host::widthClass(c), host::WidthClass::kNarrow) << static_cast<int>(c);
  for (const auto& [first, last] : {std::pair{0x4000, 0x4DBF}, std::pair{0x4E00, 0x9FFF}, std::pair{0xAC00, 0xD77F}})
    for (auto c = static_cast<char32_t>(first); c <= static_cast<char32_t>(last); ++c)
      EXPECT_EQ(host::widthClass(c), host::WidthClass::kWide) << static_cast<int>(c);
}

// The shortcut of the index: the columns of plain text as the measure counts them.
TEST(Utf8Lines, PlainColumnsCountAsTheMeasure) {
  std::mt19937 random(5);
  const std::vector<std::string> pieces = {"a",      " ",      "\u00f6", "\u0434", "\u03c3", "\u4e2d", "\ud55c",
                                           "\uad6d", "\u4e00", "\u4dc0", "\u0301", "\xff",   "\u2014"};
  for (int round = 0; round < 3000; ++round) {
    std::string run;
    const int length = static_cast<int>(random() % 60);
    for (int i = 0; i < length; ++i) run += pieces[random() % pieces.size()];
    const std::string line = run + "\nnext \u0434\u043e\u043c";  // bytes after the run are read, never counted
    const std::int64_t columns = viewer::plainColumns(bytes(line), static_cast<std::int64_t>(run.size()),
                                                      static_cast<std::int64_t>(line.size()));
    if (columns < 0) continue;
    // Where the run is plain, the measure of the line ends at its line feed
    // exactly when the run has fewer than 80 columns.
    const std::int64_t last = measureLineUtf8(bytes(line), static_cast<std::int64_t>(line.size()), kWidth);
    SCOPED_TRACE(round);
    EXPECT_EQ(last == static_cast<std::int64_t>(run.size()), columns < 80) << columns;
  }
}

// The index's way through plain text: where it tells a line's end, the
// measure ends the line there; where it says the bytes fill no line, the
// measure's line goes past them.
TEST(Utf8Lines, PlainLineEndsAreTheMeasures) {
  std::mt19937 random(6);
  // Plain characters first; then U+4DC0 (plain only where its lead is the
  // last of 16 bytes), a soft hyphen, marks, format characters, bad bytes.
  const std::vector<std::string> pieces = {"a",      " ",      "\u00f6", "\u0434", "\u03c3", "\u4e2d", "\ud55c",
                                           "\u4e00", "\u00ad", "\u4dc0", "\u0301", "\u200b", "\xe4",   "\xff"};
  // U+4DC0 takes one column, also where the line ends at it and its lead is
  // the last of 16 bytes: the end is the measure's, or left to it.
  const std::string edge = repeat("a", 79) + "\u4dc0" + "xyz\n";
  for (const std::int64_t readable : {85, 86}) {
    const std::int64_t end = viewer::plainLineEnd(bytes(edge), 85, readable, 80);
    EXPECT_TRUE(end == 81 || end == viewer::kNotPlain) << end;
  }
  int told = 0;
  for (int round = 0; round < 6000; ++round) {
    std::string run;
    const int length = static_cast<int>(random() % 120);
    const std::size_t kinds = round % 3 == 2 ? pieces.size() : 9;
    for (int i = 0; i < length; ++i) run += pieces[random() % kinds];
    if (round % 3 == 1) run.insert(random() % (run.size() + 1), "\u4dc0");  // maybe inside a character
    const std::string line = run + "\nnext \u0434\u043e\u043c";
    const auto n = static_cast<std::int64_t>(run.size());
    const std::int64_t end = viewer::plainLineEnd(bytes(line), n, static_cast<std::int64_t>(line.size()), 80);
    if (end == viewer::kNotPlain) continue;
    const std::int64_t last = measureLineUtf8(bytes(line), static_cast<std::int64_t>(line.size()), kWidth);
    SCOPED_TRACE(round);
    if (end == viewer::kNoLineEnd) {
      EXPECT_GE(last, n);
    } else {
      EXPECT_EQ(end, last);
      ++told;
    }
  }
  EXPECT_GT(told, 500);  // the cases that matter were met
}

TEST(Utf8Lines, TheFirstBlockDecides) {
  struct Case {
    std::string start;
    bool utf8;
  } cases[] = {
      {"plain ASCII", false},
      {"Gr\u00fc\u00dfe", true},
      {"\xc9\xcd\xcd\xbb box drawing in code page 437", false},
      {"K\u00f6ln and a stray \xff", false},
      {"a character cut by the block's end \xe2\x80", false},
      {"one whole and one cut: \u00f6 \xe2\x80", true},
      {"", false},
  };
  for (const Case& c : cases) EXPECT_EQ(viewer::looksLikeUtf8Text({bytes(c.start), c.start.size()}), c.utf8) << c.start;
}

}  // namespace
