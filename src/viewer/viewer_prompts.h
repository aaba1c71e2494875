#pragma once
// The prompts and messages of the key-hint row (the design's row 23, the
// page's row before the last), and UTF-8 text written as cells.
#include <string>
#include <string_view>

namespace viewer {

// The row of the viewer's prompts and messages, as the page is laid out now.
int hintRow();
// Clears the hint row from column `from` to `to` (the design's columns) in the frame colours.
void clearHintRow(int from, int to = 79);

// Clears the hint row from `clearFrom` to `clearTo`, writes `text` at column
// 1 and the blinking "* Press any key *" at `pressColumn`, then waits for the
// next event; a resize meanwhile shows them again where the row now is.
void pressAnyKey(std::string_view text, int clearFrom, int clearTo, int pressColumn);
// Hint row input: the row cleared from column `clearFrom` (none when
// kKeepHints), `label` at column 1, the line editor at column 12 from an
// empty field. False when cancelled or left empty; `text` is UTF-8.
constexpr int kKeepHints = -1;
bool askOnHintRow(std::string_view label, int maxLength, std::string& text, int clearFrom);

// "Not found " on the hint row until the next key.
void reportNotFound();

// Writes UTF-8 text from (row, column) as cells, glyphs where code page 437
// has no character, up to the design's last column.
void putUtf8Text(std::string_view text, int row, int column, int background, int foreground);

}  // namespace viewer
