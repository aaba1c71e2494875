#include "commands/file_selection.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "commands/command_plan.h"
#include "files/dialog_paths.h"
#include "frame/dialogs.h"
#include "frame/input.h"
#include "frame/layers.h"
#include "frame/screen.h"
#include "frame/shell_state.h"
#include "host/api/bios_keys.h"
#include "lists/archiver_table.h"
#include "lists/panel_line.h"
#include "lists/window_positions.h"

namespace commands {

namespace {

// The choice the dialog opens on: the one last made in it.
SelectionMode preselected = SelectionMode::kHighlighted;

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
bool promptFollows(Item item) {
  const Menu m = frame::menuOf(item);
  return m == Menu::kExtract || item == Item::kFileCopy || item == Item::kFileMove ||
         ((m == Menu::kAdd || m == Menu::kMove) && frame::state.optDirectory != 0);
}

std::string dialogTitle(Item item) {
  const Menu m = frame::menuOf(item);
  std::string title = " Select files to";
  if (m == Menu::kFile) {
    const std::string_view label = lists::itemLabel(item);
    const std::size_t blank = label.find(' ', 1);
    title += label.substr(0, blank == std::string_view::npos ? label.size() : blank + 1);
  } else if (item == Item::kListTest) {
    title += " Test ";
  } else {
    title += lists::menuTitle(m);
  }
  title += ": ";
  if (promptFollows(item)) title += "... ";
  return title;
}

void drawChoice(std::string_view text, int index, bool current) {
  const frame::Layout& layout = frame::layout();
  frame::putText(frame::state.drawPage, text, layout.dialogRow(kChoiceRow),
                 layout.dialogColumn(kChoiceColumns[static_cast<std::size_t>(index)]),
                 current ? frame::role::kMenuHighlight : frame::role::kDialog);
}

int checkSelection(int panel, SelectionMode mode, std::string_view noneHighlighted, std::string_view noneTagged) {
  const lists::FileList& list = lists::panelList(panel);
  if (mode == SelectionMode::kHighlighted && (list.count() == 0 || frame::state.focusedPanel != panel)) {
    frame::showMessage(noneHighlighted);
    return -1;
  }
  if (mode == SelectionMode::kTagged && list.tagCount == 0) {
    frame::showMessage(noneTagged);
    return -1;
  }
  return 0;
}

}  // namespace

int panelOf(Item item) {
  const Menu m = frame::menuOf(item);
  return m == Menu::kAdd || m == Menu::kMove || m == Menu::kFile ? frame::window::kDirectoryPanel
                                                                 : frame::window::kArchivePanel;
}

std::optional<Selection> chooseSelection(Item item) { return chooseSelection(item, panelOf(item)); }

std::optional<Selection> chooseSelection(Item item, int panel) {
  const std::optional<SelectionMode> mode = askSelectionMode(item);
  if (!mode) return std::nullopt;
  const bool served =
      panel == frame::window::kDirectoryPanel ? checkDirectorySelection(*mode) == 0 : checkArchiveSelection(*mode) == 0;
  if (!served) return std::nullopt;
  Selection chosen{*mode};
  if (*mode != SelectionMode::kInput)
    chosen.entries = chosenEntries(panel, *mode);
  else if (askFileSpecs(item, chosen.typed) != 0)
    return std::nullopt;
  return chosen;
}

std::optional<SelectionMode> askSelectionMode(Item item) {
  const frame::ShellState& st = frame::state;
  const std::array<std::string_view, 3> choices = {" Highlighted ", " Tagged ",
                                                   promptFollows(item) ? " Input " : " Input ... "};
  constexpr std::array<SelectionMode, 3> kModes = {SelectionMode::kHighlighted, SelectionMode::kTagged,
                                                   SelectionMode::kInput};
  int current = static_cast<int>(std::find(kModes.begin(), kModes.end(), preselected) - kModes.begin());
  // The box, drawn again where the layout puts it after a resize.
  const frame::Layer box(st.drawPage, [&](const frame::Layout& l) {
    frame::drawBox(l.inDialog({kBoxTop, kBoxBottom, kBoxLeft, kBoxWidth}), frame::role::kDialog, frame::kTitledBox);
    frame::putText(st.drawPage, dialogTitle(item), l.dialogRow(kTitleRow), l.dialogColumn(kTitleColumn),
                   frame::role::kPromptTitle);
    for (int k = 0; k < 3; ++k) drawChoice(choices[static_cast<std::size_t>(k)], k, k == current);
  });
  box.paint();
  const frame::Layout& layout = frame::layout();
  const int lastColumn = kChoiceColumns[2] + static_cast<int>(choices[2].size()) - 1;
  for (;;) {
    preselected = kModes[static_cast<std::size_t>(current)];
    drawChoice(choices[static_cast<std::size_t>(current)], current, true);
    frame::getEvent({.place = frame::Place::Panels});
    const int previous = current;
    if (st.lastKey == 0 && st.mouseButtons != 0) {
      // The click where the dialogs' frame has it.
      const int row = st.mouseRow - layout.dialogTop, column = st.mouseColumn - layout.dialogLeft;
      if (row != kChoiceRow || column < kChoiceColumns[0] || column > lastColumn) return std::nullopt;
      int under = 0;
      for (int k = 0; k < 3; ++k)
        if (column >= kChoiceColumns[static_cast<std::size_t>(k)]) under = k;
      if (under == current) return preselected;
      current = under;
    } else {
      switch (host::scanOf(static_cast<std::uint16_t>(st.lastKey))) {
        case host::scan::kLeft: current = (current + 2) % 3; break;
        case host::scan::kRight: current = (current + 1) % 3; break;
        case host::scan::kEnter: return preselected;
        case host::scan::kEsc: return std::nullopt;
        default: break;
      }
    }
    if (previous != current) drawChoice(choices[static_cast<std::size_t>(previous)], previous, false);
  }
}

void preselect(SelectionMode mode) { preselected = mode; }

std::vector<const lists::PanelEntry*> chosenEntries(int panel, SelectionMode mode) {
  const lists::FileList& list = lists::panelList(panel);
  std::vector<const lists::PanelEntry*> out;
  if (list.entries.empty()) return out;
  if (mode == SelectionMode::kHighlighted) {
    out.push_back(lists::highlightedEntry(panel));
    return out;
  }
  out.reserve(static_cast<std::size_t>(list.tagCount));
  for (const lists::PanelEntry& e : list.entries)
    if (e.tagged()) out.push_back(&e);
  return out;
}

int checkDirectorySelection(SelectionMode mode) {
  return checkSelection(frame::window::kDirectoryPanel, mode, "No directory file highlighted",
                        "No directory files tagged");
}

int checkArchiveSelection(SelectionMode mode) {
  return checkSelection(frame::window::kArchivePanel, mode, "No archived file highlighted", "No archived files tagged");
}

int askFileSpecs(Item item, std::string& result) {
  const frame::ShellState& st = frame::state;
  const bool paths = st.optDirectory != 0;
  std::string_view title;
  std::string initial;
  if (frame::menuOf(item) == Menu::kFile) {
    initial = files::joinPath(st.currentDir, "");
    if (item == Item::kFileCopy) title = " Enter files to Copy : ... ";
    if (item == Item::kFileMove) title = " Enter files to Move : ... ";
    if (item == Item::kFileDelete) title = " Enter files to Delete : ";
    if (title.empty()) {
      result = initial;
      return checkFileSpec(result);
    }
  } else {
    // Test may name files of the Directory panel: no member's directory is offered.
    if (paths && item != Item::kListTest && !lists::archiveList.entries.empty()) {
      const std::string_view first = lists::archiveList.entries.front().memberPath();
      const std::size_t cut = first.find_last_of("/\\");
      if (cut != std::string::npos) initial = first.substr(0, cut + 1);
    }
    switch (frame::menuOf(item)) {
      case Menu::kExtract: title = " Enter files to Extract : ... "; break;
      case Menu::kAdd: title = paths ? " Enter files to Add : ... " : " Enter files to Add : "; break;
      case Menu::kMove: title = paths ? " Enter files to Move : ... " : " Enter files to Move : "; break;
      case Menu::kDelete: title = " Enter files to Delete : "; break;
      case Menu::kList: title = " Enter files to Test : "; break;
      default: title = " Enter files to Remark : ... "; break;
    }
  }
  std::string answer = initial;
  if (frame::prompt(title, answer, kNoLimit, kSpecTop, false, false) != 0) return -1;
  result = answer;
  return checkFileSpec(result);
}

int askDestination(Item item, SelectionMode mode, std::string& result) {
  const frame::ShellState& st = frame::state;
  const int top = mode == SelectionMode::kInput ? kDestinationAfterSpecTop : kDestinationTop;
  std::string_view title;
  if (frame::menuOf(item) == Menu::kExtract) {
    title = " Enter destination directory : ";
  } else if (frame::menuOf(item) == Menu::kFile) {
    title = item == Item::kFileMove ? " Enter destination directory : "
                                    : " Enter destination directory (new filenames - optional) : ";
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
  bool invalid = !text.empty() && text.back() == '/';
  if (!invalid) {
    invalid = diskDirectory(files::resolveTypedPath(text, frame::state.currentDir, files::homeDirectory()));
  }
  if (!invalid) return 0;
  frame::showMessage("Invalid entry");
  return -1;
}

}  // namespace commands
