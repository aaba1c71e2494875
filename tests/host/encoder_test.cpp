// The encoder: colour modes, blink, cursor shapes, changed cells only.
#include "host/ansi/encoder.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "host/ansi/colours.h"
#include "host/api/glyphs.h"
#include "vt_screen.h"

namespace {

using host::Cell;
using host::CursorShape;
using host::Frame;
using host::Page;
using host::Palette;
using namespace host::ansi;

// The program's palette: the standard text colours with colour 2 grey.
Palette programPalette() {
  // Entries are in BIOS order with levels 0..63 in red, green, blue order, so entry 1 is blue and
  // entry 4 red. Entries 2 and 8 hold the same grey, which is why a search for the nearest
  // standard colour can turn background 2 into bright black. Scaled to 8 bits, 21 becomes 85, 42
  // becomes 170 and 63 becomes 255.
  return {{{0, 0, 0},
           {0, 0, 42},
           {21, 21, 21},
           {0, 42, 42},
           {42, 0, 0},
           {42, 0, 42},
           {42, 21, 0},
           {42, 42, 42},
           {21, 21, 21},
           {21, 21, 63},
           {21, 63, 21},
           {21, 63, 63},
           {63, 21, 21},
           {63, 21, 63},
           {63, 63, 21},
           {63, 63, 63}}};
}

// The defaults describe a generic terminal that blinks by itself through SGR 5, so a test names
// the kind or the blink only where it matters.
Capabilities caps(ColourMode mode, TerminalKind kind = TerminalKind::Generic, bool programBlink = false) {
  Capabilities c;
  c.colours = mode;
  c.kind = kind;
  c.blinkByProgram = programBlink;
  return c;
}

// A page that outlives the frames made from it. A frame holds a pointer to the page, not a copy,
// so a put() made after frame() still shows in that frame, but palette and cursor changes belong
// to the one frame they are made in.
struct Screen {
  Page page{};
  Frame frame() {
    Frame f;
    f.page = &page;
    f.palette = programPalette();
    return f;
  }
  // Rows lie one after another: row 3, column 4 is cell 3 * 80 + 4 = 244. Row and column count
  // from 0 and must lie on the page. The cell is replaced whole, so a glyph set there before is
  // gone.
  void put(int row, int column, std::uint8_t ch, std::uint8_t attr) {
    page[static_cast<std::size_t>(row * host::kColumns + column)] = Cell{ch, attr};
  }
};

bool contains(const std::string& s, const std::string& part) { return s.find(part) != std::string::npos; }

// The encoder compares each frame with what it sent last. When nothing differs even the opening
// and closing brackets are left out, so an idle screen costs no output.
TEST(Encoder, UnchangedFrameSendsNothing) {
  Encoder e(caps(ColourMode::TrueColour));
  Screen s;
  s.put(3, 4, 'x', 0x1F);
  const std::string first = e.encode(s.frame());
  EXPECT_FALSE(first.empty());
  EXPECT_EQ(e.encode(s.frame()), "");
  EXPECT_EQ(e.encode(s.frame()), "");
}

// With nothing sent before, the encoder can't know what the terminal shows, so the first frame
// clears it and draws the whole page.
TEST(Encoder, FullFrameIsClearedAndBracketed) {
  Encoder e(caps(ColourMode::TrueColour));
  Screen s;
  const std::string out = e.encode(s.frame());
  // Searching backwards from position 0 can match only at the very start, so this checks a prefix.
  // Mode 2026 asks the terminal to hold its display until the frame is complete.
  EXPECT_EQ(out.rfind("\x1b[?2026h", 0), 0u);
  EXPECT_TRUE(out.ends_with("\x1b[?2026l"));
  // The reset has to come before the clear, because many terminals erase with the current
  // background colour.
  EXPECT_TRUE(contains(out, "\x1b[0m\x1b[2J"));
  EXPECT_TRUE(contains(out, "\x1b[H"));
  // Blank rows are still written out as 80 spaces; the clear doesn't stand in for them.
  EXPECT_TRUE(contains(out, std::string(80, ' ')));
}

TEST(Encoder, SendsOnlyTheChangedCells) {
  Encoder e(caps(ColourMode::TrueColour));
  Screen s;
  // This output is dropped on purpose: it sets the baseline, so the next call returns differences
  // alone. Many tests below begin this way.
  e.encode(s.frame());
  s.put(10, 20, 'A', 0x07);
  s.put(10, 22, 'B', 0x07);  // within the gap: sent as one run with the cell between
  s.put(20, 5, 'C', 0x07);
  const std::string out = e.encode(s.frame());
  // Terminal positions count from 1, so row 10, column 20 becomes 11;21. Resending the blank at
  // column 21 takes one byte, less than a cursor move. The style in force already matches 0x07, so
  // no SGR appears.
  EXPECT_EQ(out, "\x1b[?2026h\x1b[11;21HA B\x1b[21;6HC\x1b[?2026l");
}

TEST(Encoder, MovesForwardOnTheSameRow) {
  Encoder e(caps(ColourMode::TrueColour));
  Screen s;
  e.encode(s.frame());
  s.put(2, 0, 'A', 0x07);
  s.put(2, 30, 'B', 0x07);
  // Column 1 is the default and is left out of the first move. Writing A leaves the cursor at
  // column 1, so reaching column 30 takes a forward move of 29, shorter than a full position.
  EXPECT_EQ(e.encode(s.frame()), "\x1b[?2026h\x1b[3HA\x1b[29CB\x1b[?2026l");
}

// Codes below 0x20 need the mapping too: sent raw, 0x07 would ring the bell and 0x18 would act as
// a control character instead of drawing an arrow. The four cells are neighbours, so their
// characters follow each other with no sequence between.
TEST(Encoder, MapsCodePage437ToUnicode) {
  Encoder e(caps(ColourMode::TrueColour));
  Screen s;
  e.encode(s.frame());
  s.put(0, 0, 0xB0, 0x07);
  s.put(0, 1, 0x07, 0x07);
  s.put(0, 2, 0xFB, 0x07);
  s.put(0, 3, 0x18, 0x07);
  EXPECT_TRUE(contains(e.encode(s.frame()), "\u2591\u2022\u221a\u2191"));
}

TEST(Encoder, GlyphsAndWideGlyphs) {
  Encoder e(caps(ColourMode::TrueColour));
  Screen s;
  e.encode(s.frame());
  const std::uint16_t wide = host::glyphOf(U'\u4e2d');
  // Sets the cell's glyph as well as its character. The '?' must not reach the output, since a
  // glyph takes the place of the code page character.
  auto glyph = [&](int row, int column, std::uint16_t g) {
    s.page[static_cast<std::size_t>(row * host::kColumns + column)] = Cell{'?', 0x07, g};
  };
  glyph(0, 0, 0x2014);
  glyph(0, 1, wide);
  glyph(0, 2, host::kWideTail);
  glyph(0, 3, host::glyphOf(U'e', U"\u0301"));
  glyph(1, 0, wide);
  glyph(1, 1, host::kWideTail);
  s.put(1, 10, 'Z', 0x07);  // the cursor stands two columns on after a wide glyph
  glyph(2, 79, wide);       // no room for its second half
  // On row 1 the wide glyph covers columns 0 and 1 and leaves the cursor at column 2, so Z at
  // column 10 needs a move of 8. The tail cells add no text. At column 79 a wide glyph would run
  // over the edge, so U+FFFD fills the single column.
  EXPECT_EQ(e.encode(s.frame()),
            "\x1b[?2026h\x1b[H\u2014\u4e2de\u0301\x1b[2H\u4e2d\x1b[8CZ\x1b[3;80H\ufffd\x1b[?2026l");
  // A change to one half sends both: the first half of a glyph cut in two
  // shows U+FFFD, the second half of one overwritten a blank.
  s.put(0, 2, 'x', 0x07);
  s.put(1, 0, 'a', 0x07);
  // In row 0 the change is at column 2, yet sending starts at column 1, where the glyph has lost
  // its tail. In row 1 the new 'a' is followed by a blank for the orphaned tail.
  EXPECT_EQ(e.encode(s.frame()), "\x1b[?2026h\x1b[1;2H\ufffdx\x1b[2Ha \x1b[?2026l");
  // The mended halves count as shown; otherwise the cut glyphs would differ from the page and be
  // sent with every frame.
  EXPECT_EQ(e.encode(s.frame()), "");
}

// Where the terminal cannot show a character beyond code page 437 it is
// sent as "?", one a column: a wide one as two, and nothing after it moves.
TEST(Encoder, CharactersBeyondTheRepertoireAreQuestionMarks) {
  const std::uint16_t wide = host::glyphOf(U'\u65e5');  // 日
  const std::uint16_t marked = host::glyphOf(U'a', U"\u0301");
  const std::uint16_t cyrillic = host::glyphOf(U'\u0416');  // Ж
  const std::uint16_t accented = host::glyphOf(U'\u00e9');  // é, which code page 437 has
  struct Case {
    Repertoire repertoire;
    const char* shown;
  };
  const Case cases[] = {
      {Repertoire::kUnicode, "x\u65e5\u0416a\u0301\u00e9y"},
      {Repertoire::kNarrow, "x??\u0416a\u00e9y"},
      {Repertoire::kCp437, "x???a\u00e9y"},
  };
  for (const Case& c : cases) {
    Capabilities k = caps(ColourMode::TrueColour);
    k.repertoire = c.repertoire;
    Encoder e(k);
    Screen s;
    e.encode(s.frame());
    s.put(0, 0, 'x', 0x07);
    s.page[1] = Cell{'?', 0x07, wide};
    s.page[2] = Cell{' ', 0x07, host::kWideTail};
    s.page[3] = Cell{'?', 0x07, cyrillic};
    s.page[4] = Cell{'?', 0x07, marked};
    s.page[5] = Cell{'?', 0x07, accented};
    s.put(0, 6, 'y', 0x07);
    host_test::VtScreen vt(25, 80);
    vt.feed(e.encode(s.frame()));
    const std::string row = vt.row(0);
    EXPECT_EQ(row, c.shown) << static_cast<int>(c.repertoire);
  }
}

TEST(Encoder, ForcedRepaintResendsEverything) {
  Encoder e(caps(ColourMode::TrueColour));
  Screen s;
  e.encode(s.frame());
  // Makes the encoder forget what the terminal shows, for when that can no longer be relied on.
  // The unchanged page is then cleared and drawn as if for the first time.
  e.invalidate();
  const std::string out = e.encode(s.frame());
  EXPECT_TRUE(contains(out, "\x1b[2J"));
  // The page has 25 * 80 = 2000 cells and each takes at least one byte, so with the sequences
  // added a full repaint must exceed 2000.
  EXPECT_GT(out.size(), 2000u);
}

struct ColourRow {
  ColourMode mode;
  TerminalKind kind;
  std::uint8_t attribute;
  // The complete sequence, starting with the reset 0. encode() leaves the reset out and sends just
  // the parts that change.
  std::string sgr;
};

class EncoderColours : public ::testing::TestWithParam<ColourRow> {};

TEST_P(EncoderColours, AttributeThroughThePalette) {
  const ColourRow& row = GetParam();
  Encoder e(caps(row.mode, row.kind));
  EXPECT_EQ(e.sgrFor(row.attribute, programPalette()), row.sgr);
}

// The low four bits of an attribute are the foreground and the next three the background. 0x1F is
// 15 on 1: level 42 becomes 170, and the nearest cube blue is 175, at 16 + 3 = 19. For 0x07, grey
// 170 is closer to ramp entry 248 (168) than to the cube's 175. In the console row 0x21,
// foreground 1 becomes slot 4, hence 34, while background 2 stays in slot 2, hence 42, because the
// loaded palette makes that slot grey.
INSTANTIATE_TEST_SUITE_P(
    Modes, EncoderColours,
    ::testing::Values(
        // 24-bit: 6-bit levels scaled to 8 bits; background 1 is blue (BIOS order).
        ColourRow{ColourMode::TrueColour, TerminalKind::Generic, 0x1F, "\x1b[0;38;2;255;255;255;48;2;0;0;170m"},
        ColourRow{ColourMode::TrueColour, TerminalKind::Generic, 0x4F, "\x1b[0;38;2;255;255;255;48;2;170;0;0m"},
        ColourRow{ColourMode::TrueColour, TerminalKind::Generic, 0x2F, "\x1b[0;38;2;255;255;255;48;2;85;85;85m"},
        ColourRow{ColourMode::TrueColour, TerminalKind::Generic, 0x30, "\x1b[0;38;2;0;0;0;48;2;0;170;170m"},
        ColourRow{ColourMode::TrueColour, TerminalKind::Generic, 0x06, "\x1b[0;38;2;170;85;0;48;2;0;0;0m"},
        // 256 colours: cube and grey ramp only, never 0..15.
        ColourRow{ColourMode::Cube256, TerminalKind::Generic, 0x1F, "\x1b[0;38;5;231;48;5;19m"},
        ColourRow{ColourMode::Cube256, TerminalKind::Generic, 0x07, "\x1b[0;38;5;248;48;5;16m"},
        ColourRow{ColourMode::Cube256, TerminalKind::Generic, 0x2F, "\x1b[0;38;5;231;48;5;240m"},
        // 16 colours: the nearest standard colour in ANSI order; grey 2 is bright black.
        ColourRow{ColourMode::Ansi16, TerminalKind::Generic, 0x1F, "\x1b[0;97;44m"},
        ColourRow{ColourMode::Ansi16, TerminalKind::Generic, 0x4E, "\x1b[0;93;41m"},
        ColourRow{ColourMode::Ansi16, TerminalKind::Generic, 0x30, "\x1b[0;30;46m"},
        ColourRow{ColourMode::Ansi16, TerminalKind::Generic, 0x2F, "\x1b[0;97;100m"},
        ColourRow{ColourMode::Ansi16, TerminalKind::Generic, 0x08, "\x1b[0;90;40m"},
        // Linux console: its palette is loaded, slots kept; bright as bold.
        ColourRow{ColourMode::Ansi16, TerminalKind::LinuxConsole, 0x1F, "\x1b[0;37;1;44m"},
        ColourRow{ColourMode::Ansi16, TerminalKind::LinuxConsole, 0x21, "\x1b[0;34;22;42m"},
        // Blink bit: SGR 5, background from bits 4-6.
        ColourRow{ColourMode::Ansi16, TerminalKind::Generic, 0x9F, "\x1b[0;97;44;5m"}));

// Steps of 3 give 22 levels for each part, over ten thousand colours, and include 0, 21, 42 and
// 63, the levels the program's palette uses. Entries 0..15 are out of bounds because users
// commonly redefine them in a theme.
TEST(Colours, CubeNeverUsesTheThemeColours) {
  for (int r = 0; r < 64; r += 3) {
    for (int g = 0; g < 64; g += 3) {
      for (int b = 0; b < 64; b += 3) {
        const int i = nearestXterm256(
            toRgb8({static_cast<std::uint8_t>(r), static_cast<std::uint8_t>(g), static_cast<std::uint8_t>(b)}));
        // An assertion that stops at the first miss, so a broken search doesn't report thousands
        // of failures.
        ASSERT_GE(i, 16);
        ASSERT_LE(i, 255);
      }
    }
  }
}

// biosToAnsi() serves here in the other direction, from ANSI to BIOS. That works because the
// mapping is its own inverse: 1 becomes 4, and 4 becomes 1.
TEST(Colours, Xterm256ColoursAndTheirNearestStandardColour) {
  // The first 16 are the standard colours in ANSI order and come back exactly.
  for (int ansi = 0; ansi < 16; ++ansi) EXPECT_EQ(nearestStandardColour(xterm256Colour(ansi)), biosToAnsi(ansi));
  EXPECT_EQ(xterm256Colour(16), (Rgb8{0, 0, 0}));
  // The cube starts at 16 and counts 36 * red + 6 * green + blue with levels 0..5, so full red is
  // 16 + 180 = 196 and full blue is 16 + 5 = 21.
  EXPECT_EQ(xterm256Colour(196), (Rgb8{255, 0, 0}));
  EXPECT_EQ(xterm256Colour(21), (Rgb8{0, 0, 255}));
  // The grey ramp begins at level 8 and rises by 10, so entry 255 is 8 + 23 * 10 = 238.
  EXPECT_EQ(xterm256Colour(232), (Rgb8{8, 8, 8}));
  EXPECT_EQ(xterm256Colour(255), (Rgb8{238, 238, 238}));
  // The result is in BIOS order, where yellow is 14; the ANSI number would be 11.
  EXPECT_EQ(nearestStandardColour(xterm256Colour(226)), 14);  // yellow
  EXPECT_EQ(nearestStandardColour(xterm256Colour(240)), 8);   // a dark grey
}

// BIOS keeps blue in bit 0 and red in bit 2, ANSI the reverse, while green and brightness stay
// put. So 6 (binary 0110) becomes 3 (0011), and 14 (1110) becomes 11 (1011).
TEST(Colours, BiosOrderIsNotAnsiOrder) {
  EXPECT_EQ(biosToAnsi(1), 4);    // blue
  EXPECT_EQ(biosToAnsi(4), 1);    // red
  EXPECT_EQ(biosToAnsi(6), 3);    // brown / yellow
  EXPECT_EQ(biosToAnsi(14), 11);  // yellow
  EXPECT_EQ(biosToAnsi(3), 6);    // cyan
}

TEST(Encoder, ConsoleLoadsItsPaletteInAnsiSlots) {
  Encoder e(caps(ColourMode::Ansi16, TerminalKind::LinuxConsole));
  Screen s;
  const std::string out = e.encode(s.frame());
  // The console's own palette sequence is one hex digit for the slot and six for the colour. Level
  // 42 scales to 170, which is aa.
  EXPECT_TRUE(contains(out,
                       "\x1b]P4"
                       "0000aa"));  // ANSI slot 4 takes BIOS blue
  EXPECT_TRUE(contains(out,
                       "\x1b]P2"
                       "555555"));  // slot 2 (green) takes the grey colour 2
  // A changed palette is loaded again without resending cells.
  Frame f = s.frame();
  f.palette[2] = {0, 42, 0};
  const std::string again = e.encode(f);
  EXPECT_TRUE(contains(again,
                       "\x1b]P2"
                       "00aa00"));
  // Cells on the console name a slot rather than a colour, so reloading the slot is enough and the
  // page stays as drawn.
  EXPECT_FALSE(contains(again, "\x1b[2J"));
}

// In true colour each cell was sent with its RGB values, so a new palette can't reach what is
// already on the screen. The whole page has to be cleared and sent again.
TEST(Encoder, PaletteChangeRepaintsElsewhere) {
  Encoder e(caps(ColourMode::TrueColour));
  Screen s;
  e.encode(s.frame());
  Frame f = s.frame();
  f.palette[2] = {0, 42, 0};
  EXPECT_TRUE(contains(e.encode(f), "\x1b[2J"));
}

// Here the encoder blinks by redrawing: in the off phase a blinking cell is sent as a blank in its
// own colours. A new encoder starts in the shown phase.
TEST(Encoder, BlinkDrawnByTheProgram) {
  Encoder e(caps(ColourMode::TrueColour, TerminalKind::Kitty, true));
  Screen s;
  s.put(1, 1, 'X', 0x9F);
  const std::string shown = e.encode(s.frame());
  // Asked after encode(), since the answer depends on the frame just encoded holding blinking
  // cells that the encoder has to draw itself.
  EXPECT_TRUE(e.hasProgramBlink());
  EXPECT_FALSE(contains(shown, ";5m"));
  EXPECT_TRUE(contains(shown, "X"));
  e.setBlinkPhase(false);
  EXPECT_EQ(e.encode(s.frame()), "\x1b[?2026h\x1b[2;2H\x1b[38;2;255;255;255;48;2;0;0;170m \x1b[?2026l");
  e.setBlinkPhase(true);
  // Only the character returns. The style is still the one set for the blank in the off phase, so
  // it isn't sent again.
  EXPECT_EQ(e.encode(s.frame()), "\x1b[?2026h\x1b[2;2HX\x1b[?2026l");
  EXPECT_EQ(e.encode(s.frame()), "");
}

TEST(Encoder, BlinkAsSgrWhereTheTerminalBlinks) {
  Encoder e(caps(ColourMode::Ansi16));
  Screen s;
  s.put(1, 1, 'X', 0x9F);
  EXPECT_TRUE(contains(e.encode(s.frame()), "\x1b[97;44;5mX"));
  EXPECT_FALSE(e.hasProgramBlink());
}

// Bit 7 of the attribute has two readings. As blink, 0x9F has background 1; as brightness, it has
// background 9, which is SGR 104. Bright backgrounds must win whoever draws the blink, hence both
// settings are run.
TEST(Encoder, BrightBackgroundsInsteadOfBlink) {
  for (const bool programBlink : {false, true}) {
    SCOPED_TRACE(programBlink);
    Encoder e(caps(ColourMode::Ansi16, TerminalKind::Generic, programBlink));
    Screen s;
    s.put(1, 1, 'X', 0x9F);
    Frame f = s.frame();
    f.brightBackgrounds = true;
    const std::string shown = e.encode(f);
    EXPECT_TRUE(contains(shown, "\x1b[97;104mX")) << shown;  // bright blue, no blink
    EXPECT_FALSE(e.hasProgramBlink());
    // Back to blink: the same cells are sent again.
    f.brightBackgrounds = false;
    // The page is untouched, but the reading of bit 7 has changed, so comparing cells alone would
    // miss it. SGR 5 comes back only where the terminal does the blinking.
    EXPECT_TRUE(contains(e.encode(f), programBlink ? "\x1b[97;44mX" : "\x1b[97;44;5mX"));
  }
}

struct CursorRow {
  TerminalKind kind;
  CursorShape shape;
  std::string expected;  // after the first full frame, hidden cursor
};

class EncoderCursor : public ::testing::TestWithParam<CursorRow> {};

TEST_P(EncoderCursor, Shapes) {
  const CursorRow& row = GetParam();
  Encoder e(caps(ColourMode::TrueColour, row.kind));
  Screen s;
  Frame f = s.frame();
  // The full frame goes out while the cursor is hidden, so the next output holds the cursor
  // sequences and nothing else.
  e.encode(f);
  f.cursor = row.shape;
  f.cursorRow = 5;
  f.cursorColumn = 10;
  EXPECT_EQ(e.encode(f), row.expected);
  EXPECT_EQ(e.encode(f), "");
}

// The cursor is placed, shaped and only then shown, so it doesn't flash at the old place or in the
// old shape. The Linux console takes its shape from its own sequence ending in c instead of the
// usual one ending in q.
INSTANTIATE_TEST_SUITE_P(Kinds, EncoderCursor,
                         ::testing::Values(CursorRow{TerminalKind::Generic, CursorShape::Underline,
                                                     "\x1b[?2026h\x1b[6;11H\x1b[4 q\x1b[?25h\x1b[?2026l"},
                                           CursorRow{TerminalKind::Generic, CursorShape::Block,
                                                     "\x1b[?2026h\x1b[6;11H\x1b[2 q\x1b[?25h\x1b[?2026l"},
                                           CursorRow{TerminalKind::LinuxConsole, CursorShape::Underline,
                                                     "\x1b[?2026h\x1b[6;11H\x1b[?2c\x1b[?25h\x1b[?2026l"},
                                           CursorRow{TerminalKind::LinuxConsole, CursorShape::Block,
                                                     "\x1b[?2026h\x1b[6;11H\x1b[?6c\x1b[?25h\x1b[?2026l"}));

TEST(Encoder, CursorHiddenAndMovedBack) {
  Encoder e(caps(ColourMode::TrueColour));
  Screen s;
  Frame f = s.frame();
  f.cursor = CursorShape::Underline;
  EXPECT_TRUE(contains(e.encode(f), "\x1b[4 q\x1b[?25h"));
  f.cursor = CursorShape::Hidden;
  // Hiding needs no move and no shape.
  EXPECT_EQ(e.encode(f), "\x1b[?2026h\x1b[?25l\x1b[?2026l");
  // Drawing moves the terminal's cursor: a shown cursor is put back.
  f.cursor = CursorShape::Underline;
  f.cursorRow = 2;
  f.cursorColumn = 3;
  e.encode(f);
  s.put(0, 0, 'Z', 0x07);
  // The page changed after f was made, and f sees it through its pointer. Only the position is
  // restored; shape and visibility are remembered as still in force.
  EXPECT_EQ(e.encode(f), "\x1b[?2026h\x1b[HZ\x1b[3;4H\x1b[?2026l");
}

// After a character in the last column a terminal holds the cursor there until the next one
// arrives, so its position isn't certain. The cell that follows on the page, row 1, column 0,
// therefore gets a full move instead of relying on the wrap.
TEST(Encoder, LastColumnMakesTheNextMoveAbsolute) {
  Encoder e(caps(ColourMode::TrueColour));
  Screen s;
  e.encode(s.frame());
  s.put(0, 79, 'a', 0x07);
  s.put(1, 0, 'b', 0x07);
  EXPECT_EQ(e.encode(s.frame()), "\x1b[?2026h\x1b[1;80Ha\x1b[2Hb\x1b[?2026l");
}

TEST(Encoder, StyleChangesSendOnlyWhatDiffers) {
  Encoder e(caps(ColourMode::Ansi16));
  Screen s;
  e.encode(s.frame());
  s.put(0, 0, 'a', 0x1F);
  s.put(0, 1, 'b', 0x1E);
  s.put(0, 2, 'c', 0x4E);
  // From 0x07 to 0x1F both colours change; from 0x1F to 0x1E just the foreground, 93; from 0x1E to
  // 0x4E just the background, 41.
  EXPECT_EQ(e.encode(s.frame()), "\x1b[?2026h\x1b[H\x1b[97;44ma\x1b[93mb\x1b[41mc\x1b[?2026l");
}

// A terminal of 24 rows is sent rows 0..23 and never row 24, which would
// land on its last row; a lifted frame shows row 24 in row 23's place, and
// the cursor only where its cell shows.
TEST(Encoder, ATerminalOfTwentyFourRows) {
  Screen s;
  const auto write = [&s](int row, const std::string& text) {
    for (std::size_t i = 0; i < text.size(); ++i)
      s.put(row, static_cast<int>(i), static_cast<std::uint8_t>(text[i]), 0x17);
  };
  write(0, "menu bar");
  write(23, "path line");
  write(24, "help line");
  Encoder e(caps(ColourMode::TrueColour));
  host_test::VtScreen vt(24, 80);
  host::Frame f = s.frame();
  vt.feed(e.encode(f, {host::kShortRows, host::kColumns}));
  EXPECT_EQ(vt.row(0), "menu bar");
  EXPECT_EQ(vt.row(23), "path line");
  EXPECT_EQ(vt.highestRowAddressed(), 23);

  f.lastRowLifted = true;
  vt.feed(e.encode(f, {host::kShortRows, host::kColumns}));
  EXPECT_EQ(vt.row(23), "help line");
  EXPECT_EQ(vt.highestRowAddressed(), 23);
  EXPECT_EQ(e.encode(f, {host::kShortRows, host::kColumns}), "");  // nothing changed

  f.lastRowLifted = false;  // the state ends: row 23 shows again
  vt.feed(e.encode(f, {host::kShortRows, host::kColumns}));
  EXPECT_EQ(vt.row(23), "path line");

  // At 25 rows the lift changes nothing.
  Encoder tall(caps(ColourMode::TrueColour));
  host_test::VtScreen vt25(25, 80);
  f.lastRowLifted = true;
  vt25.feed(tall.encode(f));
  EXPECT_EQ(vt25.row(23), "path line");
  EXPECT_EQ(vt25.row(24), "help line");

  struct CursorCase {
    int row;
    bool lifted;
    const char* shown;  // the cursor sequence expected, or "" when it stays hidden
  };
  const CursorCase cursors[] = {
      {5, false, "\x1b[6;3H"}, {23, false, "\x1b[24;3H"}, {24, false, ""}, {24, true, "\x1b[24;3H"}, {23, true, ""},
  };
  for (const CursorCase& c : cursors) {
    Encoder fresh(caps(ColourMode::TrueColour));
    host::Frame g = s.frame();
    g.lastRowLifted = c.lifted;
    fresh.encode(g, {host::kShortRows, host::kColumns});
    g.cursor = CursorShape::Underline;
    g.cursorRow = c.row;
    g.cursorColumn = 2;
    const std::string out = fresh.encode(g, {host::kShortRows, host::kColumns});
    if (*c.shown) {
      EXPECT_TRUE(contains(out, c.shown)) << c.row << " " << c.lifted;
      EXPECT_TRUE(contains(out, "\x1b[?25h")) << c.row << " " << c.lifted;
    } else {
      EXPECT_FALSE(contains(out, "\x1b[?25h")) << c.row << " " << c.lifted;
    }
  }
}

// Pages take the terminal's size. A terminal smaller than the page (resized
// before the program drew again) is sent the part that fits and nothing
// beyond; a change of the size shown sends every cell again.
TEST(Encoder, PagesOfTheTerminalsSize) {
  Page page({60, 200});
  const auto write = [&page](int row, int column, const std::string& text) {
    for (std::size_t i = 0; i < text.size(); ++i)
      page.at(row, column + static_cast<int>(i)) = Cell{static_cast<std::uint8_t>(text[i]), 0x17};
  };
  write(0, 0, "top left");
  write(59, 191, "far end");
  write(30, 75, "middle");
  Frame f;
  f.page = &page;
  f.palette = programPalette();
  Encoder e(caps(ColourMode::TrueColour));
  host_test::VtScreen whole(60, 200);
  whole.feed(e.encode(f, {60, 200}));
  EXPECT_EQ(whole.row(0), "top left");
  EXPECT_EQ(whole.row(59), std::string(191, ' ') + "far end");
  EXPECT_EQ(whole.row(30), std::string(75, ' ') + "middle");
  EXPECT_EQ(e.encode(f, {60, 200}), "");

  host_test::VtScreen small(25, 80);
  const std::string clipped = e.encode(f, {25, 80});
  EXPECT_TRUE(contains(clipped, "\x1b[2J"));  // another size: everything again
  small.feed(clipped);
  EXPECT_EQ(small.row(0), "top left");
  EXPECT_LE(small.highestRowAddressed(), 24);
  EXPECT_FALSE(contains(clipped, "far end"));
  EXPECT_EQ(small.row(24), "");
}

TEST(Encoder, TooSmallNoticeFitsTheTerminal) {
  // The arguments are rows and then columns, but the text gives columns first: 20 x 24.
  const std::string out = Encoder::tooSmallNotice(24, 20);
  EXPECT_TRUE(contains(out, "80 x 24"));
  EXPECT_TRUE(contains(out, "20 x 24"));
  // Every line of text fits in 20 columns.
  std::size_t at = 0;
  // Each cursor move ends in H and its text runs to the next escape, or to the end of the output.
  // An H inside the text merely starts a second, shorter measurement.
  while ((at = out.find('H', at)) != std::string::npos) {
    ++at;
    const std::size_t end = out.find('\x1b', at);
    EXPECT_LE((end == std::string::npos ? out.size() : end) - at, 20u);
  }
}

TEST(Capabilities, FromTheEnvironment) {
  struct Case {
    std::map<std::string, std::string> env;
    ColourMode colours;
    TerminalKind kind;
    bool programBlink;
  };
  const Case cases[] = {
      {{{"TERM", "xterm-256color"}, {"COLORTERM", "truecolor"}}, ColourMode::TrueColour, TerminalKind::Generic, false},
      {{{"TERM", "xterm-256color"}, {"COLORTERM", "24bit"}}, ColourMode::TrueColour, TerminalKind::Generic, false},
      {{{"TERM", "xterm-256color"}}, ColourMode::Cube256, TerminalKind::Generic, false},
      {{{"TERM", "xterm"}}, ColourMode::Ansi16, TerminalKind::Generic, false},
      {{{"TERM", "xterm-256color"}, {"VTE_VERSION", "7600"}}, ColourMode::TrueColour, TerminalKind::Generic, false},
      {{{"TERM", "xterm-256color"}, {"KONSOLE_VERSION", "230401"}},
       ColourMode::TrueColour,
       TerminalKind::Generic,
       false},
      {{{"TERM", "foot"}}, ColourMode::TrueColour, TerminalKind::Generic, false},
      {{{"TERM", "xterm-256color"}, {"TERM_PROGRAM", "WezTerm"}}, ColourMode::TrueColour, TerminalKind::Generic, false},
      {{{"TERM", "xterm-kitty"}}, ColourMode::TrueColour, TerminalKind::Kitty, true},
      {{{"TERM", "alacritty"}}, ColourMode::TrueColour, TerminalKind::Alacritty, true},
      {{{"TERM", "tmux-256color"}, {"TMUX", "/tmp/tmux-1000/default,1,0"}},
       ColourMode::TrueColour,
       TerminalKind::Tmux,
       false},
      {{{"TERM", "screen"}, {"TMUX", "/tmp/tmux-1000/default,1,0"}}, ColourMode::TrueColour, TerminalKind::Tmux, false},
      {{{"TERM", "screen"}, {"COLORTERM", "truecolor"}}, ColourMode::Ansi16, TerminalKind::GnuScreen, false},
      {{{"TERM", "screen-256color"}, {"COLORTERM", "truecolor"}}, ColourMode::Cube256, TerminalKind::GnuScreen, false},
      {{{"TERM", "linux"}, {"COLORTERM", "truecolor"}}, ColourMode::Ansi16, TerminalKind::LinuxConsole, false},
  };
  for (const Case& c : cases) {
    const Capabilities got = detectCapabilities([&](const char* name) -> const char* {
      auto it = c.env.find(name);
      return it == c.env.end() ? nullptr : it->second.c_str();
    });
    const std::string term = c.env.at("TERM");
    EXPECT_EQ(got.colours, c.colours) << term;
    EXPECT_EQ(got.kind, c.kind) << term;
    EXPECT_EQ(got.blinkByProgram, c.programBlink) << term;
  }
  // The characters beyond code page 437: by the locale, and the console's own rule.
  struct LocaleCase {
    std::map<std::string, std::string> env;
    Repertoire repertoire;
  };
  const LocaleCase locales[] = {
      {{{"TERM", "xterm-256color"}, {"LANG", "C.UTF-8"}}, Repertoire::kUnicode},
      {{{"TERM", "xterm-256color"}, {"LANG", "en_GB.utf8"}}, Repertoire::kUnicode},
      {{{"TERM", "xterm-256color"}, {"LANG", "C.UTF-8"}, {"LC_ALL", "C"}}, Repertoire::kCp437},
      {{{"TERM", "xterm-256color"}, {"LANG", "C"}, {"LC_CTYPE", "de_DE.UTF-8"}}, Repertoire::kUnicode},
      {{{"TERM", "xterm-256color"}, {"LANG", "C"}}, Repertoire::kCp437},
      {{{"TERM", "xterm-256color"}}, Repertoire::kCp437},
      {{{"TERM", "linux"}, {"LANG", "C.UTF-8"}}, Repertoire::kNarrow},
      {{{"TERM", "linux"}, {"LANG", "C"}}, Repertoire::kCp437},
  };
  for (const LocaleCase& c : locales) {
    const Capabilities got = detectCapabilities([&](const char* name) -> const char* {
      auto it = c.env.find(name);
      return it == c.env.end() ? nullptr : it->second.c_str();
    });
    EXPECT_EQ(got.repertoire, c.repertoire) << c.env.at("TERM") << " " << c.env.size();
  }
  EXPECT_TRUE(isDumbTerminal(nullptr));
  EXPECT_TRUE(isDumbTerminal(""));
  EXPECT_TRUE(isDumbTerminal("dumb"));
  EXPECT_FALSE(isDumbTerminal("xterm"));
}

}  // namespace
