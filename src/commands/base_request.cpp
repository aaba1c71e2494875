#include "commands/base_request.h"

#include <sys/stat.h>

#include <cerrno>

#include "commands/stored_members.h"
#include "files/dialog_paths.h"
#include "frame/errors.h"
#include "frame/shell_state.h"

namespace commands {

bool usableDirectory(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) {
    frame::showSystemError(errno, true);
    return false;
  }
  if (!S_ISDIR(st.st_mode)) {
    frame::showSystemError(ENOTDIR, true);
    return false;
  }
  return true;
}

CommandRequest baseRequest(Item item) { return baseRequest(item, frame::state.archiveName, frame::state.archiveType); }

CommandRequest baseRequest(Item item, const std::string& archive, ArchiveType type) {
  const frame::ShellState& st = frame::state;
  CommandRequest r;
  r.type = type;
  r.item = item;
  r.withPaths = st.optDirectory != 0;
  r.password = st.optPassword == 1;
  r.archive = archive;
  r.workFile = frame::workFilePath();
  r.scratchDir = files::joinPath(st.privateDir, "scratch");
  r.directory = st.currentDir;
  r.codePage = st.archiveCodePage;
  r.catalogue =
      readStoredMembers(archive, type, st.archiveCodePage, &r.damagedCatalogue).value_or(std::vector<StoredMember>{});
  return r;
}

}  // namespace commands
