#pragma once
// Row 23's prompts and messages, and UTF-8 text written as cells.
#include <string>
#include <string_view>

namespace viewer {

// Clears row 23 from `clearFrom`, writes `text` at column 1 and the blinking
// "* Press any key *" at `pressColumn`, then waits for the next event.
void pressAnyKey(std::string_view text, int clearFrom, int clearTo, int pressColumn);
// Row 23 input: `label` at column 1, the line editor at column 12 from an
// empty field. False when cancelled or left empty; `text` is UTF-8.
bool askOnRow23(std::string_view label, int maxLength, std::string& text, bool clearWholeRow);

// "Not found " on row 23 until the next key.
void reportNotFound();

// Writes UTF-8 text from (row, column) as cells, glyphs where code page 437
// has no character, up to the row's end.
void putUtf8Text(std::string_view text, int row, int column, int background, int foreground);

}  // namespace viewer
