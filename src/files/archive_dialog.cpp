#include "files/archive_dialog.h"

#include <cerrno>
#include <optional>
#include <string>

#include "catalogue/archive_panel.h"
#include "files/dialog_fields.h"
#include "files/dialog_lists.h"
#include "files/dialog_paths.h"
#include "frame/errors.h"
#include "frame/layers.h"
#include "frame/screen.h"
#include "frame/shell_state.h"
#include "host/api/bios_keys.h"
#include "files/directory_panel.h"
#include "lists/list_browser.h"
#include "lists/window_positions.h"

namespace files {

namespace {

namespace scan = host::scan;
namespace win = frame::window;

constexpr int kFields = 3;  // 0 directory list, 1 archive list, 2 Input button
constexpr SelectionDialog kDialog = SelectionDialog::Archive;
constexpr std::string_view kStatusTexts[kFields] = {"Select directory", "Select archive", "Input archive"};

class ArchiveDialog {
 public:
  void run() {
    frame::ShellState& st = frame::state;
    if (st.archiveName.empty()) st.archiveDir = st.currentDir;
    // The archive's directory may have gone since it was chosen.
    working_ = nearestExistingDirectory(st.archiveDir);
    // An archive directory that cannot be read is reported, and the dialog
    // opens on its parent record and the Input button, the ways out of it.
    if (fillLists() != 0) frame::showSystemError(errno, true);
    drawSelectionFrame(frame::layout(), kDialog);
    if (archives_.count() > 0) {
      fields_.moveTo(1);
      drawDirectoriesWithoutBar();
    } else {
      fields_.moveTo(0);
    }
    const frame::Layer box(1, [this](const frame::Layout& layout) { paint(layout); });
    for (;;) {
      drawWorkingPath(frame::layout(), working_);
      drawButtons(frame::layout(), kDialog, frame::colour::kBlack);
      if (afterBrowse(browseField()) == Outcome::Close) return;
    }
  }

 private:
  // Both lists for the working path; -1 with errno set when it cannot be read.
  int fillLists() {
    const int directories = fillDirectoryList(directories_, working_);
    const int error = errno;
    const int archives = fillArchiveList(archives_, working_);
    if (directories != 0) errno = error;
    return directories != 0 ? -1 : archives;
  }

  // The list of the field not browsed, as a list that is not being browsed
  // shows: the directory list bare, the archive list with its track.
  void drawDirectoriesWithoutBar() {
    browseDialogList(kDialog, win::kDirectoryList, directories_, lists::BrowseMode::DrawOnly);
  }
  void drawArchivesWithoutBar() {
    browseDialogList(kDialog, win::kArchiveList, archives_, lists::BrowseMode::DrawWithTrack);
  }

  // The whole dialog as a resize draws it again: the list browsed (it draws
  // its bar again itself) and the other one as a browse left them.
  void paint(const frame::Layout& layout) {
    drawSelectionFrame(layout, kDialog);
    drawWorkingPath(layout, working_);
    drawButtons(layout, kDialog, frame::colour::kBlack);
    const int visited = fields_.visited();
    drawStatusText(layout, kDialog, kStatusTexts[visited]);
    browseDialogList(kDialog, win::kDirectoryList, directories_,
                     visited == 0 ? lists::BrowseMode::Shown : lists::BrowseMode::DrawOnly);
    browseDialogList(kDialog, win::kArchiveList, archives_,
                     visited == 1 ? lists::BrowseMode::Shown : lists::BrowseMode::DrawWithTrack);
  }

  // Browses the visited field and gives back the key it ended with (nullopt
  // when a click chose another field).
  std::optional<int> browseField() {
    return fields_.browse([this] {
      switch (fields_.visited()) {
        case 0:
          drawStatusText(frame::layout(), kDialog, kStatusTexts[0]);
          drawArchivesWithoutBar();
          return browseDialogList(kDialog, win::kDirectoryList, directories_);
        case 1:
          drawStatusText(frame::layout(), kDialog, kStatusTexts[1]);
          drawDirectoriesWithoutBar();
          return browseDialogList(kDialog, win::kArchiveList, archives_);
        default:
          // The lists stay as the field before left them, the bar and the
          // thumb of the list last browsed included.
          drawStatusText(frame::layout(), kDialog, kStatusTexts[2]);
          return browseButton(kDialog, win::kInputButton, kInputButtonText, 9, 44);
      }
    });
  }

  Outcome afterBrowse(std::optional<int> key) {
    if (!key) return Outcome::Continue;
    if (*key != scan::kEnter) return fields_.walk(*key);
    if (fields_.visited() == 0) return enterRecord();
    if (fields_.visited() == 1) return chooseArchive();
    return inputArchive();
  }

  Outcome enterRecord() {
    if (!enterDirectoryRecord(directories_, working_)) return Outcome::Continue;
    if (fillLists() != 0) {
      frame::showSystemError(errno, true);
      return Outcome::Close;
    }
    return Outcome::Continue;
  }

  Outcome chooseArchive() {
    if (archives_.count() == 0) return Outcome::Continue;
    const int index = std::clamp(lists::highlightedIndex(win::kArchiveList), 0, archives_.count() - 1);
    const std::string path = joinPath(working_, archives_.entries[static_cast<std::size_t>(index)].name);
    return tryArchive(path, working_);
  }

  Outcome inputArchive() {
    std::string path;
    if (!editTypedPath(kDialog, kStatusTexts[2], joinPath(working_, ""), working_, path)) return Outcome::Continue;
    return tryArchive(path, parentOf(path));
  }

  // Checks `path`, has the Archive panel load it and makes it current; when
  // the loader refuses it the archive that was current is loaded again.
  Outcome tryArchive(const std::string& path, const std::string& directory) {
    frame::ShellState& st = frame::state;
    const std::optional<frame::ArchiveType> type = checkArchiveName(path, true);
    if (!type) return Outcome::Close;
    const std::string previousName = st.archiveName;
    const frame::ArchiveType previousType = st.archiveType;
    if (catalogue::loadArchivePanel(path, *type, true) == 0) {
      st.archiveName = path;
      st.archiveDir = directory;
    } else {
      catalogue::loadArchivePanel(previousName, previousType, false);
    }
    return Outcome::Close;
  }

  DialogList directories_;
  DialogList archives_;
  std::string working_;
  FieldWalk fields_{kFields - 1};
};

}  // namespace

void archiveDialog() {
  runDialog([] {
    ArchiveDialog dialog;
    dialog.run();
  });
}

}  // namespace files
