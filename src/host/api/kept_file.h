#pragma once
// A file that programs are about to rewrite, noted so that what the rewrite
// loses comes back. Most archivers write a new archive and rename it into
// the old one's place: the new file has the program's mode (arc: 0600) and
// owner, and the other hard links of the old one keep the old contents.
// Some fail and leave the file emptied where it stands (jlha exits 0 then).
#include <sys/types.h>

#include <optional>
#include <string>

namespace host {

struct KeptFile {
  std::string path;      // the file, absolute
  bool existed = false;  // it was a regular file when noted; nothing else is kept otherwise
  ino_t inode = 0;
  dev_t device = 0;
  mode_t mode = 0;  // permission bits
  uid_t owner = 0;
  gid_t group = 0;
  std::string link;  // a second name of the old file where other hard links share it
  std::string copy;  // a copy of its bytes, when one was asked for
};

// Notes `path` as it is now. `folder` is an empty folder of ours on the same
// file system, which holds the second name and the copy (made with
// `copyBytes`) until the caller removes it. nullopt with errno set when the
// second name or the copy cannot be made; a path that is not a regular file
// is noted as not there.
std::optional<KeptFile> keepFile(const std::string& path, const std::string& folder, bool copyBytes) noexcept;

// After the programs ran: a file at the path that is not the old one gets
// the old one's mode and, where permitted, owner and group; where other hard
// links shared the old one, the new contents are copied into the old file,
// which takes the path again. A file gone, or never there, is left alone.
// 0, or the errno of a step that failed.
int restoreIdentity(const KeptFile& kept) noexcept;

// Puts the copy back at the path, whatever stands there now, with the old
// identity as restoreIdentity gives it. 0, or an errno.
int restoreCopy(const KeptFile& kept) noexcept;

}  // namespace host
