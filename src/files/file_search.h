#pragma once
// The File menu's search for files: asks for a pattern and shows every
// matching file under a root, one at a time, in the prompt box.
#include <string>

namespace files {

// The search dialog over the file system mounted at `root` (the caller
// passes mountPointOf(currentDir), "the current drive"). Changes nothing:
// no directory, no tag. Esc while it walks, at a found file or at the
// " Not found " box ends it; Enter at " Not found " asks again with the
// last pattern.
void searchFiles(const std::string& root);

}  // namespace files
