#include "files/dialog_lists.h"

#include <algorithm>
#include <cerrno>
#include <functional>

#include "files/dialog_paths.h"
#include "frame/dialogs.h"
#include "frame/screen.h"
#include "frame/shell_state.h"
#include "host/api/directory_reader.h"
#include "host/api/bios_keys.h"
#include "lists/archiver_table.h"
#include "lists/panel_line.h"
#include "lists/sort_orders.h"
#include "lists/window_positions.h"

namespace files {

namespace {

constexpr int kPage = 1;
constexpr char kUpArrow = 0x18, kDownArrow = 0x19;

int statusColumn(SelectionDialog dialog) { return dialog == SelectionDialog::Directory ? 27 : 44; }

// The help line whose two halves answer a click as their keys do.
constexpr std::string_view kAcceptLine = "<Esc=Cancel> <Enter=Accept>";
constexpr int kAcceptRow = 20;

// The names of the entries of `path` of kind `kind` (Regular or Directory,
// links followed) that `keep` accepts, when given. 0, or -1 with errno set.
int readNames(const std::string& path, host::FileKind kind, std::vector<std::string>& names,
              std::function<bool(std::string_view)> keep = {}) {
  host::DirectoryQuery query;
  query.attributes = false;
  query.kinds = host::kindBit(kind);
  query.keepName = std::move(keep);
  host::DirectoryListing listing = host::readDirectory(path, query);
  if (listing.error != 0) {
    // The reader hands its error back as a value; it goes into errno, where the callers look for
    // it.
    errno = listing.error;
    return -1;
  }
  names.reserve(listing.entries.size());
  for (const host::DirectoryEntry& e : listing.entries) names.emplace_back(e.name);
  return 0;
}

void sortByName(std::vector<std::string>& names) {
  // Stable, so names that compare equal keep the order in which they were read.
  std::stable_sort(names.begin(), names.end(),
                   [](const std::string& a, const std::string& b) { return lists::compareText(a, b) < 0; });
}

bool hasArchiveExtension(std::string_view name) {
  const std::string_view ext = lists::extensionOf(name);
  if (ext.empty()) return false;
  for (const frame::ArchiveType type : frame::kArchiveTypes) {
    const std::string_view known = lists::extension(type);  // ".zip"; empty when disabled
    if (!known.empty() && sameIgnoringCase(known.substr(1), ext)) return true;
  }
  return false;
}

// Empties `list` (one blank record of `width` shows) and resets the
// positions of its window; gives back the window's index.
std::size_t emptyList(DialogList& list, int window, int width) {
  list.entries.clear();
  list.placeholder.assign(static_cast<std::size_t>(width), host::Cell{' '});
  const auto w = static_cast<std::size_t>(window);
  lists::windowCount[w] = 0;
  lists::windowTop[w] = 0;
  lists::windowCursor[w] = 1;
  return w;
}

}  // namespace

host::CellText fittedName(std::string_view rawName, int width) {
  host::CellText shown = lists::shownName(rawName);
  host::cutCells(shown, width);
  return shown;
}

namespace {

// A record: `head`, then `name` and `tail`, padded to `width` columns.
host::CellText record(std::string_view head, const host::CellText& name, std::string_view tail, int width) {
  host::CellText out = host::cp437Cells(head);
  host::append(out, name);
  host::append(out, host::cp437Cells(tail));
  host::fitCells(out, width);
  return out;
}

}  // namespace

int fillDirectoryList(DialogList& list, const std::string& path) {
  const std::size_t w = emptyList(list, frame::window::kDirectoryList, kDirectoryRecordWidth);

  std::vector<std::string> names;
  const int status = readNames(path, host::FileKind::Directory, names);
  const int readError = errno;
  if (path != "/") {
    DialogEntry up;
    up.record = record(std::string(" ") + kUpArrow + "<..>", {}, "", kDirectoryRecordWidth);
    up.name = "..";
    up.parent = true;
    list.entries.push_back(std::move(up));
  }
  if (status != 0) {
    // The way up stays open: a folder one may enter but not read must not
    // trap the dialog.
    lists::windowCount[w] = list.count();
    errno = readError;
    return -1;
  }
  sortByName(names);
  for (std::string& name : names) {
    DialogEntry e;
    e.record =
        record(std::string(" ") + kDownArrow + "<", fittedName(name, kRecordNameWidth), ">", kDirectoryRecordWidth);
    e.name = std::move(name);
    list.entries.push_back(std::move(e));
  }
  lists::windowCount[w] = list.count();
  return 0;
}

int fillArchiveList(DialogList& list, const std::string& path) {
  const std::size_t w = emptyList(list, frame::window::kArchiveList, kArchiveRecordWidth);

  std::vector<std::string> names;
  if (readNames(path, host::FileKind::Regular, names, hasArchiveExtension) != 0) return -1;
  sortByName(names);
  int k = 1;  // 1-based number of the record under the bar
  for (std::string& name : names) {
    if (joinPath(path, name) == frame::state.archiveName) k = list.count() + 1;
    DialogEntry e;
    e.record = record(" ", fittedName(name, kRecordNameWidth), "", kArchiveRecordWidth);
    e.name = std::move(name);
    list.entries.push_back(std::move(e));
  }
  constexpr int kRows = 12;
  const int n = list.count();
  lists::windowCount[w] = n;
  lists::windowTop[w] = n < kRows ? 0 : std::min(k - 1, n - kRows);
  lists::windowCursor[w] = k - lists::windowTop[w];
  return 0;
}

int browseDialogList(SelectionDialog dialog, int window, const DialogList& list, lists::BrowseMode mode) {
  const frame::Rect area = window == frame::window::kDirectoryList ? frame::Rect{9, 20, 6, kDirectoryRecordWidth}
                                                                   : frame::Rect{9, 20, 26, kArchiveRecordWidth};
  // The source holds a pointer to the list, so the list must stay alive and in place while it is
  // browsed.
  return lists::browseList(window, list.source(), area, frame::role::kDialogList, frame::role::kDialogListBar, mode,
                           dialog);
}

void drawSelectionFrame(const frame::Layout& l, SelectionDialog dialog) {
  using frame::role::kDialog;
  // The texts of the dialog's frame, at their places in it.
  const auto put = [&l](std::string_view text, int row, int column) {
    frame::putText(kPage, text, l.dialogRow(row), l.dialogColumn(column), kDialog);
  };
  frame::drawBox(l.inDialog({5, 21, 5, 70}), kDialog, frame::kTitledBox);
  // The help line is the page's last row, the text where it is in the frame's.
  frame::fillArea(kPage, l.keyHelpRow, 0, l.keyHelpRow, l.lastColumn(), kDialog);
  const auto help = [&l](std::string_view text, int column) {
    frame::putText(kPage, text, l.keyHelpRow, l.dialogColumn(column), kDialog);
  };
  put("Drives / Dirs :", 8, 7);
  put(kAcceptLine, kAcceptRow, statusColumn(dialog));
  if (dialog == SelectionDialog::Directory) {
    help("Change to a selected or input directory and/or make and remove directories", 3);
    return;
  }
  put("File List :", 8, 26);
  put("Archive types in file list :", 13, 44);
  std::string types;
  for (const frame::ArchiveType type : frame::kArchiveTypes) {
    const std::string_view ext = lists::extension(type);
    if (ext.empty()) continue;
    types.append(ext.substr(1));
    types.push_back(' ');
  }
  put(types, 14, 44);
  help("Select or input an archive - for new or self extract files use input", 6);
}

std::array<frame::ClickArea, 2> acceptLineClicks(SelectionDialog dialog) {
  const int esc = statusColumn(dialog);
  // Each area runs from its "<" to its ">". In the directory dialog, with esc 27, Cancel covers
  // columns 27 to 38 and Accept 40 to 53; the blank at 39 belongs to neither.
  const int enter = esc + static_cast<int>(kAcceptLine.find("<Enter"));
  return {{{kAcceptRow, esc, esc + static_cast<int>(kAcceptLine.find('>')), host::scan::kEsc},
           {kAcceptRow, enter, esc + static_cast<int>(kAcceptLine.size()) - 1, host::scan::kEnter}}};
}

ButtonText directoryButton(int field) {
  switch (field) {
    case 1: return {9, "[ Change    ]"};
    case 2: return {11, "[ Input ... ]"};
    case 3: return {13, "[ Mkdir ... ]"};
    default: return {15, "[ Rmdir ... ]"};
  }
}

void drawButtons(const frame::Layout& l, SelectionDialog dialog, int foreground) {
  if (dialog != SelectionDialog::Directory) {
    frame::putText(kPage, kInputButtonText, l.dialogRow(9), l.dialogColumn(44), frame::colour::kCyan, foreground);
    return;
  }
  for (int field = 1; field <= 4; ++field) {
    const ButtonText b = directoryButton(field);
    frame::putText(kPage, b.text, l.dialogRow(b.row), l.dialogColumn(27), frame::colour::kCyan, foreground);
  }
}

void drawWorkingPath(const frame::Layout& l, const std::string& workingPath) {
  constexpr int kShown = 66;
  const frame::Rect row = l.inDialog({6, 6, 6, 68});
  frame::fillArea(kPage, row.top, row.left, row.bottom, row.right(), frame::role::kDialogList);
  frame::putCellText(kPage, host::tailCells(lists::shownName(workingPath), kShown), row.top, row.left + 1,
                     frame::role::kDialogList);
}

void drawStatusText(const frame::Layout& l, SelectionDialog dialog, std::string_view text) {
  const frame::Rect area =
      l.inDialog(dialog == SelectionDialog::Directory ? frame::Rect{18, 18, 27, 37} : frame::Rect{18, 18, 42, 26});
  frame::fillArea(kPage, area.top, area.left, area.bottom, area.right(), frame::role::kDialog);
  frame::putText(kPage, text, area.top, l.dialogColumn(statusColumn(dialog)), frame::role::kDialog);
}

}  // namespace files
