#include "host/api/name_cells.h"

#include <algorithm>
#include <string>

#include "host/api/code_page.h"
#include "host/api/cp437.h"
#include "host/api/glyphs.h"
#include "host/api/unicode_width.h"
#include "host/api/utf8.h"

namespace host {

namespace {

// No character: a byte that is not part of one.
constexpr char32_t kNoCharacter = 0xFFFFFFFF;
// The base on which marks with no character before them are shown.
constexpr char32_t kDottedCircle = 0x25CC;
constexpr Cell kUnknown{'?'};

// The characters of `bytes` in `encoding`.
std::u32string decode(std::string_view bytes, NameEncoding encoding) {
  std::u32string out;
  out.reserve(bytes.size());
  switch (encoding) {
    case NameEncoding::kCp437:
      // Control bytes are controls in a name, not the screen's glyphs at those places.
      for (std::size_t i = 0; i < bytes.size();) {
        const DecodedCharacter d = decodeCharacter(bytes.substr(i), CodePage::kCp437);
        out.push_back(d.valid ? d.character : kNoCharacter);
        i += d.used;
      }
      break;
    case NameEncoding::kUtf8:
      for (std::size_t i = 0; i < bytes.size();) {
        char32_t c = 0;
        std::size_t used = 1;
        out.push_back(decodeUtf8(bytes.substr(i), c, used) == Utf8Result::Valid ? c : kNoCharacter);
        i += used;
      }
      break;
  }
  return out;
}

bool shownAsUnknown(char32_t c) { return c == kNoCharacter || !isPrintable(c) || widthClass(c) == WidthClass::kFormat; }

bool isMark(char32_t c) { return !shownAsUnknown(c) && widthClass(c) == WidthClass::kMark; }

// Appends the cells of `base` and its marks.
void appendCharacter(CellText& out, char32_t base, std::u32string_view marks) {
  if (marks.empty()) {
    if (base < 0x80) {
      out.push_back(Cell{static_cast<std::uint8_t>(base)});
      return;
    }
    const std::uint8_t c = unicodeToCp437(base);
    if (c != '?') {
      out.push_back(Cell{c});
      return;
    }
  }
  const std::uint16_t glyph = glyphOf(base, marks);
  out.push_back(Cell{'?', kPlainAttribute, glyph});
  if (glyphColumns(glyph) == 2) out.push_back(Cell{' ', kPlainAttribute, kWideTail});
}

}  // namespace

CellText nameCells(std::string_view bytes, NameEncoding encoding) {
  const std::u32string chars = decode(bytes, encoding);
  CellText out;
  out.reserve(chars.size());
  for (std::size_t i = 0; i < chars.size();) {
    const char32_t c = chars[i];
    if (shownAsUnknown(c)) {
      out.push_back(kUnknown);
      ++i;
      continue;
    }
    const char32_t base = isMark(c) ? kDottedCircle : c;
    const std::size_t marksFrom = isMark(c) ? i : i + 1;
    std::size_t end = marksFrom;
    while (end < chars.size() && isMark(chars[end])) ++end;
    appendCharacter(out, base, std::u32string_view(chars).substr(marksFrom, end - marksFrom));
    i = end;
  }
  return out;
}

CellText cp437Cells(std::string_view cp437) {
  CellText out;
  out.reserve(cp437.size());
  for (const char ch : cp437) out.push_back(Cell{static_cast<std::uint8_t>(ch)});
  return out;
}

void append(CellText& text, const CellText& more) { text.insert(text.end(), more.begin(), more.end()); }

void cutCells(CellText& text, int width) {
  if (width <= 0) {
    text.clear();
    return;
  }
  const auto w = static_cast<std::size_t>(width);
  if (text.size() <= w) return;
  const bool splitsWide = w >= 2 && text[w - 1].glyph == kWideTail;
  text.resize(w);
  if (splitsWide) {
    text[w - 2] = Cell{'~'};
    text[w - 1] = Cell{' '};
  } else {
    text[w - 1] = Cell{'~'};
  }
}

void fitCells(CellText& text, int width) {
  cutCells(text, width);
  text.resize(static_cast<std::size_t>(std::max(width, 0)), Cell{' '});
}

void truncateCells(CellText& text, int width) {
  const auto w = static_cast<std::size_t>(std::max(width, 0));
  if (text.size() <= w) return;
  if (w > 0 && text[w].glyph == kWideTail) text[w - 1] = Cell{' '};
  text.resize(w);
}

CellText tailCells(const CellText& text, int width) {
  const auto w = static_cast<std::size_t>(std::max(width, 0));
  if (text.size() <= w) return text;
  CellText tail(text.end() - static_cast<std::ptrdiff_t>(w), text.end());
  if (!tail.empty() && tail.front().glyph == kWideTail) tail.front() = Cell{' '};
  return tail;
}

CellText shortenPath(const CellText& path, int limit, int tailFrom) {
  const auto size = static_cast<int>(path.size());
  if (size <= limit) return path;
  const CellText dots = cp437Cells("..");
  for (int i = std::max(size - tailFrom, 0); i < size; ++i) {
    if (path[static_cast<std::size_t>(i)].glyph != 0 || path[static_cast<std::size_t>(i)].character != '/') continue;
    CellText out(path.begin(), path.begin() + std::min(size, 3));
    if (size > 3 && path[3].glyph == kWideTail) out.back() = Cell{' '};
    append(out, dots);
    out.insert(out.end(), path.begin() + i, path.end());
    return out;
  }
  CellText out = dots;
  append(out, tailCells(path, limit - 2));
  return out;
}

std::string cp437Text(const CellText& text) {
  std::string out;
  out.reserve(text.size());
  for (const Cell& c : text) {
    if (c.glyph == kWideTail) {
      out.push_back(' ');
      continue;
    }
    out.push_back(static_cast<char>(c.glyph == 0 ? c.character : unicodeToCp437(glyphBase(c.glyph))));
  }
  return out;
}

}  // namespace host
