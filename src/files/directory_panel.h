#pragma once
// Loading the Directory panel from currentDir.
#include <string>

namespace files {

// Fills the Directory panel from frame::state.currentDir: regular files and
// links to them, dot files included. firstLoad drops every tag and puts the
// bar on the first line; a reload keeps the tags of unchanged files and the
// scroll position, clamped to the new list. A directory that has vanished
// gives way to its nearest existing parent (currentDir and the process
// directory follow); an unreadable one shows the placeholder. Then the list
// is sorted in the current order.
void loadDirectoryPanel(bool firstLoad);

// The nearest existing directory at or above `path` ("/" at worst).
std::string nearestExistingDirectory(const std::string& path);

}  // namespace files
