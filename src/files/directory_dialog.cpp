#include "files/directory_dialog.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <new>
#include <string>

#include "files/archive_dialog.h"
#include "files/dialog_lists.h"
#include "files/dialog_paths.h"
#include "frame/dialogs.h"
#include "frame/errors.h"
#include "frame/programs.h"
#include "frame/shell_state.h"
#include "host/api/bios_keys.h"
#include "lists/directory_panel.h"
#include "lists/list_browser.h"
#include "lists/window_positions.h"

namespace files {

namespace {

namespace scan = host::scan;
namespace win = frame::window;

constexpr int kLastField = 4;

struct FieldMove {
  int up, down;
};
// Up and Down among the buttons (fields 1..4).
constexpr FieldMove kButtonMoves[5] = {{0, 0}, {4, 2}, {1, 3}, {2, 4}, {3, 1}};

constexpr const char* kStatusTexts[5] = {"Select directory", "Change to selected directory", "Change directory by input",
                                         "Input a directory to create", "Input a directory to remove"};

enum class Outcome { Continue, Close };

std::string physicalPath(const std::string& path) {
  char buffer[PATH_MAX];
  return ::realpath(path.c_str(), buffer) != nullptr ? std::string(buffer) : std::string();
}

// True when removing `target` would take away `inner` or a directory above
// it, whether the two are named through the same links or not.
bool removalTakes(const std::string& target, const std::string& inner) {
  if (inner.empty()) return false;
  if (pathContains(target, inner)) return true;
  const std::string realTarget = physicalPath(target), realInner = physicalPath(inner);
  return !realTarget.empty() && !realInner.empty() && pathContains(realTarget, realInner);
}

class DirectoryDialog {
 public:
  void run() {
    frame::ShellState& st = frame::state;
    st.dialogField = 0;
    st.currentWindow = win::kDirectoryList;
    working_ = st.currentDir;
    if (fillDirectoryList(list_, working_) != 0) return frame::showSystemError(errno, true);
    drawSelectionFrame();
    visit_ = 0;
    for (;;) {
      drawWorkingPath(working_);
      drawButtons(0);
      st.lastKey = 0;
      const int key = visit_ == 0 ? browseDirectories() : browseButton(visit_);
      if (afterBrowse(key) == Outcome::Close) return;
    }
  }

 private:
  // Browses field `visit_` with dialogField showing it, and gives back the
  // key. A key leaves dialogField at the field the moves count from; a click
  // may have chosen another (the browser's click translation sets it).
  template <typename Browse>
  int browseAs(Browse&& browse) {
    frame::ShellState& st = frame::state;
    const int base = st.dialogField;
    st.dialogField = visit_;
    browse();
    if (st.mouseButtons != 1) st.dialogField = base;
    return st.lastKey;
  }

  int browseDirectories() {
    drawStatusText(kStatusTexts[0]);
    return browseAs([this] {
      frame::state.currentWindow = win::kDirectoryList;
      lists::browseList(list_.source(), 9, 20, 6, kDirectoryRecordWidth, 0, 7, 7, 0);
    });
  }

  int browseButton(int field) {
    drawStatusText(kStatusTexts[field]);
    const ButtonText b = directoryButton(field);
    const int w = win::kChangeButton + field - 1;
    lists::windowCount[static_cast<std::size_t>(w)] = 1;
    lists::windowTop[static_cast<std::size_t>(w)] = 0;
    lists::windowCursor[static_cast<std::size_t>(w)] = 1;
    const std::string_view text = b.text;
    const int key = browseAs([&] {
      frame::state.currentWindow = w;
      lists::browseList([text](int) { return text; }, b.row, b.row, 27, 13, 3, 0, 0, 3);
    });
    frame::state.currentWindow = win::kDirectoryList;
    return key;
  }

  Outcome afterBrowse(int key) {
    frame::ShellState& st = frame::state;
    switch (key) {
      case scan::kEsc:
        return Outcome::Close;
      case scan::kLeft:
        return moveTo((st.dialogField + kLastField) % (kLastField + 1));
      case scan::kRight:
        return moveTo((st.dialogField + 1) % (kLastField + 1));
      case scan::kUp:
        return moveTo(kButtonMoves[visit_].up);
      case scan::kDown:
        return moveTo(kButtonMoves[visit_].down);
      case scan::kEnter:
        return visit_ == 0 ? enterRecord() : pressButton(visit_);
      default:
        // F10, Alt and the option letters: on to the next field, the moves
        // still counting from the field before.
        if (key == scan::kD || key == scan::kR || key == scan::kP || key == scan::kA) drawOptionLine();
        if (visit_ == kLastField) return Outcome::Close;
        ++visit_;
        return Outcome::Continue;
    }
  }

  Outcome moveTo(int field) {
    frame::state.dialogField = field;
    visit_ = field;
    return Outcome::Continue;
  }

  // Enter on the directory list: into the parent or a subdirectory.
  Outcome enterRecord() {
    if (list_.count() == 0) return Outcome::Continue;
    const int index = std::clamp(lists::highlightedIndex(win::kDirectoryList), 0, list_.count() - 1);
    const DialogEntry& e = list_.entries[static_cast<std::size_t>(index)];
    working_ = e.parent ? parentOf(working_) : joinPath(working_, e.name);
    return refill();
  }

  Outcome refill() {
    if (fillDirectoryList(list_, working_) != 0) {
      frame::showSystemError(errno, true);
      return Outcome::Close;
    }
    return Outcome::Continue;
  }

  // A copy of the working path edited on row 6 and resolved into `path`;
  // false when the user cancelled with Esc.
  bool editPath(std::string_view status, std::string& path) {
    drawButtons(8);
    drawStatusText(status);
    std::string text = working_;
    frame::editLine(text, 6, 6, -1, 0, 15, false);
    if (frame::state.lastKey == scan::kEsc) return false;
    path = resolveTypedPath(text, working_, homeDirectory());
    return true;
  }

  Outcome changeTo(const std::string& path) {
    if (frame::changeDirectory(path) != 0) return Outcome::Close;
    frame::state.currentDir = path;
    lists::loadDirectoryPanel(true);
    return Outcome::Close;
  }

  Outcome pressButton(int field) {
    std::string path;
    switch (field) {
      case 1:
        return changeTo(working_);
      case 2:
        if (!editPath("Input directory to change to", path)) return Outcome::Continue;
        return changeTo(path);
      case 3:
        if (!editPath("Input directory to create  ", path)) return Outcome::Continue;
        if (::mkdir(path.c_str(), 0777) != 0) {
          frame::showSystemError(errno, true);
          return Outcome::Close;
        }
        moveTo(0);
        return refill();
      default:
        if (!editPath("Input directory to remove  ", path)) return Outcome::Continue;
        // archiveDir counts while an archive is selected; without one the
        // archive dialog starts from currentDir again.
        if (removalTakes(path, frame::state.currentDir) ||
            (!frame::state.archiveName.empty() && removalTakes(path, archiveDir))) {
          frame::showMessage(kCannotRemoveCurrent);
          return Outcome::Close;
        }
        if (::rmdir(path.c_str()) != 0) {
          frame::showSystemError(errno, true);
          return Outcome::Close;
        }
        if (path == working_) working_ = parentOf(working_);
        moveTo(0);
        return refill();
    }
  }

  DialogList list_;
  std::string working_;
  int visit_ = 0;  // the field being visited; dialogField is the one moves count from
};

}  // namespace

void directoryDialog() {
  try {
    DirectoryDialog dialog;
    dialog.run();
  } catch (const std::bad_alloc&) {
    frame::fatalError("Allocation error");
  }
  frame::state.currentWindow = frame::state.focusedPanel;
}

}  // namespace files
