#include "viewer/utf8_text.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "host/api/code_page.h"
#include "host/api/cp437.h"
#include "host/api/glyphs.h"
#include "host/api/unicode_width.h"
#include "host/api/utf8.h"
#include "viewer/line_rules.h"

namespace viewer {

namespace {

// One character of the text at p: its length in bytes, its value and how
// many columns it takes. Bytes of no character come one at a time as U+FFFD.
struct Character {
  int length = 1;
  char32_t value = host::kReplacementCharacter;
  host::WidthClass width = host::WidthClass::kNarrow;
  bool cut = false;  // the data ends inside it
};

// The same in a code page of one or two bytes a character.
Character pagedCharacterAt(const std::uint8_t* p, std::int64_t available, host::CodePage page) {
  Character c;
  if (available == 1 && host::isLeadByte(p[0], page)) {
    c.cut = true;
    return c;
  }
  const std::string_view s(reinterpret_cast<const char*>(p),
                           static_cast<std::size_t>(std::min<std::int64_t>(available, 2)));
  const host::DecodedCharacter d = host::decodeCharacter(s, page);
  if (!d.valid) return c;
  c.length = d.used;
  c.value = d.character;
  c.width = host::widthClass(c.value);
  return c;
}

Character characterAt(const std::uint8_t* p, std::int64_t available, Decoding decoding) {
  if (const std::optional<host::CodePage> page = codePageOf(decoding)) return pagedCharacterAt(p, available, *page);
  Character c;
  char32_t value = 0;
  std::size_t used = 1;
  const std::string_view s(reinterpret_cast<const char*>(p),
                           static_cast<std::size_t>(std::min<std::int64_t>(available, 4)));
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
std::int64_t joined(const std::uint8_t* p, std::int64_t i, std::int64_t available, Decoding decoding) {
  while (i < available && p[i] >= 0x80) {
    const Character c = characterAt(p + i, available - i, decoding);
    if (c.cut || !zeroWidth(c.width)) break;
    i += c.length;
  }
  return i;
}

int bitCount16(unsigned bits) {
  bits = bits - ((bits >> 1) & 0x5555);
  bits = (bits & 0x3333) + ((bits >> 2) & 0x3333);
  bits = (bits + (bits >> 4)) & 0x0F0F;
  return static_cast<int>((bits + (bits >> 8)) & 0x1F);
}

#if defined(__SSE2__)
struct PlainRun {
  int bytes = 0;
  int columns = 0;
  bool blocked = false;  // it ends before a byte that is not plain (not only at the 16 bytes' end)
};

// What the 16 bytes at x are, bit i for byte i: plain characters are ASCII
// above 13, two-byte characters whose lead alone tells they take one column
// (Latin, IPA, Greek, Cyrillic) and three-byte ones whose lead (and second
// byte) tells they take two (CJK ideographs, Hangul syllables).
struct ByteKinds {
  int control;       // <= 13
  int continuation;  // 10xxxxxx
  int twoByte;       // leads of plain two-byte characters
  int wideLead;      // leads of plain wide characters
  int otherLead;     // every other byte past ASCII that is no continuation
  // The same as bytes of 0xFF, for the columns of whole 16 bytes.
  __m128i continuationBytes = _mm_setzero_si128(), wideBytes = _mm_setzero_si128();
  // Where continuations must stand after the leads: bits 16 and 17 lie past
  // the 16 bytes.
  int expected() const { return (twoByte << 1) | (wideLead << 1) | (wideLead << 2); }
  // The columns of the 16 bytes when all are plain: one for each byte but
  // continuations, one more for each wide lead.
  int columns() const {
    const __m128i each = _mm_add_epi8(_mm_set1_epi8(1), _mm_sub_epi8(continuationBytes, wideBytes));
    const __m128i sums = _mm_sad_epu8(each, _mm_setzero_si128());
    return _mm_cvtsi128_si32(sums) + _mm_extract_epi16(sums, 4);
  }
};

// `next`: the bytes one on from x (the last lead's second byte tells the
// width of some three-byte characters).
[[gnu::always_inline]] inline ByteKinds kindsOf(__m128i x, __m128i next) {
  ByteKinds k{};
  k.control = _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_min_epu8(x, _mm_set1_epi8(13)), x));
  const int high = _mm_movemask_epi8(x);
  if (high == 0) return k;
  k.continuationBytes =
      _mm_cmpeq_epi8(_mm_and_si128(x, _mm_set1_epi8(static_cast<char>(0xC0))), _mm_set1_epi8(static_cast<char>(0x80)));
  k.continuation = _mm_movemask_epi8(k.continuationBytes);
  const int lead = high & ~k.continuation;
  auto within = [](__m128i v, std::uint8_t low, std::uint8_t highest) {
    const __m128i shifted = _mm_sub_epi8(v, _mm_set1_epi8(static_cast<char>(low)));
    return _mm_cmpeq_epi8(_mm_min_epu8(shifted, _mm_set1_epi8(static_cast<char>(highest - low))), shifted);
  };
  auto is = [](__m128i v, std::uint8_t value) { return _mm_cmpeq_epi8(v, _mm_set1_epi8(static_cast<char>(value))); };
  k.twoByte = lead & _mm_movemask_epi8(_mm_or_si128(within(x, 0xC2, 0xCB), within(x, 0xCE, 0xD1)));
  if (k.twoByte == lead) return k;  // no lead of three bytes or more
  const __m128i wide = _mm_or_si128(
      _mm_or_si128(within(x, 0xE5, 0xE9), within(x, 0xEB, 0xEC)),               // U+5000..U+9FFF, U+B000..U+CFFF
      _mm_or_si128(_mm_or_si128(_mm_andnot_si128(is(next, 0xB7), is(x, 0xE4)),  // U+4000..U+4FFF but U+4DC0..U+4DFF
                                _mm_and_si128(is(x, 0xEA), within(next, 0xB0, 0xBF))),  // U+AC00..U+AFFF
                   _mm_and_si128(is(x, 0xED), within(next, 0x80, 0x9D))));              // U+D000..U+D77F
  k.wideBytes = wide;
  k.wideLead = lead & _mm_movemask_epi8(wide);
  k.otherLead = lead & ~(k.twoByte | k.wideLead);
  return k;
}

// The next bytes taken as 0 after the 16: a last lead E4, EA or ED is not
// known to be plain.
[[gnu::always_inline]] inline ByteKinds kindsOf(__m128i x) { return kindsOf(x, _mm_srli_si128(x, 1)); }

// The plain characters that the 16 bytes at p start with, and their
// columns: no control byte, and past ASCII only whole characters whose lead
// alone tells their width (as ByteKinds has them).
PlainRun plainRun16(const std::uint8_t* p) {
  const ByteKinds k = kindsOf(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)));
  const int expected = k.expected();
  const int unplain = k.control | k.otherLead | ((k.continuation ^ expected) & 0xFFFF);
  int cut = __builtin_ctz(static_cast<unsigned>(unplain | (expected & 0x30000)) | 0x10000);
  // The run ends before the character that reaches the first byte that is not plain.
  if (cut >= 1 && ((k.twoByte | k.wideLead) >> (cut - 1) & 1) != 0)
    cut -= 1;
  else if (cut >= 2 && (k.wideLead >> (cut - 2) & 1) != 0)
    cut -= 2;
  const unsigned before = (1u << cut) - 1;
  return {cut,
          cut - bitCount16(static_cast<unsigned>(k.continuation) & before) +
              bitCount16(static_cast<unsigned>(k.wideLead) & before),
          unplain != 0};
}
#endif

// Leads of two-byte characters that all take one column, as plainColumns16 takes them.
constexpr bool plainLead(std::uint8_t b) { return (b >= 0xC2 && b <= 0xCB) || (b >= 0xCE && b <= 0xD1); }

}  // namespace

std::int64_t plainColumns(const std::uint8_t* p, std::int64_t n, std::int64_t readable) {
#if defined(__SSE2__)
  std::int64_t columns = 0;
  int carried = 0;  // continuations the last 16 bytes' leads expect in these
  for (std::int64_t i = 0; i < n; i += 16) {
    const std::int64_t left = n - i;
    __m128i x;
    if (readable - i >= 16) {
      x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));  // the bytes past n are masked off
    } else {
      alignas(16) std::uint8_t tail[16] = {};
      std::memcpy(tail, p + i, static_cast<std::size_t>(left));
      x = _mm_load_si128(reinterpret_cast<const __m128i*>(tail));
    }
    const int valid = left >= 16 ? 0xFFFF : (1 << left) - 1;
    ByteKinds k = kindsOf(x);
    k.twoByte &= valid;  // the bytes past n are no part of the run
    k.wideLead &= valid;
    const int expected = k.expected() | carried;
    if (((k.control | k.otherLead | (k.continuation ^ expected)) & valid) != 0) return -1;
    if ((expected & ~valid & 0xFFFF) != 0) return -1;  // a character cut by the run's end
    carried = expected >> 16;
    columns += bitCount16(static_cast<unsigned>(~k.continuation & valid)) +
               bitCount16(static_cast<unsigned>(k.wideLead & valid));
  }
  return carried == 0 ? columns : -1;
#else
  (void)p;
  (void)n;
  (void)readable;
  return -1;
#endif
}

std::int64_t plainLineEnd(const std::uint8_t* p, std::int64_t n, std::int64_t readable, int width) {
#if defined(__SSE2__)
  int col = 0;
  int carried = 0;  // continuations the last 16 bytes' leads expect in these
  for (std::int64_t i = 0; i < n; i += 16) {
    const std::int64_t left = n - i;
    __m128i x;
    if (readable - i >= 16) {
      x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
    } else {
      alignas(16) std::uint8_t tail[16] = {};
      std::memcpy(tail, p + i, static_cast<std::size_t>(std::min<std::int64_t>(left, 16)));
      x = _mm_load_si128(reinterpret_cast<const __m128i*>(tail));
    }
    const int valid = left >= 16 ? 0xFFFF : (1 << left) - 1;
    ByteKinds k =
        readable - i >= 17 ? kindsOf(x, _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i + 1))) : kindsOf(x);
    k.twoByte &= valid;
    k.wideLead &= valid;
    const int expected = k.expected() | carried;
    if (((k.control | k.otherLead | (k.continuation ^ expected)) & valid) != 0) return kNotPlain;
    const int columns = left >= 16 ? k.columns()
                                   : bitCount16(static_cast<unsigned>(~k.continuation & valid)) +
                                         bitCount16(static_cast<unsigned>(k.wideLead & valid));
    if (col + columns < width) {
      col += columns;
      carried = expected >> 16;
      continue;
    }
    // The line ends among these bytes, or in a character that starts among
    // them: character by character from the first that starts here.
    std::int64_t j = i + std::countr_one(static_cast<unsigned>(carried));
    for (;;) {
      const std::uint8_t b = p[j];
      const int length = b < 0x80 ? 1 : plainLead(b) ? 2 : 3;
      if (j + length > n) return kNotPlain;  // cut by the run's end
      for (int t = 1; t < length; ++t)
        if ((p[j + t] & 0xC0) != 0x80) return kNotPlain;  // after the 16 bytes: not seen yet
      const int w = length == 3 && !(b == 0xE4 && p[j + 1] == 0xB7) ? 2 : 1;
      if (col + w > width) return j - 1;  // a wide character in the last column starts the next line
      col += w;
      j += length;
      if (col < width) continue;
      // The line ends after this character, unless what follows may join it.
      const std::uint8_t next = j < n ? p[j] : 0;
      const bool joins = next >= 0x80 && !plainLead(next) && (next & 0xC0) != 0x80 && !(next >= 0xE4 && next <= 0xE9) &&
                         next != 0xEB && next != 0xEC;
      return joins ? kNotPlain : j - 1;
    }
  }
  return kNoLineEnd;
#else
  (void)p;
  (void)n;
  (void)readable;
  (void)width;
  return kNotPlain;
#endif
}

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

std::int64_t measureLineUtf8(const std::uint8_t* p, std::int64_t available, int width, Decoding decoding) {
  const std::int64_t avail = std::min(available, kMaxLineBytes);
  const bool utf8 = decoding == Decoding::Utf8;
  int col = 0;
  std::int64_t i = 0;
  for (;;) {
#if defined(__SSE2__)
    // Plain text up to 16 bytes at a time, while the line does not reach its
    // last column among them; the character after a shorter run, and a run
    // that would reach it, go by the rules below.
    while (utf8 && i + 16 <= avail) {
      const PlainRun run = plainRun16(p + i);
      if (col + run.columns > width - 1) break;
      col += run.columns;
      i += run.bytes;
      if (run.blocked || run.bytes == 0) break;
    }
#endif
    if (i >= avail) return avail - 1;
    const std::uint8_t b = p[i];
    if (utf8 && plainLead(b) && col < width - 1 && i + 1 < avail && (p[i + 1] & 0xC0) == 0x80) {
      ++col;
      i += 2;
      continue;
    }
    if (b < 0x80) {
      if (col >= width - 1 && b != kBackspace && b != kReturn) {
        // The byte in the last column is the line's last, with what joins it.
        if (b == kLineFeed || b == kTab) return i;
        return joined(p, i + 1, avail, decoding) - 1;
      }
      const std::int64_t last = lineStep(p, avail, i, col, false, width);
      if (last >= 0) return last;
      continue;
    }
    const Character c = characterAt(p + i, available - i, decoding);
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
    if (col + w > width) return i - 1;  // a wide character in the last column starts the next line
    col += w;
    i += c.length;
    if (col >= width) return joined(p, i, avail, decoding) - 1;
  }
}

void expandUtf8(const std::uint8_t* source, std::int64_t limit, bool blankNul, Utf8Line& out, int width,
                Decoding decoding) {
  const int room = lineRoom(width);
  out.columns.assign(static_cast<std::size_t>(room), Utf8Column{});
  out.leadingCount = 0;
  int col = 0;
  bool output = false;
  auto put = [&](char32_t ch, int w) {
    if (col + w > room) {
      col = room;
      return;
    }
    auto& cols = out.columns;
    // Writing over half of a wide character blanks its other half.
    if (cols[static_cast<std::size_t>(col)].ch == kSecondHalf && col > 0)
      cols[static_cast<std::size_t>(col - 1)] = Utf8Column{};
    const int end = col + w;  // the first column after the character
    if (end < room && cols[static_cast<std::size_t>(end)].ch == kSecondHalf)
      cols[static_cast<std::size_t>(end)] = Utf8Column{};
    cols[static_cast<std::size_t>(col)] = Utf8Column{ch, 0, {}};
    if (w == 2) cols[static_cast<std::size_t>(col + 1)] = Utf8Column{kSecondHalf, 0, {}};
    col = end;
    output = true;
  };
  auto attach = [&](char32_t extra) {
    int at = col - 1;
    if (at > 0 && out.columns[static_cast<std::size_t>(at)].ch == kSecondHalf) --at;  // the wide character's first half
    if (at < 0 || at >= room) {
      if (out.leadingCount < kMaxExtras) out.leading[out.leadingCount++] = extra;
      return;
    }
    Utf8Column& column = out.columns[static_cast<std::size_t>(at)];
    if (column.extraCount < kMaxExtras) column.extra[column.extraCount++] = extra;
  };
  for (std::int64_t n = 0; n < limit && col < room;) {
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
        while (col % 8 != 0 && col < room);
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
    const Character c = characterAt(source + n, limit - n, decoding);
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
  out.width = std::min(col, room);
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
