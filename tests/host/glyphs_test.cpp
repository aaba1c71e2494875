// Glyphs: characters beyond code page 437 in cells, and their widths.
#include "host/api/glyphs.h"

#include <gtest/gtest.h>

#include "host/api/unicode_width.h"

namespace {

using host::Cell;
using host::glyphOf;
using host::WidthClass;

std::string shown(const Cell& c) {
  std::string out;
  host::appendCellText(out, c);
  return out;
}

TEST(Glyphs, NumbersAndTexts) {
  EXPECT_EQ(glyphOf(U'\u2014'), 0x2014);  // a character of the first plane is its own number
  const std::uint16_t face = glyphOf(U'\U0001F600');
  // D800..DFFF are surrogates, numbers no character has. A glyph numbered there can't be mistaken
  // for a character of the first plane, so it can refer to a kept text.
  EXPECT_GE(face, 0xD800);
  EXPECT_LE(face, 0xDFFF);
  // The same text gives the same number, so two cells can be compared by number alone.
  EXPECT_EQ(glyphOf(U'\U0001F600'), face);  // kept once
  const std::uint16_t accented = glyphOf(U'q', U"\u0303");
  EXPECT_NE(accented, face);
  EXPECT_EQ(host::glyphBase(accented), U'q');
  EXPECT_EQ(host::glyphBase(face), U'\U0001F600');
  EXPECT_EQ(shown(Cell{'?', 7, accented}), "q\u0303");
  EXPECT_EQ(shown(Cell{'?', 7, face}), "\U0001F600");
  // Glyph 0 means none, and the cell's code page byte decides.
  EXPECT_EQ(shown(Cell{0x94, 7, 0}), "\u00f6");  // the code page 437 character
  // A tail adds no text, because the wide glyph before it already fills both columns.
  EXPECT_EQ(shown(Cell{' ', 7, host::kWideTail}), "");
  EXPECT_EQ(host::glyphColumns(glyphOf(U'\u4e2d')), 2);
  EXPECT_EQ(host::glyphColumns(face), 2);
  EXPECT_EQ(host::glyphColumns(accented), 1);
}

TEST(Glyphs, ATableThatIsFullGivesTheReplacementCharacter) {
  const std::uint16_t first = glyphOf(U'a', U"\u0301\u0302");
  std::uint16_t last = 0;
  // The surrogate range has 2048 numbers, so 2100 new characters must use it up. The table
  // outlives the test: later tests in the same process get U+FFFD for any new text that needs a
  // kept number.
  for (char32_t c = 0x20000; c < 0x20000 + 2100 && last != 0xFFFD; ++c) last = glyphOf(c);
  EXPECT_EQ(last, 0xFFFD);
  EXPECT_EQ(shown(Cell{'?', 7, first}), "a\u0301\u0302");  // what was kept stays
}

// A row is mended in place and keeps its length. A wide glyph without its tail becomes U+FFFD, and
// a tail without a wide glyph becomes a blank; both keep their attribute, as the 9 in the third
// case shows. A tail after a narrow glyph is an orphan too.
TEST(Glyphs, MendingKeepsToTheColumns) {
  const std::uint16_t wide = glyphOf(U'\u4e2d');
  struct Case {
    const char* what;
    std::vector<Cell> row, mended;
  } cases[] = {
      {"a whole wide glyph",
       {{'?', 7, wide}, {' ', 7, host::kWideTail}, {'x', 7}},
       {{'?', 7, wide}, {' ', 7, host::kWideTail}, {'x', 7}}},
      {"its second cell overwritten", {{'?', 7, wide}, {'y', 7}}, {{'?', 7, 0xFFFD}, {'y', 7}}},
      {"its first cell overwritten", {{'a', 7}, {' ', 9, host::kWideTail}}, {{'a', 7}, {' ', 9}}},
      {"no room for the second cell", {{'a', 7}, {'?', 7, wide}}, {{'a', 7}, {'?', 7, 0xFFFD}}},
      {"a narrow glyph before a second cell",
       {{'?', 7, 0x2014}, {' ', 7, host::kWideTail}},
       {{'?', 7, 0x2014}, {' ', 7}}},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.what);
    host::mendWideGlyphs(c.row.data(), static_cast<int>(c.row.size()));
    EXPECT_EQ(c.row, c.mended);
  }
}

// Marks and format characters take no column of their own. U+1160 counts as a mark because this
// Hangul vowel joins the consonant before it, while the soft hyphen U+00AD is given a column.
TEST(UnicodeWidth, Classes) {
  struct Case {
    char32_t c;
    WidthClass width;
  } cases[] = {
      {U'a', WidthClass::kNarrow},          {U'\u00e9', WidthClass::kNarrow},     {U'\u00ad', WidthClass::kNarrow},
      {U'\u0301', WidthClass::kMark},       {U'\u20d7', WidthClass::kMark},       {U'\u1160', WidthClass::kMark},
      {U'\u200b', WidthClass::kFormat},     {U'\u202e', WidthClass::kFormat},     {U'\ufeff', WidthClass::kFormat},
      {U'\u2014', WidthClass::kNarrow},     {U'\u4e2d', WidthClass::kWide},       {U'\uac00', WidthClass::kWide},
      {U'\uff21', WidthClass::kWide},       {U'\U0001F600', WidthClass::kWide},   {U'\U00020000', WidthClass::kWide},
      {U'\U000E0041', WidthClass::kFormat}, {U'\U0010FFFD', WidthClass::kNarrow}, {U'\u0410', WidthClass::kNarrow},
  };
  for (const Case& c : cases) EXPECT_EQ(host::widthClass(c.c), c.width) << std::hex << static_cast<int>(c.c);
}

}  // namespace
