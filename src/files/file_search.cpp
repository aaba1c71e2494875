#include "files/file_search.h"

#include <string>

#include "files/file_walk.h"
#include "frame/colours.h"
#include "frame/dialogs.h"
#include "frame/input.h"
#include "frame/screen.h"
#include "frame/shell_state.h"

namespace files {

namespace {

constexpr int kPromptTop = 5;
constexpr const char* kAskTitle = " Enter Filespecs For Search (Wildcards [*,?] O.K.) ... : ";
constexpr const char* kFoundTail = " Found : Enter=Next  Esc=Cancel ";
constexpr const char* kNotFoundTitle = " Not found : Enter=Again  Esc=Cancel ";
// "Searching ..." and a blank, black on cyan with the blink bit.
constexpr const char* kSearching = "Searching ... ";
constexpr int kSearchingRow = 10, kSearchingColumn = 33;
constexpr frame::Colours kSearchingColours{frame::colour::kCyan + frame::colour::kBlink, frame::colour::kBlack};
// The cells of a prompt's title line inside its box.
constexpr int kTitleWidth = 68;

// " ", the pattern and " Found : ...", the pattern cut with '~' where the
// title would leave the box.
host::CellText foundTitle(const std::string& pattern) {
  host::CellText shown = host::nameCells(pattern, host::NameEncoding::kUtf8);
  host::cutCells(shown, kTitleWidth - 1 - static_cast<int>(std::char_traits<char>::length(kFoundTail)));
  host::CellText title = host::cp437Cells(" ");
  host::append(title, shown);
  host::append(title, host::cp437Cells(kFoundTail));
  return title;
}

void showSearching() {
  const frame::Layout& layout = frame::layout();
  frame::putText(frame::state.drawPage, kSearching, layout.dialogRow(kSearchingRow),
                 layout.dialogColumn(kSearchingColumn), kSearchingColours);
  frame::present();
}

}  // namespace

void searchFiles(const std::string& root) {
  std::string pattern;
  for (;;) {
    if (frame::prompt(kAskTitle, pattern, -1, kPromptTop, false, false) != 0) return;
    const host::CellText title = foundTitle(pattern);
    FileWalk walk(root, pattern);
    std::string path;
    for (;;) {
      showSearching();
      const FileWalk::Step step = walk.next(path, [] { return frame::escapePressed(); });
      if (step == FileWalk::Step::Cancelled) return;
      if (step == FileWalk::Step::Finished) break;
      // An Esc typed while the last directory was read counts too: the box
      // would drop it as type-ahead.
      if (frame::escapePressed()) return;
      // The path stands in the field and cannot be edited; a long one shows
      // its tail, so the name is in sight.
      if (frame::prompt(title, path, 0, kPromptTop, false, false) != 0) return;
    }
    std::string nothing;
    // Enter or OK on the empty field asks again; only Esc or Cancel ends.
    if (frame::prompt(kNotFoundTitle, nothing, 0, kPromptTop, true, false) != 0) return;
  }
}

}  // namespace files
