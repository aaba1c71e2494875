#include "files/directory_panel.h"

#include <sys/stat.h>

#include <cerrno>

#include "frame/programs.h"
#include "frame/shell_state.h"
#include "host/api/directory_reader.h"
#include "lists/panel_line.h"
#include "lists/panel_reload.h"

namespace files {

namespace {

constexpr int kPanel = frame::window::kDirectoryPanel;

bool isDirectory(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Reads the regular files of `dir`, links to them included, into `list`
// (unsorted), untagged, with their length total. False when the directory
// cannot be read.
bool readDirectory(const std::string& dir, lists::FileList& list) {
  host::DirectoryQuery query;
  query.kinds = host::kindBit(host::FileKind::Regular);
  host::DirectoryListing listing = host::readDirectory(dir, query);
  if (listing.error != 0) return false;
  // The names go into one block of the list's text store.
  std::size_t nameBytes = 0;
  for (const host::DirectoryEntry& found : listing.entries) nameBytes += found.name.size();
  list.entries.reserve(listing.entries.size());
  list.texts.expect(nameBytes);
  for (const host::DirectoryEntry& found : listing.entries) {
    list.addFile(found.name, found.size, found.mtime);
    list.lengthTotal += found.size;
  }
  return true;
}

}  // namespace

std::string nearestExistingDirectory(const std::string& path) {
  std::string p = path;
  while (!p.empty() && p != "/" && !isDirectory(p)) {
    const std::size_t slash = p.find_last_of('/');
    p = (slash == std::string::npos || slash == 0) ? std::string("/") : p.substr(0, slash);
  }
  return p.empty() ? std::string("/") : p;
}

void loadDirectoryPanel(bool firstLoad) {
  lists::PanelReload reload(kPanel, !firstLoad);
  std::string& dir = frame::state.currentDir;
  if (!dir.empty() && !isDirectory(dir)) {
    const int saved = errno;
    const std::string parent = nearestExistingDirectory(dir);
    if (parent != dir && frame::changeDirectory(parent) == 0) dir = parent;
    errno = saved;
  }
  lists::FileList& list = lists::directoryList;
  list.clear(lists::kNoFilesText);
  if (!dir.empty() && !readDirectory(dir, list)) list.clear(lists::kNoFilesText);
  reload.settle();
}

}  // namespace files
