/*
 * Asks what a command should work on and gathers the typed answers it needs, drawing on the shell
 * state's page and waiting there for keys or mouse. The dialog runs first and leaves its choice in
 * selectionMode, which the panel checks and the destination prompt then read, so calling those
 * earlier would use the choice of the previous command. Input mode passes the panel checks
 * unconditionally, since its files come from the pattern prompt instead. Functions that can stop a
 * command return 0 to go on and -1 to give up; refusals show their message here, so callers just
 * return.
 */
#include "commands/file_selection.h"

#include <sys/stat.h>

#include <array>
#include <string_view>

#include "commands/command_plan.h"
#include "files/dialog_paths.h"
#include "frame/dialogs.h"
#include "frame/input.h"
#include "frame/screen.h"
#include "frame/shell_state.h"
#include "host/api/bios_keys.h"
#include "lists/archiver_table.h"
#include "lists/panel_line.h"

namespace commands {

int selectionMode = selection::kHighlighted;

namespace {

namespace menu = lists::menu;

// The dialog's box and rows.
constexpr int kBoxTop = 5, kBoxBottom = 9, kBoxLeft = 22, kBoxWidth = 34;
constexpr int kTitleRow = 6, kTitleColumn = 23, kChoiceRow = 8;
// The choices touch without gaps: " Highlighted " is 13 wide and fills columns 23 to 35, " Tagged
// " is 8 wide and fills 36 to 43, and the third starts at 44. Changing a text's length means
// changing these starts, which also serve as the mouse hit areas.
constexpr std::array<int, 3> kChoiceColumns = {23, 36, 44};

// The prompts' rows.
constexpr int kSpecTop = 9, kDestinationTop = 9, kDestinationAfterSpecTop = 13;

// A further prompt follows the dialog.
bool promptFollows(int m, int i) {
  return m == menu::kExtract || (m == menu::kFile && (i == 0 || i == 1)) ||
         ((m == menu::kAdd || m == menu::kMove) && frame::state.optDirectory != 0);
}

std::string dialogTitle(int m, int i) {
  std::string title = " Select files to";
  if (m == menu::kFile) {
    const std::string_view label = lists::itemLabel(m, i);
    // The search starts at index 1 so that a leading blank does not count as the end of the word.
    // Only the first word is kept, with the blank after it: a label " Copy files" would give "
    // Copy ".
    const std::size_t blank = label.find(' ', 1);
    title += label.substr(0, blank == std::string_view::npos ? label.size() : blank + 1);
  } else {
    title += lists::menuTitle(m);
  }
  title += ": ";
  if (promptFollows(m, i)) title += "... ";
  return title;
}

void drawChoice(std::string_view text, int index, bool current) {
  frame::putText(frame::state.drawPage, text, kChoiceRow, kChoiceColumns[static_cast<std::size_t>(index)],
                 current ? frame::role::kMenuHighlight : frame::role::kDialog);
}

// Highlighted needs a non-empty list and the focus on this panel, whereas tags count even when the
// other panel has the focus.
int checkSelection(int panel, std::string_view noneHighlighted, std::string_view noneTagged) {
  const lists::FileList& list = lists::panelList(panel);
  if (selectionMode == selection::kHighlighted && (list.count() == 0 || frame::state.focusedPanel != panel)) {
    frame::showMessage(noneHighlighted);
    return -1;
  }
  if (selectionMode == selection::kTagged && list.tagCount == 0) {
    frame::showMessage(noneTagged);
    return -1;
  }
  return 0;
}

}  // namespace

int chooseSelection(int m, int i) {
  frame::ShellState& st = frame::state;
  const std::array<std::string_view, 3> choices = {" Highlighted ", " Tagged ",
                                                   promptFollows(m, i) ? " Input " : " Input ... "};
  frame::drawBox({kBoxTop, kBoxBottom, kBoxLeft, kBoxWidth}, frame::role::kDialog, frame::kTitledBox);
  frame::putText(st.drawPage, dialogTitle(m, i), kTitleRow, kTitleColumn, frame::role::kPromptTitle);
  for (int k = 0; k < 3; ++k) drawChoice(choices[static_cast<std::size_t>(k)], k, false);
  // The mode indexes both the texts and the columns, so it must be within 0 to 2 before the loop
  // draws it.
  if (selectionMode < 0 || selectionMode > 2) selectionMode = selection::kHighlighted;
  // The clickable width depends on the third text: " Input " ends at column 50, " Input ... " at
  // 54.
  const int lastColumn = kChoiceColumns[2] + static_cast<int>(choices[2].size()) - 1;
  for (;;) {
    drawChoice(choices[static_cast<std::size_t>(selectionMode)], selectionMode, true);
    frame::getEvent({.place = frame::Place::Panels});
    const int previous = selectionMode;
    if (st.lastKey == 0 && st.mouseButtons != 0) {
      // A click anywhere off the three choices cancels, just as Esc does.
      if (st.mouseRow != kChoiceRow || st.mouseColumn < kChoiceColumns[0] || st.mouseColumn > lastColumn) return -1;
      int under = 0;
      // The last choice starting at or left of the mouse wins: column 40 is past 23 and 36 but not
      // 44, so it gives 1, Tagged.
      for (int k = 0; k < 3; ++k)
        if (st.mouseColumn >= kChoiceColumns[static_cast<std::size_t>(k)]) under = k;
      // Clicking the choice already highlighted accepts it; clicking another only moves the
      // highlight, so a second click is needed.
      if (under == selectionMode) return 0;
      selectionMode = under;
    } else {
      switch (host::scanOf(static_cast<std::uint16_t>(st.lastKey))) {
        // Adding 2 steps left without going negative: from 0 it wraps to 2.
        case host::scan::kLeft: selectionMode = (selectionMode + 2) % 3; break;
        case host::scan::kRight: selectionMode = (selectionMode + 1) % 3; break;
        case host::scan::kEnter: return 0;
        case host::scan::kEsc: return -1;
        default: break;
      }
    }
    if (previous != selectionMode) drawChoice(choices[static_cast<std::size_t>(previous)], previous, false);
  }
}

int checkDirectorySelection() {
  return checkSelection(frame::window::kDirectoryPanel, "No directory file highlighted", "No directory files tagged");
}

int checkArchiveSelection() {
  return checkSelection(frame::window::kArchivePanel, "No archived file highlighted", "No archived files tagged");
}

int askFileSpecs(int m, int i, std::string& result) {
  const frame::ShellState& st = frame::state;
  const bool paths = st.optDirectory != 0;
  std::string_view title;
  std::string initial;
  if (m == menu::kFile) {
    initial = files::joinPath(st.currentDir, "");
    if (i == 0) title = " Enter files to Copy : ... ";
    if (i == 1) title = " Enter files to Move : ... ";
    if (i == 2) title = " Enter files to Delete : ";
    // Other File items have no prompt, so the current directory's path itself is put through the
    // check.
    if (title.empty()) {
      result = initial;
      return checkFileSpec(result);
    }
  } else {
    if (paths && !lists::archiveList.entries.empty()) {
      // Offers the directory of the archive's first entry, cut after its last separator of either
      // kind: "docs/a/b.txt" gives "docs/a/". A first entry without a directory leaves the prompt
      // empty.
      const std::string_view first = lists::archiveList.entries.front().memberPath();
      const std::size_t cut = first.find_last_of("/\\");
      if (cut != std::string::npos) initial = first.substr(0, cut + 1);
    }
    switch (m) {
      case menu::kExtract: title = " Enter files to Extract : ... "; break;
      case menu::kAdd: title = paths ? " Enter files to Add : ... " : " Enter files to Add : "; break;
      case menu::kMove: title = paths ? " Enter files to Move : ... " : " Enter files to Move : "; break;
      case menu::kDelete: title = " Enter files to Delete : "; break;
      default: title = " Enter files to Remark : ... "; break;
    }
  }
  std::string answer = initial;
  if (frame::prompt(title, answer, kNoLimit, kSpecTop, false, false) != 0) return -1;
  // Set before the check, so a refused pattern is still handed back; a cancelled prompt leaves the
  // caller's string untouched.
  result = answer;
  return checkFileSpec(result);
}

int askDestination(int m, int i, std::string& result) {
  const frame::ShellState& st = frame::state;
  // In Input mode the file prompt already occupies the rows from 9, so this one opens at 13 below
  // it.
  const int top = selectionMode == selection::kInput ? kDestinationAfterSpecTop : kDestinationTop;
  std::string_view title;
  if (m == menu::kExtract) {
    title = " Enter destination directory : ";
  } else if (m == menu::kFile) {
    title = i == 1 ? " Enter destination directory : " : " Enter destination directory (new filenames - optional) : ";
  } else {
    title = " Enter base directory : ";
  }
  // The current directory is offered, also for Extract with paths and for a
  // base directory: the root, the natural base of stored paths, is not
  // writable for a user.
  std::string answer = st.currentDir;
  if (frame::prompt(title, answer, kNoLimit, top, false, false) != 0) return -1;
  result = files::resolveTypedPath(answer, st.currentDir, files::homeDirectory());
  return 0;
}

int checkFileSpec(const std::string& text) {
  // Tested on the raw text, because resolving normalises the path and the final slash could be
  // lost.
  bool invalid = !text.empty() && text.back() == '/';
  if (!invalid) {
    const std::string path = files::resolveTypedPath(text, frame::state.currentDir, files::homeDirectory());
    struct stat st {};
    // A name that does not exist passes, which lets wildcard patterns through; stat follows links,
    // so a link to a directory is refused too.
    invalid = ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
  }
  if (!invalid) return 0;
  frame::showMessage("Invalid entry");
  return -1;
}

}  // namespace commands
