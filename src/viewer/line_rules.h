#pragma once
// The bytes that shape display lines, and their rule, shared by code page
// 437 text and UTF-8 text.
#include <algorithm>
#include <cstdint>
#include <optional>

#include "host/api/cells.h"
#include "host/api/code_page.h"

namespace viewer {

constexpr std::uint8_t kBackspace = 8, kTab = 9, kLineFeed = 10, kFormFeed = 12, kReturn = 13;

// How text mode reads the bytes: every byte a code page 437 character, or
// characters measured in columns: UTF-8, or another code page's (of one or
// two bytes). Chosen per file when it is opened, and with U.
enum class Decoding : std::uint8_t { Cp437, Utf8, Cp850, Cp852, Cp866, Cp1251, Koi8R, Cp932, Cp936, Cp950, Cp949 };

// The code page of a decoding that is neither code page 437 nor UTF-8.
constexpr std::optional<host::CodePage> codePageOf(Decoding d) {
  switch (d) {
    case Decoding::Cp437:
    case Decoding::Utf8: return std::nullopt;
    case Decoding::Cp850: return host::CodePage::kCp850;
    case Decoding::Cp852: return host::CodePage::kCp852;
    case Decoding::Cp866: return host::CodePage::kCp866;
    case Decoding::Cp1251: return host::CodePage::kCp1251;
    case Decoding::Koi8R: return host::CodePage::kKoi8R;
    case Decoding::Cp932: return host::CodePage::kCp932;
    case Decoding::Cp936: return host::CodePage::kCp936;
    case Decoding::Cp950: return host::CodePage::kCp950;
    case Decoding::Cp949: return host::CodePage::kCp949;
  }
  return std::nullopt;
}
constexpr Decoding decodingOf(host::CodePage page) {
  switch (page) {
    case host::CodePage::kCp437: return Decoding::Cp437;
    case host::CodePage::kCp850: return Decoding::Cp850;
    case host::CodePage::kCp852: return Decoding::Cp852;
    case host::CodePage::kCp866: return Decoding::Cp866;
    case host::CodePage::kCp1251: return Decoding::Cp1251;
    case host::CodePage::kKoi8R: return Decoding::Koi8R;
    case host::CodePage::kCp932: return Decoding::Cp932;
    case host::CodePage::kCp936: return Decoding::Cp936;
    case host::CodePage::kCp950: return Decoding::Cp950;
    case host::CodePage::kCp949: return Decoding::Cp949;
  }
  return Decoding::Cp437;
}
// Whether the display lines are measured character by character (every
// decoding but code page 437's byte a column).
constexpr bool byCharacters(Decoding d) { return d != Decoding::Cp437; }

// A display line is cut after this many bytes (reachable only through long
// runs of backspaces, which move the column back and forth without end).
constexpr std::int64_t kMaxLineBytes = 4096;
// The columns of a display line at 80 x 25: a longer line goes on in the
// next. A larger page wraps its lines at its own width.
constexpr int kLineColumns = 80;
// The widest page's lines.
constexpr int kMaxLineColumns = host::kMaxColumns;
// The columns a display line of `width` columns is expanded into: the
// page's, and one more that a tab or an overstrike may reach before the line
// is cut.
constexpr int lineRoom(int width) { return width + 1; }
constexpr int kMaxLineRoom = lineRoom(kMaxLineColumns);

// The last column of a line of `width` columns in which a tab still moves
// on to the next multiple of 8; from the one after it, a tab ends the line
// (column 72 at 80 columns).
constexpr int tabEndColumn(int width) { return width - 8; }

// One step of the line rules at the byte p[i] below 0x80, with `col` the
// columns used so far of a line `width` columns wide: a line feed ends the
// line, a backspace steps back, a tab goes to the next multiple of 8 (ending
// the line from column width - 8 on), a CR LF ends it at the LF, a lone CR
// at itself, and a CR FF draws the form feed; any other byte takes one
// column. Returns the index of the line's last byte when the line ends, else
// -1 with i and col advanced. `formFeedEnds`: a CR FF that reaches the last
// column makes the byte after it the line's last (code page 437 text);
// without, the rules go on with it (UTF-8 text, where that byte may start a
// character of several).
inline std::int64_t lineStep(const std::uint8_t* p, std::int64_t avail, std::int64_t& i, int& col, bool formFeedEnds,
                             int width) {
  switch (p[i]) {
    case kLineFeed: return i;
    case kBackspace:
      col += col == 0 ? 1 : -1;
      ++i;
      return -1;
    case kTab:
      if (col >= tabEndColumn(width)) return i;
      col = (col / 8 + 1) * 8;
      ++i;
      return -1;
    case kReturn:
      if (i + 1 < avail && p[i + 1] == kFormFeed) {
        i += 2;
        ++col;
        return formFeedEnds && col >= width - 1 ? std::min(i, avail - 1) : -1;
      }
      return i + 1 < avail && p[i + 1] == kLineFeed ? i + 1 : i;
    default:
      ++col;
      ++i;
      return -1;
  }
}

}  // namespace viewer
