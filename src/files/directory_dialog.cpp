#include "files/directory_dialog.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <optional>
#include <string>

#include "files/archive_dialog.h"
#include "files/dialog_fields.h"
#include "files/dialog_lists.h"
#include "files/dialog_paths.h"
#include "frame/dialogs.h"
#include "frame/errors.h"
#include "frame/layers.h"
#include "frame/screen.h"
#include "frame/programs.h"
#include "frame/shell_state.h"
#include "host/api/bios_keys.h"
#include "files/directory_panel.h"
#include "lists/list_browser.h"
#include "lists/window_positions.h"

namespace files {

namespace {

namespace scan = host::scan;
namespace win = frame::window;

constexpr int kLastField = 4;
constexpr SelectionDialog kDialog = SelectionDialog::Directory;

struct FieldMove {
  int up, down;
};
// Up and Down among the buttons (fields 1..4).
constexpr FieldMove kButtonMoves[5] = {{0, 0}, {4, 2}, {1, 3}, {2, 4}, {3, 1}};

constexpr const char* kStatusTexts[5] = {"Select directory", "Change to selected directory",
                                         "Change directory by input", "Input a directory to create",
                                         "Input a directory to remove"};

std::string physicalPath(const std::string& path) {
  char buffer[PATH_MAX];
  // Empty when realpath cannot resolve the path, for instance because it does not exist.
  return ::realpath(path.c_str(), buffer) != nullptr ? std::string(buffer) : std::string();
}

// True when removing `target` would take away `inner` or a directory above
// it, whether the two are named through the same links or not.
bool removalTakes(const std::string& target, const std::string& inner) {
  // An unknown directory cannot be taken away. The text comparison comes next because it also
  // works for paths that cannot be resolved.
  if (inner.empty()) return false;
  if (pathContains(target, inner)) return true;
  const std::string realTarget = physicalPath(target), realInner = physicalPath(inner);
  return !realTarget.empty() && !realInner.empty() && pathContains(realTarget, realInner);
}

class DirectoryDialog {
 public:
  void run() {
    frame::ShellState& st = frame::state;
    fields_.moveTo(0);
    working_ = st.currentDir;
    // A current directory that cannot be read is reported, and the dialog
    // opens on its parent record and the buttons, the ways out of it.
    if (fillDirectoryList(list_, working_) != 0) frame::showSystemError(errno, true);
    drawSelectionFrame(frame::layout(), kDialog);
    const frame::Layer box(1, [this](const frame::Layout& layout) { paint(layout); });
    for (;;) {
      drawWorkingPath(frame::layout(), working_);
      drawButtons(frame::layout(), kDialog, frame::colour::kBlack);
      const std::optional<int> key = fields_.visited() == 0 ? browseDirectories() : browseButton(fields_.visited());
      if (afterBrowse(key) == Outcome::Close) return;
    }
  }

 private:
  // The whole dialog as a resize draws it again: the list is browsed (it
  // draws its bar again itself) or shows as a browse left it.
  void paint(const frame::Layout& layout) {
    drawSelectionFrame(layout, kDialog);
    drawWorkingPath(layout, working_);
    drawButtons(layout, kDialog, frame::colour::kBlack);
    drawStatusText(layout, kDialog, kStatusTexts[fields_.visited()]);
    browseDialogList(kDialog, win::kDirectoryList, list_,
                     fields_.visited() == 0 ? lists::BrowseMode::Shown : lists::BrowseMode::DrawOnly);
  }

  std::optional<int> browseDirectories() {
    drawStatusText(frame::layout(), kDialog, kStatusTexts[0]);
    return fields_.browse([this] { return browseDialogList(kDialog, win::kDirectoryList, list_); });
  }

  std::optional<int> browseButton(int field) {
    drawStatusText(frame::layout(), kDialog, kStatusTexts[field]);
    const ButtonText b = directoryButton(field);
    return fields_.browse(
        [&] { return files::browseButton(kDialog, win::kChangeButton + field - 1, b.text, b.row, 27); });
  }

  Outcome afterBrowse(std::optional<int> key) {
    // A click has already made its field current, so the next turn just browses it.
    if (!key) return Outcome::Continue;
    const int visited = fields_.visited();
    switch (*key) {
      // On the directory list both moves are 0, so Up and Down stay there; among the buttons they
      // wrap, Up from 1 going to 4.
      case scan::kUp: fields_.moveTo(kButtonMoves[visited].up); return Outcome::Continue;
      case scan::kDown: fields_.moveTo(kButtonMoves[visited].down); return Outcome::Continue;
      case scan::kEnter:
        if (visited != 0) return pressButton(visited);
        return enterDirectoryRecord(list_, working_) ? refill() : Outcome::Continue;
      default: return fields_.walk(*key);
    }
  }

  Outcome refill() {
    // Unlike at the opening, an unreadable directory closes the dialog here.
    if (fillDirectoryList(list_, working_) != 0) {
      frame::showSystemError(errno, true);
      return Outcome::Close;
    }
    return Outcome::Continue;
  }

  // A copy of the working path edited on row 6 and resolved into `path`;
  // false when the user cancelled with Esc.
  bool editPath(std::string_view status, std::string& path) {
    return editTypedPath(kDialog, status, working_, working_, path);
  }

  Outcome changeTo(const std::string& path) {
    // The recorded directory and the panel follow only after the change has succeeded, so a
    // failure closes the dialog with both as they were.
    if (frame::changeDirectory(path) != 0) return Outcome::Close;
    frame::state.currentDir = path;
    loadDirectoryPanel(true);
    return Outcome::Close;
  }

  Outcome pressButton(int field) {
    std::string path;
    switch (field) {
      case 1: return changeTo(working_);
      case 2:
        if (!editPath("Input directory to change to", path)) return Outcome::Continue;
        return changeTo(path);
      case 3:
        if (!editPath("Input directory to create  ", path)) return Outcome::Continue;
        if (::mkdir(path.c_str(), 0777) != 0) {
          frame::showSystemError(errno, true);
          return Outcome::Close;
        }
        fields_.moveTo(0);
        return refill();
      default:
        if (!editPath("Input directory to remove  ", path)) return Outcome::Continue;
        // archiveDir counts while an archive is selected; without one the
        // archive dialog starts from currentDir again.
        if (removalTakes(path, frame::state.currentDir) ||
            (!frame::state.archiveName.empty() && removalTakes(path, frame::state.archiveDir))) {
          frame::showMessage(kCannotRemoveCurrent);
          return Outcome::Close;
        }
        if (::rmdir(path.c_str()) != 0) {
          frame::showSystemError(errno, true);
          return Outcome::Close;
        }
        if (path == working_) working_ = parentOf(working_);
        fields_.moveTo(0);
        return refill();
    }
  }

  DialogList list_;
  std::string working_;
  FieldWalk fields_{kLastField};
};

}  // namespace

void directoryDialog() {
  runDialog([] {
    // Built inside the body, so running out of memory here also reaches runDialog's handler.
    DirectoryDialog dialog;
    dialog.run();
  });
}

}  // namespace files
