#pragma once
// A fake session for the selection dialogs: a fresh temporary folder as the
// current directory, page 1 drawn, window positions and the archiver table
// reset, and the process directory given back afterwards.
#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <string>

#include "files/archive_dialog.h"
#include "frame/shell_state.h"
#include "host/fake/fake_host.h"
#include "lists/archiver_table.h"
#include "lists/temp_folder.h"
#include "lists/window_positions.h"
#include "support/screen_reader.h"

namespace files_test {

class DialogTest : public ::testing::Test {
 protected:
  DialogTest() {
    char cwd[PATH_MAX];
    savedCwd_ = ::getcwd(cwd, sizeof cwd) ? cwd : "/";
    lists::resetWindowPositions();
    lists::resetArchiverTable();
    files::archiveDir.clear();
    frame::ShellState& st = frame::state;
    st.drawPage = 1;
    st.currentDir = folder.path();
    (void)::chdir(folder.path().c_str());
    term().keepTypeAhead = true;
  }
  ~DialogTest() override { (void)::chdir(savedCwd_.c_str()); }

  host::fake::FakeTerminal& term() { return session.term(); }
  void keys(std::initializer_list<host::Key> list) {
    for (host::Key k : list) term().key(k);
  }
  void backspaces(std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) term().key(host::Key::Backspace);
  }
  // The message box's text (row 19), without the blanks around it.
  static std::string messageText() {
    std::string t = testing_support::text(1, 19, 7, 66);
    const std::size_t first = t.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    return t.substr(first, t.find_last_not_of(' ') - first + 1);
  }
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

  lists_test::UtcZone zone;
  testing_support::FakeSession session;
  lists_test::TempFolder folder;

 private:
  std::string savedCwd_;
};

}  // namespace files_test
