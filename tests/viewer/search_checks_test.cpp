// The search's two checks and the raw-byte scanner.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "test_bytes.h"
#include "viewer/viewer_search.h"

namespace {

using viewer_test::bytes;

using viewer::fullCheck;
using viewer::quickCheck;

// A text of blanks has an empty first word, which is why the quick check below lets any line
// through for it.
TEST(SearchChecks, FirstWordSkipsLeadingBlanks) {
  EXPECT_EQ(viewer::firstWordOf("  x"), "x");
  EXPECT_EQ(viewer::firstWordOf("hello world"), "hello");
  EXPECT_EQ(viewer::firstWordOf("   "), "");
}

TEST(SearchChecks, QuickAndFullChecks) {
  struct Case {
    const char* what;
    std::string line;
    std::string text;
    bool caseSensitive;
    bool quick;
    int column;  // of the full check, -1 for none
  } cases[] = {
      {"without case, upper", "say HELLO\n", "hello", false, true, 4},
      {"without case, mixed", "Hello\n", "hello", false, true, 0},
      {"with case refuses other case", "HELLO Hello\n", "hello", true, false, -1},
      {"with case finds its own", "HELLO hello\n", "hello", true, true, 6},
      {"only a..z fold", "\x84\n", "\x8e", false, false, -1},
      {"two blanks and x: blanks from a tab", "ab\tx\n", "  x", true, true, 6},
      {"two blanks and x: one blank is too few", "a x\n", "  x", true, true, -1},
      {"bold by overstrike", "x\bxyz\n", "xyz", true, true, 0},
      {"bold letters each", "x\bxy\byz\bz\n", "xyz", true, true, 0},
      {"underscore first: the quick check compares raw bytes", "_\bx_\by\n", "xy", true, false, -1},
      {"all blanks: every line passes the quick check", "a b\n", " ", true, true, 1},
      {"a word across the wrap is not in one line", std::string(78, 'a') + "xy", "xyz", true, false, -1},
      {"NUL is not a blank for the full check", std::string("a\0b\n", 4), "a b", true, true, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto n = static_cast<std::int64_t>(c.line.size());
    const std::string word(viewer::firstWordOf(c.text));
    EXPECT_EQ(quickCheck(bytes(c.line), n, word, c.caseSensitive), c.quick);
    if (c.quick) {
      EXPECT_EQ(fullCheck(bytes(c.line), n, c.text, c.caseSensitive, viewer::kLineColumns), c.column);
    }
  }
}

// The SIMD scanner against the plain definition, on random text.
const std::uint8_t* naive(const std::string& hay, const std::string& needle, bool caseSensitive) {
  // Adding on the left keeps the unsigned sizes from wrapping when the needle is longer than the
  // text. The result points into the caller's string, so it can be compared directly with the
  // scanner's pointer.
  for (std::size_t i = 0; i + needle.size() <= hay.size(); ++i) {
    bool all = true;
    for (std::size_t k = 0; k < needle.size() && all; ++k) {
      const auto h = static_cast<std::uint8_t>(hay[i + k]);
      const auto n = static_cast<std::uint8_t>(needle[k]);
      all = caseSensitive ? h == n : viewer::foldCase(h) == viewer::foldCase(n);
    }
    if (all) return bytes(hay) + i;
  }
  return nullptr;
}

TEST(SearchChecks, FindBytesAgreesWithThePlainDefinition) {
  std::mt19937 random(7);
  // @ and [ stand just outside A..Z, ` and { just outside a..z, and each pair differs by the same
  // bit 0x20 as a letter's two cases, as do \xc1 and \xe1. A fold that flips that bit without a
  // range check would match them wrongly.
  const std::string alphabet = "abAB@`[{\x80\xc1\xe1 ";
  for (int round = 0; round < 3000; ++round) {
    std::string hay, needle;
    // Texts of 0 to 99 bytes and needles of 1 to 4 include texts shorter than the needle, where
    // both must give null.
    const int length = static_cast<int>(random() % 100);
    for (int i = 0; i < length; ++i) hay += alphabet[random() % alphabet.size()];
    const int n = 1 + static_cast<int>(random() % 4);
    for (int i = 0; i < n; ++i) needle += alphabet[random() % alphabet.size()];
    for (bool cs : {true, false}) {
      const std::uint8_t* end = bytes(hay) + hay.size();
      ASSERT_EQ(viewer::findBytes(bytes(hay), end, needle, cs), naive(hay, needle, cs))
          << "'" << hay << "' '" << needle << "' " << cs;
    }
  }
}

TEST(SearchChecks, HexRowTextsMatchDigitsCharactersAndOffsets) {
  std::string row = "000010  4D 5A 90 00";
  // The results are indexes into this text, not screen columns. Six digits and two blanks put the
  // pairs at 8, and the characters start at 57.
  row.resize(57, ' ');
  row += "MZ\x90";
  // Three characters and 13 blanks fill the 16 character cells, 57 + 16 = 73.
  row.append(13, ' ');
  ASSERT_EQ(row.size(), 73u);
  EXPECT_EQ(viewer::findInRowText(row, "4D 5A", true), 8);
  EXPECT_EQ(viewer::findInRowText(row, "4d 5a", false), 8);
  EXPECT_EQ(viewer::findInRowText(row, "4d 5a", true), -1);
  EXPECT_EQ(viewer::findInRowText(row, "MZ", true), 57);
  EXPECT_EQ(viewer::findInRowText(row, "mz", false), 57);
  EXPECT_EQ(viewer::findInRowText(row, "000010", true), 0);
}

}  // namespace
