// The parallel line index against the plain sequential rules: the same
// line starts, the same block tables, the same last block and line count.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <random>

#include "line_reference.h"
#include "viewer/line_index.h"
#include "viewer/text_blocks.h"
#include "viewer/viewed_file.h"
#include "viewer_fixture.h"

namespace viewer_test {

namespace {

struct Alphabet {
  const char* what;
  viewer::Decoding decoding;
  std::vector<std::string> pieces;
};

const Alphabet kAlphabets[] = {
    {"words and line feeds", viewer::Decoding::Cp437, {"word ", "x", "\n", "\n\n", "abc"}},
    {"tabs, CR, CR LF, CR FF and backspaces",
     viewer::Decoding::Cp437,
     {"ab", "\t", "\r", "\r\n", "\r\f", "\b", "\n", "xyz"}},
    {"long runs without a line feed", viewer::Decoding::Cp437, {std::string(700, 'a'), std::string(3000, 'b'), "\n"}},
    {"UTF-8 words", viewer::Decoding::Utf8, {"\u0434\u043e\u043c ", "K\u00f6ln ", "\u4e2d\u6587", "\n", "x"}},
    {"UTF-8 wide characters, marks, bad bytes, tabs",
     viewer::Decoding::Utf8,
     {"\u4e2d", "e\u0301", "\xff", "\xe2\x80", "\t", "\b", "\r\n", "\n", std::string(90, 'a'), "\u200b"}},
    {"Shift-JIS: wide kana, half-width kana, lone leads",
     viewer::Decoding::Cp932,
     {"\x82\xa0\x82\xa2", "\xb1\xb2", "abc ", "\n", "\t", "\x81", std::string(100, 'k')}},
};

std::string randomText(const Alphabet& alphabet, std::mt19937& random, std::size_t size) {
  std::string out;
  while (out.size() < size) out += alphabet.pieces[random() % alphabet.pieces.size()];
  return out;
}

class LineIndexTest : public ViewerTest {
 protected:
  // A view of `p` with the decoding given on a page of `page`, its working memory taken.
  void open(viewer::Viewer& v, const fs::path& p, viewer::Decoding decoding, host::Size page = {}) {
    v.page = frame::layoutFor(page).viewer;
    viewer::allocateWorkingMemory(v);
    ASSERT_EQ(viewer::openViewedFile(v, p.string()), 0);
    v.decoding = decoding;
    v.viewMode = viewer::ViewMode::Text;
  }
};

// Pages of 80 x 25 and wider and taller ones: the lines wrap at the page's
// width and the blocks share a page of lines.
constexpr host::Size kPages[] = {{25, 80}, {40, 133}, {60, 200}};

TEST_F(LineIndexTest, GivesTheSameBlocksAsReadingThemInTurn) {
  std::mt19937 random(2024);
  for (const host::Size page : kPages)
    for (const Alphabet& alphabet : kAlphabets) {
      SCOPED_TRACE(std::string(alphabet.what) + " at " + std::to_string(page.columns) + " x " +
                   std::to_string(page.rows));
      const std::string text = randomText(alphabet, random, (3 << 20) + random() % (1 << 20));
      const fs::path p = file("random.txt", text);

      viewer::Viewer inTurn;
      open(inTurn, p, alphabet.decoding, page);
      ASSERT_EQ(viewer::loadBlock(inTurn, 0, viewer::LoadReason::End), 0);
      while (inTurn.currentBlock != inTurn.lastBlock)
        ASSERT_EQ(viewer::advanceBlock(inTurn, viewer::LoadReason::End), 0);

      viewer::Viewer byIndex;
      open(byIndex, p, alphabet.decoding, page);
      const viewer::BlockGoal toTheEnd = [](std::int64_t, std::int64_t, std::int64_t) { return false; };
      byIndex.currentBlock = viewer::reachBlock(byIndex, toTheEnd, viewer::LoadReason::End);

      ASSERT_EQ(byIndex.lastBlock, inTurn.lastBlock);
      ASSERT_EQ(byIndex.currentBlock, inTurn.currentBlock);
      for (std::int64_t k = 0; k <= inTurn.lastBlock; ++k) {
        const auto at = static_cast<std::size_t>(k);
        ASSERT_EQ(byIndex.blockOffset[at], inTurn.blockOffset[at]) << k;
        ASSERT_EQ(byIndex.blockFirstLine[at], inTurn.blockFirstLine[at]) << k;
        ASSERT_EQ(byIndex.blockLineCount[at], inTurn.blockLineCount[at]) << k;
      }
      ASSERT_EQ(byIndex.lineCount, inTurn.lineCount);
      ASSERT_EQ(byIndex.lineStart, inTurn.lineStart);

      // Every line start of the file, from small pieces, as the rules give them one by one.
      const std::vector<std::uint32_t> all = linesOneByOne(text + "\n", alphabet.decoding, page.columns);
      viewer::LineIndex index(1000);
      const int fd = ::open(p.c_str(), O_RDONLY | O_CLOEXEC);
      ASSERT_GE(fd, 0);
      ASSERT_TRUE(index.build(fd, static_cast<std::int64_t>(text.size()), alphabet.decoding, page.columns));
      ASSERT_EQ(index.lineCount(), static_cast<std::int64_t>(all.size()) - 1);
      for (int probe = 0; probe < 2000; ++probe) {
        const auto n = static_cast<std::int64_t>(random() % all.size());
        std::int64_t offset = -1;
        ASSERT_TRUE(index.startOf(n, offset));
        ASSERT_EQ(offset, all[static_cast<std::size_t>(n)]) << n;
        const auto x = static_cast<std::int64_t>(random() % (text.size() + 2));
        std::int64_t before = -1;
        ASSERT_TRUE(index.rank(x, before));
        ASSERT_EQ(before, std::lower_bound(all.begin(), all.end(), static_cast<std::uint32_t>(x)) - all.begin()) << x;
      }
      ::close(fd);
    }
}

// A pass that its wait ends stops at once and fails with ECANCELED; the
// index holds nothing then.
TEST_F(LineIndexTest, APassItsWaitEndsIsGivenUp) {
  std::string text(std::size_t{64} << 20, 'x');
  for (std::size_t i = 40; i < text.size(); i += 41) text[i] = '\n';
  const fs::path p = file("long.txt", text);
  const int fd = ::open(p.c_str(), O_RDONLY | O_CLOEXEC);
  viewer::LineIndex index;
  int waits = 0;
  const auto started = std::chrono::steady_clock::now();
  errno = 0;
  EXPECT_FALSE(index.build(fd, static_cast<std::int64_t>(text.size()), viewer::Decoding::Cp437, viewer::kLineColumns,
                           [&] { return ++waits < 0; }));
  EXPECT_EQ(errno, ECANCELED);
  EXPECT_FALSE(index.built());
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(2));
  ::close(fd);
}

// The look for a find in the same pass: never after the first place that
// holds the text, nothing where there is none, and never before `from`.
TEST_F(LineIndexTest, TheScanInThePassIsConservative) {
  std::mt19937 random(31);
  const viewer::Literal text = viewer::Literal::ofBytes("zebra q", false);
  const viewer::Literal word = viewer::Literal::ofBytes("zebra", false);
  for (int round = 0; round < 12; ++round) {
    std::string data = randomText(kAlphabets[0], random, 600'000);
    std::vector<std::size_t> places;
    for (int k = static_cast<int>(random() % 4); k > 0; --k) {
      const std::size_t at = random() % (data.size() - 10);
      data.replace(at, 7, "zebra q");
      places.push_back(at);
    }
    const fs::path p = file("scan.txt", data);
    const int fd = ::open(p.c_str(), O_RDONLY | O_CLOEXEC);
    const auto from = static_cast<std::int64_t>(random() % data.size());
    viewer::LineIndex index(512);
    viewer::LineIndex::Scan scan{from, &text, &word};
    ASSERT_TRUE(index.build(fd, static_cast<std::int64_t>(data.size()), viewer::Decoding::Cp437, viewer::kLineColumns,
                            {}, &scan));
    ::close(fd);
    const std::size_t first = data.find("zebra q", static_cast<std::size_t>(from));
    SCOPED_TRACE(round);
    if (first == std::string::npos) {
      EXPECT_EQ(scan.found, -1);
    } else {
      EXPECT_GE(scan.found, from);
      EXPECT_LE(scan.found, static_cast<std::int64_t>(first));
    }
  }
}

// The look alone, without the count, finds what the pass of a build over the
// same units finds: the same place, or nothing.
TEST_F(LineIndexTest, TheScanAloneFindsWhatThePassFinds) {
  std::mt19937 random(32);
  const viewer::Literal text = viewer::Literal::ofBytes("zebra q", false);
  const viewer::Literal word = viewer::Literal::ofBytes("zebra", false);
  for (int round = 0; round < 8; ++round) {
    std::string data = randomText(kAlphabets[0], random, (3 << 20) + random() % (1 << 20));
    for (int k = static_cast<int>(random() % 4); k > 0; --k) data.replace(random() % (data.size() - 10), 7, "zebra q");
    const fs::path p = file("scan.txt", data);
    const int fd = ::open(p.c_str(), O_RDONLY | O_CLOEXEC);
    const auto size = static_cast<std::int64_t>(data.size());
    const auto from = static_cast<std::int64_t>(random() % data.size());
    viewer::LineIndex index;
    viewer::LineIndex::Scan inThePass{from, &text, &word};
    ASSERT_TRUE(index.build(fd, size, viewer::Decoding::Cp437, viewer::kLineColumns, {}, &inThePass));
    viewer::LineIndex::Scan alone{from, &text, &word};
    ASSERT_TRUE(viewer::LineIndex::scanAlone(fd, size, alone));
    ::close(fd);
    EXPECT_EQ(alone.found, inThePass.found) << round;
  }
}

TEST_F(LineIndexTest, EmptyAndTinyFiles) {
  for (const std::string& text : {std::string(), std::string("\n"), std::string("a"), std::string(200, '\n')}) {
    const fs::path p = file("tiny.txt", text);
    const int fd = ::open(p.c_str(), O_RDONLY | O_CLOEXEC);
    viewer::LineIndex index(16);
    ASSERT_TRUE(index.build(fd, static_cast<std::int64_t>(text.size()), viewer::Decoding::Cp437, viewer::kLineColumns));
    EXPECT_EQ(index.lineCount(),
              static_cast<std::int64_t>(linesOneByOne(text + "\n", viewer::Decoding::Cp437).size()) - 1);
    ::close(fd);
  }
}

// End and L on a file long enough to be gone through by its line index: the
// numbers are those of reading it block by block, and moving back over the
// blocks it passed reads them by the tables it wrote.
TEST_F(LineIndexTest, EndAndGoToLineOnALongFile) {
  const fs::path p = file("long.txt", numberedLines(1'000'000));  // 13.9 MB
  key(host::Key::End);
  check([&] {
    EXPECT_EQ(status(), "1000001, 1");
    EXPECT_EQ(text(21, 0, 12), "line 1000000");
  });
  key(host::Key::PageUp);
  for (int i = 0; i < 30; ++i) key(host::Key::PageUp);
  check([&] { EXPECT_EQ(text(1, 0, 11), "line 999298"); });
  letter('x');
  view(p);
  letter('l');
  typeLine("987654");
  check([&] {
    EXPECT_EQ(status(), " 987654, 1");
    EXPECT_EQ(text(1, 0, 11), "line 987654");
  });
  for (int i = 0; i < 23; ++i) key(host::Key::Up);
  check([&] { EXPECT_EQ(text(1, 0, 11), "line 987631"); });
  letter('x');
  view(p);
  EXPECT_TRUE(term().scriptDone());
}

// A find near the end of a long file: the search goes straight to the block
// of the first place the look-ahead found, and on from there when that place
// holds no find after all (a tab makes two blanks, not one).
TEST_F(LineIndexTest, AFindNearTheEndOfALongFile) {
  std::string big = numberedLines(1'000'000);
  auto put = [&](int line, const std::string& text) {
    const std::size_t at = big.find("\nline " + std::to_string(line) + "\n") + 1;
    big.replace(at, 5 + std::to_string(line).size(), text);
  };
  put(900000, "needle\there");
  put(990000, "needle here");
  put(995000, "needle here");
  const fs::path p = file("long.txt", big);
  letter('s');
  typeLine("needle here");
  check([&] {
    EXPECT_EQ(status(), " 990000, 1");
    EXPECT_EQ(text(12, 0, 11), "needle here");
  });
  letter('n');
  check([&] { EXPECT_EQ(status(), " 995000, 1"); });
  letter('p');
  letter('p');
  check([&] { EXPECT_EQ(text(23, 1, 10), "Not found "); });
  letter('q');
  key(host::Key::Home);
  letter('s');
  typeLine("needle  here");  // the tab's line
  check([&] { EXPECT_EQ(status(), " 900000, 1"); });
  letter('s');
  typeLine("needle gone");  // far ahead, and nowhere
  check([&] { EXPECT_EQ(text(23, 1, 10), "Not found "); });
  letter('q');
  // With the line index built and every block's tables written, the same.
  key(host::Key::End);
  key(host::Key::Home);
  letter('s');
  typeLine("needle here");
  check([&] {
    EXPECT_EQ(status(), " 990000, 1");
    EXPECT_EQ(text(12, 0, 11), "needle here");
  });
  letter('x');
  view(p);
  EXPECT_TRUE(term().scriptDone());
}

// Searches on a file whose block tables are all written (End, then Home)
// show, screen for screen, what the same searches show while the blocks are
// read in turn as the walk reaches them: the walk may go straight on from
// the block before the one that holds the first place the look-ahead found,
// and finds there what it would have found on its way.
TEST_F(LineIndexTest, SearchesOverWrittenTablesShowWhatTheWalkShows) {
  std::mt19937 random(77);
  for (const Alphabet& alphabet : kAlphabets) {
    SCOPED_TRACE(alphabet.what);
    std::string data = randomText(alphabet, random, (4 << 20) + random() % (1 << 20));
    // One needle among the first lines of block 2, which block 1 shares;
    // others anywhere.
    {
      viewer::Viewer v;
      open(v, file("walk.txt", data), alphabet.decoding);
      const viewer::BlockGoal toTheEnd = [](std::int64_t, std::int64_t, std::int64_t) { return false; };
      ASSERT_GE(viewer::reachBlock(v, toTheEnd, viewer::LoadReason::End), 3);
      data.replace(static_cast<std::size_t>(v.blockOffset[2]) + 100, 6, "needle");
      viewer::closeViewedFile(v);
      viewer::releaseWorkingMemory(v);
    }
    for (int k = 0; k < 5; ++k) data.replace(random() % (data.size() - 6), 6, "needle");
    const fs::path p = file("walk.txt", data);
    std::vector<std::string> screens[2];
    for (int written = 0; written < 2; ++written) {
      const auto keep = [&, written] {
        std::string screen;
        for (int r = 0; r < 24; ++r) screen += row(r) + "\n";
        screens[written].push_back(screen);
      };
      if (written == 1) {
        key(host::Key::End);
        key(host::Key::Home);
      }
      letter('s');
      typeLine("needle");
      check(keep);
      for (int i = 0; i < 8; ++i) {
        letter('n');
        check(keep);
      }
      letter('q');  // ends a "Not found" that may wait; no command
      letter('x');
      view(p);
    }
    EXPECT_EQ(screens[0], screens[1]);
  }
  EXPECT_TRUE(term().scriptDone());
}

}  // namespace
}  // namespace viewer_test
