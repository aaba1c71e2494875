// V on the Directory panel.
#include "frame/dialogs.h"
#include "frame/screen.h"
#include "frame/shell_state.h"
#include "viewer/viewer.h"

namespace viewer {

int viewDirectoryFile(const std::string& path) {
  if (path.empty()) {
    frame::showMessage("No directory file highlighted");
    return 0;
  }
  frame::state.drawPage = 0;
  const frame::Layout& l = frame::layout();
  frame::fillArea(0, 0, 0, l.page.rows - 1, l.lastColumn(), frame::colour::kBlue, frame::colour::kLightGrey);
  frame::showPage(0);
  const int result = viewFile(path, path);
  frame::state.drawPage = 1;
  frame::showPage(1);
  return result;
}

}  // namespace viewer
