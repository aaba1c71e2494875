#include "files/dialog_fields.h"

#include <algorithm>
#include <new>

#include "files/dialog_archive_state.h"
#include "files/dialog_paths.h"
#include "frame/dialogs.h"
#include "frame/errors.h"
#include "frame/layers.h"
#include "frame/screen.h"
#include "host/api/bios_keys.h"
#include "lists/list_browser.h"
#include "lists/window_positions.h"

namespace files {

int browseButton(SelectionDialog dialog, int window, std::string_view text, int row, int column) {
  const auto w = static_cast<std::size_t>(window);
  lists::windowCount[w] = 1;
  lists::windowTop[w] = 0;
  lists::windowCursor[w] = 1;
  return lists::browseList(window, lists::textRecords([text](int) { return text; }), {row, row, column, kButtonWidth},
                           frame::role::kDialog, frame::role::kButton, lists::BrowseMode::Browse, dialog);
}

Outcome FieldWalk::walk(int key) {
  namespace scan = host::scan;
  switch (key) {
    case scan::kEsc: return Outcome::Close;
    case scan::kLeft: left(); return Outcome::Continue;
    case scan::kRight: right(); return Outcome::Continue;
    default:
      if (key == scan::kD || key == scan::kR || key == scan::kP || key == scan::kA) drawOptionLine(frame::layout());
      if (visit_ == last_) return Outcome::Close;
      ++visit_;
      return Outcome::Continue;
  }
}

bool enterDirectoryRecord(const DialogList& list, std::string& workingPath) {
  if (list.count() == 0) return false;
  // Clamped because the bar position is kept apart from the list and could lie outside it.
  const int index = std::clamp(lists::highlightedIndex(frame::window::kDirectoryList), 0, list.count() - 1);
  const DialogEntry& e = list.entries[static_cast<std::size_t>(index)];
  workingPath = e.parent ? parentOf(workingPath) : joinPath(workingPath, e.name);
  return true;
}

bool editTypedPath(SelectionDialog dialog, std::string_view status, std::string initial, const std::string& workingPath,
                   std::string& resolved) {
  // Over the dialog while the path is typed: its buttons greyed, the status.
  const frame::Layer typing(1, [dialog, status](const frame::Layout& layout) {
    drawButtons(layout, dialog, frame::colour::kDarkGrey);
    drawStatusText(layout, dialog, status);
  });
  typing.paint();
  // No length limit: the editor keeps its window on row 6 and scrolls.
  if (frame::editLine(initial, 6, 6, -1, frame::role::kInputField, false, acceptLineClicks(dialog),
                      frame::Origin::Dialog) == host::scan::kEsc)
    return false;
  resolved = resolveTypedPath(initial, workingPath, homeDirectory());
  return true;
}

void runDialog(void (*body)()) {
  const frame::LastRowLifted helpLine(1);
  try {
    body();
  } catch (const std::bad_alloc&) {
    frame::fatalError("Allocation error");
  }
  frame::state.currentWindow = frame::state.focusedPanel;
}

}  // namespace files
