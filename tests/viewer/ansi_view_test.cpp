// Screen tests of ANSI mode: a picture in colour cell for cell, the switch
// to text mode and back, the mode chosen on entry, moving, finding, marking
// and printing in the picture, and a picture cut at its cap.
#include "frame/screen.h"
#include "test_bytes.h"
#include "viewer/ansi_canvas.h"
#include "viewer_fixture.h"

namespace viewer_test {

namespace {

constexpr int kTextAttr = 1 * 16 + 7;
constexpr int kFindAttr = 7 * 16 + 1;

// A SAUCE record of an 80-column ANSI picture, its TFlags asking for iCE
// colours or not.
std::string sauce(const std::string& title, bool iceColours = true) {
  return sauceRecord(title, 80, 1, 1, 0, ' ', iceColours ? 1 : 0);
}

// Three rows: a bold yellow title on blue, blocks in red on a bright
// background (blink as iCE colours), and a positioned reverse-video word.
const std::string kPictureBody = esc("2J") + esc("1;1H") + esc("0;1;33;44m") + " Art " + esc("0m") + "\r\n" +
                                 esc("5;31;42m") + "\xdb\xb2\xb1" + esc("0m") + "\r\n" + esc("3;10H") + esc("7;36m") +
                                 "rev" + esc("0m") + "\r\n\x1a";
const std::string kPicture = kPictureBody + sauce("Sunset");

struct CellWant {
  int row, column;
  char character;
  int attribute;
};

void expectCells(const std::vector<CellWant>& cells) {
  for (const CellWant& w : cells) {
    const host::Cell& c = frame::cellAt(0, w.row, w.column);
    EXPECT_EQ(c.character, static_cast<std::uint8_t>(w.character)) << w.row << "," << w.column;
    EXPECT_EQ(c.attribute, w.attribute) << w.row << "," << w.column;
  }
}

TEST_F(ViewerTest, AnsPictureShownCellForCellAndTextModeShowsItsBytes) {
  const fs::path p = file("sunset.ans", kPicture);
  check([&] {
    expectCells({
        {1, 0, ' ', 0x1E},
        {1, 1, 'A', 0x1E},
        {1, 4, ' ', 0x1E},
        {1, 5, ' ', 0x07},  // bright yellow on blue
        {2, 0, '\xdb', 0xA4},
        {2, 2, '\xb1', 0xA4},
        {2, 3, ' ', 0x07},  // red on bright green
        {3, 8, ' ', 0x07},
        {3, 9, 'r', 0x30},
        {3, 11, 'v', 0x30},  // reverse: black on cyan
        {4, 0, ' ', 0x07},
        {22, 79, ' ', 0x07},  // below the picture
    });
    EXPECT_TRUE(frame::screen.brightBackgrounds);
    EXPECT_TRUE(term().last.brightBackgrounds);
    EXPECT_EQ(text(0, 19, 42), std::string(18, ' ') + "Sunset" + std::string(18, ' '));
    EXPECT_EQ(row(24), "          [T][E]  [S][Alt S][N][P]  [Alt T][Alt B][Alt P][Alt U]  [L]           ");
    EXPECT_EQ(status(), "      1, 1");
  });
  letter('a');  // back to text mode: the bytes as text mode shows them
  check([&] {
    EXPECT_FALSE(frame::screen.brightBackgrounds);
    EXPECT_EQ(text(1, 0, 12), "\x1b[2J\x1b[1;1H\x1b[");
    EXPECT_EQ(attrAt(1, 0), kTextAttr);
    EXPECT_EQ(row(24), "          [H][E]  [S][Alt S][N][P]  [Alt T][Alt B][Alt P][Alt U]  [L]           ");
    EXPECT_EQ(text(0, 19, 42).find("sunset.ans") != std::string::npos, true);
  });
  letter('a');  // and ANSI mode again, from the picture kept in memory
  check([&] { expectCells({{2, 0, '\xdb', 0xA4}}); });
  term().click(24, 11);  // [T]
  check([&] { EXPECT_EQ(attrAt(1, 0), kTextAttr); });
  key(host::Key::F1);
  check([&] { EXPECT_EQ(text(8, 8, 22), "E - Edit  A - ANSI art"); });
  key(host::Key::Enter);
  letter('x');
  view(p);
  EXPECT_FALSE(frame::screen.brightBackgrounds);
}

// SGR 5's bit 7 blinks in a picture whose SAUCE record does not ask for
// iCE colours, and in one without a record, as on ANSI.SYS's screen; the
// cells are the same either way.
TEST_F(ViewerTest, BitSevenBlinksUnlessThePictureAsksForIceColours) {
  struct Case {
    const char* what;
    std::string bytes;
    bool bright;
  };
  const Case cases[] = {
      {"iCE colours", kPicture, true},
      {"a record without the flag", kPictureBody + sauce("Sunset", false), false},
      {"no record", kPictureBody, false},
  };
  for (const Case& k : cases) {
    const fs::path p = file("blink.ans", k.bytes);
    check([&] {
      expectCells({{2, 0, '\xdb', 0xA4}});
      EXPECT_EQ(frame::screen.brightBackgrounds, k.bright) << k.what;
      EXPECT_EQ(term().last.brightBackgrounds, k.bright) << k.what;
    });
    letter('x');
    view(p);
  }
}

TEST_F(ViewerTest, TheModeOnEntry) {
  struct Case {
    const char* what;
    std::string name, bytes;
    bool picture;
  } cases[] = {
      {"extension ans in capitals", "PLAIN.ANS", "no sequences at all", true},
      {"code page 437 art in a .nfo", "group.nfo", esc("1;34m") + "\xdc\xdc\xdf " + "Release\r\n", true},
      {"UTF-8 text with colours", "log.txt", esc("31m") + "caf\xc3\xa9 \xe2\x96\x88\n", false},
      {"plain text", "notes.txt", "hello\n", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path p = file(c.name, c.bytes);
    check([&] { EXPECT_EQ(text(24, 10, 3), c.picture ? "[T]" : "[H]"); });
    letter('x');
    view(p);
  }
}

// Rows "row N" in light grey on black, one per line.
std::string numberedPicture(int rows) {
  std::string out = esc("0m");
  for (int i = 1; i <= rows; ++i) out += "row " + std::to_string(i) + (i == 40 ? " needle" : "") + "\r\n";
  return out;
}

TEST_F(ViewerTest, MovingFindingMarkingAndPrintingInAPicture) {
  const fs::path p = file("rows.ans", numberedPicture(60));  // 61 rows: the cursor ends on an empty one
  key(host::Key::End);
  check([&] {
    EXPECT_EQ(status(), "     61,80");
    EXPECT_EQ(text(21, 0, 6), "row 60");
  });
  key(host::Key::Home);
  key(host::Key::PageDown);
  check([&] {
    EXPECT_EQ(text(1, 0, 6), "row 23");
    EXPECT_EQ(status(), "     23, 1");
  });
  key(host::Key::PageUp);
  key(host::Key::Up);  // top row of the picture: nothing
  check([&] { EXPECT_EQ(status(), "      1, 1"); });
  key(host::Key::Left);  // hands over to Up: nothing above
  key(host::Key::Down);
  check([&] { EXPECT_EQ(status(), "      2, 1"); });
  letter('l');
  typeLine("30");
  check([&] {
    EXPECT_EQ(text(1, 0, 6), "row 30");
    EXPECT_EQ(status(), "     30, 1");
  });
  letter('s');
  typeLine("NEEDLE");  // ignoring case
  check([&] {
    EXPECT_EQ(status(), "     40, 1");
    EXPECT_EQ(text(12, 7, 6), "needle");
    EXPECT_EQ(attrAt(12, 7), kFindAttr);
    EXPECT_EQ(attrAt(12, 0), 0x07);
  });
  letter('n');  // nothing further down
  check([&] { EXPECT_EQ(text(23, 1, 10), "Not found "); });
  key(host::Key::Enter);
  alt('t');
  key(host::Key::Down);
  alt('b');
  check([&] {
    EXPECT_EQ(attrAt(12, 0), kFindAttr);
    EXPECT_EQ(attrAt(13, 0), kFindAttr);
    EXPECT_EQ(attrAt(14, 0), 0x07);
  });
  alt('p');
  check([&] { EXPECT_EQ(session.host.lp().printed, "row 40 needle\r\nrow 41\r\n"); });
  alt('u');
  check([&] { EXPECT_EQ(attrAt(12, 0), 0x07); });
  term().click(5, 3);
  check([&] { EXPECT_EQ(status(), "     33, 4"); });
  letter('x');
  view(p);
}

// The page of `whole` from its row `top` is on screen rows 1..22, cell for cell.
void expectPageOf(const viewer::AnsiCanvas& whole, std::int64_t top) {
  for (int r = 0; r < viewer::kPageLines; ++r) {
    const viewer::CanvasCell* cells = whole.row(top + r);
    for (int c = 0; c < viewer::kCanvasColumns; ++c) {
      const host::Cell& shown = frame::cellAt(0, 1 + r, c);
      ASSERT_EQ(shown.character, cells[c].character) << top + r << "," << c;
      ASSERT_EQ(shown.attribute, cells[c].attribute) << top + r << "," << c;
    }
  }
}

// The last page of `whole` is on screen, the cursor in the last column of
// its last row (`status` is the status line's numbers shown).
void expectLastPageOf(const viewer::AnsiCanvas& whole, const std::string& status) {
  EXPECT_EQ(status, statusFor(whole.rowCount(), 80));
  expectPageOf(whole, whole.rowCount() - viewer::kPageLines);
}

// A picture of several megabytes, read piece by piece (each piece while the
// one before it is interpreted), shows what a canvas fed the whole file at
// once holds: its rows about each megabyte, where pieces meet, and its last
// page, cell for cell.
TEST_F(ViewerTest, APictureReadInPiecesIsThePictureWhole) {
  std::string big;
  std::vector<std::int64_t> tops;  // a page about the start of each megabyte
  for (int i = 0; big.size() < 4'700'000; ++i) {
    if (big.size() >= (tops.size() + 1) << 20) tops.push_back(i - 10);
    big += esc(std::to_string(i % 2) + ";" + std::to_string(30 + i % 8) + ";" + std::to_string(40 + i / 8 % 8) + "m") +
           "row " + std::to_string(i + 1) + " " +
           std::string(static_cast<std::size_t>(20 + i % 45), "\xdb\xb1"[i % 2]) + "\r\n";
  }
  viewer::AnsiCanvas whole;
  whole.feed(bytesOf(big));
  ASSERT_EQ(tops.size(), 4u);
  const fs::path p = file("pieces.ans", big);
  for (const std::int64_t top : tops) {
    letter('l');
    typeLine(std::to_string(top + 1));
    check([&, top] { expectPageOf(whole, top); });
  }
  key(host::Key::End);
  check([&] { expectLastPageOf(whole, status()); });
  letter('x');
  view(p);
}

// A long picture that draws its screen again and again from its top-left
// corner is interpreted in pieces on several threads: the view shows what
// a canvas fed the whole file holds. Its first screens restore a cursor
// saved before them, draw a NUL in the colours of an undrawn cell and start
// in colours set before them.
TEST_F(ViewerTest, APictureInterpretedInPiecesIsThePictureWhole) {
  std::string big = repeat("\r\n", 25);
  for (int i = 0; big.size() < (9 << 20); ++i) {
    big += i % 5 == 0 ? esc("2J") : i < 200 && i % 101 == 0 ? esc("31m") + esc("H") : esc("0m") + esc("H");
    if (i < 200 && i % 37 == 0) big += esc("u");
    if (i < 200 && i % 53 == 0) big += esc("1;5;37;47m") + std::string(1, '\0');
    for (int r = 0; r < 24; ++r) {
      big += esc(std::to_string((i + r) % 2) + ";" + std::to_string(30 + (i + r) % 8) + ";" +
                 std::to_string(40 + r % 8) + "m") +
             std::string(static_cast<std::size_t>(10 + (i * 7 + r) % 60), "\xdb\xb1 x"[(i + r) % 4]);
      if (r == i % 24) big += esc("s");
      big += "\r\n";
    }
  }
  viewer::AnsiCanvas whole;
  whole.feed(bytesOf(big));
  const fs::path p = file("redrawn.ans", big);
  check([&] { expectPageOf(whole, 0); });
  key(host::Key::End);
  check([&] { expectLastPageOf(whole, status()); });
  letter('x');
  view(p);
}

TEST_F(ViewerTest, APictureCutAtItsCap) {
  std::string big;
  for (std::int64_t i = 0; i < viewer::kMaxCanvasRows + 10; ++i) big += "x\r\n";
  const fs::path p = file("long.ans", big);
  key(host::Key::End);
  check([&] {
    EXPECT_EQ(status(), " 100000,80");
    EXPECT_NE(text(0, 19, 42).find("[cut at 100000 rows]"), std::string::npos) << text(0, 19, 42);
  });
  letter('x');
  view(p);
}

}  // namespace

}  // namespace viewer_test
