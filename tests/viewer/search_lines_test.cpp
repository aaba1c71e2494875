// searchLines picks lines out by scans over the raw bytes; it must find
// exactly the line and column that the line-by-line checks find.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cerrno>
#include <random>
#include <string>

#include "viewer/text_blocks.h"
#include "viewer/viewer_search.h"

namespace {

struct Expected {
  std::int64_t line = -1;
  int column = -1;
};

Expected byLines(const viewer::Viewer& v, std::int64_t from, std::int64_t to, int direction) {
  for (std::int64_t i = from; direction > 0 ? i <= to : i >= to; i += direction) {
    if (!viewer::quickCheck(viewer::lineData(v, i), viewer::lineBytes(v, i), viewer::search.firstWord,
                            viewer::search.caseSensitive))
      continue;
    const int c = viewer::fullCheck(viewer::lineData(v, i), viewer::lineBytes(v, i), viewer::search.searchText,
                                    viewer::search.caseSensitive);
    if (c >= 0) return {i, c};
  }
  return {};
}

TEST(SearchLines, AgreesWithTheLineByLineChecks) {
  std::mt19937 random(99);
  const char* words[] = {"ab", "Ab", "abc", "b", "ca", "x", "AB", "  "};
  const char* extras[] = {"", "\t", "\b", "\r\n"};
  const char* needles[] = {"ab", "AB c", "b ca", "  x", "abc ab", "x", "ca\tb"};
  for (int round = 0; round < 300; ++round) {
    std::string text;
    const std::string extra = extras[round % 4];
    while (text.size() < 3000) {
      text += words[random() % 8];
      const int r = static_cast<int>(random() % 12);
      text += r == 0 ? "\n" : r == 1 && !extra.empty() ? extra : " ";
    }
    viewer::Viewer v;
    v.data.assign(text.begin(), text.end());
    v.data.push_back('\n');
    viewer::indexLines(v.data.data(), static_cast<std::int64_t>(v.data.size()), v.lineStart);
    v.lineCount = static_cast<std::int64_t>(v.lineStart.size()) - 1;
    v.loadedBlock = v.currentBlock = 0;
    for (const char* needle : needles) {
      for (bool cs : {true, false}) {
        viewer::search.searchText = needle;
        viewer::search.firstWord = std::string(viewer::firstWordOf(needle));
        viewer::search.caseSensitive = cs;
        const std::int64_t from = static_cast<std::int64_t>(random() % static_cast<unsigned>(v.lineCount));
        for (int direction : {+1, -1}) {
          const std::int64_t to = direction > 0 ? v.lineCount - 1 : 0;
          const Expected want = byLines(v, from, to, direction);
          viewer::searchLines(v, from, to, direction);
          SCOPED_TRACE(std::string(needle) + " round " + std::to_string(round) + " dir " + std::to_string(direction));
          ASSERT_EQ(v.foundNow, want.line >= 0);
          if (v.foundNow) {
            ASSERT_EQ(v.foundLine, want.line);
            ASSERT_EQ(v.matchColumn, want.column);
          }
        }
      }
    }
  }
}

}  // namespace

namespace {

TEST(SearchLines, TheLookAheadOverAFileIsConservative) {
  char name[] = "/tmp/quelby-scan-XXXXXX";
  const int fd = mkstemp(name);
  ASSERT_GE(fd, 0);
  struct Case {
    std::string bytes;
    const char* text;
    bool caseSensitive;
    int may;
  } cases[] = {
      {"0123456789abcdefneedle in the middle", "needle in", true, 1},    // across a piece boundary
      {"0123456789abcdNEEDLE in the middle", "needle in", false, 1},
      {"0123456789abcdNEEDLE in the middle", "needle in", true, 0},
      {"nothing here at all, not a thing", "needle", true, 0},
      {"n\bneedle is bold", "nneedle", true, 1},                           // a backspace: maybe
      {"needle\tin a tab", "needle  in", true, 1},                          // the first word, and a tab
      {"needle without any tab in it", "needle  in", true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes);
    ASSERT_EQ(ftruncate(fd, 0), 0);
    ASSERT_EQ(pwrite(fd, c.bytes.data(), c.bytes.size(), 0), static_cast<ssize_t>(c.bytes.size()));
    std::vector<std::uint8_t> buffer(16);
    const std::string word(viewer::firstWordOf(c.text));
    EXPECT_EQ(viewer::mayMatchInFile(fd, 0, static_cast<std::int64_t>(c.bytes.size()), c.text, word,
                                     c.caseSensitive, buffer),
              c.may);
  }
  // A file that is shorter than it was: a read error, never a read past the data.
  std::vector<std::uint8_t> buffer(16);
  errno = 0;
  EXPECT_EQ(viewer::mayMatchInFile(fd, 0, 1000, "x", "x", true, buffer), -1);
  EXPECT_EQ(errno, EIO);
  close(fd);
  unlink(name);
}

}  // namespace
