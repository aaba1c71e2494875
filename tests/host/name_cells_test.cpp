// Names as the screen shows them: their own characters, a wide one in two
// columns, marks with their base, "?" for what must not reach the terminal;
// and cuts in display columns that never split a wide character.
#include "host/api/name_cells.h"

#include <gtest/gtest.h>

#include <string>

#include "host/api/glyphs.h"
#include "host/api/utf8.h"

namespace host {
namespace {

// What the terminal draws for the cells, in UTF-8 (a wide character's second cell adds nothing).
std::string drawn(const CellText& cells) {
  std::string out;
  for (const Cell& c : cells) appendCellText(out, c);
  return out;
}

struct NameCase {
  const char* what;
  std::string bytes;
  NameEncoding encoding;
  std::string drawn;  // UTF-8
  int columns;
};

class NameCellsTable : public ::testing::TestWithParam<NameCase> {};

TEST_P(NameCellsTable, ShowsTheNamesOwnCharacters) {
  const NameCase& c = GetParam();
  const CellText cells = nameCells(c.bytes, c.encoding);
  EXPECT_EQ(drawn(cells), c.drawn);
  EXPECT_EQ(static_cast<int>(cells.size()), c.columns);
  for (std::size_t i = 0; i < cells.size(); ++i) {
    EXPECT_NE(cells[i].character, 0);
    // A wide character's cells always come as a pair.
    if (cells[i].glyph != 0 && cells[i].glyph != kWideTail && glyphColumns(cells[i].glyph) == 2) {
      ASSERT_LT(i + 1, cells.size());
      EXPECT_EQ(cells[i + 1].glyph, kWideTail);
    }
    if (cells[i].glyph == kWideTail) {
      EXPECT_GT(i, 0u);
    }
  }
}

constexpr NameEncoding kUtf8 = NameEncoding::kUtf8, kCp437 = NameEncoding::kCp437;

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Names, NameCellsTable,
    ::testing::Values(
        NameCase{"ASCII", "readme.txt", kUtf8, "readme.txt", 10},
        NameCase{"Cyrillic", "\xd0\x9f\xd1\x80\xd0\xb8\xd0\xb2\xd0\xb5\xd1\x82.txt", kUtf8,
                 "\xd0\x9f\xd1\x80\xd0\xb8\xd0\xb2\xd0\xb5\xd1\x82.txt", 10},
        NameCase{"CJK, two columns each", "\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e.zip", kUtf8,
                 "\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e.zip", 10},
        NameCase{"bytes of no character", "a\xff\xfe\xc3", kUtf8, "a???", 4},
        NameCase{"controls", "a\tb\x1b[2J\x7f", kUtf8, "a?b?[2J?", 8},
        NameCase{"a zero byte", std::string("a\0b", 3), kUtf8, "a?b", 3},
        NameCase{"a C1 control", "\xc2\x9b" "1m", kUtf8, "?1m", 3},
        NameCase{"bidirectional override", "\xe2\x80\xae" "fdp.exe", kUtf8, "?fdp.exe", 8},
        NameCase{"zero-width characters", "a\xe2\x80\x8b\xef\xbb\xbf" "b", kUtf8, "a??b", 4},
        NameCase{"right-to-left letters", "\xd7\xa9\xd7\x9c\xd7\x95\xd7\x9d", kUtf8,
                 "\xd7\xa9\xd7\x9c\xd7\x95\xd7\x9d", 4},
        NameCase{"beyond the first plane", "\xf0\x9f\x98\x80", kUtf8, "\xf0\x9f\x98\x80", 2},
        NameCase{"code page 437 letters", "\x82\x8f\xe1", kCp437, "\xc3\xa9\xc3\x85\xc3\x9f", 3},
        NameCase{"code page 437 control bytes", "a\x07\x1b" "b", kCp437, "a??b", 4}));
// clang-format on

// Marks stay with the character before them, in its column; marks with
// none before them sit on a dotted circle. (The glyph table is shared and
// only grows: once it is full, a new glyph shows as U+FFFD, in one column still.)
TEST(NameCells, MarksStayWithTheirBase) {
  const auto base = [](const Cell& c) { return glyphBase(c.glyph); };
  const CellText marked = nameCells("e\xcc\x81t", kUtf8);
  ASSERT_EQ(marked.size(), 2u);
  EXPECT_TRUE(base(marked[0]) == U'e' || base(marked[0]) == kReplacementCharacter);
  EXPECT_EQ(marked[1], Cell{'t'});
  const CellText alone = nameCells("\xcc\x81\xcc\x82", kUtf8);
  ASSERT_EQ(alone.size(), 1u);
  EXPECT_TRUE(base(alone[0]) == U'\u25cc' || base(alone[0]) == kReplacementCharacter);
}

// UTF-8 letters that code page 437 has are its characters, not glyphs, so
// that the frames of such names stay as they were.
TEST(NameCells, CodePageCharactersWhereThereAreSome) {
  EXPECT_EQ(nameCells("caf\xc3\xa9", kUtf8), cp437Cells("caf\x82"));
  EXPECT_EQ(nameCells("\xe2\x82\xac", kUtf8)[0].glyph, 0x20AC);
}

TEST(NameCells, CutsCountDisplayColumns) {
  struct Case {
    const char* name;
    int width;
    const char* cut;  // UTF-8, as drawn
    int columns;
  };
  // clang-format off
  const Case cases[] = {
      {"abcdef", 4, "abc~", 4},
      {"abcd", 4, "abcd", 4},
      {"\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e", 5, "\xe6\x97\xa5\xe6\x9c\xac~", 5},  // 日本語 in 5: 日本~
      {"\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e", 4, "\xe6\x97\xa5~ ", 4},             // in 4: 日~ and a blank
      {"e\xcc\x81" "bc", 2, "e\xcc\x81~", 2},
      {"abc", 0, "", 0},
  };
  // clang-format on
  for (const Case& c : cases) {
    CellText cells = nameCells(c.name, kUtf8);
    cutCells(cells, c.width);
    EXPECT_EQ(drawn(cells), c.cut) << c.name << " " << c.width;
    EXPECT_EQ(static_cast<int>(cells.size()), c.columns);
  }
  CellText padded = nameCells("ab", kUtf8);
  fitCells(padded, 5);
  EXPECT_EQ(drawn(padded), "ab   ");
  CellText ended = nameCells("a\xe6\x97\xa5", kUtf8);
  truncateCells(ended, 2);
  EXPECT_EQ(drawn(ended), "a ");
  EXPECT_EQ(drawn(tailCells(nameCells("a\xe6\x97\xa5\xe6\x9c\xac", kUtf8), 3)), " \xe6\x9c\xac");
}

TEST(NameCells, ShortenedPathsKeepTheirTail) {
  const CellText path = nameCells("/home/user/\xe6\x97\xa5\xe6\x9c\xac/archives/old", kUtf8);
  EXPECT_EQ(shortenPath(path, 40, 35), path);
  EXPECT_EQ(drawn(shortenPath(path, 20, 15)), "/ho../archives/old");
  // No "/" in the tail's reach: ".." and the tail that fits.
  EXPECT_EQ(drawn(shortenPath(nameCells("/" + std::string(30, 'x'), kUtf8), 10, 5)), ".." + std::string(8, 'x'));
  // A wide character the head would split is left out.
  EXPECT_EQ(drawn(shortenPath(nameCells("/a\xe6\x97\xa5/bbbbbbbbbbbb/c", kUtf8), 10, 4)), "/a ../c");
}

TEST(NameCells, CodePage437Text) { EXPECT_EQ(cp437Text(nameCells("a\xe6\x97\xa5\xc3\xa9", kUtf8)), "a? \x82"); }

}  // namespace
}  // namespace host
