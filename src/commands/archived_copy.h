#pragma once
// A member of the selected archive extracted alone into a folder of its
// own, and put back into its archive under its stored path when it was
// changed: V views such a copy, and an archive inside an archive is one.
#include <sys/stat.h>

#include <cstdint>
#include <optional>
#include <string>

#include "commands/command_plan.h"

namespace commands {

struct ArchivedCopy {
  std::string folder;        // holds the copy and nothing else
  std::string member;        // the member's stored name
  std::string shown;         // its path as the screen shows it
  std::string copy;          // the extracted file, under the member's path inside the folder
  struct stat extracted {};  // the copy as the extraction left it
  bool toolFailed = false;   // the tool's runs did not all exit 0 (a damaged member, a full disk)
  // The copy is under another name than the stored one (a ZIP member
  // written under its Unicode path): it goes back under the stored name.
  bool otherName = false;
};

// Extracts `member` of the selected archive, with its path, into the
// empty folder `folder`, the tool's output on the output page without a
// pause. A copy found under another name than
// the stored one (a ZIP member written under its Unicode path) is moved to
// the stored name when `storedName` is set, so that putBack adds it under
// that name. A member larger than the room left on the folder's file
// system is refused before the tool runs. Nullopt, after telling the user
// and removing the folder, when nothing could be extracted.
std::optional<ArchivedCopy> extractMember(const std::string& member, const std::string& folder, bool storedName);

// The bytes a user may still write on the file system of `folder`
// (UINT64_MAX when it cannot be learnt).
std::uint64_t freeSpace(const std::string& folder);

// The file `path` when it is a regular one (opened without blocking);
// nullopt with errno set when it is none.
std::optional<struct stat> regularFileStat(const std::string& path);

// The file changed since `before`: its time, size or inode differ.
bool changedSince(const struct stat& before, const struct stat& now);

// Adds the copy (named by its path inside its folder, moved to the stored
// name first when it has another) to `archive` of type `type`, replacing
// the member of that path, without a pause. True when the tool's runs all
// exited 0.
bool putBack(const ArchivedCopy& copy, const std::string& archive, ArchiveType type);

// Removes `folder` with what it holds; a failure is reported.
void removeFolder(const std::string& folder);

}  // namespace commands
