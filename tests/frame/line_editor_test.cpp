#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frame/line_editor.h"
#include "host/api/bios_keys.h"

namespace {

namespace scan = host::scan;
using frame::LineModel;

// One step of a case: a key (scan code) with the character it typed, or a
// click `click` columns into the field.
struct Step {
  int scan = 0;
  char32_t typed = 0;
  // Column 0 is a valid click, so -1 marks a step that is a key; the test loop treats every value
  // from 0 up as a click.
  int click = -1;
};
Step key(int s) { return {s, 0, -1}; }
Step ch(char32_t c) { return {0, c, -1}; }
Step clickAt(int x) { return {0, 0, x}; }
// The count must not be negative, as the cast would turn it into a huge size.
std::vector<Step> repeat(Step s, int n) { return std::vector<Step>(static_cast<std::size_t>(n), s); }
// The left sequence is taken by value and extended, so neither operand is altered.
std::vector<Step> operator+(std::vector<Step> a, const std::vector<Step>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Neighbouring letters always differ, so a deletion or a scroll that is off by one shows up when
// the text is compared. Index 34, for example, holds 'I' (34 % 26 = 8).
std::u32string letters(int n) {
  std::u32string s;
  for (int i = 0; i < n; ++i) s.push_back(U'A' + static_cast<char32_t>(i % 26));
  return s;
}

struct ModelCase {
  const char* what;
  std::u32string initial;
  int maxLength;
  std::vector<Step> steps;
  std::u32string text;
  int offset, position;
  bool insert = false;
  int shown = LineModel::kWindow;  // characters the field shows from `offset`, at most
};

TEST(LineModel, EditsAndMoves) {
  const std::u32string hundred = letters(100);
  const ModelCase cases[] = {
      {"starts after the text", U"xy", -1, {}, U"xy", 0, 2},
      {"a long text starts scrolled to its end", hundred, -1, {}, hundred, 34, 66},
      {"Home shows the start", hundred, -1, {key(scan::kHome)}, hundred, 0, 0},
      {"End after Home", hundred, -1, {key(scan::kHome), key(scan::kEnd)}, hundred, 34, 66},
      {"overwrite at the end appends", U"xy", -1, {ch('a')}, U"xya", 0, 3},
      {"overwrite replaces", U"abc", -1, {key(scan::kHome), ch('X'), ch('Y')}, U"XYc", 0, 2},
      {"insert mode", U"xy", -1, {key(scan::kIns), ch('a'), ch('b'), ch('z')}, U"xyabz", 0, 5, true},
      {"Ins twice is overwrite again",
       U"ab",
       -1,
       {key(scan::kIns), key(scan::kIns), key(scan::kHome), ch('z')},
       U"zb",
       0,
       1},
      {"insert in the middle", U"ac", -1, {key(scan::kLeft), key(scan::kIns), ch('b')}, U"abc", 0, 2, true},
      {"maxLength stops typing", U"ab", 3, {ch('c'), ch('d')}, U"abc", 0, 3},
      {"maxLength stops inserting, in the middle too",
       U"abc",
       3,
       {key(scan::kHome), key(scan::kIns), ch('z')},
       U"abc",
       0,
       0,
       true},
      {"maxLength 0 types nothing but edits", U"abc", 0, {ch('z'), key(scan::kBackspace)}, U"ab", 0, 2},
      {"no limit", U"", -1, repeat(ch('q'), 70), std::u32string(70, 'q'), 4, 66},
      {"Backspace at the start does nothing", U"abc", -1, {key(scan::kHome), key(scan::kBackspace)}, U"abc", 0, 0},
      {"Del at the end does nothing", U"abc", -1, {key(scan::kDel)}, U"abc", 0, 3},
      {"Del under the cursor", U"abc", -1, {key(scan::kHome), key(scan::kDel)}, U"bc", 0, 0},
      {"Backspace", U"abc", -1, {key(scan::kBackspace), key(scan::kBackspace)}, U"a", 0, 1},
      {"Right stops after the last character", U"ab", -1,
       std::vector<Step>{key(scan::kHome)} + repeat(key(scan::kRight), 3), U"ab", 0, 2},
      {"Left stops at the start", U"ab", -1, repeat(key(scan::kLeft), 3), U"ab", 0, 0},
      // Right at window position 66 scrolls while characters remain.
      {"Right scrolls at the window's edge", hundred, -1,
       std::vector<Step>{key(scan::kHome)} + repeat(key(scan::kRight), 67), hundred, 1, 66},
      {"Right never scrolls past the end", hundred, -1, repeat(key(scan::kRight), 3), hundred, 34, 66},
      // Left at window position 0 scrolls while the field is scrolled.
      {"Left scrolls at the window's start", hundred, -1, repeat(key(scan::kLeft), 67), hundred, 33, 0},
      // Scrolled, at window position 1: the text moves, the cursor keeps its place.
      {"Backspace near the left edge of a scrolled field", hundred, -1,
       repeat(key(scan::kLeft), 65) + std::vector<Step>{key(scan::kBackspace)},
       hundred.substr(0, 34) + hundred.substr(35), 33, 1},
      // Scrolled, at window position 66: the cursor moves back.
      {"Backspace at the end of a scrolled field", hundred, -1, {key(scan::kBackspace)}, hundred.substr(0, 99), 34, 65},
      {"typing at window position 66 scrolls", letters(66), -1, {ch('!')}, letters(66) + U"!", 1, 66},
      {"non-ASCII is typed", U"", -1, {ch(U'\u00E9'), ch(U'\u65E5')}, U"\u00E9\u65E5", 0, 2},
      {"control characters are not", U"a", -1, {ch(U'\x01'), ch(U'\x7F'), ch(U'\x9B')}, U"a", 0, 1},
      {"Enter and Esc change nothing", U"ab", -1, {key(scan::kEnter), key(scan::kEsc)}, U"ab", 0, 2},
      {"a click puts the cursor on a character", U"abc", -1, {clickAt(1)}, U"abc", 0, 1},
      {"a click just after the text", U"abc", -1, {key(scan::kHome), clickAt(3)}, U"abc", 0, 3},
      {"a click further right does nothing", U"abc", -1, {key(scan::kHome), clickAt(4)}, U"abc", 0, 0},
      // Columns, not characters: a wide character takes two, a mark none.
      {"wide characters fill the window in half as many",
       std::u32string(40, U'\u65E5'),
       -1,
       {},
       std::u32string(40, U'\u65E5'),
       7,
       33,
       false,
       33},
      {"Home on wide characters",
       std::u32string(40, U'\u65E5'),
       -1,
       {key(scan::kHome)},
       std::u32string(40, U'\u65E5'),
       0,
       0,
       false,
       33},
      {"a click on either half of a wide character",
       U"\u65E5\u672C",
       -1,
       {key(scan::kHome), clickAt(3)},
       U"\u65E5\u672C",
       0,
       1},
      {"a click past wide characters does nothing",
       U"\u65E5\u672C",
       -1,
       {key(scan::kHome), clickAt(5)},
       U"\u65E5\u672C",
       0,
       0},
      {"marks take no column",
       std::u32string(70, U'e') + U"\u0301",
       -1,
       {},
       std::u32string(70, U'e') + U"\u0301",
       4,
       67,
       false,
       67},
      {"a click counts from the scrolled start",
       hundred,
       -1,
       {clickAt(0), ch('!')},
       hundred.substr(0, 34) + U"!" + hundred.substr(35),
       34,
       1},
  };
  for (const ModelCase& c : cases) {
    LineModel m(c.initial, c.maxLength);
    for (const Step& s : c.steps) {
      if (s.click >= 0)
        m.clickAt(s.click);
      else
        m.key(s.scan, s.typed);
    }
    EXPECT_TRUE(m.text() == c.text) << c.what;
    EXPECT_EQ(m.offset(), c.offset) << c.what;
    EXPECT_EQ(m.position(), c.position) << c.what;
    EXPECT_EQ(m.insertMode(), c.insert) << c.what;
    EXPECT_EQ(m.changed(), c.text != c.initial) << c.what;
    EXPECT_TRUE(m.visible() == std::u32string_view(c.text).substr(static_cast<std::size_t>(c.offset),
                                                                  static_cast<std::size_t>(c.shown)))
        << c.what;
  }
}

}  // namespace
