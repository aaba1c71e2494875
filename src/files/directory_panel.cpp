#include "files/directory_panel.h"

#include <sys/stat.h>

#include <cerrno>

#include "frame/programs.h"
#include "frame/shell_state.h"
#include "host/api/directory_reader.h"
#include "lists/name_order.h"
#include "lists/panel_line.h"
#include "lists/parallel_work.h"
#include "lists/panel_reload.h"

namespace files {

namespace {

constexpr int kPanel = frame::window::kDirectoryPanel;
// The least number of entries worth a thread of their own to make.
constexpr std::size_t kLeastEntriesEach = 4096;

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
  // The names stay where they were read: the list's text store takes their blocks.
  for (std::unique_ptr<char[]>& block : listing.nameBlocks) list.texts.adopt(std::move(block));
  const std::size_t count = listing.entries.size();
  const unsigned threads = lists::threadsFor(count, kLeastEntriesEach, lists::sortThreads(count));
  list.makeEntries(count, threads);
  lists::forSlices(count, threads, [&](std::size_t i, std::size_t) {
    const host::DirectoryEntry& found = listing.entries[i];
    list.entries[i].setFile(found.name, found.size, found.mtime);
  });
  for (const host::DirectoryEntry& found : listing.entries) list.lengthTotal += found.size;
  return true;
}

}  // namespace

std::string nearestExistingDirectory(const std::string& path) {
  std::string p = path;
  while (!p.empty() && p != "/" && !isDirectory(p)) {
    const std::size_t slash = p.find_last_of('/');
    // Each pass drops the last component, so "/a/b" becomes "/a" and then "/", which ends the
    // loop. A path without a slash goes straight to "/".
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
    // currentDir follows only when the process directory could be changed, so the two never part
    // here. Otherwise the old path stays.
    if (parent != dir && frame::changeDirectory(parent) == 0) dir = parent;
    errno = saved;
  }
  lists::FileList& list = lists::directoryList;
  list.clear(lists::kNoFilesText);
  if (!dir.empty() && !readDirectory(dir, list)) list.clear(lists::kNoFilesText);
  reload.settle();
}

}  // namespace files
