#pragma once
// Archives inside archives. Ctrl-PgDn on a member of the Archive panel that
// is an archive (its extension names a type, or else its bytes open as one)
// extracts it alone into a folder of its own in the private folder and
// makes that copy the selected archive: Extract, List, V and Test work on
// it as on any archive. A command that changes the copy (Add, Move, Delete,
// Remark, an edit through V) is followed by putting it back into the
// archive that holds it, under its stored path, and so on out to the
// archive on disk. Ctrl-PgUp goes back out: the archive that holds the
// copy is shown as it was left (bar, tags), read again, and the copy and
// its folder are removed. The private folder, and every copy with it, goes
// at every exit.
#include "host/api/name_cells.h"

namespace commands {

// How deep copies may nest.
inline constexpr int kNestingLimit = 32;

// Ctrl-PgDn: into the Archive panel's highlighted member. Refused with a
// message, leaving nothing behind, when the member is no archive, cannot be
// extracted (a damaged member, a full disk), is larger than the room left
// in the private folder, holds the same bytes as an archive it lies in (an
// archive that contains itself), or would nest deeper than kNestingLimit.
void enterNestedArchive();

// Ctrl-PgUp: out of the innermost copy; nothing outside every archive.
void leaveNestedArchive();

// Out of every copy, back to the archive on disk.
void leaveNestedArchives();

// How many copies deep the selected archive is: 0 for an archive on disk.
int nestingDepth();

// Puts back each copy that changed since it was extracted or last put back,
// the innermost first, each into the archive that holds it (a copy the tool
// removed with its last member is deleted from there). Called before the
// panels are read again after any command.
void putBackNestedArchives();

// Every archive that holds the selected one can be written by some tool:
// only then may the copy change ("Option unavailable" otherwise).
bool outerArchivesWritable();

// The Archive panel's header in at most `width` columns:
// the selected archive's path, or inside an archive the chain of names from
// the archive on disk in ("ARTPACK.ZIP » LOGOS.ARJ"), cut at its head
// while it is too long.
host::CellText archiveHeader(int width);

}  // namespace commands
