#include "catalogue/code_page_choice.h"

#include <sys/stat.h>

#include <cerrno>
#include <optional>

#include "catalogue/archive_panel.h"
#include "catalogue/name_text.h"
#include "frame/choice_list.h"
#include "frame/errors.h"
#include "frame/settings_file.h"
#include "frame/shell_state.h"
#include "host/api/code_page.h"
#include "lists/panel_line.h"

namespace catalogue {

namespace {

constexpr int kPanel = frame::window::kArchivePanel;
constexpr int kWidth = 64;                                  // the list's box
constexpr int kDescriptionColumn = 9, kPreviewColumn = 29;  // in its lines

// The member whose name the list shows in each page.
struct Preview {
  std::string stored;
  std::string shown;  // its display path, when no page reads it (marked UTF-8)
  bool inCodePage = false;
  bool dosSeparators = false;
};

// " CP866   DOS Cyrillic        ПРИВЕТ.TXT": the page, what it is for, the name in it.
host::CellText lineOf(const Preview& p, host::CodePage page) {
  std::string text = " " + std::string(host::codePageName(page));
  text.resize(kDescriptionColumn, ' ');
  text += host::codePageDescription(page);
  text.resize(kPreviewColumn, ' ');
  host::CellText cells = host::cp437Cells(text);
  const std::string path = p.inCodePage ? pagedDisplayPath(p.stored, page, p.dosSeparators) : p.shown;
  host::append(cells, lists::shownName(lastPathPart(path)));
  return cells;
}

}  // namespace

std::string archivePageMark() {
  const frame::ShellState& st = frame::state;
  if (st.archiveName.empty() || st.archiveCodePage == host::CodePage::kCp437) return {};
  return "[" + std::string(host::codePageName(st.archiveCodePage)) + "]";
}

void chooseArchiveCodePage() {
  frame::ShellState& st = frame::state;
  const lists::PanelEntry* highlighted = lists::highlightedEntry(kPanel);
  if (st.archiveName.empty() || highlighted == nullptr) return;
  const lists::PanelEntry& e = *highlighted;
  const Preview preview{std::string(e.storedName()), std::string(e.path()), e.inCodePage(),
                        (e.flags & lists::PanelEntry::kDosSeparators) != 0};
  frame::ChoiceList list;
  list.width = kWidth;
  list.title = " Code page of the archive's names ";
  list.help = " Enter chooses, Esc leaves ";
  for (const host::CodePage page : host::kCodePages) {
    if (page == st.archiveCodePage) list.current = list.lines.size();
    list.lines.push_back(lineOf(preview, page));
  }
  const std::optional<std::size_t> chosen = frame::chooseFromList(list);
  if (!chosen) return;
  const host::CodePage page = host::kCodePages[*chosen];
  st.archiveCodePage = page;
  st.archiveCodePageChosen = true;
  struct stat info {};
  if (::stat(st.archiveName.c_str(), &info) != 0 ||
      !frame::rememberCodePage(st.archiveName, static_cast<std::uint64_t>(info.st_size), page))
    frame::showSystemError(errno);
  loadArchivePanel(st.archiveName, st.archiveType, false);
}

}  // namespace catalogue
