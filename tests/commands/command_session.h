#pragma once
// A session for the commands that run the real tools (ToolSession): a fresh
// folder as the current directory, page 1 drawn, and the keys that answer
// the selection dialog, the prompts and the messages.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "commands/command_plan.h"
#include "commands/file_selection.h"
#include "frame/shell_state.h"
#include "lists/archiver_table.h"
#include "lists/panel_line.h"
#include "lists/window_positions.h"
#include "support/screen_reader.h"
#include "support/temp_folder.h"
#include "tool_session.h"

namespace commands_test {

class CommandSession : public ::testing::Test {
 protected:
  CommandSession() {
    lists::resetWindowPositions();
    lists::resetArchiverTable();
    frame::ShellState& st = frame::state;
    st.drawPage = 1;
    st.currentDir = folder.path();
    st.focusedPanel = frame::window::kDirectoryPanel;
    commands::preselect(commands::SelectionMode::kHighlighted);
  }
  ~CommandSession() override {
    EXPECT_FALSE(session.host.procs().timedOut);  // no run waited for input until its time ran out
    lists::directoryList.clear(lists::kNoFilesText);
    lists::archiveList.clear(lists::kNoArchiveText);
    commands::preselect(commands::SelectionMode::kHighlighted);
  }

  host::fake::FakeTerminal& term() { return session.host.term(); }
  // The command lines run so far.
  std::vector<std::string>& commandLines() { return session.host.procs().commands; }
  // Accepts `mode` in the selection dialog.
  void choose(commands::SelectionMode mode) {
    commands::preselect(mode);
    term().key(host::Key::Enter);
  }
  // Replaces a prompt's initial text `initial` with `text` and accepts it.
  void answer(const std::string& initial, const std::string& text) {
    for (std::size_t i = 0; i < initial.size(); ++i) term().key(host::Key::Backspace);
    term().typeUtf8(text);
    term().key(host::Key::Enter);
  }
  // Expects the message box to show `message` when the program next waits,
  // and dismisses it.
  void expectMessage(const std::string& message) {
    term().then([message] { EXPECT_EQ(testing_support::messageText(1), message); });
    term().key(host::Key::Enter);
  }
  // Expects a prompt titled `title` (at its top row `top`) when the program next waits.
  void expectPrompt(const std::string& title, int top) {
    term().then(
        [title, top] { EXPECT_EQ(testing_support::text(1, top + 1, 6, static_cast<int>(title.size())), title); });
  }

  ToolSession session;
  testing_support::TempFolder folder;
};

}  // namespace commands_test
