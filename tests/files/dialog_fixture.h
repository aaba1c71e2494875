#pragma once
// A fake session for the selection dialogs: a fresh temporary folder as the
// current directory, page 1 drawn, window positions and the archiver table
// reset, and the process directory given back afterwards.
#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <string>
#include <vector>

#include "files/archive_dialog.h"
#include "frame/shell_state.h"
#include "host/fake/fake_host.h"
#include "lists/archiver_table.h"
#include "support/temp_folder.h"
#include "lists/window_positions.h"
#include "support/screen_reader.h"

namespace files_test {

// The inside of a selection dialog's box below its separator, rows 8..20,
// columns 6..73: characters and attributes as they must show, 3/0 where
// nothing else is put.
struct ExpectedBoxInside {
  static constexpr int kTop = 8, kBottom = 20, kLeft = 6, kRight = 73;
  std::vector<std::string> text = std::vector<std::string>(kBottom - kTop + 1, std::string(kRight - kLeft + 1, ' '));
  std::vector<std::vector<int>> attr =
      std::vector<std::vector<int>>(kBottom - kTop + 1, std::vector<int>(kRight - kLeft + 1, 0x30));
  void put(int row, int column, const std::string& t, int a) {
    for (std::size_t i = 0; i < t.size(); ++i) {
      text[static_cast<std::size_t>(row - kTop)][static_cast<std::size_t>(column - kLeft) + i] = t[i];
      attr[static_cast<std::size_t>(row - kTop)][static_cast<std::size_t>(column - kLeft) + i] = a;
    }
  }
  // A list of `width` columns at `column` (rows 9..20, 0/7) holding `records`
  // with the bar on `bar` (0-based, -1 for none), and its scroll bar beside
  // it when `track`, with the thumb on the first track row when `thumb`
  // (a list drawn but not browsed has none).
  void list(int column, int width, const std::vector<std::string>& records, int bar, bool track, bool thumb = true) {
    for (int r = 9; r <= 20; ++r) {
      const std::size_t i = static_cast<std::size_t>(r - 9);
      put(r, column, i < records.size() ? records[i] : std::string(static_cast<std::size_t>(width), ' '),
          static_cast<int>(i) == bar ? 0x70 : 0x07);
      if (track) put(r, column + width, r == 9 ? "\x18" : r == 20 ? "\x19" : r == 10 && thumb ? "\x09" : "\xB0", 0x2F);
    }
  }
  void check() const {
    for (int r = kTop; r <= kBottom; ++r) {
      const std::size_t i = static_cast<std::size_t>(r - kTop);
      EXPECT_EQ(testing_support::text(1, r, kLeft, kRight - kLeft + 1), text[i]) << "row " << r;
      for (int c = kLeft; c <= kRight; ++c)
        EXPECT_EQ(testing_support::attrAt(1, r, c), attr[i][static_cast<std::size_t>(c - kLeft)]) << r << "," << c;
    }
  }
};

class DialogTest : public ::testing::Test {
 protected:
  DialogTest() {
    lists::resetWindowPositions();
    lists::resetArchiverTable();
    frame::state.archiveDir.clear();
    frame::ShellState& st = frame::state;
    st.drawPage = 1;
    st.currentDir = folder.path();
    term().keepTypeAhead = true;
  }

  host::fake::FakeTerminal& term() { return session.term(); }
  void keys(std::initializer_list<host::Key> list) {
    for (host::Key k : list) term().key(k);
  }
  void backspaces(std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) term().key(host::Key::Backspace);
  }
  // Runs `dialog` where expectations cannot be reported (in a child
  // process): empty when it closed with its keys used up, else what went wrong.
  std::string runOutcome(void (*dialog)()) {
    std::string out;
    try {
      dialog();
    } catch (...) {
      out += "(threw) ";
    }
    if (!term().scriptDone()) out += "(keys left) ";
    return out;
  }
  // The message box's text on page 1, without the blanks around it.
  static std::string messageText() { return testing_support::messageText(1); }
  // The text of `count` cells from (row, column) of page 1, trailing blanks dropped.
  static std::string trimmed(int row, int column, int count) {
    std::string t = testing_support::text(1, row, column, count);
    t.erase(t.find_last_not_of(' ') + 1);
    return t;
  }
  std::string cwd() const {
    char buffer[PATH_MAX];
    return ::getcwd(buffer, sizeof buffer) ? buffer : "";
  }

  testing_support::FakeSession session;  // in UTC
  testing_support::TempFolder folder;
  testing_support::InFolder inFolder{folder.path()};
};

}  // namespace files_test
