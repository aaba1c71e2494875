#include "frame/programs.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <iterator>

#include "frame/errors.h"
#include "frame/input.h"
#include "frame/screen.h"
#include "frame/shell_state.h"
#include "frame/shut_down.h"
#include "host/api/glyphs.h"
#include "host/api/search_path.h"

namespace frame {

namespace {

// The shell's answers for a command it could not run.
constexpr int kNotExecutable = 126;
constexpr int kNotFound = 127;
// "Press any key to continue" after a command.
constexpr Colours kPauseColours{colour::kBlack, colour::kWhite};

host::Page blankPage() { return host::Page(screen.pages[0].dimensions(), host::Cell{' ', attr(role::kPlain)}); }

void leaveFullScreen(const host::Page& outside) {
  if (screen.outside) return;  // the previous child's output stays on the screen
  hostRef().terminal().leaveFullScreen(outside);
  screen.outside = true;
}

void backToFullScreen() {
  if (!screen.outside) return;
  hostRef().terminal().enterFullScreen();
  screen.outside = false;
}

}  // namespace

int runCommand(const std::string& commandLine, const std::string& directory, int* exitStatus) {
  setCursorMode(host::CursorShape::Underline);
  leaveFullScreen(screen.pages[0]);
  const host::RunResult result = hostRef().processes().run(commandLine, directory);
  setCursorMode(host::CursorShape::Hidden);
  if (exitStatus) *exitStatus = result.status;
  if (!result.started || result.status == kNotExecutable || result.status == kNotFound) {
    backToFullScreen();
    if (!result.started)
      showSystemError(result.errorNumber);
    else
      showSystemError(result.status == kNotFound ? ENOENT : EACCES);
    return -1;
  }
  // The terminal stays on its own screen with the child's output until the
  // pause or the next present.
  return 0;
}

void pauseAfterCommand() {
  static constexpr std::string_view kPause = "Press any key to continue";
  const host::Page& output = screen.pages[0];
  const int pauseRow = output.rows() - 1, lastColumn = output.columns() - 1;
  const int shownRow = lastShownRow();
  if (!screen.outside) {
    // Where the last row does not show, the text takes the row before's
    // place; output there first moves up a line, as on a terminal, so that
    // none is hidden.
    if (shownRow < pauseRow) {
      const auto holdsText = [](const host::Cell& c) { return c.character != ' ' && c.character != 0; };
      if (std::any_of(&output.at(shownRow, 0), &output.at(shownRow, 0) + output.columns(), holdsText))
        scrollWindowUp(0, 0, 0, pauseRow, lastColumn, 1, attr(role::kPlain));
    }
    putText(0, kPause, pauseRow, 0, kPauseColours);
    const LastRowLifted lifted(0);
    waitAnyKeyOrClick();
    return;
  }
  host::Terminal& terminal = hostRef().terminal();
  // Type-ahead goes before the text shows: a key pressed once it can be read ends the pause.
  terminal.flushInput();
  terminal.writeOutside(shownRow, 0, kPause, attr(kPauseColours));
  for (;;) {
    const auto e = terminal.waitEvent(-1);
    if (!e) continue;
    if (e->type == host::EventType::Interrupt || e->type == host::EventType::Terminate) shutDown(0);
    if (e->type == host::EventType::Key || e->type == host::EventType::MousePress) break;
  }
  backToFullScreen();
}

void writeOutputText(std::string_view cp437, int row, int column, Colours colours) {
  putText(0, cp437, row, column, colours);
  if (screen.outside) hostRef().terminal().writeOutside(row, column, cp437, attr(colours));
}

void writeOutputLine(std::string_view utf8) {
  const host::CellText text = host::nameCells(utf8, host::NameEncoding::kUtf8);
  if (screen.outside) {
    hostRef().terminal().writeOutsideLine(text, attr(role::kPlain));
    return;
  }
  const int lastRow = screen.pages[0].rows() - 1, columns = screen.pages[0].columns();
  int row = screen.cursorRow, column = screen.cursorColumn;
  const auto newLine = [&row, &column, lastRow, columns] {
    column = 0;
    if (row < lastRow)
      ++row;
    else
      scrollWindowUp(0, 0, 0, lastRow, columns - 1, 1, attr(role::kPlain));
  };
  for (std::size_t i = 0; i < text.size(); ++i) {
    // A wide character never splits over two rows.
    const bool wide = i + 1 < text.size() && text[i + 1].glyph == host::kWideTail;
    if (column == columns || (wide && column == columns - 1)) newLine();
    putCellText(0, host::CellText(1, text[i]), row, column, role::kPlain);
    ++column;
  }
  newLine();
  setCursorPosition(0, row, column);
}

void openDosShell() {
  setCursorMode(host::CursorShape::Underline);
  leaveFullScreen(blankPage());
  hostRef().processes().runShell(state.currentDir);  // a shell that cannot start is not reported
  backToFullScreen();
  loadPalette(kShellPalette);
  setCursorMode(host::CursorShape::Hidden);
  initMouse();
  showPage(1);
}

int changeDirectory(const std::string& path) {
  if (::chdir(path.c_str()) == 0) return 0;
  showSystemError(errno, true);
  return -1;
}

std::optional<std::string> findProgram(std::string_view name) {
  if (name.empty() || name == "." || name == "..") return std::nullopt;
  if (name.find('/') != std::string_view::npos) {
    const std::string path(name);
    if (path.front() == '/' && host::isExecutableFile(path)) return path;
    return std::nullopt;
  }
  return host::findOnPath(name);
}

std::string shellQuote(std::string_view s) {
  std::string out = "'";
  for (char c : s) {
    if (c == '\'')
      out += "'\\''";
    else
      out.push_back(c);
  }
  out.push_back('\'');
  return out;
}

}  // namespace frame
