// searchLines picks lines out by scans over the raw bytes; it must find
// exactly the line and column that the line-by-line checks find.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cerrno>
#include <random>
#include <string>

#include "viewer/display_lines.h"
#include "viewer/text_blocks.h"
#include "viewer/search_match.h"
#include "viewer/viewer_search.h"

namespace {

// The default value, line -1, stands for no match.
struct Expected {
  std::int64_t line = -1;
  viewer::LineMatch match;
};

// The plain definition: the full check of every line in turn.
Expected byLines(const viewer::Viewer& v, std::int64_t from, std::int64_t to, int direction,
                 const viewer::Needle& needle) {
  for (std::int64_t i = from; direction > 0 ? i <= to : i >= to; i += direction) {
    const viewer::LineMatch m =
        viewer::fullMatch(viewer::lineData(v, i), viewer::lineBytes(v, i), needle, v.page.columns);
    if (m.column >= 0) return {i, m};
  }
  return {};
}

struct Alphabet {
  viewer::Decoding decoding;
  std::vector<std::string> words, needles;
};

TEST(SearchLines, AgreesWithTheLineByLineChecks) {
  std::mt19937 random(99);
  const Alphabet alphabets[] = {
      {viewer::Decoding::Cp437,
       {"ab", "Ab", "abc", "b", "ca", "x", "AB", "  "},
       {"ab", "AB c", "b ca", "  x", "abc ab", "x", "ca\tb"}},
      {viewer::Decoding::Utf8,
       {"ab", "k\u00f6ln", "K\u00d6LN", "\u0434\u043e\u043c", "\u0414\u041e\u041c", "\u4e2d\u6587", "x\u0301", "\u00df",
        "\u1e9e", "\u03c3", "\u03a3", "\u03c2", "  "},
       {"k\u00f6ln", "K\u00d6ln ab", "\u0434\u043e\u043c", "\u4e2d", "\u6587 ab", "x\u0301", "\u00df", "\u03c3 \u03c3",
        "ab", "  \u00f6"}},
  };
  const char* extras[] = {"", "\t", "\b", "\r\n"};
  for (const Alphabet& alphabet : alphabets) {
    for (int round = 0; round < 300; ++round) {
      std::string text;
      const std::string extra = extras[round % 4];
      while (text.size() < 3000) {
        text += alphabet.words[random() % alphabet.words.size()];
        const int r = static_cast<int>(random() % 12);
        text += r == 0 ? "\n" : r == 1 && !extra.empty() ? extra : " ";
      }
      viewer::Viewer v;
      v.decoding = alphabet.decoding;
      v.data.assign(text.begin(), text.end());
      v.data.push_back('\n');
      viewer::indexLines(v.data.data(), static_cast<std::int64_t>(v.data.size()), v.lineStart, v.decoding,
                         v.page.columns);
      v.lineCount = static_cast<std::int64_t>(v.lineStart.size()) - 1;
      v.loadedBlock = v.currentBlock = 0;
      for (const std::string& typed : alphabet.needles) {
        for (bool cs : {true, false}) {
          const viewer::Needle needle = viewer::makeNeedle(typed, cs, v.decoding);
          const std::int64_t from = static_cast<std::int64_t>(random() % static_cast<unsigned>(v.lineCount));
          for (int direction : {+1, -1}) {
            const std::int64_t to = direction > 0 ? v.lineCount - 1 : 0;
            const Expected want = byLines(v, from, to, direction, needle);
            viewer::searchLines(v, from, to, direction, needle);
            SCOPED_TRACE(typed + " round " + std::to_string(round) + " dir " + std::to_string(direction) + " case " +
                         std::to_string(cs));
            ASSERT_EQ(v.foundNow, want.line >= 0);
            if (v.foundNow) {
              ASSERT_EQ(v.foundLine, want.line);
              ASSERT_EQ(v.matchColumn, want.match.column);
              ASSERT_EQ(v.matchWidth, want.match.width);
            }
          }
        }
      }
    }
  }
}

}  // namespace

namespace {

TEST(SearchLines, TheLookAheadOverAFileIsConservative) {
  // mkstemp writes the final name into this array, so it must be writable; unlink needs that name
  // at the end.
  char name[] = "/tmp/quelby-scan-XXXXXX";
  const int fd = mkstemp(name);
  ASSERT_GE(fd, 0);
  struct Case {
    std::string bytes;
    const char* text;
    bool caseSensitive;
    // 1 means the text may be there, 0 that it is not. A needless 1 is allowed, a wrong 0 would
    // lose a find: "n\bneedle" shows as "needle" and does not hold "nneedle", yet the backspace
    // makes the answer 1.
    int may;
    viewer::Decoding decoding = viewer::Decoding::Cp437;
  } cases[] = {
      {"0123456789abcdefneedle in the middle", "needle in", true, 1},  // across a piece boundary
      {"0123456789abcdNEEDLE in the middle", "needle in", false, 1},
      {"0123456789abcdNEEDLE in the middle", "needle in", true, 0},
      {"nothing here at all, not a thing", "needle", true, 0},
      {"n\bneedle is bold", "nneedle", true, 1},    // a backspace: maybe
      {"needle\tin a tab", "needle  in", true, 1},  // the first word, and a tab
      {"needle without any tab in it", "needle  in", true, 0},
      {"0123456789abcK\u00d6LN here", "k\u00f6ln", false, 1, viewer::Decoding::Utf8},
      {"0123456789abcK\u00d6LN here", "k\u00f6ln", true, 0, viewer::Decoding::Utf8},
      {"0123456789ab\u0414\u041e\u041c x", "\u0434\u043e\u043c", false, 1, viewer::Decoding::Utf8},
      {"0123456789ab\u0414\u041e\u041d x", "\u0434\u043e\u043c", false, 0, viewer::Decoding::Utf8},
      {"0123456789ab K\u00f6ln", "k\u00f6ln", false, 0},  // code page 437: the typed ö is 0x94
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes);
    // Emptying the file first keeps the tail of a longer earlier case from staying behind a
    // shorter one.
    ASSERT_EQ(ftruncate(fd, 0), 0);
    ASSERT_EQ(pwrite(fd, c.bytes.data(), c.bytes.size(), 0), static_cast<ssize_t>(c.bytes.size()));
    // Sixteen bytes are fewer than any of the texts, so the scan must go piece by piece. A NEEDLE
    // at byte 14 has two bytes before the 16-byte mark and the rest after it.
    std::vector<std::uint8_t> buffer(16);
    const viewer::Needle needle = viewer::makeNeedle(c.text, c.caseSensitive, c.decoding);
    EXPECT_EQ(viewer::mayMatchInFile(fd, 0, static_cast<std::int64_t>(c.bytes.size()), needle.scanText, needle.scanWord,
                                     buffer),
              c.may);
  }
  // A file that is shorter than it was: a read error, never a read past the data.
  std::vector<std::uint8_t> buffer(16);
  // Cleared so that the EIO below can come only from this call.
  errno = 0;
  // The file still holds the last case, which has no x, so no early match can end the scan before
  // it runs out of data short of the 1000 bytes claimed.
  const viewer::Literal x = viewer::Literal::ofBytes("x", false);
  EXPECT_EQ(viewer::mayMatchInFile(fd, 0, 1000, x, x, buffer), -1);
  EXPECT_EQ(errno, EIO);
  close(fd);
  unlink(name);
}

}  // namespace
