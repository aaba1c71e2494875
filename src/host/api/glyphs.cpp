/*
 * Turns a character with its marks into a 16-bit glyph number, and such a number back into text or
 * a width. glyphOf adds to the one shared table and the other functions only read it, so a number
 * keeps its meaning until the process ends. mendWideGlyphs then works on a finished row, judging
 * each cell by the width of its glyph.
 */
#include "host/api/glyphs.h"

#include <unordered_map>
#include <vector>

#include "host/api/cp437.h"
#include "host/api/unicode_width.h"
#include "host/api/utf8.h"

namespace host {

namespace {

// Glyph numbers of the table: the surrogate range, which no character uses.
constexpr std::uint16_t kFirstKept = 0xD800, kLastKept = 0xDFFF;

struct KeptGlyph {
  char32_t base;
  std::string text;  // UTF-8
};

struct GlyphTable {
  // The entry at index i has the number 0xD800 + i; `numbers` leads from the text back to that
  // number.
  std::vector<KeptGlyph> glyphs;
  std::unordered_map<std::string, std::uint16_t> numbers;
};

GlyphTable& table() {
  static GlyphTable t;
  return t;
}

bool kept(std::uint16_t glyph) { return glyph >= kFirstKept && glyph <= kLastKept; }

}  // namespace

std::uint16_t glyphOf(char32_t base, std::u32string_view marks) {
  // Zero, surrogates and kWideTail already mean something else in a cell, so they can't stand for
  // themselves.
  if (marks.empty() && base < 0x10000 && base != 0 && !(base >= 0xD800 && base <= 0xDFFF) && base != kWideTail)
    return static_cast<std::uint16_t>(base);
  std::string text;
  appendUtf8(text, base);
  for (char32_t m : marks) appendUtf8(text, m);
  GlyphTable& t = table();
  if (const auto it = t.numbers.find(text); it != t.numbers.end()) return it->second;
  // Full at 2 048 entries: with 2 047 stored, the next number is 0xDFFF, the last that kept()
  // accepts.
  if (t.glyphs.size() > kLastKept - kFirstKept) return static_cast<std::uint16_t>(kReplacementCharacter);
  const auto number = static_cast<std::uint16_t>(kFirstKept + t.glyphs.size());
  t.glyphs.push_back({base, text});
  t.numbers.emplace(std::move(text), number);
  return number;
}

char32_t glyphBase(std::uint16_t glyph) noexcept {
  if (glyph == 0 || glyph == kWideTail) return U' ';
  if (!kept(glyph)) return glyph;
  const GlyphTable& t = table();
  const std::size_t at = glyph - kFirstKept;
  return at < t.glyphs.size() ? t.glyphs[at].base : kReplacementCharacter;
}

void appendCellText(std::string& out, const Cell& cell) {
  if (cell.glyph == kWideTail) return;  // drawn with the first half
  if (cell.glyph == 0) {
    appendUtf8(out, cp437ToUnicode(cell.character));
  } else if (!kept(cell.glyph)) {
    appendUtf8(out, cell.glyph);
  } else {
    const GlyphTable& t = table();
    const std::size_t at = cell.glyph - kFirstKept;
    if (at < t.glyphs.size())
      out += t.glyphs[at].text;
    else
      appendUtf8(out, kReplacementCharacter);
  }
}

int glyphColumns(std::uint16_t glyph) noexcept {
  if (glyph == 0 || glyph == kWideTail) return 1;
  // Marks add no columns, so the base alone decides.
  return widthClass(glyphBase(glyph)) == WidthClass::kWide ? 2 : 1;
}

void mendWideGlyphs(Cell* row, int count) noexcept {
  for (int c = 0; c < count; ++c) {
    Cell& cell = row[c];
    if (cell.glyph == kWideTail) {
      cell = Cell{' ', cell.attribute};  // a second half whose first half went
    } else if (cell.glyph != 0 && glyphColumns(cell.glyph) == 2) {
      // Stepping over the tail keeps it from being blanked as an orphan: of wide, tail, tail only
      // the third cell turns blank. A wide glyph in the last cell has no room for its tail and is
      // replaced.
      if (c + 1 < count && row[c + 1].glyph == kWideTail) {
        ++c;
      } else {
        cell.glyph = static_cast<std::uint16_t>(kReplacementCharacter);
      }
    }
  }
}

}  // namespace host
