#pragma once
// Names as the screen shows them: the one conversion from a name's bytes,
// in the encoding they were written in, to the cells that show it. Every
// name on the screen goes through nameCells (panels, headers, the path
// line, dialog lists, prompts, messages, the viewer's title), so that a
// decoder for another encoding is added in one place.
#include <cstdint>
#include <string_view>
#include <vector>

#include "host/api/cells.h"

namespace host {

// Text as the screen shows it: one cell a column, a wide character's
// second column kWideTail (glyphs.h); the attributes are the drawer's.
using CellText = std::vector<Cell>;

// The encodings names come in.
enum class NameEncoding : std::uint8_t {
  // The host's names, and archive members' display paths (read from the
  // archive's code page where it marks them as nothing else, code_page.h).
  kUtf8,
  kCp437,  // texts of DOS programs: the title of an ANSI picture
};

// The cells that show `bytes`. Characters code page 437 has are its
// characters, the others glyphs: a wide character takes two cells,
// combining marks stay with the character before them (marks with none
// before them sit on a dotted circle), and a byte that is no part of a
// character, a control character, and a format character that would be
// drawn as nothing or turn the text's direction (zero-width and
// bidirectional controls) show as "?". The cells hold no zero byte.
CellText nameCells(std::string_view bytes, NameEncoding encoding);

// The program's own texts: code page 437 bytes, one cell each, as they are.
CellText cp437Cells(std::string_view cp437);
// Appends `more` to `text`.
void append(CellText& text, const CellText& more);

// `text` cut to `width` columns when it is wider, "~" as its last shown
// character; a wide character the cut would split goes whole, the "~" in
// its first column and a blank in its second.
void cutCells(CellText& text, int width);
// `text` in `width` columns: cut as cutCells does, or padded with blanks.
void fitCells(CellText& text, int width);
// `text` ended after `width` columns (no "~"); a wide character the end
// would split becomes a blank.
void truncateCells(CellText& text, int width);
// The last `width` columns of `text`; a wide character the start would
// split becomes a blank.
CellText tailCells(const CellText& text, int width);
// A path cut to about `limit` columns: its first 3 columns, "..", and the
// rest from the first "/" at or after column width - `tailFrom`; with no
// "/" there, ".." and the tail that fits. Shorter paths are returned whole.
CellText shortenPath(const CellText& path, int limit, int tailFrom);

// The code page 437 bytes of a text, one a column (the tests' view):
// glyphs a code page 437 character shows as that character, the others
// "?", the second cell of a wide character a blank.
std::string cp437Text(const CellText& text);

}  // namespace host
