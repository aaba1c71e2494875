#pragma once
// Text mode over UTF-8: which files read as UTF-8 text, where a display line
// ends when it is measured in columns, and what it shows.
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "host/api/cells.h"
#include "viewer/line_rules.h"

namespace viewer {

// Strict UTF-8 holding at least one character past ASCII; a character cut
// by the end of `start` counts as whole (the file goes on past it).
bool looksLikeUtf8Text(std::span<const std::uint8_t> start) noexcept;

// measureLine for UTF-8 text, in lines `width` columns wide: the same rules
// with the columns counted by character: one for most, two for a wide
// character (one that would straddle the line's end starts the next line),
// none for a combining mark, which joins the character before (at the start
// of a line it takes a column over a blank), and none for a format
// character, which is not drawn. A byte that is no part of a character
// counts one column, as the U+FFFD it shows.
// Pre-condition: available > 0. A line ends inside a character only where
// the data ends inside it. `decoding` (not code page 437): UTF-8, or a code
// page whose characters are measured so (a lead byte at the data's end is a
// character cut by it).
std::int64_t measureLineUtf8(const std::uint8_t* p, std::int64_t available, int width,
                             Decoding decoding = Decoding::Utf8);

// The columns of n bytes without control bytes (<= 13) when they are all
// plain characters, whose lead bytes alone tell their width: ASCII,
// two-byte Latin, IPA, Greek and Cyrillic (one column), three-byte CJK
// ideographs and Hangul syllables (two). -1 when there is any other
// character, any byte of none, or a character cut by the end. `readable`
// (>= n): how many bytes at p may be read.
std::int64_t plainColumns(const std::uint8_t* p, std::int64_t n, std::int64_t readable);

// Where the display line that starts at p ends, when the n bytes at p hold
// its end and are plain characters as for plainColumns, and what may join
// its last character is plain too: the index of its last byte, as
// measureLineUtf8 gives it for a page `width` columns wide. kNoLineEnd when
// the n bytes fill less than a line; kNotPlain when the measure must tell.
// `readable` (>= n): how many bytes at p may be read.
constexpr std::int64_t kNoLineEnd = -1, kNotPlain = -2;
std::int64_t plainLineEnd(const std::uint8_t* p, std::int64_t n, std::int64_t readable, int width);

// A display line of UTF-8 text expanded into its columns.
constexpr int kMaxExtras = 4;               // marks and format characters kept with one column
constexpr char32_t kSecondHalf = 0x110000;  // no character: the second half of a wide one
struct Utf8Column {
  char32_t ch = U' ';  // or kSecondHalf
  std::uint8_t extraCount = 0;
  std::array<char32_t, kMaxExtras> extra{};  // the marks and format characters after it
};
struct Utf8Line {
  int width = 0;
  std::vector<Utf8Column> columns;  // lineRoom of the line's width
  std::uint8_t leadingCount = 0;    // format characters before the first column
  std::array<char32_t, kMaxExtras> leading{};
};

// expandLine for UTF-8 text: the display line of `limit` bytes, measured in
// lines `width` columns wide, tabs expanded, overstrikes resolved (a
// character written over half of a wide one blanks its other half). Control
// bytes stay as their values; bytes of no character become U+FFFD, and so do
// C1 controls, which are never sent.
void expandUtf8(const std::uint8_t* source, std::int64_t limit, bool blankNul, Utf8Line& out, int width,
                Decoding decoding = Decoding::Utf8);
// The cells that show the line's `width` columns (attributes 0): code page
// 437 characters where they exist, glyphs for the rest.
void cellsOf(const Utf8Line& line, host::Cell* cells);
// The characters a search compares, in the order of the columns, marks and
// format characters included; `columnOf[i]` is the column of character i.
void searchTextOf(const Utf8Line& line, std::u32string& text, std::vector<int>& columnOf);

}  // namespace viewer
