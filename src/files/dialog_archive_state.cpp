#include "files/dialog_archive_state.h"

#include <sys/stat.h>

#include <string>

#include "files/dialog_paths.h"
#include "frame/dialogs.h"
#include "frame/screen.h"
#include "frame/shell_state.h"
#include "lists/archiver_table.h"

namespace files {

std::optional<frame::ArchiveType> checkArchiveName(const std::string& path, bool acceptProgram) {
  const std::size_t slash = path.find_last_of('/');
  const std::string_view name =
      slash == std::string::npos ? std::string_view() : std::string_view(path).substr(slash + 1);
  struct stat info {};
  const bool isDirectory = ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
  // A leading "." belongs to the name: ".zip" has no extension.
  const std::size_t dot = name.rfind('.');
  if (name.empty() || isDirectory || dot == std::string_view::npos || dot == 0) {
    frame::showMessage(kInvalidEntry);
    return std::nullopt;
  }
  const std::string_view extension = name.substr(dot);  // with its "."
  const std::optional<frame::ArchiveType> type = lists::typeOfExtension(extension, acceptProgram);
  if (!type) frame::showMessage(kInvalidExtension);
  return type;
}

void drawOptionLine(const frame::Layout& layout) {
  constexpr int kPage = 1, kRow = frame::Layout::kOptionRow;
  const frame::ShellState& st = frame::state;
  frame::fillArea(kPage, kRow, 0, kRow, layout.lastColumn(), frame::role::kOptionOff);
  auto show = [](int column, std::string_view on, std::string_view off, int value) {
    const frame::Colours colours = value != 0 ? frame::role::kOptionOn : frame::role::kOptionOff;
    frame::putText(kPage, value != 0 ? on : off, kRow, column, colours);
  };
  show(1, "[D]irectory:ON", "[D]irectory:off", st.optDirectory);
  show(18, "[R]ecursion:ON", "[R]ecursion:off", st.optRecursion);
  if (st.optPassword != -1) show(35, "[P]assword:ON", "[P]assword:off", st.optPassword);
  if (st.optAuthenticity != -1) show(51, "[A]uthenticity:ON", "[A]uthenticity:off", st.optAuthenticity);
}

}  // namespace files
