#include "viewer/goto_editor.h"

#include <algorithm>
#include <cstdlib>

#include "frame/dialogs.h"
#include "frame/input.h"
#include "frame/programs.h"
#include "frame/screen.h"
#include "frame/shell_state.h"
#include "frame/text.h"
#include "viewer/ansi_mode.h"
#include "viewer/hex_mode.h"
#include "viewer/page_layout.h"
#include "viewer/text_blocks.h"
#include "viewer/viewed_file.h"
#include "viewer/viewer_prompts.h"
#include "viewer/viewer_screen.h"
#include "viewer/viewer_settings.h"

namespace viewer {

namespace {

// Long enough for any line number of a 64-bit count.
constexpr int kLineNumberLength = 19;

void showSeeking() {
  frame::putText(kPage, "Seeking # ", hintRow(), 1, colours.frameBackground + frame::colour::kBlink,
                 colours.frameForeground);
  frame::present();
}

int goToTextLine(Viewer& v, std::int64_t n) {
  const auto furthest = static_cast<std::size_t>(v.furthestBlock);
  const int page = pageLines(v);
  const std::int64_t knownEnd = v.blockFirstLine[furthest] + v.blockLineCount[furthest] - page;
  if (v.furthestBlock == v.lastBlock || knownEnd >= n) {
    // The blocks already passed: the highest one whose first line is not after line n.
    const auto begin = v.blockFirstLine.begin();
    const auto after = std::upper_bound(begin, begin + static_cast<std::ptrdiff_t>(furthest) + 1, n - 1);
    v.currentBlock = std::max<std::int64_t>((after - begin) - 1, 0);
    if (loadBlock(v, v.currentBlock, LoadReason::GoTo) != 0) return -1;
  } else if (farAhead(v)) {
    showSeeking();
    const BlockGoal holdsLine = [n, page](std::int64_t first, std::int64_t lines, std::int64_t) {
      return first + lines - page >= n;
    };
    v.currentBlock = reachBlock(v, holdsLine, LoadReason::GoTo);
    if (v.currentBlock < 0) return -1;
  } else {
    showSeeking();
    v.currentBlock = v.furthestBlock;
    if (ensureCurrentBlock(v, LoadReason::GoTo) != 0) return -1;
    while (!(v.blockFirstLine[static_cast<std::size_t>(v.currentBlock)] + v.lineCount - page >= n ||
             v.currentBlock == v.lastBlock))
      if (advanceBlock(v, LoadReason::GoTo) != 0) return -1;
  }
  const std::int64_t f = v.blockFirstLine[static_cast<std::size_t>(v.currentBlock)];
  if (f + v.lineCount < n) {
    v.topLine = lastTextPage(v);
    v.cursorRow = std::max(shownLines(v), 1);
  } else {
    const std::int64_t index = n - f - 1;
    v.topLine = std::clamp<std::int64_t>(index, 0, lastTextPage(v));
    v.cursorRow = static_cast<int>(std::clamp<std::int64_t>(index - v.topLine + 1, 1, std::max(shownLines(v), 1)));
  }
  v.cursorColumn = 0;
  drawTextPage(v);
  return 0;
}

bool runnable(const std::string& program) { return frame::findProgram(program).has_value(); }

}  // namespace

std::int64_t parseLineNumber(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  std::int64_t n = 0;
  // Low enough that one more step, n * 10 + 9, cannot overflow; longer numbers stay at this cap.
  // Reading stops at the first other character, so "12x" is 12, and text without digits is 0.
  constexpr std::int64_t kCap = INT64_MAX / 10 - 10;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) n = std::min(n * 10 + (text[i] - '0'), kCap);
  return negative ? -n : n;
}

int goToLine(Viewer& v) {
  if (v.altPending) return 0;
  std::string text;
  if (!askOnHintRow("Go to line", kLineNumberLength, text, kKeepHints)) return 0;
  const std::int64_t n = parseLineNumber(text);
  const bool inText = v.viewMode != ViewMode::Hex;
  if (n < (inText ? 1 : 0)) {
    pressAnyKey("Invalid # ", 12, 19, 16);
    return 0;
  }
  if (v.viewMode == ViewMode::Ansi) return goToAnsiRow(v, n);
  if (inText) return goToTextLine(v, n);
  return goToHexRow(v, n);
}

std::optional<std::string> editorCommand(const std::string& path, std::string& shownName) {
  const std::string quotedPath = frame::shellQuote(path);
  std::string name(editorName.data(), editorName.size());
  // Cuts the blank padding; a name that fills the field has no blank and is kept whole.
  // `shownName` is set before any lookup, so the caller can name the program that was not found.
  name = name.substr(0, name.find(' '));
  shownName = name;
  // A name the user has set goes before the environment. With the default one, VISUAL, EDITOR and
  // sensible-editor are tried first, and the default name itself comes last.
  if (editorNameIsDefault()) {
    for (const char* variable : {"VISUAL", "EDITOR"}) {
      const char* value = std::getenv(variable);
      if (value == nullptr) continue;
      const std::string command(value);
      const std::size_t start = command.find_first_not_of(" \t");
      if (start == std::string::npos) continue;
      // Only the first word is looked up as a program: for "vim -R" that is "vim", while the whole
      // command is run.
      const std::string program = command.substr(start, command.find_first_of(" \t", start) - start);
      // The user's own words, run through the shell so they may carry arguments.
      if (runnable(program)) return command + " " + quotedPath;
    }
    if (auto found = frame::findProgram("sensible-editor")) return frame::shellQuote(*found) + " " + quotedPath;
  }
  if (name.empty()) return std::nullopt;
  if (auto found = frame::findProgram(name)) return frame::shellQuote(*found) + " " + quotedPath;
  return std::nullopt;
}

int editViewedFile(Viewer& v) {
  if (v.editor != EditorHandOff::Allowed) {
    frame::showMessage(v.editor == EditorHandOff::Listing ? "Can't edit archive listings" : "Option unavailable");
    return redrawViewer(v, Redraw::Reload);
  }
  std::string name;
  const std::optional<std::string> command = editorCommand(v.path, name);
  if (!command) {
    const std::string message = "Program '" + name + "' not found";
    pressAnyKey(message, 1, 79, static_cast<int>(message.size()) + 4);
    return 0;
  }
  if (closeViewedFile(v) != 0) return -1;
  releaseWorkingMemory(v);
  const std::string& directory = frame::state.currentDir.empty() ? std::string("/") : frame::state.currentDir;
  frame::runCommand(*command, directory);
  // The terminal may have changed its size meanwhile: the view starts again on the page as it is.
  takePage(v);
  allocateWorkingMemory(v);
  frame::loadPalette(frame::kShellPalette);
  frame::setPaletteEntry(frame::colour::kGreen, kViewerGreen);
  v.editorRan = 1;
  frame::initMouse();
  frame::setCursorMode(host::CursorShape::Block);
  if (openViewedFile(v, v.path) != 0) return -1;
  return redrawViewer(v, Redraw::Reload);
}

int setEditorName(Viewer& v) {
  v.altPending = false;
  std::string typed;
  if (!askOnHintRow("Enter name", kEditorNameBytes, typed, 0)) return 0;
  const std::string text = frame::utf8ToCp437(typed);
  std::array<char, kEditorNameBytes> name;
  name.fill(' ');
  std::copy_n(text.begin(), std::min<std::size_t>(text.size(), name.size()), name.begin());
  editorName = name;
  saveSettings(SavedPart::EditorName);
  return 0;
}

}  // namespace viewer
