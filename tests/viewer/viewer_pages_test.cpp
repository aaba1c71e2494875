// The viewer on pages of other sizes: the frame over the whole page, text
// wrapped at the page's width, hex rows of 16 bytes on as many rows as the
// page has, and a resize that lays the view out again keeping its place.
#include <algorithm>
#include <random>

#include "line_reference.h"
#include "test_bytes.h"
#include "viewer_fixture.h"

namespace viewer_test {

namespace {

constexpr int kFrame = 3 * 16 + 0;
constexpr int kText = 1 * 16 + 7;
constexpr int kFind = 7 * 16 + 1;
constexpr int kLetters = 0 * 16 + 3;

const std::string kTextLetters = "          [H][E]  [S][Alt S][N][P]  [Alt T][Alt B][Alt P][Alt U]  [L]           ";

struct PageCase {
  int rows, columns;
};

class ViewerPages : public ViewerTest, public ::testing::WithParamInterface<PageCase> {
 protected:
  void SetUp() override {
    ViewerTest::SetUp();
    session.resize(GetParam().rows, GetParam().columns);
  }
  // The page: 80 x 25 for a terminal of 80 x 24.
  int rows() const { return std::max(GetParam().rows, 25); }
  int columns() const { return GetParam().columns; }
  int textRows() const { return rows() - 3; }
  int last() const { return columns() - 1; }
};

TEST_P(ViewerPages, TextModeTakesTheWholePage) {
  // Line 2 is 250 columns long: it wraps at the page's width.
  std::string bytes = "line 1\n" + std::string(250, 'w') + "\n";
  for (int i = 3; i <= 200; ++i) bytes += "line " + std::to_string(i) + "\n";
  const fs::path p = file("a.txt", bytes);
  const int wrapped = (250 + columns() - 1) / columns();
  check([&] {
    SCOPED_TRACE(testing_support::dump(0));
    // Row 0: the label, the title centred before the bullet, the clock at the end.
    EXPECT_EQ(text(0, 1, 4), "Line");
    EXPECT_EQ(status(), "      1, 1");
    EXPECT_EQ(text(0, 17, 1), "\x07");
    const int titleWidth = columns() - 38;
    EXPECT_EQ(text(0, 19 + (titleWidth - 10) / 2, 10), "abcdefghij");
    EXPECT_EQ(text(0, last() - 17, 1), "\x07");
    EXPECT_EQ(text(0, last() - 15, 8), "01-01-00");
    EXPECT_EQ(text(0, last() - 5, 5), "00:00");
    EXPECT_EQ(attrAt(0, last()), kFrame);
    // The file's rows: the long line in rows of the page's width.
    EXPECT_EQ(text(1, 0, 6), "line 1");
    const auto width = static_cast<std::size_t>(columns());
    for (int r = 0; r < wrapped - 1; ++r) EXPECT_EQ(text(2 + r, 0, columns()), std::string(width, 'w')) << r;
    EXPECT_EQ(text(1 + wrapped, 0, 250 % columns() + 1), std::string(250 % width, 'w') + " ");
    const int lastRowLine = textRows() - wrapped + 1;  // the number of the logical line on the last text row
    EXPECT_EQ(text(textRows(), 0, 9), ("line " + std::to_string(lastRowLine) + "    ").substr(0, 9));
    EXPECT_EQ(attrAt(textRows(), last()), kText);
    // The key hints and the command letters: the design's in the first 80 columns.
    const int hints = rows() - 2;
    EXPECT_EQ(text(hints, 0, 11), " QUELBY 2.9");
    EXPECT_EQ(text(hints, 39, 41), "<PgUp><PgDn><Home><End><X=Exit><F1=Help> ");
    EXPECT_EQ(text(hints, 80, columns() - 80), std::string(static_cast<std::size_t>(columns() - 80), ' '));
    EXPECT_EQ(attrAt(hints, last()), kFrame);
    EXPECT_EQ(row(rows() - 1), kTextLetters + std::string(static_cast<std::size_t>(columns() - 80), ' '));
    EXPECT_EQ(attrAt(rows() - 1, last()), kLetters);
    // On a terminal of 24 rows the command letters show in row 23's place.
    if (GetParam().rows == 24) {
      EXPECT_EQ(testing_support::shownRow(term(), 23), kTextLetters);
    }
  });
  // A page on: the page's rows further.
  key(host::Key::PageDown);
  check([&] { EXPECT_EQ(status(), statusFor(textRows() + 1, 1)); });
  key(host::Key::End);
  check([&] {
    EXPECT_EQ(status(), statusFor(199 + wrapped + 1, 1));
    EXPECT_EQ(text(textRows() - 1, 0, 8), "line 200");
  });
  letter('x');
  view(p, "abcdefghij");
  EXPECT_TRUE(term().scriptDone());
}

TEST_P(ViewerPages, HexModeShowsRowsOfSixteenBytesOnEveryRow) {
  std::string bytes;
  for (int i = 0; i < 4000; ++i) bytes += static_cast<char>('A' + i % 26);
  const fs::path p = file("b.bin", bytes);
  letter('h');
  check([&] {
    SCOPED_TRACE(testing_support::dump(0));
    EXPECT_EQ(text(1, 3, 6), "000000");
    EXPECT_EQ(text(1, 11, 2), "41");
    EXPECT_EQ(text(1, 60, 16), "ABCDEFGHIJKLMNOP");
    for (int r = 1; r <= textRows(); ++r) {
      char offset[8];
      std::snprintf(offset, sizeof offset, "%06X", (r - 1) * 16);
      EXPECT_EQ(text(r, 3, 6), offset) << r;
    }
    // The columns right of the row stay blank in the text colours.
    EXPECT_EQ(text(1, 76, columns() - 76), std::string(static_cast<std::size_t>(columns() - 76), ' '));
    EXPECT_EQ(attrAt(1, last()), kText);
    EXPECT_EQ(text(rows() - 1, 7, 6), "[T][E]");
  });
  key(host::Key::PageDown);
  check([&] { EXPECT_EQ(status(), statusFor(textRows(), 0)); });
  key(host::Key::End);
  check([&] {
    EXPECT_EQ(status(), statusFor(249, 15));
    EXPECT_EQ(text(textRows(), 3, 6), "000F90");
  });
  letter('x');
  view(p);
  EXPECT_TRUE(term().scriptDone());
}

// The buttons of the last two rows where the page has them, and the help
// screen centred as the dialogs are.
TEST_P(ViewerPages, ClicksAndHelpFollowThePage) {
  const fs::path p = file("c.txt", "hello\n");
  // A terminal of 24 rows shows the command letters in row 23's place.
  const bool short24 = GetParam().rows == 24;
  const int hints = rows() - 2, letters = short24 ? 23 : rows() - 1;
  term().click(letters, 11);  // [H]
  check([&] { EXPECT_EQ(text(1, 3, 6), "000000"); });
  term().click(letters, 8);  // [T] in hex mode
  check([&] { EXPECT_EQ(text(1, 0, 5), "hello"); });
  key(host::Key::F1);
  check([&] {
    const int top = (rows() - 25) / 2, left = (columns() - 80) / 2;
    EXPECT_EQ(text(0, left + 33, 12), " QUELBY 2.9 ");
    EXPECT_EQ(text(top + 6, left + 7, 14), "Mode Selection");
    EXPECT_EQ(attrAt(top + 6, left + 4), kText);
    EXPECT_EQ(attrAt(top + 6, left + 3), kFrame);
    EXPECT_EQ(attrAt(rows() - 1, last()), kFrame);
  });
  key(host::Key::Esc);
  check([&] { EXPECT_EQ(text(1, 0, 5), "hello"); });
  if (short24)
    key(host::Key::Esc);
  else
    term().click(hints, 65);  // <X=Exit>
  check([] { ADD_FAILURE() << "the view should have ended"; });
  view(p);
}

// 40 rows of a picture `width` columns wide, each as wide: "R<n>" in red,
// dots, and "Z" in its last column.
std::string widePicture(int width) {
  std::string out = "\x1b[31m";
  for (int r = 1; r <= 40; ++r) {
    std::string row = "R" + std::to_string(r);
    row.resize(static_cast<std::size_t>(width - 1), '.');
    out += row + "Z";
  }
  return out + "\x1a" + sauceRecord("Wide", width);
}

// ANSI pictures at their own width: an 80-column one on a wider page with
// the screen's blank beside it, a 132-column one whole where the page has
// room and scrolled sideways with the cursor where it has not.
TEST_P(ViewerPages, AnsiPicturesTakeTheirOwnWidth) {
  const fs::path p80 = file("eighty.ans", widePicture(80));
  const fs::path p132 = file("wide.ans", widePicture(132));
  check([&] {
    EXPECT_EQ(text(1, 0, 3), "R1.");
    EXPECT_EQ(text(1, 79, 1), "Z");
    EXPECT_EQ(attrAt(1, 79), 0x04);
    if (columns() > 80) {
      EXPECT_EQ(text(1, 80, 1), " ");
      EXPECT_EQ(attrAt(1, last()), 0x07);
    }
    const int lastRow = std::min(textRows(), 40);
    EXPECT_EQ(text(lastRow, 0, 4), ("R" + std::to_string(lastRow) + ".").substr(0, 4));
  });
  letter('x');
  view(p80);
  const int shown = std::min(columns(), 132);
  check([&] {
    SCOPED_TRACE(testing_support::dump(0));
    EXPECT_EQ(text(1, 0, 3), "R1.");
    EXPECT_EQ(text(2, 0, 3), "R2.");  // rows of 132: no wrap at 80
    EXPECT_EQ(text(1, shown - 1, 1), shown == 132 ? "Z" : ".");
    if (columns() > 132) {
      EXPECT_EQ(attrAt(1, 132), 0x07);
    }
  });
  key(host::Key::End);
  check([&] {
    // The cursor on the picture's last column, which the page shows; the
    // last row is the one the last character wrapped to.
    EXPECT_EQ(status(), statusFor(41, 132));
    const int row40 = std::min(textRows(), 41) - 1;
    EXPECT_EQ(text(row40, shown - 1, 1), "Z");
    EXPECT_EQ(text(row40, 0, 1), shown == 132 ? "R" : ".");
  });
  key(host::Key::Home);
  check([&] {
    EXPECT_EQ(text(1, 0, 3), "R1.");
    EXPECT_EQ(status(), statusFor(1, 1));
  });
  // Right along the first row: past the page's last column the picture scrolls by a column.
  for (int i = 0; i < shown; ++i) key(host::Key::Right);
  check([&] {
    EXPECT_EQ(status(), shown == 132 ? statusFor(2, 1) : statusFor(1, shown + 1));
    EXPECT_EQ(text(1, 0, 3), shown == 132 ? "R1." : "1..");
  });
  letter('x');
  view(p132);
  EXPECT_TRUE(term().scriptDone());
}

INSTANTIATE_TEST_SUITE_P(Sizes, ViewerPages,
                         ::testing::Values(PageCase{25, 80}, PageCase{24, 80}, PageCase{40, 120}, PageCase{60, 200}));

// 3000 lines of 100 characters: two display lines each at 80 columns, one at 120.
std::string hundredColumnLines() {
  std::string out;
  for (int i = 1; i <= 3000; ++i) {
    std::string line = "line " + std::to_string(i) + " ";
    line.resize(100, static_cast<char>('a' + i % 26));
    out += line + "\n";
  }
  return out;
}

// A resize lays the view out again at once: the line that holds the top
// line's first byte stays at the top, the cursor on the line of its line's
// first byte, the marks on the lines of their bytes; the numbers count the
// display lines of the new width.
TEST_F(ViewerTest, AResizeKeepsTheTopLineTheCursorAndTheMarks) {
  const fs::path p = file("h.txt", hundredColumnLines());
  letter('l');
  typeLine("1001");  // display line 1001 at 80 columns: the start of line 501
  key(host::Key::Down);
  key(host::Key::Down);
  alt('t');  // line 502's first part
  key(host::Key::Down);
  alt('b');  // line 502's second part
  check([&] {
    EXPECT_EQ(status(), statusFor(1004, 1));
    EXPECT_EQ(text(1, 0, 9), "line 501 ");
    EXPECT_EQ(text(3, 0, 9), "line 502 ");
    EXPECT_EQ(attrAt(3, 0), kFind);
    EXPECT_EQ(attrAt(4, 0), kFind);
    EXPECT_EQ(attrAt(5, 0), kText);
  });
  term().resize(40, 120);
  check([&] {
    SCOPED_TRACE(testing_support::dump(0));
    EXPECT_EQ(text(1, 0, 9), "line 501 ");
    EXPECT_EQ(text(2, 0, 9), "line 502 ");
    EXPECT_EQ(text(2, 99, 2), "i ");  // the whole line on one row
    EXPECT_EQ(status(), statusFor(502, 1));
    EXPECT_EQ(attrAt(1, 0), kText);
    EXPECT_EQ(attrAt(2, 0), kFind);
    EXPECT_EQ(attrAt(3, 0), kText);
    EXPECT_EQ(text(37, 0, 9), "line 537 ");
    EXPECT_EQ(text(38, 0, 11), " QUELBY 2.9");
  });
  key(host::Key::PageDown);
  check([&] { EXPECT_EQ(text(1, 0, 9), "line 538 "); });
  key(host::Key::PageUp);
  term().resize(24, 80);
  check([&] {
    EXPECT_EQ(text(1, 0, 9), "line 501 ");
    EXPECT_EQ(status(), statusFor(1003, 1));
    EXPECT_EQ(attrAt(3, 0), kFind);
    EXPECT_EQ(attrAt(4, 0), kFind);
    EXPECT_EQ(attrAt(5, 0), kText);
  });
  // Printing takes the marked bytes: line 502 whole.
  alt('p');
  check([&] {
    const std::string all = hundredColumnLines();
    EXPECT_EQ(session.host.lp().printed, all.substr(501 * 101, 101));
  });
  letter('x');
  view(p);
  EXPECT_TRUE(term().scriptDone());
}

// Hex mode keeps its top row and cursor through a resize; a taller page
// shows more rows from the same top.
TEST_F(ViewerTest, AResizeKeepsTheHexRows) {
  const fs::path p = file("h.bin", std::string(200000, 'z'));
  letter('h');
  letter('l');
  typeLine("5000");  // row 5000, in the second hex block
  key(host::Key::Down);
  check([&] { EXPECT_EQ(status(), statusFor(5001, 0)); });
  term().resize(60, 200);
  check([&] {
    EXPECT_EQ(text(1, 3, 6), "013880");   // row 5000
    EXPECT_EQ(text(57, 3, 6), "013C00");  // row 5056
    EXPECT_EQ(status(), statusFor(5001, 0));
  });
  key(host::Key::End);
  check([&] { EXPECT_EQ(text(57, 3, 6), "030D30"); });
  // A shorter page from the same top: the cursor on its last row.
  term().resize(25, 80);
  check([&] {
    EXPECT_EQ(text(1, 3, 6), "0309B0");  // row 12443
    EXPECT_EQ(status(), statusFor(12464, 15));
  });
  letter('x');
  view(p);
  EXPECT_TRUE(term().scriptDone());
}

// ANSI mode through a resize: the same top row where the page's rows
// follow it (a taller page from where the picture's last page starts), and
// the cursor's column among those the page shows.
TEST_F(ViewerTest, AResizeKeepsThePicturesPlace) {
  const fs::path p = file("wide.ans", widePicture(132));
  key(host::Key::End);  // rows 20 to 41 from column 52
  key(host::Key::Up);
  check([&] {
    EXPECT_EQ(text(1, 0, 4), "....");
    EXPECT_EQ(text(21, 79, 1), "Z");
    EXPECT_EQ(status(), statusFor(40, 132));
  });
  term().resize(40, 120);
  check([&] {
    // The last page of 37 rows (from row 5), from column 12: the cursor's shown.
    EXPECT_EQ(text(1, 0, 4), "....");
    EXPECT_EQ(text(36, 119, 1), "Z");
    EXPECT_EQ(status(), statusFor(40, 132));
  });
  term().resize(60, 200);
  check([&] {
    EXPECT_EQ(text(1, 0, 4), "R1..");  // the whole picture
    EXPECT_EQ(text(40, 131, 1), "Z");
    EXPECT_EQ(status(), statusFor(40, 132));
  });
  key(host::Key::PageDown);  // the last page: the cursor on the last row
  key(host::Key::Left);
  term().resize(25, 80);
  check([&] {
    // The top row kept, the cursor on the page's last row, its column the
    // page's last (from column 51).
    EXPECT_EQ(text(1, 0, 4), "....");
    EXPECT_EQ(text(1, 79, 1), ".");
    EXPECT_EQ(status(), statusFor(22, 131));
  });
  letter('x');
  view(p);
  EXPECT_TRUE(term().scriptDone());
}

// The largest page: pages of 497 lines, which blocks of more than 1 MiB
// share (the longest display lines would not fill 1 MiB twice over); paging
// across them, End, L and hex mode as on any page.
TEST_F(ViewerTest, TheLargestPageSharesItsLinesBetweenBlocks) {
  session.resize(host::kMaxRows, host::kMaxColumns);
  const fs::path p = file("tall.txt", numberedLines(60000, 60));  // 3.7 MB
  for (int i = 0; i < 10; ++i) key(host::Key::PageDown);
  check([&] {
    EXPECT_EQ(status(), statusFor(4971, 1));
    EXPECT_EQ(text(1, 0, 10), "line 4971.");
    EXPECT_EQ(text(497, 0, 10), "line 5467.");
  });
  letter('l');
  typeLine("40000");
  check([&] { EXPECT_EQ(text(1, 0, 11), "line 40000."); });
  key(host::Key::PageUp);
  check([&] { EXPECT_EQ(text(1, 0, 11), "line 39503."); });
  key(host::Key::End);
  check([&] {
    EXPECT_EQ(status(), statusFor(60001, 1));
    EXPECT_EQ(text(496, 0, 11), "line 60000.");
  });
  letter('h');
  check([&] { EXPECT_EQ(text(497, 3, 6), "001F00"); });  // row 496
  letter('t');
  term().resize(25, 80);
  check([&] {
    EXPECT_EQ(text(1, 0, 11), "line 59505.");
    EXPECT_EQ(status(), statusFor(59526, 1));
  });
  letter('x');
  view(p);
  EXPECT_TRUE(term().scriptDone());
}

// A prompt stays on the key-hint row through a resize, where that row now is.
TEST_F(ViewerTest, APromptFollowsTheHintRow) {
  const fs::path p = file("q.txt", hundredColumnLines());
  letter('s');
  term().typeUtf8("line 7");
  term().resize(40, 120);
  check([&] {
    EXPECT_EQ(text(38, 1, 10), "Search for");
    EXPECT_EQ(text(38, 13, 6), "line 7");
  });
  key(host::Key::Enter);
  check([&] {
    EXPECT_EQ(status(), statusFor(7, 1));
    EXPECT_EQ(text(7, 0, 9), "line 7 hh");  // the first page holds line 7
  });
  letter('x');
  view(p);
  EXPECT_TRUE(term().scriptDone());
}

// Wide characters never straddle the page's edge: one that would reach past
// it starts the next line, at every width.
TEST_F(ViewerTest, WideCharactersNeverSplitAtTheEdge) {
  std::string line = "x";
  for (int i = 0; i < 130; ++i) line += "\xe4\xb8\xad";  // 中, two columns each
  const fs::path p = file("w.txt", line + "\n");
  for (const PageCase size : {PageCase{25, 80}, PageCase{40, 120}, PageCase{60, 200}}) {
    SCOPED_TRACE(size.columns);
    session.resize(size.rows, size.columns);
    const int first = (size.columns - 1) / 2;  // the wide characters of row 1, after "x"
    std::string firstRow = "x";
    for (int i = 0; i < first; ++i) firstRow += "\xe4\xb8\xad";
    check([&] {
      EXPECT_EQ(shown(1, 0, 1 + 2 * first), firstRow);
      EXPECT_EQ(text(1, size.columns - 1, 1), " ");  // the last column stays blank
      EXPECT_EQ(shown(2, 0, 2), "\xe4\xb8\xad");
    });
    // Full rows of wide characters after the first, then the empty last line.
    key(host::Key::End);
    const int perRow = size.columns / 2;
    check([&] { EXPECT_EQ(status(), statusFor(1 + (130 - first + perRow - 1) / perRow + 1, 1)); });
    letter('x');
    view(p);
  }
  EXPECT_TRUE(term().scriptDone());
}

// End, go to line and search at 120 columns on a file of many blocks, long
// enough to be gone through by its line index: the numbers are those of the
// display lines of that width, counted one by one.
TEST_F(ViewerTest, EndGoToLineAndSearchAreExactAtAHundredAndTwentyColumns) {
  std::mt19937 random(120);
  std::string text;
  while (text.size() < (std::size_t{12} << 20)) {
    std::string line = "L" + std::to_string(text.size());
    line.resize(random() % 400 < 300 ? random() % 119 : 119 + random() % 400, '.');
    if (random() % 50 == 0) line.insert(random() % (line.size() + 1), "\t");
    text += line + "\n";
  }
  const std::size_t needleAt = text.find('\n', text.size() - 300000) + 1;
  text.replace(needleAt, 6, "needle");
  const fs::path p = file("long.txt", text);
  const std::vector<std::uint32_t> starts = linesOneByOne(text + "\n", viewer::Decoding::Cp437, 120);
  const auto total = static_cast<long long>(starts.size()) - 1;
  // The 1-based number of the display line that holds byte `at`.
  auto lineOf = [&](std::size_t at) {
    return static_cast<long long>(std::upper_bound(starts.begin(), starts.end(), at) - starts.begin());
  };
  // The first shown characters of display line n (1-based), up to a tab.
  auto shownOf = [&](long long n) {
    const std::size_t from = starts[static_cast<std::size_t>(n - 1)];
    const std::size_t length = std::min<std::size_t>({starts[static_cast<std::size_t>(n)] - from, 12});
    std::string s = text.substr(from, length);
    return s.substr(0, s.find_first_of("\t\n"));
  };
  session.resize(40, 120);
  key(host::Key::End);
  check([&] {
    EXPECT_EQ(status(), statusFor(total, 1));
    EXPECT_EQ(text.size() + 1 - starts[static_cast<std::size_t>(total - 1)], 1u);  // the empty last line
  });
  for (const long long n : {total / 3, 1234LL, total - 5}) {
    letter('l');
    typeLine(std::to_string(n));
    check([&, n] {
      EXPECT_EQ(status(), statusFor(n, 1));
      const std::string start = shownOf(std::min(n, total - 36));
      EXPECT_EQ(this->text(1, 0, static_cast<int>(start.size())), start) << n;
    });
  }
  key(host::Key::Home);
  letter('s');
  typeLine("needle");
  check([&] {
    EXPECT_EQ(status(), statusFor(lineOf(needleAt), 1));
    EXPECT_EQ(this->text(19, 0, 6), "needle");  // the middle row of 37
  });
  letter('x');
  view(p);
  EXPECT_TRUE(term().scriptDone());
}

}  // namespace
}  // namespace viewer_test
