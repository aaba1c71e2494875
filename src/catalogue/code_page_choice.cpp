#include "catalogue/code_page_choice.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <optional>

#include "catalogue/archive_panel.h"
#include "catalogue/name_text.h"
#include "frame/dialogs.h"
#include "frame/errors.h"
#include "frame/input.h"
#include "frame/layers.h"
#include "frame/screen.h"
#include "frame/settings_file.h"
#include "frame/shell_state.h"
#include "host/api/bios_keys.h"
#include "host/api/code_page.h"
#include "lists/panel_line.h"
#include "lists/window_positions.h"

namespace catalogue {

namespace {

constexpr int kPage = 1;
constexpr int kPanel = frame::window::kArchivePanel;
constexpr int kPages = static_cast<int>(host::kCodePages.size());
// The box in the dialogs' frame: a row for each page between its frame lines.
constexpr frame::Rect kBox{6, 6 + kPages + 1, 8, 64};
constexpr int kNameColumn = 2, kDescriptionColumn = 10, kPreviewColumn = 30;
constexpr std::string_view kTitle = " Code page of the archive's names ";
constexpr std::string_view kHelp = " Enter chooses, Esc leaves ";

// The member whose name the list shows in each page.
struct Preview {
  std::string stored;
  std::string shown;  // its display path, when no page reads it (marked UTF-8)
  bool inCodePage = false;
  bool dosSeparators = false;
};

// The last component of a display path.
std::string_view lastPart(std::string_view path) {
  while (!path.empty() && path.back() == '/') path.remove_suffix(1);
  const std::size_t slash = path.rfind('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

host::CellText previewIn(const Preview& p, host::CodePage page, int width) {
  const std::string path = p.inCodePage ? pagedDisplayPath(p.stored, page, p.dosSeparators) : p.shown;
  host::CellText cells = lists::shownName(lastPart(path));
  host::cutCells(cells, width);
  return cells;
}

frame::Rect rowOf(const frame::Layout& layout, int index) {
  const frame::Rect box = layout.inDialog(kBox);
  return {box.top + 1 + index, box.top + 1 + index, box.left + 1, box.width - 2};
}

void drawRow(const frame::Layout& layout, const Preview& preview, int index, bool highlighted) {
  const host::CodePage page = host::kCodePages[static_cast<std::size_t>(index)];
  const frame::Rect row = rowOf(layout, index);
  const frame::Colours colours = highlighted ? frame::role::kDialogListBar : frame::role::kDialog;
  frame::fillArea(kPage, row.top, row.left, row.top, row.right(), colours);
  frame::putText(kPage, host::codePageName(page), row.top, row.left + kNameColumn - 1, colours);
  frame::putText(kPage, host::codePageDescription(page), row.top, row.left + kDescriptionColumn - 1, colours);
  frame::putCellText(kPage, previewIn(preview, page, row.width - kPreviewColumn), row.top,
                     row.left + kPreviewColumn - 1, colours);
}

void drawChoice(const frame::Layout& layout, const Preview& preview, int bar) {
  const frame::Rect box = layout.inDialog(kBox);
  frame::drawBox(box, frame::role::kDialog, frame::kPlainBox);
  frame::putText(kPage, kTitle, box.top, box.left + (box.width - static_cast<int>(kTitle.size())) / 2,
                 frame::role::kPromptTitle);
  frame::putText(kPage, kHelp, box.bottom, box.left + (box.width - static_cast<int>(kHelp.size())) / 2,
                 frame::role::kDialog);
  for (int i = 0; i < kPages; ++i) drawRow(layout, preview, i, i == bar);
}

// The row a click at (row, column) of the page lands on, if any.
std::optional<int> clickedRow(const frame::Layout& layout, int row, int column) {
  for (int i = 0; i < kPages; ++i) {
    const frame::Rect r = rowOf(layout, i);
    if (row == r.top && column >= r.left && column <= r.right()) return i;
  }
  return std::nullopt;
}

// The page the user picks, or nullopt for Esc (or a click outside the box).
std::optional<host::CodePage> pickPage(const Preview& preview, host::CodePage current) {
  const auto at = std::find(host::kCodePages.begin(), host::kCodePages.end(), current);
  int bar = static_cast<int>(at - host::kCodePages.begin());
  frame::state.drawPage = kPage;
  const frame::Layer list(kPage, [&](const frame::Layout& layout) { drawChoice(layout, preview, bar); });
  list.paint();
  frame::ShellState& st = frame::state;
  for (;;) {
    frame::getEvent({.place = frame::Place::Panels, .wheel = frame::Wheel::AsArrows});
    if (st.mouseButtons == 1) {
      const std::optional<int> row = clickedRow(frame::layout(), st.mouseRow, st.mouseColumn);
      if (!row) return std::nullopt;
      return host::kCodePages[static_cast<std::size_t>(*row)];
    }
    if (st.lastKey == host::kResizeEvent) continue;
    switch (host::scanOf(static_cast<std::uint16_t>(st.lastKey))) {
      case host::scan::kEsc: return std::nullopt;
      case host::scan::kEnter: return host::kCodePages[static_cast<std::size_t>(bar)];
      case host::scan::kUp: bar = (bar + kPages - 1) % kPages; break;
      case host::scan::kDown: bar = (bar + 1) % kPages; break;
      case host::scan::kHome:
      case host::scan::kPgUp: bar = 0; break;
      case host::scan::kEnd:
      case host::scan::kPgDn: bar = kPages - 1; break;
      default: continue;
    }
    list.paint();
  }
}

}  // namespace

std::string archivePageMark() {
  const frame::ShellState& st = frame::state;
  if (st.archiveName.empty() || st.archiveCodePage == host::CodePage::kCp437) return {};
  return "[" + std::string(host::codePageName(st.archiveCodePage)) + "]";
}

void chooseArchiveCodePage() {
  frame::ShellState& st = frame::state;
  const lists::FileList& list = lists::archiveList;
  if (st.archiveName.empty() || list.count() == 0) return;
  const int index = std::clamp(lists::highlightedIndex(kPanel), 0, list.count() - 1);
  const lists::PanelEntry& e = list.entries[static_cast<std::size_t>(index)];
  const Preview preview{std::string(e.storedName()), std::string(e.path()), e.inCodePage(),
                        (e.flags & lists::PanelEntry::kDosSeparators) != 0};
  const std::optional<host::CodePage> page = pickPage(preview, st.archiveCodePage);
  if (!page) return;
  st.archiveCodePage = *page;
  st.archiveCodePageChosen = true;
  struct stat info {};
  if (::stat(st.archiveName.c_str(), &info) != 0 ||
      !frame::rememberCodePage(st.archiveName, static_cast<std::uint64_t>(info.st_size), *page))
    frame::showSystemError(errno);
  loadArchivePanel(st.archiveName, st.archiveType, false);
}

}  // namespace catalogue
