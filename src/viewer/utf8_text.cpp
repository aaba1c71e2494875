#include "viewer/utf8_text.h"

#include <algorithm>
#include <string_view>

#include "host/api/cp437.h"
#include "host/api/glyphs.h"
#include "host/api/unicode_width.h"
#include "host/api/utf8.h"
#include "viewer/viewer_state.h"

namespace viewer {

namespace {

constexpr std::uint8_t kBackspace = 8, kTab = 9, kLineFeed = 10, kFormFeed = 12, kReturn = 13;
constexpr int kRoom = 81;

// One character of the text at p: its length in bytes, its value and how
// many columns it takes. Bytes of no character come one at a time as U+FFFD.
struct Character {
  int length = 1;
  char32_t value = host::kReplacementCharacter;
  host::WidthClass width = host::WidthClass::kNarrow;
  bool cut = false;  // the data ends inside it
};

Character characterAt(const std::uint8_t* p, std::int64_t available) {
  Character c;
  char32_t value = 0;
  std::size_t used = 1;
  const std::string_view s(reinterpret_cast<const char*>(p), static_cast<std::size_t>(std::min<std::int64_t>(available, 4)));
  const host::Utf8Result r = host::decodeUtf8(s, value, used);
  if (r == host::Utf8Result::Incomplete) c.cut = true;
  if (r != host::Utf8Result::Valid) return c;
  c.length = static_cast<int>(used);
  // C1 controls are never sent to a terminal: they show as U+FFFD.
  c.value = value < 0xA0 ? host::kReplacementCharacter : value;
  c.width = host::widthClass(c.value);
  return c;
}

bool zeroWidth(host::WidthClass w) { return w == host::WidthClass::kMark || w == host::WidthClass::kFormat; }

// The bytes after position i that join the character before it.
std::int64_t joined(const std::uint8_t* p, std::int64_t i, std::int64_t available) {
  while (i < available && p[i] >= 0x80) {
    const Character c = characterAt(p + i, available - i);
    if (c.cut || !zeroWidth(c.width)) break;
    i += c.length;
  }
  return i;
}

}  // namespace

bool looksLikeUtf8Text(std::span<const std::uint8_t> start) noexcept {
  bool beyondAscii = false;
  const std::string_view s(reinterpret_cast<const char*>(start.data()), start.size());
  for (std::size_t i = 0; i < s.size();) {
    if (static_cast<std::uint8_t>(s[i]) < 0x80) {
      ++i;
      continue;
    }
    char32_t c = 0;
    std::size_t used = 0;
    const host::Utf8Result r = host::decodeUtf8(s.substr(i), c, used);
    if (r == host::Utf8Result::Invalid) return false;
    if (r == host::Utf8Result::Incomplete) break;
    beyondAscii = true;
    i += used;
  }
  return beyondAscii;
}

std::int64_t measureLineUtf8(const std::uint8_t* p, std::int64_t available) {
  const std::int64_t avail = std::min(available, kMaxLineBytes);
  int col = 0;
  std::int64_t i = 0;
  for (;;) {
    if (i >= avail) return avail - 1;
    const std::uint8_t b = p[i];
    if (b < 0x80) {
      if (col >= 79 && b != kBackspace && b != kReturn) {
        // The byte in column 79 is the line's last, with what joins it.
        if (b == kLineFeed || b == kTab) return i;
        return joined(p, i + 1, avail) - 1;
      }
      switch (b) {
        case kLineFeed:
          return i;
        case kBackspace:
          col += col == 0 ? 1 : -1;
          ++i;
          break;
        case kTab:
          if (col >= 72) return i;
          col = (col / 8 + 1) * 8;
          ++i;
          break;
        case kReturn:
          if (i + 1 < avail && p[i + 1] == kFormFeed) {
            // The form feed is drawn; from column 79 on the next character
            // is the line's last, as any character there.
            i += 2;
            ++col;
            break;
          }
          if (i + 1 < avail && p[i + 1] == kLineFeed) return i + 1;
          return i;
        default:
          ++col;
          ++i;
          break;
      }
      continue;
    }
    const Character c = characterAt(p + i, available - i);
    // A character cut by the end of the data: the line reaches that end, and
    // the next block, which reads the line again, has the character whole.
    if (c.cut) return avail - 1;
    // One past the longest line: the line ends before it.
    if (i + c.length > avail) return i - 1;
    const int w = c.width == host::WidthClass::kWide ? 2 : 1;
    if (zeroWidth(c.width)) {
      if (c.width == host::WidthClass::kFormat || col > 0) {
        i += c.length;
        continue;
      }
    }
    if (col + w > 80) return i - 1;  // a wide character in column 79 starts the next line
    col += w;
    i += c.length;
    if (col >= 80) return joined(p, i, avail) - 1;
  }
}

void expandUtf8(const std::uint8_t* source, std::int64_t limit, bool blankNul, Utf8Line& out) {
  for (Utf8Column& column : out.columns) column = Utf8Column{};
  out.leadingCount = 0;
  int col = 0;
  bool output = false;
  auto put = [&](char32_t ch, int w) {
    if (col + w > kRoom) {
      col = kRoom;
      return;
    }
    auto& cols = out.columns;
    // Writing over half of a wide character blanks its other half.
    if (cols[static_cast<std::size_t>(col)].ch == kSecondHalf && col > 0) cols[static_cast<std::size_t>(col - 1)] = Utf8Column{};
    const int end = col + w;  // the first column after the character
    if (end < kRoom && cols[static_cast<std::size_t>(end)].ch == kSecondHalf) cols[static_cast<std::size_t>(end)] = Utf8Column{};
    cols[static_cast<std::size_t>(col)] = Utf8Column{ch, 0, {}};
    if (w == 2) cols[static_cast<std::size_t>(col + 1)] = Utf8Column{kSecondHalf, 0, {}};
    col = end;
    output = true;
  };
  auto attach = [&](char32_t extra) {
    int at = col - 1;
    if (at > 0 && out.columns[static_cast<std::size_t>(at)].ch == kSecondHalf) --at;  // the wide character's first half
    if (at < 0 || at >= kRoom) {
      if (out.leadingCount < kMaxExtras) out.leading[out.leadingCount++] = extra;
      return;
    }
    Utf8Column& column = out.columns[static_cast<std::size_t>(at)];
    if (column.extraCount < kMaxExtras) column.extra[column.extraCount++] = extra;
  };
  for (std::int64_t n = 0; n < limit && col < kRoom;) {
    const std::uint8_t b = source[n];
    if (b < 0x80) {
      ++n;
      if (b == kReturn) {
        if (n < limit && source[n] == kFormFeed) continue;
        break;
      }
      if (b == kLineFeed) break;
      if (b == kTab) {
        do put(U' ', 1);
        while (col % 8 != 0 && col < kRoom);
      } else if (b == kBackspace) {
        if (col > 0)
          --col;
        else
          put(b, 1);
      } else if (b == 0) {
        put(blankNul ? U' ' : U'\0', 1);
      } else {
        put(b, 1);
      }
      continue;
    }
    const Character c = characterAt(source + n, limit - n);
    n += c.length;
    if (c.width == host::WidthClass::kFormat) {
      attach(c.value);
    } else if (c.width == host::WidthClass::kMark) {
      if (col == 0) put(U' ', 1);  // a mark with nothing before it stands over a blank
      attach(c.value);
    } else {
      put(c.value, c.width == host::WidthClass::kWide ? 2 : 1);
    }
  }
  if (!output && blankNul) put(U' ', 1);
  out.width = std::min(col, kRoom);
}

void cellsOf(const Utf8Line& line, host::Cell* cells) {
  for (int c = 0; c < line.width; ++c) {
    const Utf8Column& column = line.columns[static_cast<std::size_t>(c)];
    if (column.ch == kSecondHalf) {
      cells[c] = host::Cell{' ', 0, host::kWideTail};
      continue;
    }
    std::u32string marks;
    for (int k = 0; k < column.extraCount; ++k)
      if (host::widthClass(column.extra[static_cast<std::size_t>(k)]) == host::WidthClass::kMark)
        marks += column.extra[static_cast<std::size_t>(k)];
    if (column.ch < 0x20 || column.ch == 0x7F) {
      // Control bytes show their code page 437 glyphs, as in code page 437 text.
      cells[c] = host::Cell{static_cast<std::uint8_t>(column.ch), 0};
      if (marks.empty()) continue;
      cells[c].glyph = host::glyphOf(host::cp437ToUnicode(static_cast<std::uint8_t>(column.ch)), marks);
      continue;
    }
    const std::uint8_t cp437 = host::unicodeToCp437(column.ch);
    if (marks.empty() && (cp437 != '?' || column.ch == U'?')) {
      cells[c] = host::Cell{cp437, 0};
    } else {
      cells[c] = host::Cell{cp437, 0, host::glyphOf(column.ch, marks)};
    }
  }
}

void searchTextOf(const Utf8Line& line, std::u32string& text, std::vector<int>& columnOf) {
  text.clear();
  columnOf.clear();
  for (int k = 0; k < line.leadingCount; ++k) {
    text += line.leading[static_cast<std::size_t>(k)];
    columnOf.push_back(0);
  }
  for (int c = 0; c < line.width; ++c) {
    const Utf8Column& column = line.columns[static_cast<std::size_t>(c)];
    if (column.ch == kSecondHalf) continue;
    text += column.ch;
    columnOf.push_back(c);
    for (int k = 0; k < column.extraCount; ++k) {
      text += column.extra[static_cast<std::size_t>(k)];
      columnOf.push_back(c);
    }
  }
}

}  // namespace viewer
