#pragma once
// Readers of the program's pages for screen tests.
#include <string>

#include "frame/screen.h"
#include "frame/shell_state.h"
#include "host/fake/fake_host.h"
#include "support/temp_folder.h"

namespace testing_support {

// The characters of `count` cells from (row, column) of `page`.
std::string text(int page, int row, int column, int count);
// The attribute at (row, column) of `page`.
int attrAt(int page, int row, int column);
// A whole row of `page`, as wide as the page.
std::string row(int page, int r);
// The text of the message box (row 19, columns 7-72 of the dialogs' frame)
// without the blanks around it.
std::string messageText(int page);
// `count` cells from (row, column) as the terminal shows them, in UTF-8: code
// page 437 characters and glyphs alike (a wide glyph's second cell adds nothing).
std::string shownText(int page, int row, int column, int count);
// The page as its lines with Unicode box drawing, for messages.
std::string dump(int page);
// Row `r` as the terminal shows it: the last presented frame at the
// terminal's height (on a terminal of 24 rows, row 23 may show row 24).
std::string shownRow(const host::fake::FakeTerminal& term, int r);

// A fresh fake host attached to the frame, with ShellState, the screen and
// the input record reset to their start-up values. It runs in UTC, so that
// the clock and the dates it shows are fixed.
struct FakeSession {
  FakeSession();
  ~FakeSession();
  UtcZone zone;
  host::fake::FakeHost host;
  host::fake::FakeTerminal& term() { return host.term(); }
  // The terminal takes the size at once and the screen follows it, as at
  // start-up (a scripted resize is term().resize).
  void resize(int rows, int columns);
};

}  // namespace testing_support
