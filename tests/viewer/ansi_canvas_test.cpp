// The ANSI interpreter: sequences to cells (character, foreground,
// background) for every command it knows, the 80 x 25 screen's bounds, the
// SAUCE trailer, Ctrl-Z, and sequences that are malformed or absurd.
#include <gtest/gtest.h>

#include <array>
#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "test_bytes.h"
#include "viewer/ansi_canvas.h"
#include "viewer/ansi_mode.h"
#include "viewer/utf8_text.h"

namespace {

using viewer_test::bytesOf;
using viewer_test::esc;
using viewer_test::repeat;
using viewer_test::sauceRecord;

using viewer::AnsiCanvas;

// Rows and columns count from zero here, while the sequences count from one: the cell drawn after
// esc("3;5H") is expected at {2, 4}.
struct Expect {
  int row, column;
  char character;
  int foreground, background;
};

// Feeds the input in a single call, so the interpreter sees whole sequences and runs. The result
// of feed is dropped; a test that cares about the cut asks the canvas.
AnsiCanvas drawn(const std::string& input, int width = viewer::kCanvasColumns) {
  AnsiCanvas canvas(width);
  canvas.feed(bytesOf(input));
  return canvas;
}

// Rows count from the top of the canvas, not of the scrolled screen. A missing row ends this
// helper before row() is asked for it, but the calling test runs on.
void expectCells(const AnsiCanvas& canvas, const std::vector<Expect>& cells) {
  for (const Expect& e : cells) {
    SCOPED_TRACE("cell " + std::to_string(e.row) + "," + std::to_string(e.column));
    ASSERT_LT(e.row, canvas.rowCount());
    const viewer::CanvasCell& c = canvas.row(e.row)[e.column];
    // The cast matters for bytes such as '\xdb', which are negative where char is signed and would
    // not equal the unsigned cell.
    EXPECT_EQ(c.character, static_cast<std::uint8_t>(e.character));
    // The low four bits hold the foreground and the high four the background: attribute 0x1E is 14
    // (yellow) on 1 (blue).
    EXPECT_EQ(c.attribute & 15, e.foreground);
    EXPECT_EQ(c.attribute >> 4, e.background);
  }
}

// Colours in BIOS order.
constexpr int kBlack = 0, kBlue = 1, kGreen = 2, kRed = 4, kMagenta = 5, kGrey = 7, kBrightBlue = 9, kBrightRed = 12,
              kYellow = 14, kWhite = 15;

TEST(AnsiCanvas, Commands) {
  // clang-format off
  struct Case {
    const char* what;
    std::string input;
    std::vector<Expect> cells;
    std::int64_t rows;
    int cursorRow, cursorColumn;
  } cases[] = {
      {"plain characters in light grey on black", "AB", {{0, 0, 'A', kGrey, kBlack}, {0, 1, 'B', kGrey, kBlack}}, 1, 0, 2},
      {"30-37 and 40-47 in ANSI order", esc("31;44m") + "R", {{0, 0, 'R', kRed, kBlue}}, 1, 0, 1},
      {"1 brightens the foreground", esc("1;31m") + "R", {{0, 0, 'R', kBrightRed, kBlack}}, 1, 0, 1},
      {"5 sets bit 7: blink, or iCE colours' bright background", esc("5;44m") + "B", {{0, 0, 'B', kGrey, kBrightBlue}}, 1, 0, 1},
      {"7 swaps the colours", esc("7;32;41m") + "X", {{0, 0, 'X', kRed, kGreen}}, 1, 0, 1},
      {"0 and an empty SGR reset", esc("1;33;45m") + "A" + esc("0m") + "B" + esc("31m") + esc("m") + "C",
       {{0, 0, 'A', kYellow, kMagenta}, {0, 1, 'B', kGrey, kBlack}, {0, 2, 'C', kGrey, kBlack}}, 1, 0, 3},
      {"38;5 and 48;5 by the nearest colour", esc("38;5;203;48;5;4m") + "X" + esc("38;5;226m") + "Y",
       {{0, 0, 'X', kBrightRed, kBlue}, {0, 1, 'Y', kYellow, kBlue}}, 1, 0, 2},
      {"bold leaves a 256-colour foreground alone", esc("1;38;5;1m") + "X", {{0, 0, 'X', kRed, kBlack}}, 1, 0, 1},
      {"38;2 and 48;2 by the nearest colour", esc("38;2;255;255;255;48;2;0;0;170m") + "X",
       {{0, 0, 'X', kWhite, kBlue}}, 1, 0, 1},
      {"38 without its arguments changes nothing", esc("38;5m") + "X", {{0, 0, 'X', kGrey, kBlack}}, 1, 0, 1},
      {"colon separators", esc("38:5:203m") + "X", {{0, 0, 'X', kBrightRed, kBlack}}, 1, 0, 1},
      {"H to row and column", esc("3;5H") + "X", {{2, 4, 'X', kGrey, kBlack}}, 3, 2, 5},
      {"H without numbers homes", "abc\r\n" + esc("H") + "X", {{0, 0, 'X', kGrey, kBlack}}, 2, 0, 1},
      {"f with an empty row", esc(";3f") + "X", {{0, 2, 'X', kGrey, kBlack}}, 1, 0, 3},
      {"absurd H stays on the screen", esc("99999;99999H") + "X", {{24, 79, 'X', kGrey, kBlack}}, 26, 24, 0},
      {"A, B, C, D", esc("5;10H") + esc("2A") + "U" + esc("3B") + "D" + esc("4C") + "R" + esc("9D") + "L",
       {{2, 9, 'U', kGrey, kBlack}, {5, 10, 'D', kGrey, kBlack}, {5, 15, 'R', kGrey, kBlack},
        {5, 7, 'L', kGrey, kBlack}}, 6, 5, 8},
      {"0 moves one", esc("5;5H") + esc("0A") + esc("0C") + "X", {{3, 5, 'X', kGrey, kBlack}}, 5, 3, 6},
      {"moves stop at the screen's edges", esc("5;5H") + esc("99999A") + esc("99999D") + "X" + esc("99999C") + "Y",
       {{0, 0, 'X', kGrey, kBlack}, {0, 79, 'Y', kGrey, kBlack}}, 5, 1, 0},
      {"B stops at the bottom row", esc("25;1H") + esc("5B") + "X", {{24, 0, 'X', kGrey, kBlack}}, 25, 24, 1},
      {"s and u", "AB" + esc("s") + esc("10;10H") + "C" + esc("u") + "D",
       {{0, 2, 'D', kGrey, kBlack}, {9, 9, 'C', kGrey, kBlack}}, 10, 0, 3},
      {"2J clears the screen with the background and homes", esc("44m") + "XYZ\r\nW" + esc("2J") + "A",
       {{0, 0, 'A', kGrey, kBlue}, {0, 1, ' ', kGrey, kBlue}, {1, 0, ' ', kGrey, kBlue}}, 2, 0, 1},
      {"J without 2 does nothing", "XY" + esc("J") + esc("1J"), {{0, 0, 'X', kGrey, kBlack}}, 1, 0, 2},
      {"K erases to the end of the line", "ABCDEF" + esc("1;3H") + esc("K"),
       {{0, 1, 'B', kGrey, kBlack}, {0, 2, ' ', kGrey, kBlack}, {0, 5, ' ', kGrey, kBlack}}, 1, 0, 2},
      {"1K erases to the cursor", "ABCDEF" + esc("1;3H") + esc("1K"),
       {{0, 2, ' ', kGrey, kBlack}, {0, 3, 'D', kGrey, kBlack}}, 1, 0, 2},
      {"2K erases the line", "ABCDEF" + esc("1;3H") + esc("41m") + esc("2K"),
       {{0, 0, ' ', kGrey, kRed}, {0, 5, ' ', kGrey, kRed}, {0, 79, ' ', kGrey, kRed}}, 1, 0, 2},
      {"CR LF", "AB\r\nCD", {{1, 0, 'C', kGrey, kBlack}, {1, 1, 'D', kGrey, kBlack}}, 2, 1, 2},
      {"a lone LF starts the line too", "AB\nCD", {{1, 0, 'C', kGrey, kBlack}}, 2, 1, 2},
      {"CR", "AB\rC", {{0, 0, 'C', kGrey, kBlack}, {0, 1, 'B', kGrey, kBlack}}, 1, 0, 1},
      {"TAB to the next multiple of 8", "A\tB\tC", {{0, 8, 'B', kGrey, kBlack}, {0, 16, 'C', kGrey, kBlack}}, 1, 0, 17},
      {"TAB from column 75 wraps", std::string(75, 'a') + "\tB", {{1, 0, 'B', kGrey, kBlack}}, 2, 1, 1},
      {"backspace", "AB\bC\b\b\bD", {{0, 0, 'D', kGrey, kBlack}, {0, 1, 'C', kGrey, kBlack}}, 1, 0, 1},
      {"BEL is not drawn", "\aA", {{0, 0, 'A', kGrey, kBlack}}, 1, 0, 1},
      {"other control bytes are glyphs", "\x03\x0c", {{0, 0, '\x03', kGrey, kBlack}, {0, 1, '\x0c', kGrey, kBlack}}, 1, 0, 2},
      {"wrap at column 80", std::string(80, 'a') + "b", {{0, 79, 'a', kGrey, kBlack}, {1, 0, 'b', kGrey, kBlack}}, 2, 1, 1},
      {"a full row and CR LF leave a blank row", std::string(80, 'a') + "\r\nb", {{2, 0, 'b', kGrey, kBlack}}, 3, 2, 1},
      {"the screen scrolls: H is relative to its top", repeat("n\r\n", 30) + esc("1;1H") + "X",
       {{6, 0, 'X', kGrey, kBlack}, {5, 0, 'n', kGrey, kBlack}}, 31, 0, 1},
      {"u after a scroll returns to the same screen row", esc("s") + repeat("\r\n", 30) + esc("u") + "X",
       {{6, 0, 'X', kGrey, kBlack}}, 31, 0, 1},
      {"Ctrl-Z ends the picture", "AB\x1a" "CD" + esc("31m"), {{0, 0, 'A', kGrey, kBlack}, {0, 2, ' ', kGrey, kBlack}}, 1, 0, 2},
      {"Ctrl-Z ends it inside a sequence too", esc("31") + "\x1a" "X", {{0, 0, ' ', kGrey, kBlack}}, 1, 0, 0},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const AnsiCanvas canvas = drawn(c.input);
    expectCells(canvas, c.cells);
    EXPECT_EQ(canvas.rowCount(), c.rows);
    EXPECT_EQ(canvas.cursorRow(), c.cursorRow);
    EXPECT_EQ(canvas.cursorColumn(), c.cursorColumn);
    EXPECT_FALSE(canvas.cut());
  }
}

// Each input ends in a visible letter, whose place and colours show whether the bytes before it
// moved the cursor, changed the rendition or were drawn by mistake. With 10 000 parameters the 31
// lies beyond the 32 that apply, so only the 1 counts and grey 7 becomes white 15.
TEST(AnsiCanvas, SkipsWhatItDoesNotInterpret) {
  // clang-format off
  struct Case {
    const char* what;
    std::string input;
    std::vector<Expect> cells;
    // Usually 1, after a lone letter. It is 2 where the byte that broke the sequence is drawn too,
    // and 0 where X lands in column 79 and the cursor wraps.
    int cursorColumn;
  } cases[] = {
      {"private sequences", esc("?25l") + esc("?7h") + "A", {{0, 0, 'A', kGrey, kBlack}}, 1},
      {"a private H does not move", esc("?5;5H") + "A", {{0, 0, 'A', kGrey, kBlack}}, 1},
      {"unknown finals", esc("12;34z") + esc("2S") + "A", {{0, 0, 'A', kGrey, kBlack}}, 1},
      {"intermediates", esc("1 q") + "A", {{0, 0, 'A', kGrey, kBlack}}, 1},
      {"unknown SGR numbers", esc("4;31;99m") + "A", {{0, 0, 'A', kRed, kBlack}}, 1},
      {"two-byte and three-byte escapes", "\x1b" "c\x1b(BA", {{0, 0, 'A', kGrey, kBlack}}, 1},
      {"a string up to BEL", "\x1b]0;title\aA", {{0, 0, 'A', kGrey, kBlack}}, 1},
      {"a string up to ESC backslash", "\x1bPdata\x1b\\A", {{0, 0, 'A', kGrey, kBlack}}, 1},
      {"a stray string ends at the line's end", "\x1b]never ended\r\nA", {{1, 0, 'A', kGrey, kBlack}}, 1},
      {"a byte that cannot be in a sequence ends it and is drawn", esc("1;31") + "\xdb" "A",
       {{0, 0, '\xdb', kGrey, kBlack}, {0, 1, 'A', kGrey, kBlack}}, 2},
      {"ESC inside a sequence starts a new one", esc("1;3") + esc("32m") + "A", {{0, 0, 'A', kGreen, kBlack}}, 1},
      {"10 000 parameters: the first 32 apply", esc(repeat("1;", 10000) + "31m") + "X",
       {{0, 0, 'X', kWhite, kBlack}}, 1},
      {"a huge number saturates", esc(std::string(5000, '9') + "C") + "X", {{0, 79, 'X', kGrey, kBlack}}, 0},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const AnsiCanvas canvas = drawn(c.input);
    expectCells(canvas, c.cells);
    EXPECT_EQ(canvas.cursorColumn(), c.cursorColumn);
  }
}

void expectSamePicture(const AnsiCanvas& a, const AnsiCanvas& b) {
  ASSERT_EQ(a.rowCount(), b.rowCount());
  for (std::int64_t r = 0; r < a.rowCount(); ++r)
    for (int c = 0; c < b.columns(); ++c) ASSERT_EQ(a.row(r)[c], b.row(r)[c]) << r << "," << c;
  EXPECT_EQ(a.cursorCanvasRow(), b.cursorCanvasRow());
  EXPECT_EQ(a.cursorColumn(), b.cursorColumn());
}

// Fed in pieces, whole sequences and long runs of characters are not seen
// at once: the byte-by-byte path must draw what the fast paths draw.
TEST(AnsiCanvas, PiecesOfAnySizeGiveTheSamePicture) {
  // The saved cursor is (9, 20), just after x, so z goes there and the 90 dashes start at column
  // 21. Of these 59 fill row 9 and 31 go on to row 10, which puts the "!" at (10, 31): the run
  // crosses a wrap as well as piece borders.
  const std::string picture = esc("2J") + esc("1;33;44m") + "Title\r\n" + esc("0;5;31m") + "\xdb\xdb\xb0" +
                              esc("10;20H") + "x" + esc("s") + esc("3A") + "y" + esc("u") + "z" + "\x1b]0;t\a" +
                              std::string(90, '-') + esc("38;5;21m") + "!";
  const AnsiCanvas whole = drawn(picture);
  // Size 1 splits every sequence at each of its bytes; the others move the borders, so that a
  // piece may hold the end of one command and the start of the next.
  for (std::size_t piece : {1u, 2u, 3u, 7u}) {
    SCOPED_TRACE(piece);
    AnsiCanvas canvas;
    // One canvas takes all the pieces, so a half-read sequence, the colours and the saved cursor
    // must last from one feed to the next. substr shortens the last piece by itself.
    for (std::size_t i = 0; i < picture.size(); i += piece) canvas.feed(bytesOf(picture.substr(i, piece)));
    expectSamePicture(canvas, whole);
  }
  // Random pictures from the bytes that matter.
  // clang-format off
  const std::vector<std::string> parts = {"a", "\xdb", "0123456789abcdef0123", "\r", "\n", "\t", "\b", "\x03", "\x1b",
                                          "[", ";", "1", "31", "m", "H", "A", "C", "K", "J", "2", "?", " ", "]"};
  // clang-format on
  std::mt19937 random(7);
  for (int round = 0; round < 200; ++round) {
    // The parts join by chance into whole, cut or odd sequences: "\x1b", "[", "31", "m" in a row
    // make a colour, while "\x1b" followed by "]" opens a string. The fixed seed gives the same
    // inputs on every run.
    std::string input;
    while (input.size() < 2000) input += parts[random() % parts.size()];
    const AnsiCanvas all = drawn(input);
    AnsiCanvas bytewise;
    for (char c : input) bytewise.feed(bytesOf(std::string(1, c)));
    SCOPED_TRACE(round);
    expectSamePicture(bytewise, all);
    // The assertions in expectSamePicture leave only that helper, so the test itself has to stop
    // after the first round that differs.
    if (HasFatalFailure()) return;
  }
}

TEST(AnsiCanvas, UnterminatedSequenceAtTheEnd) {
  AnsiCanvas canvas;
  // The open sequence is neither drawn nor obeyed: after the A there is one row, the cursor is in
  // column 1 and the cell there is blank.
  EXPECT_TRUE(canvas.feed(bytesOf("A" + esc("12;3"))));
  EXPECT_EQ(canvas.rowCount(), 1);
  EXPECT_EQ(canvas.cursorColumn(), 1);
  EXPECT_EQ(canvas.row(0)[1].character, ' ');
  // The same sequence finished by a later piece acts.
  EXPECT_TRUE(canvas.feed(bytesOf("HX")));
  // The H completes 12;3 from the earlier piece, which is row 11 and column 2 counted from zero.
  expectCells(canvas, {{11, 2, 'X', kGrey, kBlack}});
}

TEST(AnsiCanvas, NarrowSauceWidthWraps) {
  const AnsiCanvas canvas = drawn(std::string(41, 'a') + esc("1;99H") + "X", 40);
  expectCells(canvas, {{1, 0, 'a', kGrey, kBlack}, {0, 39, 'X', kGrey, kBlack}, {0, 40, ' ', kGrey, kBlack}});
  EXPECT_EQ(canvas.columns(), 80);
  EXPECT_EQ(AnsiCanvas(200).cursorColumn(), 0);
}

// A picture wider than the screen has rows of its own width: it wraps there,
// moves and erases up to it, and keeps its rows apart in every chunk.
TEST(AnsiCanvas, WideSauceWidthGivesWideRows) {
  EXPECT_EQ(drawn(std::string(81, 'a'), 200).rowCount(), 1);
  const AnsiCanvas wide = drawn(
      std::string(161, 'b') + esc("1;150H") + "X" + esc("2;999H") + "Y" + esc("3;10H") + esc("41m") + esc("K"), 160);
  EXPECT_EQ(wide.columns(), 160);
  expectCells(wide, {{0, 159, 'b', kGrey, kBlack},
                     {1, 0, 'b', kGrey, kBlack},
                     {0, 149, 'X', kGrey, kBlack},
                     {1, 159, 'Y', kGrey, kBlack},
                     {2, 159, ' ', kGrey, kRed}});
  EXPECT_EQ(AnsiCanvas(5000).columns(), viewer::kMaxCanvasColumns);
  std::string picture;
  for (int i = 0; i < 3000; ++i) picture += std::to_string(i) + "\r\n";
  const AnsiCanvas tall = drawn(picture, 1000);
  for (int r : {0, 255, 256, 1303, 1304, 2999}) EXPECT_EQ(tall.row(r)[0].character, std::to_string(r)[0]) << r;
}

TEST(AnsiCanvas, CutAtTheCap) {
  // The cap is 30 rows and the input has 40 lines. Rows 0 to 29 are kept and the line feed that
  // would open row 30 makes the cut, after which feed returns false.
  AnsiCanvas canvas(80, 30);
  EXPECT_FALSE(canvas.feed(bytesOf(repeat("row\r\n", 40))));
  EXPECT_TRUE(canvas.cut());
  EXPECT_TRUE(canvas.ended());
  EXPECT_EQ(canvas.rowCount(), 30);
  expectCells(canvas, {{29, 0, 'r', kGrey, kBlack}});
  // Past the cut nothing is looked at.
  EXPECT_FALSE(canvas.feed(bytesOf("more")));
  EXPECT_EQ(canvas.rowCount(), 30);

  // 29 line feeds leave the cursor on row 29, the last one allowed, so nothing is cut yet. The
  // screen then shows rows 5 to 29, and a move to its bottom row still ends on row 29.
  AnsiCanvas fits(80, 30);
  EXPECT_TRUE(fits.feed(bytesOf(repeat("row\r\n", 29))));
  EXPECT_FALSE(fits.cut());
  // Absurd moves stay on the screen, which lies within the cap.
  EXPECT_TRUE(fits.feed(bytesOf(esc("99999B") + esc("99999;1H") + "X")));
  EXPECT_EQ(fits.rowCount(), 30);
  EXPECT_FALSE(fits.cut());
}

TEST(AnsiCanvas, ManyRowsKeepTheirCells) {
  std::string picture;
  // Each row holds its own number, so a row kept in the wrong place shows a wrong text. The last
  // line feed opens one more, empty row, hence 30001.
  for (int i = 0; i < 30000; ++i) picture += std::to_string(i) + "\r\n";
  AnsiCanvas canvas;
  canvas.feed(bytesOf(picture));
  ASSERT_EQ(canvas.rowCount(), 30001);
  for (int r : {0, 255, 256, 257, 13362, 13363, 26469, 26470, 29999}) {
    const std::string number = std::to_string(r);
    std::string shown;
    for (std::size_t c = 0; c < number.size(); ++c) shown += static_cast<char>(canvas.row(r)[c].character);
    EXPECT_EQ(shown, number);
    // The cell after the last digit must be blank, or digits left from a longer number would go
    // unnoticed.
    EXPECT_EQ(canvas.row(r)[number.size()].character, ' ');
  }
}

TEST(Sauce, Records) {
  const std::string picture = esc("0;1;34m") + "Hi";
  // clang-format off
  struct Case {
    const char* what;
    std::string file;
    bool present;
    viewer::Sauce sauce;
  } cases[] = {
      {"title and width", picture + "\x1a" + sauceRecord("Sunset", 80), true,
       {"Sunset", 80, static_cast<std::int64_t>(picture.size() + 1)}},
      {"title padded with NULs", picture + "\x1a" + sauceRecord("Moon  ", 80, 1, 1, 0, '\0'), true,
       {"Moon", 80, static_cast<std::int64_t>(picture.size() + 1)}},
      {"a comment block before it", picture + "\x1a" + "COMNT" + std::string(128, 'c') + sauceRecord("T", 40, 1, 1, 2),
       true, {"T", 40, static_cast<std::int64_t>(picture.size() + 1)}},
      {"comment count without the block", picture + sauceRecord("T", 80, 1, 1, 3), true,
       {"T", 80, static_cast<std::int64_t>(picture.size())}},
      {"binary text has no character width", picture + sauceRecord("B", 80, 5, 80), true,
       {"B", 0, static_cast<std::int64_t>(picture.size())}},
      {"iCE colours", picture + sauceRecord("Ice", 80, 1, 1, 0, ' ', 1), true,
       {"Ice", 80, static_cast<std::int64_t>(picture.size()), true}},
      {"iCE colours of binary text", picture + sauceRecord("Bin", 80, 5, 80, 0, ' ', 3), true,
       {"Bin", 0, static_cast<std::int64_t>(picture.size()), true}},
      {"other flags: blink", picture + sauceRecord("Blink", 80, 1, 1, 0, ' ', 2), true,
       {"Blink", 80, static_cast<std::int64_t>(picture.size()), false}},
      {"the flag of a bitmap is no iCE flag", picture + sauceRecord("Pic", 80, 2, 0, 0, ' ', 1), true,
       {"Pic", 0, static_cast<std::int64_t>(picture.size()), false}},
      {"no record", picture, false, {}},
      {"shorter than a record", "SAUCE00", false, {}},
      {"a record not at the end", sauceRecord("X", 80) + "tail", false, {}},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto tail = bytesOf(c.file).last(std::min(c.file.size(), viewer::kSauceTailBytes));
    const auto sauce = viewer::readSauce(tail, static_cast<std::int64_t>(c.file.size()));
    ASSERT_EQ(sauce.has_value(), c.present);
    if (c.present) {
      EXPECT_EQ(*sauce, c.sauce);
    }
  }
}

TEST(Sauce, RecordAfterCtrlZIsNotDrawn) {
  // Here the record is fed to the canvas along with the picture, so only the Ctrl-Z keeps it off.
  // The cell after B is grey and not red because nothing was ever written there.
  const std::string file = esc("31m") + "AB\x1a" + sauceRecord("Art", 80);
  const AnsiCanvas canvas = drawn(file);
  EXPECT_TRUE(canvas.ended());
  EXPECT_EQ(canvas.rowCount(), 1);
  expectCells(canvas, {{0, 1, 'B', kRed, kBlack}, {0, 2, ' ', kGrey, kBlack}});
}

// Random pictures made of what pictures hold: runs of characters of any
// length, colours (a few met again and again, others once), cursor moves,
// erases, other sequences and strings, controls, cut and malformed
// sequences, and now and then a Ctrl-Z and a SAUCE record.
// clang-format off
class PictureSoup {
 public:
  // The generator runs on from picture to picture: they differ from each other, but one seed gives
  // the same series again.
  explicit PictureSoup(unsigned seed) : random_(seed) {}

  std::string picture(std::size_t size) {
    palette_.clear();
    const int colours = pick(std::array{3, 30, 1500});
    for (int i = 0; i < colours; ++i) palette_.push_back(esc(graphicsParameters()) );
    std::string out;
    while (out.size() < size) out += piece();
    if (below(6) == 0) {
      out += '\x1a';
      if (below(2) == 0) out += "COMNT" + std::string(64, 'c');
      out += sauceRecord("Soup", pick(std::array{80, 40, 1, 0, 200}), 1, 1, below(2));
    } else if (below(6) == 0) {
      out += sauceRecord("Plain", 0);
    }
    return out;
  }

 private:
  int below(int n) { return static_cast<int>(random_() % static_cast<unsigned>(n)); }
  // An element of `choices`, drawn at random.
  template <typename T, std::size_t N>
  T pick(const std::array<T, N>& choices) {
    return choices[random_() % N];
  }

  std::string number() {
    switch (below(6)) {
      case 0: return std::to_string(below(10));
      case 1: return std::to_string(30 + below(8));
      case 2: return std::to_string(40 + below(8));
      case 3: return pick(std::array<const char*, 9>{"", "0", "1", "5", "7", "00", "039", "65535", "99999"});
      case 4: return std::to_string(below(300));
      default: return std::to_string(28 + below(22));
    }
  }

  // Returns parameters and the final m without ESC [, which the caller adds with esc(). A count of
  // zero gives a bare "m", the reset.
  std::string graphicsParameters() {
    std::string p;
    const int count = below(3) == 0 ? below(12) : below(4);
    for (int i = 0; i < count; ++i) {
      if (i > 0) p += below(20) == 0 ? ':' : ';';
      if (below(8) == 0) {
        // Goes up to 299, so some indices lie beyond the 256 colours; the last part of the 38;2
        // form below does the same.
        p += std::string(below(2) == 0 ? "38" : "48") + ";5;" + std::to_string(below(300));
      } else if (below(12) == 0) {
        p += std::string(below(2) == 0 ? "38" : "48") + ";2;" + std::to_string(below(256)) + ";" +
             std::to_string(below(256)) + ";" + std::to_string(below(300));
      } else {
        p += number();
      }
    }
    return p + "m";
  }

  std::string run() {
    const int length = below(4) == 0 ? below(200) : 1 + below(12);
    std::string r;
    const char block = "\xdb\xb2\xb1\xb0 -="[static_cast<std::size_t>(below(7))];
    for (int i = 0; i < length; ++i) r += below(3) == 0 ? static_cast<char>(0x20 + below(0xE0)) : block;
    return r;
  }

  std::string piece() {
    switch (below(20)) {
      case 0: case 1: case 2: case 3: case 4: case 5: return run();
      case 6: case 7: case 8: case 9: case 10:
        return below(3) == 0 ? esc(graphicsParameters()) : palette_[random_() % palette_.size()];
      case 11: return pick(std::array<const char*, 4>{"\r\n", "\r", "\n", "\r\n\r\n"});
      case 12: {
        const std::string final(1, "HfABCDsuJK"[static_cast<std::size_t>(below(10))]);
        switch (below(4)) {
          case 0: return esc(final);
          case 1: return esc(number() + final);
          case 2: return esc(std::to_string(below(30)) + ";" + std::to_string(below(90)) + final);
          default: return esc(number() + ";" + number() + ";" + number() + final);
        }
      }
      case 13:
        return pick(std::array<std::string, 8>{esc("?25h"), esc("1 q"), esc("2S"), esc("5@"), esc(""),
                                          esc(std::string(40, '1')), esc(repeat("1;", 40) + "m"), esc("1;3")});
      case 14:
        return pick(std::array<std::string, 8>{"\x1b]0;title\a", "\x1b]2;t\x1b\\", "\x1b]unended", "\x1b(B", "\x1b" "c",
                                          "\x1b\x1b[31m", "\x1bP1;2q\x1b\\", "\x1b"});
      case 15: return std::string(1, "\t\b\a\x01\x03\x1f\x7f"[below(7)]);
      case 16: return esc(std::to_string(below(9))) + std::string(1, "\r\n\0\x1b\x1a"[below(5)]);
      case 17: {
        // A colour's bytes after another escape: a string, a character set.
        const std::string& colour = palette_[random_() % palette_.size()];
        return std::string("\x1b") + "](X"[below(3)] + colour.substr(2) + (below(2) == 0 ? "\a" : std::string(1, '\0'));
      }
      case 18: {
        // Parameters about as long as a remembered sequence, with another final byte.
        const std::string parameters = pick(std::array<const char*, 5>{"1;2;3;4;5;6;7", "1;2;3;4;5;6;78", "1;2;3;4;5;6;7;8",
                                                                  "1;2;3;4;5;6;7;88", "1;2;3;4;5;6;7;888"});
        return below(200) == 0 ? "\x1a" : esc(parameters + "mHC"[below(3)]);
      }
      default: return run() + esc(graphicsParameters()) + run();
    }
  }

  std::mt19937 random_;
  std::vector<std::string> palette_;
};
// clang-format on

// The fast paths (whole windows of bytes, colours remembered by their
// bytes) against the byte-by-byte path, which interprets every sequence as
// it comes: the same picture, cell for cell, the same cursor, the same end,
// and the same rendition for what comes after.
TEST(AnsiCanvas, FastPathsDrawWhatTheByteWisePathDraws) {
  PictureSoup soup(16);
  std::mt19937 random(61);
  for (int round = 0; round < 150; ++round) {
    SCOPED_TRACE(round);
    const std::string file = soup.picture(500 + static_cast<std::size_t>(random() % 8000));
    // As a view opens a picture: the SAUCE width and the bytes before the record.
    int width = std::array{80, 80, 79, 40, 1, 17, 132, 160}[random() % 8];
    std::size_t size = file.size();
    const auto tail = bytesOf(file).last(std::min(file.size(), viewer::kSauceTailBytes));
    if (const auto sauce = viewer::readSauce(tail, static_cast<std::int64_t>(file.size()))) {
      size = static_cast<std::size_t>(sauce->dataSize);
      if (sauce->width > 0) width = sauce->width;
    }
    const std::int64_t cap = random() % 4 == 0 ? 40 : viewer::kMaxCanvasRows;
    const auto bytes = bytesOf(file).first(size);
    AnsiCanvas whole(width, cap), bytewise(width, cap), pieces(width, cap);
    whole.feed(bytes);
    for (std::size_t i = 0; i < bytes.size(); ++i) bytewise.feed(bytes.subspan(i, 1));
    for (std::size_t i = 0; i < bytes.size();) {
      const std::size_t n = std::min<std::size_t>(1 + random() % 300, bytes.size() - i);
      pieces.feed(bytes.subspan(i, n));
      i += n;
    }
    const std::string after = "x\r\ny" + esc("C") + "z";
    for (AnsiCanvas* c : {&whole, &bytewise, &pieces}) c->feed(bytesOf(after));
    for (const AnsiCanvas* c : {&bytewise, &pieces}) {
      expectSamePicture(*c, whole);
      EXPECT_EQ(c->cut(), whole.cut());
      EXPECT_EQ(c->ended(), whole.ended());
    }
    if (HasFailure()) return;
  }
}

// A picture cut where it homes the cursor, its pieces interpreted each on a
// canvas of its own and taken on in order (or fed again where their start
// depends on what came before): the picture fed whole, cell for cell, with
// the same cursor, saved cursor, end and rendition for what comes after.
TEST(AnsiCanvas, PiecesTakenOnDrawWhatTheWholeDraws) {
  PictureSoup soup(23);
  std::mt19937 random(67);
  int taken = 0;
  for (int round = 0; round < 300; ++round) {
    SCOPED_TRACE(round);
    // A screen of rows first, and most screens after it drawn from the
    // default colours, as pictures that redraw their screen are.
    std::string file = repeat("\r\n", 25);
    std::vector<std::size_t> screens;
    for (int screen = static_cast<int>(random() % 6); screen >= 0; --screen) {
      if (random() % 4 != 0) file += esc("0m");
      screens.push_back(file.size());
      file += random() % 2 == 0 ? esc("H") : esc("2J");
      file += soup.picture(200 + static_cast<std::size_t>(random() % 3000));
      for (int r = static_cast<int>(random() % 30); r > 0; --r) file += "\r\n";
    }
    const int width = std::array{80, 80, 40, 132}[random() % 4];
    const std::int64_t cap = random() % 4 == 0 ? 60 : viewer::kMaxCanvasRows;
    const auto bytes = bytesOf(file);
    const std::uint8_t* begin = bytes.data();
    const std::uint8_t* end = begin + bytes.size();
    // Cuts where the screens start, and at other homes of the cursor.
    std::vector<const std::uint8_t*> cuts{begin};
    for (std::size_t at : screens)
      if (random() % 4 != 0) cuts.push_back(begin + at);
    for (int k = static_cast<int>(random() % 4); k > 0; --k) {
      const std::uint8_t* cut = AnsiCanvas::nextCut(begin + random() % bytes.size(), end);
      if (cut != end && cut != begin) cuts.push_back(cut);
    }
    std::sort(cuts.begin(), cuts.end());
    cuts.erase(std::unique(cuts.begin(), cuts.end()), cuts.end());
    cuts.push_back(end);
    AnsiCanvas whole(width, cap), inPieces(width, cap);
    whole.feed(bytes);
    for (std::size_t j = 0; j + 1 < cuts.size() && !inPieces.ended(); ++j) {
      const std::span<const std::uint8_t> piece(cuts[j], static_cast<std::size_t>(cuts[j + 1] - cuts[j]));
      AnsiCanvas apart = AnsiCanvas::forPiece(width, cap);
      apart.feed(piece);
      if (j > 0 && inPieces.takePiece(apart)) {
        ++taken;
        continue;
      }
      inPieces.feed(piece);
    }
    const std::string after = esc("u") + "x\r\ny" + esc("C") + "z" + esc("5A") + "w";
    whole.feed(bytesOf(after));
    inPieces.feed(bytesOf(after));
    expectSamePicture(inPieces, whole);
    EXPECT_EQ(inPieces.cut(), whole.cut());
    EXPECT_EQ(inPieces.ended(), whole.ended());
    if (HasFailure()) return;
  }
  EXPECT_GT(taken, 80);  // the way of pieces taken on was gone often
}

// What a piece alone cannot tell: the cursor it restores was saved by the
// piece before, a cell it draws looks like one it has not drawn.
TEST(AnsiCanvas, PiecesThatDependOnWhatCameBefore) {
  const std::string screen = repeat("\r\n", 25) + esc("0m");
  const std::string cases[] = {
      screen + esc("H") + "ab" + esc("6;3H") + esc("s") + "c" + esc("H") + "d" + esc("u") + "e",
      screen + esc("H") + "ab" + esc("H") + esc("1;5;37;47m") + std::string(1, '\0') + esc("0m") + "f",
      screen + esc("H") + esc("31m") + "g" + esc("H") + "h",
  };
  for (const std::string& file : cases) {
    SCOPED_TRACE(file);
    const auto bytes = bytesOf(file);
    AnsiCanvas whole, inPieces;
    whole.feed(bytes);
    const std::uint8_t* end = bytes.data() + bytes.size();
    for (const std::uint8_t* at = bytes.data(); at < end;) {
      const std::uint8_t* next = AnsiCanvas::nextCut(at + 1, end);
      const std::span<const std::uint8_t> piece(at, static_cast<std::size_t>(next - at));
      AnsiCanvas apart = AnsiCanvas::forPiece(80, viewer::kMaxCanvasRows);
      apart.feed(piece);
      if (at == bytes.data() || !inPieces.takePiece(apart)) inPieces.feed(piece);
      at = next;
    }
    const std::string after = esc("u") + esc("B") + "z";  // not over the cells the pieces drew
    whole.feed(bytesOf(after));
    inPieces.feed(bytesOf(after));
    expectSamePicture(inPieces, whole);
  }
}

// The mode a view starts in: the file's name and first block, read as the
// viewer reads it (UTF-8 text when it is strict UTF-8 beyond ASCII).
TEST(AnsiDetection, FirstBlocks) {
  // clang-format off
  struct Case {
    const char* what;
    // Only the extension of the name matters, in either case: "dir.x/PIC.ANS" is art with plain
    // bytes, while "dir/ans" has no extension and is judged by its block.
    std::string name, block;
    bool art;
  } cases[] = {
      {"colours and code page 437 blocks", "a.nfo", esc("1;31m") + "\xdb\xdb\xb1 Hello\r\n", true},
      {"colours and ASCII", "a.txt", "Hello " + esc("0m") + "\r\n", true},
      {"a cursor move", "a.diz", "a" + esc("5C") + "b", true},
      {"plain text", "a.txt", "Hello, world\r\n", false},
      {"code page 437 without sequences", "a.nfo", "\xc9\xcd\xcd\xbb\r\n", false},
      {"UTF-8 text with colours", "a.log", esc("31m") + "\xe2\x96\x88 caf\xc3\xa9\n", false},
      {"a UTF-8 character cut by the block's end", "a.log", esc("31m") + "\xe2\x96\x88\xe2\x96", false},
      {"only sequences it does not interpret", "a.txt", esc("?25h") + esc("2S") + "text", false},
      {"a NUL: binary", "a.bin", esc("31m") + std::string("ab\0cd", 5), false},
      {"many glyph controls: binary", "a.bin", esc("31m") + std::string(30, '\x01') + "abcdefghij", false},
      {"a SAUCE record after Ctrl-Z", "a.txt", esc("0m") + "A\r\n\x1a" + sauceRecord("T", 80), true},
      {"a sequence cut by the block's end", "a.txt", "text\x1b[1;3", false},
      {"the extension ans, whatever the bytes", "dir.x/PIC.ANS", "plain", true},
      {"ans as a name, not an extension", "dir/ans", esc("0m") + "\xe2\x96\x88", false},
      {"an .ans file in UTF-8 still", "b.ans", "\xe2\x96\x88", true},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto block = bytesOf(c.block);
    // The decoding is worked out from the block first because it takes part in the answer: a UTF-8
    // log with colours stays text, and only the extension ans overrides that.
    const viewer::Decoding decoding =
        viewer::looksLikeUtf8Text(block) ? viewer::Decoding::Utf8 : viewer::Decoding::Cp437;
    EXPECT_EQ(viewer::startsInAnsiMode(c.name, block, decoding), c.art);
  }
}

}  // namespace
